#include "CQ7ListItem.h"

#include "CQ7CellView.h"
#include "CQ7ItemArc.h"
#include "CQ7ItemBreak.h"
#include "CQ7ItemFactory.h"
#include "db/CQ7EditDB.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr LONG kBucket = 16;
// An item whose rectangle spans more buckets than this is tested on every lookup instead.
constexpr LONG kMaxBuckets = 64;

LONG BucketOf(LONG v) { return v >= 0 ? v / kBucket : -((-v + kBucket - 1) / kBucket); }

std::string CanonicalType(const std::string& t) {
  std::string u = t;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
}

CQ7Item* CQ7ListItem::Lookup(const IdMap& map, DWORD id) {
  const auto it = map.find(id);
  return it == map.end() ? nullptr : it->second;
}

uint64_t CQ7ListItem::PosKey(LONG x, LONG y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

std::unique_ptr<CQ7Item> CQ7ListItem::CreateItem(const ItemDesc& desc, const std::string& text) {
  if (desc.kind == kQ7KindProperty || desc.kind == kQ7KindPinParam) {
    // These records complete an existing block and build nothing. Pin texts wait for the pins.
    if (desc.kind == kQ7KindProperty) {
      CQ7Item* block = FindItem(desc.id);
      if (block && block->IsBlock()) block->SetPropertyText(text);
    }
    return nullptr;
  }
  return CQ7ItemFactory::Create(this, desc, text);
}

CQ7Item* CQ7ListItem::AddNew(std::unique_ptr<CQ7Item> item) {
  if (!item) return nullptr;
  item->SetId(item->IsLink() ? ++lastLinkId_ : ++lastItemId_);
  return Insert(std::move(item));
}

CQ7Item* CQ7ListItem::AddLoaded(std::unique_ptr<CQ7Item> item) {
  if (!item) return nullptr;
  DWORD& last = item->IsLink() ? lastLinkId_ : lastItemId_;
  last = std::max(last, item->Id());
  return Insert(std::move(item));
}

CQ7Item* CQ7ListItem::Insert(std::unique_ptr<CQ7Item> item) {
  if (!item) return nullptr;
  CQ7Item* raw = item.get();
  items_.push_back(std::move(item));
  entries_[raw] = Entry{std::prev(items_.end()), nextOrder_++};
  if (raw->IsLink()) {
    linksById_[raw->Id()] = raw;
    LinkIndexAdd(raw);
  } else {
    itemsById_[raw->Id()] = raw;
    IndexAdd(raw);
  }
  return raw;
}

void CQ7ListItem::IndexAdd(CQ7Item* item) {
  const RECT d = item->GetDrawRect();
  itemsByPos_[PosKey(d.left, d.top)] = item;
  const RECT r = item->Rect();
  indexedRect_[item] = r;
  const LONG bx0 = BucketOf(r.left), bx1 = BucketOf(std::max(r.left, r.right - 1));
  const LONG by0 = BucketOf(r.top), by1 = BucketOf(std::max(r.top, r.bottom - 1));
  if (static_cast<int64_t>(bx1 - bx0 + 1) * (by1 - by0 + 1) > kMaxBuckets) {
    oversized_.push_back(item);
    return;
  }
  for (LONG by = by0; by <= by1; ++by)
    for (LONG bx = bx0; bx <= bx1; ++bx) buckets_[PosKey(bx, by)].push_back(item);
}

void CQ7ListItem::IndexRemove(CQ7Item* item) {
  const RECT d = item->GetDrawRect();
  const auto pos = itemsByPos_.find(PosKey(d.left, d.top));
  if (pos != itemsByPos_.end() && pos->second == item) itemsByPos_.erase(pos);
  const auto ir = indexedRect_.find(item);
  if (ir == indexedRect_.end()) return;
  const RECT r = ir->second;
  indexedRect_.erase(ir);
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
      if (v.empty()) buckets_.erase(b);
    }
}

