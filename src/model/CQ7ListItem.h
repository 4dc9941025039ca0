// Owns every item of one diagram and answers the questions about them: lookup by id and by cell,
// id allocation in two spaces (links, everything else), deletion together with attached links, the
// extent, statement depths, the type compatibility test and keyboard navigation. The list order is
// the drawing order; cell lookups that stop at the first match follow it from the head.
#pragma once

#include "CQ7Item.h"
#include "CQ7ItemContext.h"
#include "CQ7Selection.h"
#include "Q7PtrTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CQ7EditDB;

class CQ7ListItem : public CQ7ItemContext {
 public:
  using ItemSink = CQ7ItemContext::ItemSink;

  // Filter bits of keyboard navigation; an item passes when it meets any requested bit.
  enum NavFilter : unsigned { kNavMarked = 1, kNavBreakpoint = 2, kNavBreak = 4, kNavTracePoint = 8 };

  CQ7ListItem();
  ~CQ7ListItem() override;
  CQ7ListItem(const CQ7ListItem&) = delete;
  CQ7ListItem& operator=(const CQ7ListItem&) = delete;

  // Builds the item for a description; null for kinds that build nothing. Property (25) and pin
  // parameter (26) records hand their text to an existing block instead. The item is not yet listed.
  std::unique_ptr<CQ7Item> CreateItem(const ItemDesc& desc, const std::string& text);
  // Gives the item the next id of its id space, then inserts it.
  CQ7Item* AddNew(std::unique_ptr<CQ7Item> item);
  // Keeps the item's id and raises the counter of its id space to it.
  CQ7Item* AddLoaded(std::unique_ptr<CQ7Item> item);
  CQ7Item* Insert(std::unique_ptr<CQ7Item> item);
  // As AddLoaded, but the item goes right after `after` in list order (at the head when null).
  CQ7Item* AddLoadedAfter(std::unique_ptr<CQ7Item> item, CQ7Item* after);
  CQ7Item* InsertAfter(std::unique_ptr<CQ7Item> item, CQ7Item* after);
  // Takes the item out of the list and deletes it, leaving its links as they are (an undo step
  // puts an item with the same id back).
  void RemoveOnly(CQ7Item* item);
  // Deletes the item and every link whose source or target it is; links reach the sink first.
  void DeleteItem(CQ7Item* item, const ItemSink& sink = {});
  void DeleteLink(CQ7Item* link, const ItemSink& sink = {});
  // Deletes the selected links, then the other selected items; false when nothing was selected.
  BOOL DeleteSelection(const ItemSink& sink = {});
  // `keepRoom` keeps the storage of the indexes for a diagram read right after (a load fits it to
  // the diagram it reads).
  void Clear(bool keepRoom = false);

  CQ7Item* FindItem(DWORD id) const final { return itemsById_.Find(id); }
  CQ7Item* FindLink(DWORD id) const { return linksById_.Find(id); }
  // The non-link item whose drawn rectangle starts at the cell.
  CQ7Item* ItemAtPos(POINT cell) const;
  // The first non-link item in list order whose rectangle contains the cell.
  CQ7Item* ItemAtCell(POINT cell) const final;
  CQ7Item* ItemByOutputCell(POINT cell, int* pin) const final;
  CQ7Item* ItemByInputCell(POINT cell, int* pin) const final;
  // The topmost (last in list order) link whose path holds the pixel.
  CQ7Item* LinkAtPixel(const CQ7CellView* view, POINT pt) const;
  // Link queries answer from an index by end item, in list order, without walking the list.
  int LinksFrom(DWORD id, DWORD pin, std::vector<CQ7Item*>* out) const final;
  // The first link in list order whose target is (id, pin).
  CQ7Item* LinkInto(DWORD id, DWORD pin) const final;
  // Every link that leaves or enters the item with that id, each once, in list order.
  void LinksOfItem(DWORD id, std::vector<CQ7Item*>* out) const;
  // Re-enters a listed link under its current ends; links call it when their ends change.
  void ReindexLink(CQ7Item* link) final;
  // Non-link items that meet the cell rectangle (`IntersectsCells`), in list (drawing) order. Answered
  // from the grid buckets, so the cost follows the cells asked for, not the size of the diagram.
  std::vector<CQ7Item*> ItemsMeetingCells(const RECT& cells) const;
  // 1 when an item other than the given one meets the cell rectangle; links never overlap.
  BOOL Overlaps(const CQ7Item* item, const RECT& cells) const final;

  static BOOL TypesMatch(const std::string& a, const std::string& b);
  // Colour 9 of the drawing-resource library: the colour of comments and breaks recorded without
  // one. Asked of the library once per process; the library's stock answer when it is missing.
  static DWORD DefaultItemColour();
  RECT ComputeExtent();
  RECT Extent() const final { return extent_; }
  void ComputeStatementDepths();
  BOOL CanConnect(POINT from, POINT to) const;
  CQ7Item* FindNext(const CQ7Item* item, BOOL wrap, unsigned filter);
  CQ7Item* FindPrevious(const CQ7Item* item, BOOL wrap, unsigned filter);
  // Refuses a negative cell or a place where the item would overlap another one.
  BOOL MoveItemTo(CQ7Item* item, POINT cell);

