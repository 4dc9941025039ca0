// The FBD payload that items travel in between windows and processes (clipboard, drag-and-drop):
// the records of the items written relative to an origin cell, between the header and the footer
// line of the file format. A payload from outside is checked whole before anything is inserted: a
// text that is not FBD, comes from a newer format, was cut short or exceeds the diagram's limits is
// refused as a whole.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

class CQ7EditFBDDoc;
class CQ7Item;

class CQ7FBDClipboard {
 public:
  // A payload beyond these is refused: more bytes than any diagram within the cell range needs, or
  // more records.
  static constexpr size_t kMaxBytes = size_t{256} << 20;
  static constexpr size_t kMaxRecords = size_t{1} << 21;

  enum class Verdict { kOk, kEmpty, kNotFBD, kNewerFormat, kTruncated, kOversized };

  // The payload of the selected items for a copy: origin at the top-left cell of the bounding
  // rectangle of the selected items that are not links. Empty when nothing is selected.
  static std::string SelectionPayload(const CQ7EditFBDDoc& doc);
  // The payload of the selection relative to `origin` (a drag: the cell under the mouse).
  static std::string SelectionPayload(const CQ7EditFBDDoc& doc, POINT origin);
  // The top-left cell of the bounding rectangle of the selected non-link items; false when none.
  static bool SelectionOrigin(const CQ7EditFBDDoc& doc, POINT* origin);
  // Checks a payload from outside; `records` receives the number of records when it is sound.
  static Verdict Check(const std::string& text, size_t* records = nullptr);
  static const char* VerdictText(Verdict v);
  // The names of the symbols of the payload's items, in record order: the variable name of an item
  // that has one, else its instance name; items without either add nothing.
  static std::vector<std::string> SymbolNames(const CQ7EditFBDDoc& doc);

  // The names that a text of symbol definitions (as the project database writes them: "NAME=" lines,
  // several definitions in "[VAR]" sections) defines, in order, each once; blanks around a name go.
  static std::vector<std::string> DefinitionNames(const std::string& definitions);
  // A payload of one variable record per name, `width` x `height` cells each, stacked downwards
  // from cell (0, 0) with a free row between them. Empty without names.
  static std::string VariableRecords(const std::vector<std::string>& names, DWORD width, DWORD height);
  // A payload of one comment at cell (0, 0) holding a graphic control's description: the text as it
  // is when it begins with "[ACTIVEX]" (any case), else that line and the description. Empty for a
  // blank description.
  static std::string GraphicRecord(const std::string& description, DWORD width, DWORD height);
};
