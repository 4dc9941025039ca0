// The diagram of one FBD program: the item list plus persistence in the FBD text format, the
// modified flag and the undo history. Every editing operation goes through Edit(), which writes the
// whole diagram before the change and records it as one undo step when something changed.
#pragma once

#include "CQ7EditFBDOrder.h"
#include "CQ7EditUndoRedo.h"
#include "CQ7ListItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQ7CellView;
class CQ7ItemFB;

class CQ7EditFBDDoc : public CQ7ListItem {
 public:
  // One connection of AddLinks: a source (item id, output pin) and a target (item id, input pin).
  struct LinkSpec {
    DWORD fromId = 0, fromPin = 0, toId = 0, toPin = 0;
  };

  explicit CQ7EditFBDDoc(const CQ7CellView* view = nullptr);
  ~CQ7EditFBDDoc() override;

  // Replaces the diagram by the file's records. 0, with the document, its modified flag and its
  // history untouched, when the file cannot be read (missing, unreadable, no regular file, larger
  // than CZ8FBDFile::kMaxInputBytes). The modified flag is not changed.
  BOOL Load(const char* path);
  // Empties the document and reads the FBD text (clipboard, undo, "SETTEXT").
  BOOL LoadText(const char* text);
  // Writes the diagram in five passes to a new file beside `path` and replaces `path` with it only
  // when everything was written. Clears the modified flag only on success: a failed save keeps it
  // set so that the host still sees unsaved changes.
  BOOL Save(const char* path);
  // Header, non-link items (moved by -origin), links, "@PRO" and "@PAR" records, footer.
  std::string WriteItems(const std::vector<CQ7Item*>& items, POINT origin) const;
  // WriteItems over every item with origin (0,0).
  std::string WriteAll() const;
  // Where the records of the items other than links (section 0) and of the links (section 1)
  // start in a text WriteAll wrote, with their items, and where each section begins and ends.
  struct RecordMap {
    struct Record {
      size_t start;
      CQ7Item* item;
    };
    std::vector<Record> sections[2];
    size_t begin[2] = {0, 0};
    size_t end[2] = {0, 0};
  };
  // markPinStatus: the form the undo history keeps, where the "@PAR" record of a pin without stub
  // says so (style D); every other text writes those records as the file does (style N).
  std::string WriteAll(RecordMap* map, bool markPinStatus = false) const;
  // Builds items from records for insertion at `at` (new ids, links re-pointed, unknown or
  // out-of-range links dropped, "@PRO"/"@PAR" handed to their blocks, pin status copied). The items
  // are not yet in the document.
  std::vector<std::unique_ptr<CQ7Item>> InsertRecords(const char* text, POINT at);
  // InsertRecords after turning records in sixteenths of a cell into cells.
  std::vector<std::unique_ptr<CQ7Item>> InsertRecordsSixteenths(const char* text, POINT at);

  // The editing pattern: snapshot, change(), and when it answers nonzero: modified, link types
  // recomputed, content callback, undo step. Answers what change() answered.
  BOOL Edit(const std::function<BOOL()>& change);
  // Inserts records at `at` as one undo step and selects the new items; the number of items added.
  int PasteRecords(const char* text, POINT at);
  // One link per entry in one undo step; 1 when the list was not empty.
  BOOL AddLinks(const std::vector<LinkSpec>& links);
  // Deletes the selection as one undo step. `deleted`, when given, receives the records of the deleted
  // items in the order they went (the links of an item before the item).
  BOOL DeleteSelected(std::string* deleted = nullptr);
  // Mirrors the selected corners (mode 1 columns, 2 rows) as one undo step.
  BOOL MirrorSelectedCorners(int mode);
  // Makes a user-defined block (a new FBD program of the project) from the selection: the program
  // "UDFB<n>" with one input or output variable per link that crosses the selection's border, and
  // its FBD file "<name>.fbd" in the project folder holding the selected items and links. `name`
  // receives the program's name.
  BOOL MakeUserBlock(std::string* name = nullptr);
  // The FBD file of a program of the open project; "" without an open project.
  std::string ProgramFilePath(const std::string& program) const;

  // One input of SetBlockPins: its new text and, unless `keepStatus`, its new status.
  struct PinEdit {
    std::string text;
    bool keepStatus = false;
    DWORD status = 1;
  };
  // The pin dialog's result: new texts and statuses for the first inputs of block `id`, then the
  // block's statuses written to the option file, as one undo step. 0 for an id without a block.
  BOOL SetBlockPins(DWORD id, const std::vector<PinEdit>& pins);