std::vector<CQ7Item*> CQ7ListItem::Candidates(const RECT& cells) const {
  std::vector<CQ7Item*> out(oversized_);
  const LONG bx0 = BucketOf(cells.left), bx1 = BucketOf(std::max(cells.left, cells.right - 1));
  const LONG by0 = BucketOf(cells.top), by1 = BucketOf(std::max(cells.top, cells.bottom - 1));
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

void CQ7ListItem::LinkIndexAdd(CQ7Item* link) {
  const LinkKeys keys{EndKey(link->FromId(), link->FromPin()), EndKey(link->ToId(), link->ToPin())};
  linkKeys_[link] = keys;
  // Keep each vector in list order: a re-entered link may sit anywhere in the list.
  const uint64_t order = OrderOf(link);
  for (auto* index : {&linksBySource_, &linksByTarget_}) {
    auto& v = (*index)[index == &linksBySource_ ? keys.from : keys.to];
    auto at = v.end();
    while (at != v.begin() && OrderOf(*std::prev(at)) > order) --at;
    v.insert(at, link);
  }
}

void CQ7ListItem::LinkIndexRemove(CQ7Item* link) {
  const auto k = linkKeys_.find(link);
  if (k == linkKeys_.end()) return;
  const LinkKeys keys = k->second;
  linkKeys_.erase(k);
  for (auto* index : {&linksBySource_, &linksByTarget_}) {
    const auto slot = index->find(index == &linksBySource_ ? keys.from : keys.to);
    if (slot == index->end()) continue;
    auto& v = slot->second;
    v.erase(std::remove(v.begin(), v.end(), link), v.end());
    if (v.empty()) index->erase(slot);
  }
}

void CQ7ListItem::ReindexLink(CQ7Item* link) {
  if (!link || !link->IsLink() || !linkKeys_.count(link)) return;
  LinkIndexRemove(link);
  LinkIndexAdd(link);
}

void CQ7ListItem::CollectRange(const std::map<uint64_t, std::vector<CQ7Item*>>& index, DWORD id, DWORD first,
                               DWORD last, std::vector<CQ7Item*>* out) const {
  if (first > last) return;
  for (auto it = index.lower_bound(EndKey(id, first)); it != index.end() && it->first <= EndKey(id, last); ++it)
    out->insert(out->end(), it->second.begin(), it->second.end());
}

void CQ7ListItem::LinksOfItem(DWORD id, std::vector<CQ7Item*>* out) const {
  if (!out) return;
  std::vector<CQ7Item*> found;
  CollectRange(linksBySource_, id, 0, 0xFFFFFFFFu, &found);
  CollectRange(linksByTarget_, id, 0, 0xFFFFFFFFu, &found);
  std::sort(found.begin(), found.end(), [this](const CQ7Item* a, const CQ7Item* b) { return OrderOf(a) < OrderOf(b); });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  out->insert(out->end(), found.begin(), found.end());
}

void CQ7ListItem::Unlink(CQ7Item* item, const ItemSink& sink) {
  selection_.Remove(item);
  if (sink) sink(*item);
  const auto e = entries_.find(item);
  if (e == entries_.end()) return;
  const auto where = e->second.where;
  entries_.erase(e);
  items_.erase(where);
}

void CQ7ListItem::DeleteLink(CQ7Item* link, const ItemSink& sink) {
  if (!link || !entries_.count(link)) return;
  const auto it = linksById_.find(link->Id());
  if (it != linksById_.end() && it->second == link) linksById_.erase(it);
  LinkIndexRemove(link);
  Unlink(link, sink);
}

void CQ7ListItem::DeleteItem(CQ7Item* item, const ItemSink& sink) {
  if (!item || !entries_.count(item)) return;
  if (item->IsLink()) {
    DeleteLink(item, sink);
    return;
  }
  const auto it = itemsById_.find(item->Id());
  if (it != itemsById_.end() && it->second == item) itemsById_.erase(it);
  IndexRemove(item);
  std::vector<CQ7Item*> attached;
  LinksOfItem(item->Id(), &attached);
  for (CQ7Item* link : attached) DeleteLink(link, sink);
  Unlink(item, sink);
}

BOOL CQ7ListItem::DeleteSelection(const ItemSink& sink) {
  const std::vector<CQ7Item*> members = selection_.Members();
  if (members.empty()) return 0;
  for (CQ7Item* m : members)
    if (m->IsLink()) DeleteLink(m, sink);
  // Deleting an item can take selected links with it; only members still listed remain.
  for (CQ7Item* m : members)
    if (entries_.count(m) && !m->IsLink()) DeleteItem(m, sink);
  selection_.Clear();
  return 1;
}

void CQ7ListItem::Clear() {
  selection_.Clear();
  items_.clear();
  entries_.clear();
  itemsById_.clear();
  linksById_.clear();
  itemsByPos_.clear();
  buckets_.clear();
  oversized_.clear();
  indexedRect_.clear();
  linksBySource_.clear();
  linksByTarget_.clear();
  linkKeys_.clear();
  executionOrder_.clear();
}

CQ7Item* CQ7ListItem::ItemAtPos(POINT cell) const {
  const auto it = itemsByPos_.find(PosKey(cell.x, cell.y));
  return it == itemsByPos_.end() ? nullptr : it->second;
}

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
  std::sort(out.begin(), out.end(), [this](const CQ7Item* a, const CQ7Item* b) { return OrderOf(a) < OrderOf(b); });
  return out;
}