  // Follows corners back from a link to the real source item; null when it is missing or the
  // corners loop.
  CQ7Item* FindSource(const CQ7Item* link, DWORD* pin) const final;
  // Every final target of a link, through corners.
  void CollectTargets(const CQ7Item* link, std::vector<CQ7Item*>* items, std::vector<DWORD>* pins) const final;
  // Deletes the links ending on inputs (leaving outputs) first..last of an item.
  void DeleteLinksInto(DWORD id, DWORD first, DWORD last, const ItemSink& sink = {}) final;
  void DeleteLinksFrom(DWORD id, DWORD first, DWORD last, const ItemSink& sink = {}) final;
  // Links a contact or coil to the power or OR rails next to it on its rows; new links reach the sink.
  void AutoLinkRails(CQ7Item* item, const ItemSink& sink = {});
  // With at least two corners selected, mirrors them inside the selection's bounding cells: mode 1
  // swaps columns, mode 2 rows. Answers whether any corner moved.
  BOOL MirrorCorners(int mode);
  // The selection holds more than one corner and nothing but corners and links.
  BOOL CanMirrorCorners() const;
  // For the single selected block: the display name of the variable that feeds its input of that
  // name, through corners; empty when the pin, its link or a variable source is missing.
  std::string FindVarInput(const std::string& pinName) const;
  // Resolves every block that is not yet resolved, then deletes the links on the pins that
  // resolutions took away (a block recorded with more pins than its type has). The one place where
  // resolving drops links: it runs after loading, pasting and every edit, never inside a walk.
  void ResolveBlocks();
  // A listed block that is no longer resolved, or holds links on pins it lost, waits here for
  // ResolveBlocks; blocks call it themselves.
  void NoteBlockToResolve(CQ7Item* block) final {
    if (Listed(block)) QueueToResolve(block);
  }
  // Visits the items in list order; `f` must not add or delete items.
  template <class F>
  void ForEachItem(F&& f) const {
    for (CQ7Item* p = head_; p; p = p->listNext_) f(p);
  }
  // Recomputes the source, target and type information of every link.
  void UpdateLinkTypes();
  // The distinct texts of all jumps and labels, in list order.
  std::vector<std::string> LabelNames() const;
  // The type names of all blocks in list order, separated by TAB.
  std::string BlockTypeList() const;

  // Columns with vertical guide lines.
  void SetColumnMarks(const std::string& text);
  std::string GetColumnMarks() const;
  void MoveColumnMark(int from, int to);
  BOOL ColumnMarkAt(const CQ7CellView* view, POINT pt) const;

  // Refresh after the project changed.
  void ResetAllDbHandles();
  void ResetDbHandleOf(DWORD handle);
  BOOL UnresolveAllBlocks();
  void UnresolveBlocksOf(DWORD handle);

  // Execution order numbers, filled by the order computation; -1 for an id without one.
  void SetOrder(DWORD id, int order) { executionOrder_[id] = order; }
  void ClearOrder() { executionOrder_.clear(); }
  bool HasOrder() const { return !executionOrder_.empty(); }
  int GetOrder(DWORD id) const final;

  // Sizes of the records built for dropped names and blocks, and the editor's display switches.
  DWORD hideExtensiblePinNames = 0;
  // The editor's database: blocks resolve their types and pins through it; null leaves them unknown.
  CQ7EditDB* db = nullptr;
  // The program shown.
  std::string programName;
  // Converts cells to pixels where an item is asked in cells but answers in pixels (links hit-test
  // their segments); the editor sets its view, null means a plain 16-pixel grid.
  const CQ7CellView* cellView = nullptr;
  // Computes a link's on-screen route (the editor's router): the number of points, 0 to fall back
  // to the simple path. Unset, links always take the simple path.
  std::function<int(const CQ7Item& link, const CQ7CellView* view, POINT start, POINT end, std::vector<POINT>* points)>
      linkRouter;
  DWORD defaultVarWidth = 8;
  DWORD defaultVarHeight = 1;
  DWORD defaultBlockWidth = 4;

  // What the items see of the members above.
  CQ7EditDB* Database() const final { return db; }
  const std::string& ProgramName() const final { return programName; }
  // The base folder of the comments (files their texts name are also looked for there): the open
  // project's folder with a trailing separator, "" without a project.
  std::string CommentFolder() const final;
  const CQ7CellView* CellView() const final { return cellView; }
  int RouteLink(const CQ7Item& link, const CQ7CellView* view, POINT start, POINT end,
                std::vector<POINT>* points) const final {
    return linkRouter ? linkRouter(link, view, start, end, points) : 0;
  }
  bool HideExtensiblePinNames() const final { return hideExtensiblePinNames != 0; }
  // A list of its own keeps no block settings: every block starts from its defaults.
  std::string BlockSetting(const char* section, DWORD id) const override;