  // The option file of the program: "<program>.opt" in the open project's folder; "" without an
  // open project or a program name. It keeps the blocks' settings by block id.
  std::string OptionFilePath() const;
  // What blocks read of their settings: the entry of the option file ("" without one).
  std::string BlockSetting(const char* section, DWORD id) const override;
  // Write the block's pin statuses, or its watch panel, to its entry of the option file.
  void SavePinStatus(const CQ7ItemFB& block) const;
  void SavePanel(const CQ7ItemFB& block) const;
  // Writes an empty pin-status entry; the block then rebuilds its pins with every status 1.
  void ClearPinStatus(CQ7ItemFB& block);

  // The records of one item, a block's "@PRO" record and its "@PAR" records, moved by -origin and
  // appended to `out`.
  static void AppendItemRecord(std::string& out, const CQ7Item& item, POINT origin);
  static void AppendPropertyRecord(std::string& out, const CQ7Item& item, POINT origin);
  // markPinStatus: a pin of status 0 in style D, as the texts of the undo history keep it.
  static void AppendPinRecords(std::string& out, const CQ7Item& item, POINT origin, bool markPinStatus = false);

  BOOL Undo();
  BOOL Redo();
  CQ7EditUndoRedo& History() { return history_; }

  BOOL IsModified() const { return modified_; }
  void SetModified(BOOL modified) { modified_ = modified ? TRUE : FALSE; }
  const std::string& GetPath() const { return path_; }
  const CQ7CellView* GetView() const { return view_; }

  // Called with the whole new diagram text after every change, undo and redo (intellisense, the
  // database's content callback).
  std::function<void(const std::string&)> contentChanged;
  // When set, pasted variables are linked to adjacent pins.
  DWORD autoLink = 0;

  // Execution order (CQ7EditFBDDocOrder.cpp). Computing it while ranks are shown clears them and
  // answers kOrderCleared; otherwise answers the number of items ranked (0 = none).
  static constexpr DWORD kOrderCleared = 65535;
  BOOL CanComputeOrder() const;
  DWORD ComputeOrder(const char* programName);
  CQ7EditFBDOrder& OrderCalculator() { return *order_; }

 private:
  // The file of a program in the project's folder with that extension; empty without an open project.
  std::string ProjectFilePath(const std::string& program, const char* extension) const;
  BOOL ReadFrom(class CZ8FBDFile& file);
  BOOL Apply(CQ7EditUndoCommand& command);
  // Makes the newest undo and redo steps independent of the diagram before it is replaced outside
  // the history.
  void KeepHistoryWhole();
  // Applies a step whose change lies within the records of one section and touches no block by
  // replacing only the items of the changed records; false (nothing changed) for any other step.
  // Forgets the link types at these items and at every link joined to them through corners.
  void ResetTypesNear(const std::vector<CQ7Item*>& items);
  bool ApplyInPlace(const std::string& left, const std::string& restored, const RecordMap& map,
                    const CQ7EditUndoCommand& command);
  // The whole file as Save writes it: header, breaks, other items, pin texts, links, property
  // texts, footer.
  std::string SavedText() const;
  // The records of one item, a block's "@PRO" record and its "@PAR" records, moved by -origin.
  static std::string ItemRecord(const CQ7Item& item, POINT origin);
  static std::string PropertyRecord(const CQ7Item& item, POINT origin);
  // Copies the "PINSTATUS" entry of block `fromId` to the entry of `toId` in the option file.
  void CopyPinStatus(DWORD fromId, DWORD toId) const;
  // After an undo or redo restored `text`: the pin statuses, and the option file, follow its "@PAR"
  // records (an input without a record takes links, one whose record is marked or empty does not).
  void SyncPinStatus(const std::string& text);

  const CQ7CellView* view_ = nullptr;
  CQ7EditUndoRedo history_;
  BOOL modified_ = FALSE;
  BOOL redoInProgress_ = FALSE;
  // Set while a step is applied by reading its text back: that load is part of the history.
  bool applying_ = false;
  std::string path_;
  // Sizes of the last whole text and of its link records: the next text is reserved at about that.
  mutable size_t textBytes_ = 0;
  mutable size_t linkBytes_ = 0;
  std::unique_ptr<CQ7EditFBDOrder> order_ = std::make_unique<CQ7EditFBDOrder>();
};