CQ7Item* CQ7ListItem::ItemByOutputCell(POINT cell, int* pin) const {
  // Output pins lie just right of a rectangle, or inside it for rails and corners.
  CQ7Item* best = nullptr;
  int bestPin = -1;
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
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if ((*it)->IsLink() && (*it)->ContainsPixel(view, pt)) return it->get();
  return nullptr;
}

int CQ7ListItem::LinksFrom(DWORD id, DWORD pin, std::vector<CQ7Item*>* out) const {
  const auto it = linksBySource_.find(EndKey(id, pin));
  if (it == linksBySource_.end()) return 0;
  if (out) out->insert(out->end(), it->second.begin(), it->second.end());
  return static_cast<int>(it->second.size());
}

CQ7Item* CQ7ListItem::LinkInto(DWORD id, DWORD pin) const {
  const auto it = linksByTarget_.find(EndKey(id, pin));
  return it == linksByTarget_.end() ? nullptr : it->second.front();
}

BOOL CQ7ListItem::Overlaps(const CQ7Item* item, const RECT& cells) const {
  for (const CQ7Item* c : Candidates(cells))
    if (c != item && c->IntersectRect(cells)) return 1;
  return 0;
}

BOOL CQ7ListItem::TypesMatch(const std::string& a, const std::string& b) {
  const std::string x = CanonicalType(a), y = CanonicalType(b);
  return (x == "ANY" || y == "ANY" || x.empty() || y.empty() || x == y) ? 1 : 0;
}

RECT CQ7ListItem::ComputeExtent() {
  LONG right = 5, bottom = 5;
  for (const auto& p : items_) {
    const RECT d = p->GetDrawRect();
    if (!p->IsBreak()) right = std::max(right, d.right);
    bottom = std::max(bottom, d.bottom);
  }
  extent_ = RECT{0, 0, right + 1, bottom + 1};
  return extent_;
}

void CQ7ListItem::ComputeStatementDepths() {
  const RECT ext = ComputeExtent();
  int d = 0;
  for (LONG row = ext.top; row < ext.bottom; ++row) {
    CQ7Item* item = ItemAtPos(POINT{0, row});
    if (!item || !item->IsBreak() || !item->IsStatement()) continue;
    auto* brk = static_cast<CQ7ItemBreak*>(item);
    const std::string& t = brk->Text();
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
  for (const CQ7Item* l : out)
    if (l->ToId() == dst->Id()) return 0;
  if (dst->IsInputLinked(dstPin)) return 0;
  if (src == dst && !src->IsBlockOnly()) return 0;
  return 1;
}

bool CQ7ListItem::Passes(const CQ7Item* item, unsigned filter) const {
  if (filter == 0) return true;
  const DWORD bs = item->BreakState();
  return ((filter & kNavMarked) && item->IsMarked()) || ((filter & kNavBreakpoint) && (bs == 1 || bs == 2)) ||
         ((filter & kNavTracePoint) && (bs == 3 || bs == 4)) || ((filter & kNavBreak) && item->IsBreak());
}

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
  for (const auto& [key, c] : itemsByPos_) {
    const RECT r = c->GetDrawRect();
    if (c == item || r.left < 0 || r.top < 0 || r.left >= ext.right || r.top >= ext.bottom) continue;
    const bool after = r.top > s.top || (r.top == s.top && r.left > s.left);
    if (after && Passes(c, filter) && (!best || before(c, best))) best = c;
  }
  if (best || !wrap) return best;
  for (const auto& [key, c] : itemsByPos_) {
    const RECT r = c->GetDrawRect();
    if (r.left < 0 || r.top < 0 || r.top > s.top || r.left >= ext.right - 1) continue;
    if (Passes(c, filter) && (!best || before(c, best))) best = c;
  }
  return best;
}

