/*
 * Owns a diagram's items in a doubly linked list. Each item has a sparse 64-bit rank in list
 * order, and lookups use that rank to break ties. Alongside the list it keeps several indexes: ids
 * (links and other items apart), the top-left drawn cell, a grid of 16-cell buckets over item
 * rectangles, and per-item chains of the links leaving or entering each item, kept in rank order.
 * Every insertion passes through InsertAfter. Every removal updates the indexes first and then
 * calls Unlink, which frees the item. Inserted blocks are queued until ResolveBlocks, and a bulk
 * add defers the position index to EndBulkAdd.
 */
#include "CQ7ListItem.h"

#include "CQ7CellView.h"
#include "CQ7ItemArc.h"
#include "CQ7ItemBreak.h"
#include "CQ7ItemFB.h"
#include "CQ7ItemFactory.h"
#include "CZ8Text.h"
#include "Q7ItemArena.h"
#include "binders/CZ8GDIWrapApi.h"
#include "contracts/q7protocol.h"
#include "db/CQ7EditDB.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Side of a square grid bucket in cells: cell 37 falls in bucket 2.
constexpr LONG kBucket = 16;
// An item whose rectangle spans more buckets than this is tested on every lookup instead.
constexpr LONG kMaxBuckets = 64;

// Rounds toward minus infinity so negative cells get their own buckets: -1 and -16 map to bucket
// -1 and -17 to -2, where plain division would put -1 in bucket 0.
LONG BucketOf(LONG v) { return v >= 0 ? v / kBucket : -((-v + kBucket - 1) / kBucket); }

// Upper-cases the name and folds BYTE, WORD and DWORD into USINT, UINT and UDINT, so "word" and
// "UINT" compare equal.
std::string CanonicalType(const std::string& t) {
  const std::string u = CZ8Text::Upper(t, CZ8Text::kByBytes);
  if (u == "BYTE") return "USINT";
  if (u == "WORD") return "UINT";
  if (u == "DWORD") return "UDINT";
  return u;
}

}  // namespace

CQ7ListItem::CQ7ListItem() = default;

CQ7ListItem::~CQ7ListItem() {
  // The selection holds pointers into the list: let it go first.
  selection_.SetNotify({});
  Clear();
  // The arena is disowned only after Clear has deleted every item made in it.
  if (arena_) arena_->Disown();
}

// Zero until the first item has been built.
size_t CQ7ListItem::ItemArenaBytes() const { return arena_ ? arena_->MappedBytes() : 0; }

// x fills the high 32 bits and y the low ones; going through uint32_t keeps negative values
// distinct, so (-1, 0) gives 0xFFFFFFFF00000000. The grid uses the same key for bucket
// coordinates.
uint64_t CQ7ListItem::PosKey(LONG x, LONG y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

std::unique_ptr<CQ7Item> CQ7ListItem::CreateItem(const ItemDesc& desc, const std::string& text) {
  if (desc.kind == kQ7KindProperty || desc.kind == kQ7KindPinParam) {
    // These records complete an existing block and build nothing. Pin texts wait for the pins.
    if (desc.kind == kQ7KindProperty) {
      // The block must already be listed: a property record that comes before its block finds
      // nothing and its text is dropped.
      CQ7Item* block = FindItem(desc.id);
      if (block && block->IsBlock()) block->SetPropertyText(text);
    }
    return nullptr;
  }
  // The arena is made when the first real item is built; the scope makes the factory build the new
  // item inside it.
  if (!arena_) arena_ = new Q7ItemArena;
  Q7ItemArena::Scope scope(arena_);
  return CQ7ItemFactory::Create(this, desc, text);
}

CQ7Item* CQ7ListItem::AddNew(std::unique_ptr<CQ7Item> item) {
  if (!item) return nullptr;
  // Links and other items draw from separate counters, so a link and a block can carry the same
  // number; the first id of each is 1.
  item->SetId(item->IsLink() ? ++lastLinkId_ : ++lastItemId_);
  return Insert(std::move(item));
}

CQ7Item* CQ7ListItem::AddLoaded(std::unique_ptr<CQ7Item> item) { return AddLoadedAfter(std::move(item), tail_); }

CQ7Item* CQ7ListItem::AddLoadedAfter(std::unique_ptr<CQ7Item> item, CQ7Item* after) {
  if (!item) return nullptr;
  // The loaded id is kept and the counter raised to it, so later new ids never reuse it: loading 7
  // then 3 leaves the counter at 7 and the next new item gets 8.
  DWORD& last = item->IsLink() ? lastLinkId_ : lastItemId_;
  last = std::max(last, item->Id());
  return InsertAfter(std::move(item), after);
}

// Unlike DeleteItem, the item's links stay listed; the item itself is still freed, and no sink is
// told.
void CQ7ListItem::RemoveOnly(CQ7Item* item) {
  if (!Listed(item)) return;
  if (item->IsLink()) {
    linksById_.Erase(item->Id(), item);
    LinkIndexRemove(item);
  } else {
    itemsById_.Erase(item->Id(), item);
    IndexRemove(item);
  }
  Unlink(item, {});
}

CQ7Item* CQ7ListItem::Insert(std::unique_ptr<CQ7Item> item) { return InsertAfter(std::move(item), tail_); }

CQ7Item* CQ7ListItem::InsertAfter(std::unique_ptr<CQ7Item> item, CQ7Item* after) {
  // Rejects a null item, one already in a list, or an anchor that is not listed here; a null
  // anchor means insertion at the head.
  if (!item || item->listed_ || (after && !Listed(after))) return nullptr;
  CQ7Item* raw = item.release();
  CQ7Item* next = after ? after->listNext_ : head_;
  // Ranks leave room between neighbours; when there is none left, the list is ranked again.
  const uint64_t low = after ? after->listOrder_ : 0;
  // Appending at the tail takes the running rank and moves it on by one step.
  if (!next) {
    raw->listOrder_ = nextOrder_;
    nextOrder_ += kOrderStep;
  } else {
    // A gap below 2 leaves no whole number between the neighbours, for example ranks 10 and 11;
    // then every item is renumbered one step apart before the new item, which is not linked yet,
    // is placed.
    if (next->listOrder_ - low < 2 || (!after && next->listOrder_ < 2)) {
      uint64_t order = kOrderStep;
      for (CQ7Item* p = head_; p; p = p->listNext_, order += kOrderStep) p->listOrder_ = order;
      nextOrder_ = order;
    }
    // Read again after any renumbering, since the anchor's rank may have changed.
    const uint64_t from = after ? after->listOrder_ : 0;
    // The midpoint of the gap: between 100 and 200 the new item gets 150.
    raw->listOrder_ = from + (next->listOrder_ - from) / 2;
  }
  raw->listPrev_ = after;
  raw->listNext_ = next;
  if (after)
    after->listNext_ = raw;
  else
    head_ = raw;
  if (next)
    next->listPrev_ = raw;
  else
    tail_ = raw;
  raw->listed_ = true;
  ++count_;
  // Every block that enters the list waits for the next ResolveBlocks.
  if (raw->IsBlock()) QueueToResolve(raw);
  if (raw->IsLink()) {
    linksById_.Set(raw->Id(), raw);
    LinkIndexAdd(raw);
  } else {
    itemsById_.Set(raw->Id(), raw);
    IndexAdd(raw);
  }
  return raw;
}

void CQ7ListItem::Reserve(size_t items, size_t links) {
  // The id arrays only reserve (what is not written is not touched); the arrays of links by end
  // item take room for the ids of the items when the first link comes (a file lists links after
  // the other items, so that room is what they need); the position table is filled with empty
  // slots.
  // Room kept from a larger diagram goes first.
  itemsById_.Fit(items);
  linksById_.Fit(links);
  itemsByPos_.Fit(items);
  linksFromItem_.Fit(items);
  linksIntoItem_.Fit(items);
  itemsById_.Reserve(items);
  // The position table may already hold entries, so it reserves for those plus the new ones.
  itemsByPos_.Reserve(itemsByPos_.Size() + items);
  linksById_.Reserve(links);
}

void CQ7ListItem::BeginBulkAdd(size_t expected) {
  // A nested call is ignored; the remembered tail marks where the bulk's items begin.
  if (bulkAdd_) return;
  bulkAdd_ = true;
  bulkAfter_ = tail_;
  bulkAtTail_ = true;
  bulkPending_.clear();
  bulkPending_.reserve(expected);
}

void CQ7ListItem::EndBulkAdd() {
  if (!bulkAdd_) return;
  bulkAdd_ = false;
  // The items in list order, so that of two at one cell the later one stays, as one by one. Items
  // that all went to the tail were noted in that order as they came, while they were still in the
  // cache; otherwise the list is walked.
  std::vector<std::pair<uint64_t, CQ7Item*>> added;
  added.swap(bulkPending_);
  if (!bulkAtTail_) {
    added.clear();
    // Every item after the remembered tail arrived during the bulk; links are skipped because only
    // other items enter the position index.
    for (CQ7Item* p = bulkAfter_ ? bulkAfter_->listNext_ : head_; p; p = p->listNext_) {
      if (p->IsLink()) continue;
      const RECT d = p->GetDrawRect();
      added.emplace_back(PosKey(d.left, d.top), p);
    }
  }
  bulkAfter_ = nullptr;
  itemsByPos_.Reserve(itemsByPos_.Size() + added.size());
  // Each entry lands in a random slot: fetching a few entries ahead hides the wait for memory.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < added.size(); ++i) {
    if (i + kAhead < added.size()) itemsByPos_.Prefetch(added[i + kAhead].first);
    itemsByPos_.Set(added[i].first, added[i].second);
  }
}