  // Selection operations for the editor.
  CQ7Selection& Selection() { return selection_; }
  const CQ7Selection& Selection() const { return selection_; }
  void Select(CQ7Item* item, BOOL exclusive) { selection_.Add(item, exclusive); }
  void SelectAll();
  void SelectAt(const CQ7CellView* view, POINT pt, BOOL toggle);
  void SelectInRect(const CQ7CellView* view, const RECT& pixels);
  void SelectNext();
  void SelectPrevious();
  // With exactly one member: set its mark to `on`, or toggle it.
  void SetMarkOfSelected(BOOL on);
  void ToggleMarkOfSelected();

  size_t GetCount() const { return count_; }
  // Bytes of the blocks the items of this list are made in that lie outside the heap.
  size_t ItemArenaBytes() const;
  // Between these, items added are entered in the position index only at the end, all in one
  // pass (a load adds many items at once; the pass fetches the table's slots ahead of time).
  // Nothing may look up a position in between. `expected`: about how many items will come.
  void BeginBulkAdd(size_t expected = 0);
  void EndBulkAdd();
  // Room in the indexes for more items and links, before a load.
  void Reserve(size_t items, size_t links);
  // Items in list (drawing) order.
  std::vector<CQ7Item*> Items() const;
  DWORD LastItemId() const { return lastItemId_; }
  DWORD LastLinkId() const { return lastLinkId_; }

 private:
  static uint64_t PosKey(LONG x, LONG y);
  void IndexAdd(CQ7Item* item);
  void QueueToResolve(CQ7Item* block) {
    if (block->toResolve_) return;
    block->toResolve_ = true;
    blocksToResolve_.push_back(block);
  }
  void IndexRemove(CQ7Item* item);
  std::vector<CQ7Item*> Candidates(const RECT& cells) const;
  static uint64_t OrderOf(const CQ7Item* item) { return item->listOrder_; }
  bool Listed(const CQ7Item* item) const { return item && item->listed_ && item->List() == this; }
  void Unlink(CQ7Item* item, const ItemSink& sink);
  bool Passes(const CQ7Item* item, unsigned filter) const;
  // The next link in the chain of links at the same source item (`into` false) or target item.
  static CQ7Item*& NextAtSameItem(CQ7Item* link, bool into);
  void LinkIndexAdd(CQ7Item* link);
  void LinkIndexRemove(CQ7Item* link);
  // Links whose source (`into` false) or target is item `id` on a pin in first..last, ordered by
  // pin and then by list order.
  void CollectRange(bool into, DWORD id, DWORD first, DWORD last, std::vector<CQ7Item*>* out) const;
  CQ7Item* EndInReadingOrder(bool last) const;

  // The items in list order, linked through the items themselves; the list owns them.
  CQ7Item* head_ = nullptr;
  CQ7Item* tail_ = nullptr;
  size_t count_ = 0;
  static constexpr uint64_t kOrderStep = 1024;
  uint64_t nextOrder_ = kOrderStep;
  Q7IdIndex<CQ7Item> itemsById_;
  Q7IdIndex<CQ7Item> linksById_;
  // Non-link items by the top-left cell of their drawn rectangle.
  Q7PtrTable<uint64_t, CQ7Item> itemsByPos_;
  // Grid buckets of kBucket x kBucket cells holding every non-link item whose rectangle meets them;
  // items too large for a few buckets are kept aside and always tested.
  std::unordered_map<uint64_t, std::vector<CQ7Item*>> buckets_;
  std::vector<CQ7Item*> oversized_;
  // The first link (in list order) whose source, or target, is the item of that id; the others
  // follow through the links themselves.
  Q7IdIndex<CQ7Item> linksFromItem_;
  Q7IdIndex<CQ7Item> linksIntoItem_;
  // Blocks waiting for ResolveBlocks, each once (the item's flag says it is queued); a queued block
  // that leaves the list leaves a null in its place.
  std::vector<CQ7Item*> blocksToResolve_;
  std::set<int> columnMarks_;
  std::unordered_map<DWORD, int> executionOrder_;
  RECT extent_{0, 0, 1, 1};
  DWORD lastItemId_ = 0;
  DWORD lastLinkId_ = 0;
  CQ7Selection selection_;
  // Set between BeginBulkAdd and EndBulkAdd; the item after which the bulk began (null: the head).
  bool bulkAdd_ = false;
  CQ7Item* bulkAfter_ = nullptr;
  // The items added at the tail during the bulk with their position keys, in order; bulkAtTail_ is
  // cleared when one went elsewhere (the list is then walked at the end instead).
  std::vector<std::pair<uint64_t, CQ7Item*>> bulkPending_;
  bool bulkAtTail_ = true;
  // Where CreateItem makes items; made with the first one.
  class Q7ItemArena* arena_ = nullptr;
};