CQ7Item* CQ7ListItem::FindPrevious(const CQ7Item* item, BOOL wrap, unsigned filter) {
  if (!item) return nullptr;
  const RECT ext = ComputeExtent();
  const RECT s = item->GetDrawRect();
  auto later = [](const CQ7Item* a, const CQ7Item* b) {
    const RECT ra = a->GetDrawRect(), rb = b->GetDrawRect();
    return ra.top != rb.top ? ra.top > rb.top : ra.left > rb.left;
  };
  CQ7Item* best = nullptr;
  for (const auto& [key, c] : itemsByPos_) {
    const RECT r = c->GetDrawRect();
    if (c == item || r.left < 0 || r.top < 0 || r.left >= ext.right || r.top >= ext.bottom) continue;
    const bool earlier = r.top < s.top || (r.top == s.top && r.left < s.left);
    if (earlier && Passes(c, filter) && (!best || later(c, best))) best = c;
  }
  if (best || !wrap) return best;
  for (const auto& [key, c] : itemsByPos_) {
    const RECT r = c->GetDrawRect();
    if (r.left < 0 || r.top < s.top || r.top >= ext.bottom || r.left >= ext.right - 1) continue;
    if (Passes(c, filter) && (!best || later(c, best))) best = c;
  }
  return best;
}

BOOL CQ7ListItem::MoveItemTo(CQ7Item* item, POINT cell) {
  if (!item || item->IsLink() || !entries_.count(item) || cell.x < 0 || cell.y < 0) return 0;
  const RECT r = item->Rect();
  const RECT moved{cell.x, cell.y, cell.x + (r.right - r.left), cell.y + (r.bottom - r.top)};
  if (Overlaps(item, moved)) return 0;
  IndexRemove(item);
  item->MoveTo(cell);
  IndexAdd(item);
  return 1;
}

void CQ7ListItem::SelectAll() {
  selection_.Clear();
  for (const auto& p : items_) selection_.Add(p.get(), 0);
}

void CQ7ListItem::SelectAt(const CQ7CellView* view, POINT pt, BOOL toggle) {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    CQ7Item* c = it->get();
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
  if (pixels.left == pixels.right && pixels.top == pixels.bottom) {
    SelectAt(view, POINT{pixels.left, pixels.top}, 0);
    return;
  }
  RECT n{std::min(pixels.left, pixels.right), std::min(pixels.top, pixels.bottom), std::max(pixels.left, pixels.right),
         std::max(pixels.top, pixels.bottom)};
  selection_.Clear();
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if ((*it)->IntersectsPixels(view, n)) selection_.Add(it->get(), 0);
}

void CQ7ListItem::SelectNext() {
  if (selection_.GetCount() > 1) return;
  const CQ7Item* from = selection_.GetFirst();
  CQ7Item* next = from ? FindNext(from, 1, 0) : EndInReadingOrder(false);
  if (next) selection_.Add(next, 1);
}

void CQ7ListItem::SelectPrevious() {
  if (selection_.GetCount() > 1) return;
  const CQ7Item* from = selection_.GetFirst();
  CQ7Item* prev = from ? FindPrevious(from, 1, 0) : EndInReadingOrder(true);
  if (prev) selection_.Add(prev, 1);
}

CQ7Item* CQ7ListItem::EndInReadingOrder(bool last) const {
  // With nothing selected, navigation starts at the first (or last) item of the diagram.
  CQ7Item* best = nullptr;
  for (const auto& [key, c] : itemsByPos_) {
    const RECT r = c->GetDrawRect();
    if (r.left < 0 || r.top < 0) continue;
    if (!best) {
      best = c;
      continue;
    }
    const RECT b = best->GetDrawRect();
    const bool earlier = r.top != b.top ? r.top < b.top : r.left < b.left;
    if (earlier != last) best = c;
  }
  return best;
}

std::vector<CQ7Item*> CQ7ListItem::Items() const {
  std::vector<CQ7Item*> out;
  out.reserve(items_.size());
  for (const auto& p : items_) out.push_back(p.get());
  return out;
}

CQ7Item* CQ7ListItem::FindSource(const CQ7Item* link, DWORD* pin) const {
  // Each corner has one input; a chain longer than the number of items can only be a loop.
  size_t steps = items_.size() + 1;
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
  std::vector<CQ7Item*> doomed;
  CollectRange(linksByTarget_, id, first, last, &doomed);
  for (CQ7Item* l : doomed) DeleteLink(l, sink);
}