// The position index keys on the drawn rectangle, the grid on the cell rectangle; the two can
// differ.
void CQ7ListItem::IndexAdd(CQ7Item* item) {
  const RECT d = item->GetDrawRect();
  // Outside a bulk the entry is filed now; during a bulk an item appended at the tail is noted,
  // and any other insertion only records that EndBulkAdd must walk the list.
  if (!bulkAdd_)
    itemsByPos_.Set(PosKey(d.left, d.top), item);
  else if (item->listNext_ == nullptr)
    bulkPending_.emplace_back(PosKey(d.left, d.top), item);
  else
    bulkAtTail_ = false;
  const RECT r = item->Rect();
  // The grid rectangle is stored, so removal clears the same buckets even after the item has moved
  // or been resized.
  item->indexed_.rect = r;
  item->gridIndexed_ = true;
  // The last covered cell is right - 1; max keeps an empty rectangle in its first cell. For {0, 0,
  // 20, 1} this gives buckets 0 to 1 across and 0 down, two in all.
  const LONG bx0 = BucketOf(r.left), bx1 = BucketOf(std::max(r.left, r.right - 1));
  const LONG by0 = BucketOf(r.top), by1 = BucketOf(std::max(r.top, r.bottom - 1));
  // More than 64 buckets, for example 9 by 8, sends the item to the list tested on every lookup;
  // the 64-bit product cannot overflow on huge rectangles.
  if (static_cast<int64_t>(bx1 - bx0 + 1) * (by1 - by0 + 1) > kMaxBuckets) {
    oversized_.push_back(item);
    return;
  }
  for (LONG by = by0; by <= by1; ++by)
    for (LONG bx = bx0; bx <= bx1; ++bx) buckets_[PosKey(bx, by)].push_back(item);
}

void CQ7ListItem::IndexRemove(CQ7Item* item) {
  const RECT d = item->GetDrawRect();
  if (!itemsByPos_.Erase(PosKey(d.left, d.top), item)) {
    // The drawing of an item can move after it was filed (a block's panel shown or moved above or
    // to the left of it): the entry it was filed under is looked for, so that none is left
    // holding an item that goes.
    uint64_t filed = 0;
    bool found = false;
    // A walk over the whole table, taken only when the entry was not under the current drawn key.
    itemsByPos_.ForEach([&](uint64_t key, CQ7Item* c) {
      if (c != item || found) return;
      filed = key;
      found = true;
    });
    if (found) itemsByPos_.Erase(filed, item);
  }
  // An item that goes during a bulk is not entered at its end.
  if (bulkAdd_)
    std::erase_if(bulkPending_, [item](const std::pair<uint64_t, CQ7Item*>& e) { return e.second == item; });
  // An item never filed in the grid, or already removed from it, stops here; clearing the flag
  // makes a second removal harmless to the buckets.
  if (!item->gridIndexed_) return;
  const RECT r = item->indexed_.rect;
  item->gridIndexed_ = false;
  const auto big = std::find(oversized_.begin(), oversized_.end(), item);
  if (big != oversized_.end()) {
    oversized_.erase(big);
    return;
  }
  const LONG bx0 = BucketOf(r.left), bx1 = BucketOf(std::max(r.left, r.right - 1));
  const LONG by0 = BucketOf(r.top), by1 = BucketOf(std::max(r.top, r.bottom - 1));
  for (LONG by = by0; by <= by1; ++by)
    for (LONG bx = bx0; bx <= bx1; ++bx) {
      const auto b = buckets_.find(PosKey(bx, by));
      if (b == buckets_.end()) continue;
      auto& v = b->second;
      v.erase(std::remove(v.begin(), v.end(), item), v.end());
      // Empty buckets are dropped so the map's size counts occupied buckets only, which Candidates
      // compares against.
      if (v.empty()) buckets_.erase(b);
    }
}

