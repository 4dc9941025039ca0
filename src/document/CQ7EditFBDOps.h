// The editing operations of an FBD document that the mouse, the keyboard, the clipboard and the item
// editors call: making a link (or a corner and a link), inserting records at a cell with splicing,
// rail joining and automatic links, moving, aligning, resizing, deleting with joining, changing a
// block, mirroring corners and connecting from a list. Each operation is one undo step of the
// document (CQ7EditFBDDoc::Edit): it records the step and sets the modified flag only when the
// diagram changed, and a refused operation leaves the diagram exactly as it was.
#pragma once

#include "CQ7EditFBDDoc.h"

#include <string>
#include <vector>

class CQ7EditFBDOps {
 public:
  // Switches of the insertion that belong to the window and the project.
  struct InsertOptions {
    // New items are linked to the pins they touch on their top row.
    bool autoConnect = false;
  };

  explicit CQ7EditFBDOps(CQ7EditFBDDoc& doc) : doc_(doc) {}

  // The source of a link starting at a cell: the first item whose output-pin cell it is, else the
  // item covering it when that item has an output pin on the row. Null when none.
  CQ7Item* SourceAt(POINT cell, int* pin) const;
  // The destination of a link ending at a cell, likewise with input pins.
  CQ7Item* TargetAt(POINT cell, int* pin) const;
  // A link from `start` to `end` may be made: both ends exist, no link joins the same two pins, the
  // input is free, and an item feeds itself only when it is a block.
  BOOL LinkCheck(POINT start, POINT end) const;
  // Makes the link; when the check fails and the end cell is empty (and `allowCorner`), a corner at
  // the end cell and a link to it. The new link, or null when nothing was made.
  CQ7Item* MakeLink(POINT start, POINT end, bool allowCorner);
  // Moves the target end of a link to the input at `end`; refused when the check fails.
  BOOL RetargetLink(CQ7Item* link, POINT end);
  // Sets the bends of a link (the dragged segment); 0 when they did not change.
  BOOL SetLinkBends(CQ7Item* link, DWORD bendX, DWORD bendY);

  // Inserts FBD records (positions relative to `cell`) at `cell` as one undo step: refused when a new
  // item would overlap another one or leave the diagram's range; splices a single corner, OR rail,
  // variable, contact or coil into the links it crosses, joins an unspliced contact or coil to the
  // rails of its rung, and with `autoConnect` links the new items to the pins they touch. The new
  // items are selected and listed in `added`. Answers 1 when something was inserted.
  BOOL InsertAt(const char* text, POINT cell, const InsertOptions& options, std::vector<CQ7Item*>* added = nullptr);

  // Moves every selected item that is not a link by (dx, dy); nothing moves when one of them would
  // overlap an unselected item or leave the range.
  BOOL MoveSelection(int dx, int dy);
  // Moves every item whose top row is `row` or below down by `rows` rows (opens empty rows).
  BOOL OpenRows(int row, int rows);
  // Aligns the selected items on the selection's leftmost (dx -1), rightmost (dx 1), top (dy -1) or
  // bottom (dy 1) edge; an item moves only when its new place is free. Needs 2 selected items.
  BOOL AlignSelection(int dx, int dy);
  // Gives an item a new rectangle; refused when it is empty, leaves the range or overlaps.
  BOOL ResizeItem(CQ7Item* item, const RECT& rect);
  // Deletes the selection. A single selected contact, corner or coil is removed and the links on its
  // two sides joined; otherwise links and items go as DeleteSelected. `deleted` receives the records.
  BOOL DeleteSelection(std::string* deleted = nullptr);
  // The single selected block takes the description: type name, pin counts, instance flag. Links stay
  // on the pins of the same name; links on pins that no longer exist are deleted.
  BOOL ChangeBlock(const std::string& typeName, int inputs, int outputs, BOOL instance, BOOL user);
  // Gives an item a new text (a name) as one undo step.
  BOOL RenameItem(CQ7Item* item, const std::string& text);
  // An instance name not used by any block of the diagram: the type name followed by a number.
  std::string NewInstanceName(const std::string& typeName) const;
  // The FBD records of a block given by name (a block dropped from a list, the paste tool with a
  // block name), relative to its top-left cell. A name the project and the registry do not know
  // gives a plain block of width 4; a known one its pin counts, and with `withVariables` a variable
  // left of each input and right of each output, linked to the pin.
  std::string BlockText(const std::string& name, bool withVariables) const;
  // "CANCONNECT": exactly two items selected, each a block or an item with a variable name.
  BOOL CanConnectSelection() const;

  // Moves a non-link item to a new top-left cell, keeping the list's indexes right; refused at a
  // negative cell or where it would overlap. No undo step (a building block of the operations).
  BOOL PlaceItem(CQ7Item* item, POINT cell, const RECT& size);

 private:
  // Adds a link of `kind` from (from, fromPin) to (to, toPin) with the bends at 50 %.
  CQ7Item* AddLink(DWORD kind, const CQ7Item* from, DWORD fromPin, const CQ7Item* to, DWORD toPin);
  // Cuts the links that a single new item crosses and routes them through it; 1 when it spliced.
  BOOL Splice(CQ7Item* item);
  // The automatic links of a new item on its top row.
  void AutoConnect(CQ7Item* item);
  // Moves the items by (dx, dy) in an order that never puts one onto another that has yet to move;
  // answers 0 (nothing moved) when a new place overlaps an item not being moved.
  BOOL MoveItems(const std::vector<CQ7Item*>& items, int dx, int dy);

  CQ7EditFBDDoc& doc_;
};