void CQ7ListItem::DeleteLinksFrom(DWORD id, DWORD first, DWORD last, const ItemSink& sink) {
  std::vector<CQ7Item*> doomed;
  CollectRange(linksBySource_, id, first, last, &doomed);
  for (CQ7Item* l : doomed) DeleteLink(l, sink);
}

void CQ7ListItem::AutoLinkRails(CQ7Item* item, const ItemSink& sink) {
  if (!item || !(item->IsContact() || item->IsCoil())) return;
  const RECT r = item->Rect();
  CQ7Item* left = nullptr;
  CQ7Item* right = nullptr;
  for (const auto& p : items_) {
    CQ7Item* c = p.get();
    if (c == item || c->IsLink()) continue;
    const RECT o = c->Rect();
    if (o.top >= r.bottom || r.top >= o.bottom) continue;
    if (o.right <= r.left && (!left || o.right > left->Rect().right)) left = c;
    if (o.left >= r.right && (!right || o.left < right->Rect().left)) right = c;
  }
  auto link = [&](const CQ7Item* from, const CQ7Item* to) {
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
  for (const auto& p : items_)
    if ((p->IsJump() || p->IsLabel()) && std::find(out.begin(), out.end(), p->Text()) == out.end())
      out.push_back(p->Text());
  return out;
}

std::string CQ7ListItem::BlockTypeList() const {
  std::string out;
  bool first = true;
  for (const auto& p : items_) {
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
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string part = text.substr(start, comma - start);
    // Numbers only: anything else in the list is skipped rather than read as 0.
    char* end = nullptr;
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
  if (from >= 0) columnMarks_.erase(from);
  if (to >= 0) columnMarks_.insert(to);
}

BOOL CQ7ListItem::ColumnMarkAt(const CQ7CellView* view, POINT pt) const {
  if (!view) return 0;
  for (int m : columnMarks_) {
    const LONG x = view->CellsToPixels(RECT{m, 0, m, 0}).left;
    if (pt.x >= x - 2 && pt.x <= x + 2) return 1;
  }
  return 0;
}

void CQ7ListItem::ResetAllDbHandles() {
  for (const auto& p : items_) p->ResetDbHandle();
}

void CQ7ListItem::ResetDbHandleOf(DWORD handle) {
  for (const auto& p : items_)
    if (p->DbHandle() == handle) p->ResetDbHandle();
}

std::string CQ7ListItem::OptionFilePath() const {
  if (db == nullptr || !db->IsOpen() || programName.empty()) return {};
  const std::string folder = db->ProjectPath();
  if (folder.empty()) return {};
#ifdef _WIN32
  return folder + "\\" + programName + ".opt";
#else
  return folder + "/" + programName + ".opt";
#endif
}

BOOL CQ7ListItem::UnresolveAllBlocks() {
  BOOL changed = 0;
  for (const auto& p : items_)
    if (p->IsBlock() && p->Unresolve()) changed = 1;
  for (const auto& p : items_) p->ResetTypeInfo();
  return changed;
}

void CQ7ListItem::UnresolveBlocksOf(DWORD handle) {
  for (const auto& p : items_)
    if (p->IsBlock()) p->UnresolveIf(handle);
}

int CQ7ListItem::GetOrder(DWORD id) const {
  const auto it = executionOrder_.find(id);
  return it == executionOrder_.end() ? -1 : it->second;
}

void CQ7ListItem::SetMarkOfSelected(BOOL on) {
  CQ7Item* only = selection_.GetCount() == 1 ? selection_.GetFirst() : nullptr;
  if (only && (only->IsMarked() != 0) != (on != 0)) only->ToggleMark();
}

void CQ7ListItem::ToggleMarkOfSelected() {
  if (selection_.GetCount() == 1) selection_.GetFirst()->ToggleMark();
}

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
    if (mode == 1)
      to.x = bounds.left + (bounds.right - 1) - r.left;
    else
      to.y = bounds.top + (bounds.bottom - 1) - r.top;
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

void CQ7ListItem::UpdateLinkTypes() {
  for (const auto& p : items_)
    if (p->IsLink()) static_cast<CQ7ItemArc*>(p.get())->UpdateTypeInfo();
}