// Returns possible hits only, with duplicates removed and sorted by address rather than list
// order; callers test real overlap and rank the results themselves.
std::vector<CQ7Item*> CQ7ListItem::Candidates(const RECT& cells) const {
  std::vector<CQ7Item*> out(oversized_);
  const LONG bx0 = BucketOf(cells.left), bx1 = BucketOf(std::max(cells.left, cells.right - 1));
  const LONG by0 = BucketOf(cells.top), by1 = BucketOf(std::max(cells.top, cells.bottom - 1));
  // For example, a query over 100 by 100 buckets against 30 occupied ones walks the 30.
  if (static_cast<int64_t>(bx1 - bx0 + 1) * (by1 - by0 + 1) > static_cast<int64_t>(buckets_.size())) {
    // A query wider than the diagram: walking every bucket is cheaper.
    for (const auto& [key, v] : buckets_) out.insert(out.end(), v.begin(), v.end());
  } else {
    for (LONG by = by0; by <= by1; ++by)
      for (LONG bx = bx0; bx <= bx1; ++bx) {
        const auto b = buckets_.find(PosKey(bx, by));
        if (b != buckets_.end()) out.insert(out.end(), b->second.begin(), b->second.end());
      }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Gives a reference to the link's chain field, so callers can splice through it; it must only be
// given links, since it casts to CQ7ItemArc.
CQ7Item*& CQ7ListItem::NextAtSameItem(CQ7Item* link, bool into) {
  CQ7ItemArc* arc = static_cast<CQ7ItemArc*>(link);
  return into ? arc->nextIntoSameItem_ : arc->nextFromSameItem_;
}

void CQ7ListItem::LinkIndexAdd(CQ7Item* link) {
  const CQ7ItemArc* arc = static_cast<const CQ7ItemArc*>(link);
  // The ends are copied as from id, from pin, to id, to pin, so removal still finds the right
  // chains after the link's own ends change; ReindexLink brings the copy up to date.
  link->indexed_.ends[0] = arc->fromId_;
  link->indexed_.ends[1] = arc->fromPin_;
  link->indexed_.ends[2] = arc->toId_;
  link->indexed_.ends[3] = arc->toPin_;
  link->linkIndexed_ = true;
  // An id far beyond the others (kept aside by the id index) takes no room here.
  const size_t itemIds = std::min<size_t>(lastItemId_, itemsById_.DenseSize());
  linksFromItem_.ReserveUpTo(itemIds);
  linksIntoItem_.ReserveUpTo(itemIds);
  const uint64_t order = OrderOf(link);
  for (const bool into : {false, true}) {
    Q7IdIndex<CQ7Item>& table = into ? linksIntoItem_ : linksFromItem_;
    const DWORD id = into ? link->indexed_.ends[2] : link->indexed_.ends[0];
    // Into the chain of that end item, in list order.
    CQ7Item* head = table.Find(id);
    CQ7Item** at = &head;
    while (*at && OrderOf(*at) < order) at = &NextAtSameItem(*at, into);
    NextAtSameItem(link, into) = *at;
    *at = link;
    // The table holds only the chain's head, which may have changed.
    table.Set(id, head);
  }
}

void CQ7ListItem::LinkIndexRemove(CQ7Item* link) {
  if (!link->linkIndexed_) return;
  link->linkIndexed_ = false;
  for (const bool into : {false, true}) {
    Q7IdIndex<CQ7Item>& table = into ? linksIntoItem_ : linksFromItem_;
    const DWORD id = into ? link->indexed_.ends[2] : link->indexed_.ends[0];
    CQ7Item* head = table.Find(id);
    CQ7Item** at = &head;
    while (*at && *at != link) at = &NextAtSameItem(*at, into);
    // A link missing from the chain leaves the chain untouched.
    if (*at) *at = NextAtSameItem(link, into);
    NextAtSameItem(link, into) = nullptr;
    // A chain left empty removes that item's entry.
    if (head)
      table.Set(id, head);
    else
      table.Erase(id);
  }
}

// Needed after a link's ends change; a link that is not listed or not indexed is ignored, and
// re-adding places it by its current rank.
void CQ7ListItem::ReindexLink(CQ7Item* link) {
  if (!link || !link->IsLink() || !link->linkIndexed_ || !Listed(link)) return;
  LinkIndexRemove(link);
  LinkIndexAdd(link);
}

// Pins from first to last inclusive; first above last yields nothing. Links into pins 2, 0 and 2
// in list order A, B, C come out as B, A, C, appended to out.
void CQ7ListItem::CollectRange(bool into, DWORD id, DWORD first, DWORD last, std::vector<CQ7Item*>* out) const {
  if (first > last) return;
  std::vector<std::pair<DWORD, CQ7Item*>> found;
  if (into) {
    for (CQ7Item* l = linksIntoItem_.Find(id); l; l = NextAtSameItem(l, true))
      if (l->indexed_.ends[3] >= first && l->indexed_.ends[3] <= last) found.emplace_back(l->indexed_.ends[3], l);
  } else {
    for (CQ7Item* l = linksFromItem_.Find(id); l; l = NextAtSameItem(l, false))
      if (l->indexed_.ends[1] >= first && l->indexed_.ends[1] <= last) found.emplace_back(l->indexed_.ends[1], l);
  }
  // Each chain is in list order; a stable sort by pin keeps that order within a pin.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [pin, l] : found) out->push_back(l);
}

// A link from an item to itself sits in both chains; after the sort by rank its two copies are
// adjacent and unique drops one. Results are appended in list order.
void CQ7ListItem::LinksOfItem(DWORD id, std::vector<CQ7Item*>* out) const {
  if (!out) return;
  std::vector<CQ7Item*> found;
  for (CQ7Item* l = linksFromItem_.Find(id); l; l = NextAtSameItem(l, false)) found.push_back(l);
  for (CQ7Item* l = linksIntoItem_.Find(id); l; l = NextAtSameItem(l, true)) found.push_back(l);
  std::sort(found.begin(), found.end(), [](const CQ7Item* a, const CQ7Item* b) { return OrderOf(a) < OrderOf(b); });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  out->insert(out->end(), found.begin(), found.end());
}

// The caller removes the item from every index first; the sink sees the item while it is still in
// the list, and after the delete every pointer to it dangles.
void CQ7ListItem::Unlink(CQ7Item* item, const ItemSink& sink) {
  selection_.Remove(item);
  if (sink) sink(*item);
  if (item->listPrev_)
    item->listPrev_->listNext_ = item->listNext_;
  else
    head_ = item->listNext_;
  if (item->listNext_)
    item->listNext_->listPrev_ = item->listPrev_;
  else
    tail_ = item->listPrev_;
  item->listPrev_ = item->listNext_ = nullptr;
  item->listed_ = false;
  --count_;
  if (item->toResolve_) {
    // Rare: blocks wait only between a change and the next resolution.
    const auto queued = std::find(blocksToResolve_.begin(), blocksToResolve_.end(), item);
    // The queue slot is set to null, not erased; ResolveBlocks drops nulls before it works.
    if (queued != blocksToResolve_.end()) *queued = nullptr;
  }
  delete item;
}

void CQ7ListItem::DeleteLink(CQ7Item* link, const ItemSink& sink) {
  if (!Listed(link)) return;
  // The indexes are updated while the link still exists, since Unlink frees it.
  linksById_.Erase(link->Id(), link);
  LinkIndexRemove(link);
  Unlink(link, sink);
}

void CQ7ListItem::DeleteItem(CQ7Item* item, const ItemSink& sink) {
  if (!Listed(item)) return;
  if (item->IsLink()) {
    DeleteLink(item, sink);
    return;
  }
  itemsById_.Erase(item->Id(), item);
  IndexRemove(item);
  std::vector<CQ7Item*> attached;
  // The links are collected after the position entry goes and deleted before the item, so the sink
  // hears of each link before its end item.
  LinksOfItem(item->Id(), &attached);
  for (CQ7Item* link : attached) DeleteLink(link, sink);
  Unlink(item, sink);
}

BOOL CQ7ListItem::DeleteSelection(const ItemSink& sink) {
  // A copy, because each deletion also removes the item from the selection.
  const std::vector<CQ7Item*> members = selection_.Members();
  if (members.empty()) return 0;
  // The kinds are read before anything is freed: a deleted link's pointer must not be touched again.
  std::vector<CQ7Item*> links, others;
  for (CQ7Item* m : members) (m->IsLink() ? links : others).push_back(m);
  for (CQ7Item* link : links) DeleteLink(link, sink);
  // Deleting a link never deletes another item, so every other member is still listed here; deleting
  // an item takes its own links with it.
  for (CQ7Item* m : others)
    if (Listed(m)) DeleteItem(m, sink);
  selection_.Clear();
  return 1;
}

void CQ7ListItem::Clear(bool keepRoom) {
  selection_.Clear();
  // Items are freed without a sink and without removal from each index, since every index is
  // emptied below.
  for (CQ7Item* p = head_; p;) {
    CQ7Item* next = p->listNext_;
    delete p;
    p = next;
  }
  head_ = tail_ = nullptr;
  // A bulk under way goes on from the head.
  bulkAfter_ = nullptr;
  bulkPending_.clear();
  bulkAtTail_ = true;
  count_ = 0;
  // With keepRoom the tables are emptied but keep their memory; otherwise they release it.
  if (keepRoom) {
    // Filling kept room again costs no fresh pages from the system.
    itemsById_.Empty();
    linksById_.Empty();
    itemsByPos_.Empty();
    linksFromItem_.Empty();
    linksIntoItem_.Empty();
  } else {
    itemsById_.Clear();
    linksById_.Clear();
    itemsByPos_.Clear();
    linksFromItem_.Clear();
    linksIntoItem_.Clear();
  }
  buckets_.clear();
  oversized_.clear();
  // Assigning a fresh vector also gives back the old queue's memory.
  blocksToResolve_ = std::vector<CQ7Item*>();
  executionOrder_.clear();
  // The next diagram is made in the same blocks, unless items made here live on elsewhere.
  if (arena_) arena_->Reuse();
}

// Finds only an item whose drawn top-left corner is this cell; ItemAtCell finds any item covering
// it.
CQ7Item* CQ7ListItem::ItemAtPos(POINT cell) const { return itemsByPos_.Find(PosKey(cell.x, cell.y)); }

CQ7Item* CQ7ListItem::ItemAtCell(POINT cell) const {
  CQ7Item* best = nullptr;
  for (CQ7Item* c : Candidates(RECT{cell.x, cell.y, cell.x + 1, cell.y + 1}))
    if (c->ContainsCell(cell) && (!best || OrderOf(c) < OrderOf(best))) best = c;
  return best;
}

std::vector<CQ7Item*> CQ7ListItem::ItemsMeetingCells(const RECT& cells) const {
  std::vector<CQ7Item*> out = Candidates(cells);
  out.erase(std::remove_if(out.begin(), out.end(), [&](const CQ7Item* c) { return !c->IntersectsCells(cells); }),
            out.end());
  std::sort(out.begin(), out.end(), [](const CQ7Item* a, const CQ7Item* b) { return OrderOf(a) < OrderOf(b); });
  return out;
}

CQ7Item* CQ7ListItem::ItemByOutputCell(POINT cell, int* pin) const {
  // Output pins lie just right of a rectangle, or inside it for rails and corners.
  CQ7Item* best = nullptr;
  int bestPin = -1;
  // The window reaches one cell either side because an output pin can lie just outside the
  // rectangle; each candidate decides through OutputPinAtCell, and the earliest listed match wins.
  for (CQ7Item* c : Candidates(RECT{cell.x - 1, cell.y, cell.x + 2, cell.y + 1})) {
    const int p = c->OutputPinAtCell(cell);
    if (p >= 0 && (!best || OrderOf(c) < OrderOf(best))) {
      best = c;
      bestPin = p;
    }
  }
  if (pin) *pin = bestPin;
  return best;
}

CQ7Item* CQ7ListItem::ItemByInputCell(POINT cell, int* pin) const {
  // Input pins lie just left of a rectangle, or inside it for rails and corners.
  CQ7Item* best = nullptr;
  int bestPin = -1;
  // The same window and tie rule as for outputs, asking InputPinAtCell.
  for (CQ7Item* c : Candidates(RECT{cell.x - 1, cell.y, cell.x + 2, cell.y + 1})) {
    const int p = c->InputPinAtCell(cell);
    if (p >= 0 && (!best || OrderOf(c) < OrderOf(best))) {
      best = c;
      bestPin = p;
    }
  }
  if (pin) *pin = bestPin;
  return best;
}

CQ7Item* CQ7ListItem::LinkAtPixel(const CQ7CellView* view, POINT pt) const {
  // The walk runs from the tail, so of two links under the pixel the later one wins; it visits the
  // whole list.
  for (CQ7Item* p = tail_; p; p = p->listPrev_)
    if (p->IsLink() && p->ContainsPixel(view, pt)) return p;
  return nullptr;
}

// Out may be null to get only the count; matches come in list order.
int CQ7ListItem::LinksFrom(DWORD id, DWORD pin, std::vector<CQ7Item*>* out) const {
  int n = 0;
  for (CQ7Item* l = linksFromItem_.Find(id); l; l = NextAtSameItem(l, false))
    if (l->indexed_.ends[1] == pin) {
      ++n;
      if (out) out->push_back(l);
    }
  return n;
}

CQ7Item* CQ7ListItem::LinkInto(DWORD id, DWORD pin) const {
  // The first link in list order on that pin.
  for (CQ7Item* l = linksIntoItem_.Find(id); l; l = NextAtSameItem(l, true))
    if (l->indexed_.ends[3] == pin) return l;
  return nullptr;
}

// Every item but the given one counts, so an item does not block its own move.
BOOL CQ7ListItem::Overlaps(const CQ7Item* item, const RECT& cells) const {
  for (const CQ7Item* c : Candidates(cells))
    if (c != item && c->IntersectRect(cells)) return 1;
  return 0;
}

BOOL CQ7ListItem::TypesMatch(const std::string& a, const std::string& b) {
  const std::string x = CanonicalType(a), y = CanonicalType(b);
  // ANY or an empty type matches anything, and "byte" matches "USINT" through the folding.
  return (x == "ANY" || y == "ANY" || x.empty() || y.empty() || x == y) ? 1 : 0;
}

DWORD CQ7ListItem::DefaultItemColour() {
  // The colour is read on the first call only; later changes to that colour are not seen.
  static const DWORD colour = [] {
    const CZ8GDIWrapApi gdi;
    return static_cast<DWORD>(gdi.GetColor(q7role::kRoleComment));
  }();
  return colour;
}

RECT CQ7ListItem::ComputeExtent() {
  // The extent is never smaller than {0, 0, 6, 6}; breaks add height but not width. With a widest
  // right of 12 and a lowest bottom of 3 the extent is {0, 0, 13, 6}.
  LONG right = 5, bottom = 5;
  for (CQ7Item* p = head_; p; p = p->listNext_) {
    const RECT d = p->GetDrawRect();
    if (!p->IsBreak()) right = std::max(right, d.right);
    bottom = std::max(bottom, d.bottom);
  }
  extent_ = RECT{0, 0, right + 1, bottom + 1};
  return extent_;
}

void CQ7ListItem::ComputeStatementDepths() {
  const RECT ext = ComputeExtent();
  // The statement breaks that stand in column 0, top to bottom. They are taken from the items, not
  // from a look-up per row: the work follows the number of items, however far down one lies. Of
  // two items at one cell only the one the position index answers counts, as for a look-up.
  std::vector<std::pair<LONG, CQ7ItemBreak*>> breaks;
  ForEachItem([&](CQ7Item* item) {
    if (!item->IsBreak() || !item->IsStatement()) return;
    const RECT r = item->GetDrawRect();
    if (r.left != 0 || r.top < ext.top || r.top >= ext.bottom) return;
    if (ItemAtPos(POINT{0, r.top}) != item) return;
    breaks.emplace_back(r.top, static_cast<CQ7ItemBreak*>(item));
  });
  std::sort(breaks.begin(), breaks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int d = 0;
  for (const auto& entry : breaks) {
    CQ7ItemBreak* brk = entry.second;
    const std::string& t = brk->Text();
    // IF, WHILE and REPEAT UNTIL open a level, END closes one, other breaks sit one level above
    // the current one. For IF, a plain break, END the depths are 0, 0, 0; for IF, IF, END, END
    // they are 0, 1, 1, 0.
    if (t.rfind("/ST/IF", 0) == 0 || t.rfind("/ST/WHILE", 0) == 0 || t.rfind("/ST/REPEAT UNTIL", 0) == 0) {
      brk->SetDepth(d);
      ++d;
    } else if (t.rfind("/ST/END", 0) == 0) {
      d = std::max(0, d - 1);
      brk->SetDepth(d);
    } else {
      brk->SetDepth(d - 1);  // clamped at 0
    }
  }
}

BOOL CQ7ListItem::CanConnect(POINT from, POINT to) const {
  int srcPin = -1, dstPin = -1;
  // Pins are looked for by pin cell first, then by the row of whatever item covers the cell.
  CQ7Item* src = ItemByOutputCell(from, &srcPin);
  if (!src) {
    src = ItemAtCell(from);
    if (src) srcPin = src->OutputPinAtRow(from.y);
  }
  CQ7Item* dst = ItemByInputCell(to, &dstPin);
  if (!dst) {
    dst = ItemAtCell(to);
    if (dst) dstPin = dst->InputPinAtRow(to.y);
  }
  if (!src || !dst || srcPin < 0 || dstPin < 0) return 0;
  std::vector<CQ7Item*> out;
  LinksFrom(src->Id(), static_cast<DWORD>(srcPin), &out);
  // A second link from the same source pin to the same item is refused whatever its target pin.
  for (const CQ7Item* l : out)
    if (l->ToId() == dst->Id()) return 0;
  if (dst->IsInputLinked(dstPin)) return 0;
  // A link from an item to itself is refused unless the item is block-only.
  if (src == dst && !src->IsBlockOnly()) return 0;
  return 1;
}

bool CQ7ListItem::Passes(const CQ7Item* item, unsigned filter) const {
  // Filter 0 passes everything; set flags combine with OR. Break states 1 and 2 count as
  // breakpoints, 3 and 4 as trace points.
  if (filter == 0) return true;
  const DWORD bs = item->BreakState();
  return ((filter & kNavMarked) && item->IsMarked()) || ((filter & kNavBreakpoint) && (bs == 1 || bs == 2)) ||
         ((filter & kNavTracePoint) && (bs == 3 || bs == 4)) || ((filter & kNavBreak) && item->IsBreak());
}

// Reading order is row first, then column, over the position index, so only items filed by their
// top-left cell are found; computing the extent also updates the stored extent.
CQ7Item* CQ7ListItem::FindNext(const CQ7Item* item, BOOL wrap, unsigned filter) {
  if (!item) return nullptr;
  const RECT ext = ComputeExtent();
  const RECT s = item->GetDrawRect();
  // Reading order over the position index; cells outside the extent are never scanned.
  auto before = [](const CQ7Item* a, const CQ7Item* b) {
    const RECT ra = a->GetDrawRect(), rb = b->GetDrawRect();
    return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
  };
  CQ7Item* best = nullptr;
  itemsByPos_.ForEach([&](uint64_t, CQ7Item* c) {
    const RECT r = c->GetDrawRect();
    if (c == item || r.left < 0 || r.top < 0 || r.left >= ext.right || r.top >= ext.bottom) return;
    const bool after = r.top > s.top || (r.top == s.top && r.left > s.left);
    if (after && Passes(c, filter) && (!best || before(c, best))) best = c;
  });
  if (best || !wrap) return best;
  // The wrapped pass starts again at the top and covers rows up to the item's own row, skipping
  // the last extent column; it does not exclude the item itself, so an item that alone passes the
  // filter can come back.
  itemsByPos_.ForEach([&](uint64_t, CQ7Item* c) {
    const RECT r = c->GetDrawRect();
    if (r.left < 0 || r.top < 0 || r.top > s.top || r.left >= ext.right - 1) return;
    if (Passes(c, filter) && (!best || before(c, best))) best = c;
  });
  return best;
}

// The mirror of FindNext: the nearest earlier item, and on wrap the latest from the item's row
// down.
CQ7Item* CQ7ListItem::FindPrevious(const CQ7Item* item, BOOL wrap, unsigned filter) {
  if (!item) return nullptr;
  const RECT ext = ComputeExtent();
  const RECT s = item->GetDrawRect();
  auto later = [](const CQ7Item* a, const CQ7Item* b) {
    const RECT ra = a->GetDrawRect(), rb = b->GetDrawRect();
    return ra.top != rb.top ? ra.top > rb.top : ra.left > rb.left;
  };
  CQ7Item* best = nullptr;
  itemsByPos_.ForEach([&](uint64_t, CQ7Item* c) {
    const RECT r = c->GetDrawRect();
    if (c == item || r.left < 0 || r.top < 0 || r.left >= ext.right || r.top >= ext.bottom) return;
    const bool earlier = r.top < s.top || (r.top == s.top && r.left < s.left);
    if (earlier && Passes(c, filter) && (!best || later(c, best))) best = c;
  });
  if (best || !wrap) return best;
  itemsByPos_.ForEach([&](uint64_t, CQ7Item* c) {
    const RECT r = c->GetDrawRect();
    if (r.left < 0 || r.top < s.top || r.top >= ext.bottom || r.left >= ext.right - 1) return;
    if (Passes(c, filter) && (!best || later(c, best))) best = c;
  });
  return best;
}

BOOL CQ7ListItem::MoveItemTo(CQ7Item* item, POINT cell) {
  // Links, unlisted items and negative cells are refused, and so is a move onto another item; the
  // size is kept.
  if (!item || item->IsLink() || !Listed(item) || cell.x < 0 || cell.y < 0) return 0;
  const RECT r = item->Rect();
  const RECT moved{cell.x, cell.y, cell.x + (r.right - r.left), cell.y + (r.bottom - r.top)};
  if (Overlaps(item, moved)) return 0;
  // Removal must come before the move, since the position entry is looked up under the current
  // drawn corner.
  IndexRemove(item);
  item->MoveTo(cell);
  IndexAdd(item);
  return 1;
}

void CQ7ListItem::SelectAll() {
  selection_.Clear();
  for (CQ7Item* p = head_; p; p = p->listNext_) selection_.Add(p, 0);
}

void CQ7ListItem::SelectAt(const CQ7CellView* view, POINT pt, BOOL toggle) {
  // The latest-listed item under the pixel wins. An unselected hit is added without clearing the
  // rest, and a selected hit is removed only when toggling. A miss clears the selection.
  for (CQ7Item* c = tail_; c; c = c->listPrev_) {
    if (!c->ContainsPixel(view, pt)) continue;
    if (!c->IsSelected())
      selection_.Add(c, 0);
    else if (toggle)
      selection_.Remove(c);
    return;
  }
  selection_.Clear();
}

void CQ7ListItem::SelectInRect(const CQ7CellView* view, const RECT& pixels) {
  // A rectangle with no size acts as a click at its corner.
  if (pixels.left == pixels.right && pixels.top == pixels.bottom) {
    SelectAt(view, POINT{pixels.left, pixels.top}, 0);
    return;
  }
  // The corners are normalised so a drag in any direction works.
  RECT n{std::min(pixels.left, pixels.right), std::min(pixels.top, pixels.bottom), std::max(pixels.left, pixels.right),
         std::max(pixels.top, pixels.bottom)};
  selection_.Clear();
  for (CQ7Item* c = tail_; c; c = c->listPrev_)
    if (c->IntersectsPixels(view, n)) selection_.Add(c, 0);
}

void CQ7ListItem::SelectNext() {
  // Does nothing with more than one item selected; with none it starts at the first item in
  // reading order.
  if (selection_.GetCount() > 1) return;
  const CQ7Item* from = selection_.GetFirst();
  CQ7Item* next = from ? FindNext(from, 1, 0) : EndInReadingOrder(false);
  if (next) selection_.Add(next, 1);
}

void CQ7ListItem::SelectPrevious() {
  if (selection_.GetCount() > 1) return;
  const CQ7Item* from = selection_.GetFirst();
  // With nothing selected it starts at the last item in reading order.
  CQ7Item* prev = from ? FindPrevious(from, 1, 0) : EndInReadingOrder(true);
  if (prev) selection_.Add(prev, 1);
}

CQ7Item* CQ7ListItem::EndInReadingOrder(bool last) const {
  // With nothing selected, navigation starts at the first (or last) item of the diagram.
  CQ7Item* best = nullptr;
  itemsByPos_.ForEach([&](uint64_t, CQ7Item* c) {
    const RECT r = c->GetDrawRect();
    if (r.left < 0 || r.top < 0) return;
    if (!best) {
      best = c;
      return;
    }
    const RECT b = best->GetDrawRect();
    const bool earlier = r.top != b.top ? r.top < b.top : r.left < b.left;
    // For the first item an earlier candidate replaces the best; for the last, one that is not
    // earlier.
    if (earlier != last) best = c;
  });
  return best;
}

// A snapshot in list order; later changes to the list do not alter it.
std::vector<CQ7Item*> CQ7ListItem::Items() const {
  std::vector<CQ7Item*> out;
  out.reserve(count_);
  for (CQ7Item* p = head_; p; p = p->listNext_) out.push_back(p);
  return out;
}

CQ7Item* CQ7ListItem::FindSource(const CQ7Item* link, DWORD* pin) const {
  // Each corner has one input; a chain longer than the number of items can only be a loop.
  size_t steps = count_ + 1;
  while (link && steps-- > 0) {
    CQ7Item* src = FindItem(link->FromId());
    if (!src) return nullptr;
    if (!src->IsCorner()) {
      if (pin) *pin = link->FromPin();
      return src;
    }
    link = LinkInto(src->Id(), 0);
  }
  return nullptr;
}

void CQ7ListItem::CollectTargets(const CQ7Item* link, std::vector<CQ7Item*>* items, std::vector<DWORD>* pins) const {
  // The walk is depth first from a stack, so targets come in no list order; the seen set stops
  // loops of corners. Items and pins are appended in step with each other, and a link whose target
  // is missing adds neither.
  std::vector<const CQ7Item*> pending{link};
  std::set<const CQ7Item*> seen;
  while (!pending.empty()) {
    const CQ7Item* l = pending.back();
    pending.pop_back();
    if (!l || !seen.insert(l).second) continue;
    CQ7Item* dst = FindItem(l->ToId());
    if (!dst) continue;
    if (dst->IsCorner()) {
      std::vector<CQ7Item*> next;
      LinksFrom(dst->Id(), 0, &next);
      pending.insert(pending.end(), next.begin(), next.end());
      continue;
    }
    if (items) items->push_back(dst);
    if (pins) pins->push_back(l->ToPin());
  }
}

void CQ7ListItem::DeleteLinksInto(DWORD id, DWORD first, DWORD last, const ItemSink& sink) {
  // The links are gathered first, because each deletion unhooks the chain being walked.
  std::vector<CQ7Item*> doomed;
  CollectRange(true, id, first, last, &doomed);
  for (CQ7Item* l : doomed) DeleteLink(l, sink);
}

void CQ7ListItem::DeleteLinksFrom(DWORD id, DWORD first, DWORD last, const ItemSink& sink) {
  std::vector<CQ7Item*> doomed;
  CollectRange(false, id, first, last, &doomed);
  for (CQ7Item* l : doomed) DeleteLink(l, sink);
}

void CQ7ListItem::AutoLinkRails(CQ7Item* item, const ItemSink& sink) {
  if (!item || !(item->IsContact() || item->IsCoil())) return;
  const RECT r = item->Rect();
  CQ7Item* left = nullptr;
  CQ7Item* right = nullptr;
  // Looks for the nearest other item on each side that shares at least one row; a nearer item that
  // is not a rail stops the link on that side.
  for (CQ7Item* p = head_; p; p = p->listNext_) {
    CQ7Item* c = p;
    if (c == item || c->IsLink()) continue;
    const RECT o = c->Rect();
    if (o.top >= r.bottom || r.top >= o.bottom) continue;
    if (o.right <= r.left && (!left || o.right > left->Rect().right)) left = c;
    if (o.left >= r.right && (!right || o.left < right->Rect().left)) right = c;
  }
  auto link = [&](const CQ7Item* from, const CQ7Item* to) {
    // The record starts zeroed, so both ends use pin 0; the new link gets a fresh id and is passed
    // to the sink.
    ItemDesc d = ItemDesc::Zero();
    d.kind = kQ7KindLink;
    d.bendX = 50;
    d.bendY = 50;
    d.fromId = from->Id();
    d.toId = to->Id();
    CQ7Item* made = AddNew(CreateItem(d, std::string()));
    if (made && sink) sink(*made);
  };
  if (left && (left->IsLeftRail() || left->IsOrRail())) link(left, item);
  if (right && (right->IsRightRail() || right->IsOrRail())) link(item, right);
}

std::vector<std::string> CQ7ListItem::LabelNames() const {
  std::vector<std::string> out;
  // Names from labels and jumps in first-seen order, compared with case; a return's empty text can
  // appear too.
  for (CQ7Item* p = head_; p; p = p->listNext_)
    if ((p->IsJump() || p->IsLabel()) && std::find(out.begin(), out.end(), p->Text()) == out.end())
      out.push_back(p->Text());
  return out;
}

std::string CQ7ListItem::BlockTypeList() const {
  // Tab-separated, with no tab at the end; empty when the diagram has no block.
  std::string out;
  bool first = true;
  for (CQ7Item* p = head_; p; p = p->listNext_) {
    if (!p->IsBlock()) continue;
    if (!first) out += '\t';
    first = false;
    out += p->GetDbTypeText();
  }
  return out;
}

void CQ7ListItem::SetColumnMarks(const std::string& text) {
  columnMarks_.clear();
  size_t start = 0;
  // Running while start reaches the end keeps the last part; "3,x,7," gives marks 3 and 7, and
  // "-1" gives none, so the text GetColumnMarks writes for no marks reads back as none.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string part = text.substr(start, comma - start);
    // Numbers only: anything else in the list is skipped rather than read as 0.
    char* end = nullptr;
    // strtol takes a leading number, so "5a" counts as 5; values from 0 to 1000000 are kept.
    const long v = std::strtol(part.c_str(), &end, 10);
    if (end != part.c_str() && v >= 0 && v <= 1000000) columnMarks_.insert(static_cast<int>(v));
    start = comma + 1;
  }
}

std::string CQ7ListItem::GetColumnMarks() const {
  if (columnMarks_.empty()) return "-1";
  std::string out;
  for (int m : columnMarks_) {
    if (!out.empty()) out += ',';
    out += std::to_string(m);
  }
  return out;
}

void CQ7ListItem::MoveColumnMark(int from, int to) {
  // A negative from removes nothing, and a negative to adds nothing, so moving to -1 deletes the
  // mark.
  if (from >= 0) columnMarks_.erase(from);
  if (to >= 0) columnMarks_.insert(to);
}

BOOL CQ7ListItem::ColumnMarkAt(const CQ7CellView* view, POINT pt) const {
  if (!view) return 0;
  for (int m : columnMarks_) {
    const LONG x = view->CellsToPixels(RECT{m, 0, m, 0}).left;
    // A hit within 2 pixels of the mark column's left edge.
    if (pt.x >= x - 2 && pt.x <= x + 2) return 1;
  }
  return 0;
}

void CQ7ListItem::ResetAllDbHandles() {
  for (CQ7Item* p = head_; p; p = p->listNext_) p->ResetDbHandle();
}

void CQ7ListItem::ResetDbHandleOf(DWORD handle) {
  for (CQ7Item* p = head_; p; p = p->listNext_)
    if (p->DbHandle() == handle) p->ResetDbHandle();
}

// Returns empty for any name and block.
std::string CQ7ListItem::BlockSetting(const char*, DWORD) const { return {}; }

std::string CQ7ListItem::CommentFolder() const {
  // Empty when no database is open or the project path is empty; otherwise the path ends in one
  // separator.
  if (db == nullptr || !db->IsOpen()) return {};
  std::string folder = db->ProjectPath();
  if (folder.empty()) return {};
#ifdef _WIN32
  // On Windows either slash already ends the path; otherwise a backslash is added.
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
#else
  if (folder.back() != '/') folder += '/';
#endif
  return folder;
}

BOOL CQ7ListItem::UnresolveAllBlocks() {
  BOOL changed = 0;
  for (CQ7Item* p = head_; p; p = p->listNext_)
    if (p->IsBlock() && p->Unresolve()) changed = 1;
  // Type information is reset on every item, links included, whether or not any block changed; the
  // result tells only whether a block changed.
  for (CQ7Item* p = head_; p; p = p->listNext_) p->ResetTypeInfo();
  return changed;
}

void CQ7ListItem::UnresolveBlocksOf(DWORD handle) {
  for (CQ7Item* p = head_; p; p = p->listNext_)
    if (p->IsBlock()) p->UnresolveIf(handle);
}

int CQ7ListItem::GetOrder(DWORD id) const {
  const auto it = executionOrder_.find(id);
  // -1 for an id without an execution order entry.
  return it == executionOrder_.end() ? -1 : it->second;
}

void CQ7ListItem::SetMarkOfSelected(BOOL on) {
  CQ7Item* only = selection_.GetCount() == 1 ? selection_.GetFirst() : nullptr;
  // Only with exactly one item selected, and only when its mark differs from the wanted state;
  // both sides are folded to true or false before comparing.
  if (only && (only->IsMarked() != 0) != (on != 0)) only->ToggleMark();
}

void CQ7ListItem::ToggleMarkOfSelected() {
  if (selection_.GetCount() == 1) selection_.GetFirst()->ToggleMark();
}

// True when at least two corners are selected and every other member is a link.
BOOL CQ7ListItem::CanMirrorCorners() const {
  int corners = 0;
  for (const CQ7Item* m : selection_.Members()) {
    if (m->IsCorner())
      ++corners;
    else if (!m->IsLink())
      return 0;
  }
  return corners > 1 ? 1 : 0;
}

BOOL CQ7ListItem::MirrorCorners(int mode) {
  std::vector<CQ7Item*> corners;
  bool any = false;
  RECT bounds{};
  for (CQ7Item* m : selection_.Members()) {
    if (m->IsLink()) continue;
    const RECT r = m->GetDrawRect();
    // The bounds cover every selected item that is not a link, corners included.
    bounds = any ? RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                        std::max(bounds.bottom, r.bottom)}
                 : r;
    any = true;
    if (m->IsCorner()) corners.push_back(m);
  }
  if (corners.size() < 2 || (mode != 1 && mode != 2)) return 0;
  BOOL moved = 0;
  for (CQ7Item* c : corners) {
    const RECT r = c->Rect();
    POINT to{r.left, r.top};
    // Mode 1 mirrors across the columns, mode 2 across the rows. With bounds from column 2 to 9, a
    // corner at column 3 moves to 2 + 9 - 3 = 8. Overlap is not checked.
    if (mode == 1)
      to.x = bounds.left + (bounds.right - 1) - r.left;
    else
      to.y = bounds.top + (bounds.bottom - 1) - r.top;
    // Skipped only when the corner stays put and already covers exactly one cell.
    if (to.x == r.left && to.y == r.top && r.right - r.left == 1 && r.bottom - r.top == 1) continue;
    // Links name the corner by id, so they follow without being touched.
    IndexRemove(c);
    c->SetRect(RECT{to.x, to.y, to.x + 1, to.y + 1});
    IndexAdd(c);
    moved = 1;
  }
  return moved;
}

std::string CQ7ListItem::FindVarInput(const std::string& pinName) const {
  // Empty unless one block is selected, the named pin exists and is linked, and the source found
  // through corners carries a variable name.
  if (!selection_.IsSingleBlock()) return {};
  const CQ7Item* block = selection_.GetFirst();
  const int pin = block->FindPin(pinName, 1);
  if (pin < 0) return {};
  const CQ7Item* link = LinkInto(block->Id(), static_cast<DWORD>(pin));
  if (!link) return {};
  const CQ7Item* source = FindSource(link, nullptr);
  if (!source || !source->HasVariableName()) return {};
  return source->GetDisplayText();
}

void CQ7ListItem::ResolveBlocks() {
  if (blocksToResolve_.empty()) return;
  // In list order, as a walk over the list would take them. Loaded blocks queue in that order
  // already; only blocks queued by later changes need sorting.
  std::vector<CQ7Item*> blocks;
  blocks.swap(blocksToResolve_);
  // Nulls are slots of blocks deleted while queued.
  std::erase(blocks, nullptr);
  for (CQ7Item* p : blocks) p->toResolve_ = false;
  const auto byOrder = [](const CQ7Item* a, const CQ7Item* b) { return OrderOf(a) < OrderOf(b); };
  if (!std::is_sorted(blocks.begin(), blocks.end(), byOrder)) std::sort(blocks.begin(), blocks.end(), byOrder);
  for (CQ7Item* p : blocks) {
    // Resolution deletes links only, never a block: every queued block is still listed here.
    CQ7ItemFB* block = static_cast<CQ7ItemFB*>(p);
    block->ResolveBlock();
    DWORD inputsEnd = 0, outputsEnd = 0;
    // When the block's pin counts shrink, links on the pins it lost are deleted: with 5 inputs
    // before and ConnIn now 3, links into pins 3 and 4 go.
    if (!block->TakeSurplusPins(&inputsEnd, &outputsEnd)) continue;
    if (inputsEnd > block->ConnIn()) DeleteLinksInto(block->Id(), block->ConnIn(), inputsEnd - 1);
    if (outputsEnd > block->ConnOut()) DeleteLinksFrom(block->Id(), block->ConnOut(), outputsEnd - 1);
  }
}

void CQ7ListItem::UpdateLinkTypes() {
  // Each link's types are refreshed in list order.
  for (CQ7Item* p = head_; p; p = p->listNext_)
    if (p->IsLink()) static_cast<CQ7ItemArc*>(p)->UpdateTypeInfo();
}
