/*
 * Carries out editing operations on an FBD document through the one document reference it holds.
 * Most operations check their input before calling doc_.Edit, so a refused request opens no undo
 * step. Inside the Edit lambda they change items, and the lambda's answer says whether the diagram
 * changed. Links are changed by exporting an item's description, editing a few fields and passing
 * it back through Update. Places change only through MoveItemTo, and a size change goes through a
 * parking cell outside the range. Making links, inserting, deleting with joining and changing a
 * block end by clearing the document's computed execution order.
 */
#include "CQ7EditFBDOps.h"

#include "CQ7CellView.h"
#include "CQ7ItemCorner.h"
#include "CQ7ItemFB.h"
#include "CZ8FBDFile.h"
#include "CZ8Text.h"
#include "db/CQ7EditDB.h"

#include <algorithm>
#include <set>

namespace {

// Cells of a diagram lie in 0 .. kMaxCell on both axes: positions travel as 16-bit halves of a word
// ("GETCURPOS", "GETSELPOS").
constexpr LONG kMaxCell = 32000;
// Where an item waits while its size changes: beyond any cell a diagram uses.
constexpr POINT kParking{kMaxCell * 4, kMaxCell * 4};

// RECT right and bottom are exclusive: a 1×1 cell at x 31999 gives right 32000 and passes, while
// one at x 32000 gives 32001 and is refused.
bool InRange(const RECT& r) { return r.left >= 0 && r.top >= 0 && r.right <= kMaxCell && r.bottom <= kMaxCell; }

// Shifts all four edges, so the size stays the same; used to test a move's destination before
// anything moves.
RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Falls back on a static default view when the document has none, so callers always get a
// reference to convert cells to pixels.
const CQ7CellView& ViewOf(const CQ7EditFBDDoc& doc) {
  static const CQ7CellView plain;
  return doc.cellView ? *doc.cellView : plain;
}

// Takes the item's current description so a caller can change a few fields and pass the rest back
// unchanged to Update.
ItemDesc DescOf(const CQ7Item& item) {
  ItemDesc d;
  item.Export(d);
  return d;
}

}  // namespace

// An exact output-pin cell wins over an item merely covering the cell; `*pin` is written even when
// the answer is null.
CQ7Item* CQ7EditFBDOps::SourceAt(POINT cell, int* pin) const {
  int p = -1;
  CQ7Item* src = doc_.ItemByOutputCell(cell, &p);
  if (!src) {
    src = doc_.ItemAtCell(cell);
    if (src) p = src->OutputPinAtRow(cell.y);
  }
  if (pin) *pin = p;
  return src && p >= 0 ? src : nullptr;
}

// Mirrors SourceAt with input pins: a pin cell first, else the covering item's input pin on that
// row.
CQ7Item* CQ7EditFBDOps::TargetAt(POINT cell, int* pin) const {
  int p = -1;
  CQ7Item* dst = doc_.ItemByInputCell(cell, &p);
  if (!dst) {
    dst = doc_.ItemAtCell(cell);
    if (dst) p = dst->InputPinAtRow(cell.y);
  }
  if (pin) *pin = p;
  return dst && p >= 0 ? dst : nullptr;
}

BOOL CQ7EditFBDOps::LinkCheck(POINT start, POINT end) const { return doc_.CanConnect(start, end); }

// The lane cycles through 0..7 with the next link id: a last link id of 13 gives lane (13 + 1) % 8
// = 6. The result is whatever AddNew returns for the created item.
CQ7Item* CQ7EditFBDOps::AddLink(DWORD kind, const CQ7Item* from, DWORD fromPin, const CQ7Item* to, DWORD toPin) {
  ItemDesc d = ItemDesc::Zero();
  d.kind = kind;
  d.bendX = 50;
  d.bendY = 50;
  d.fromId = from->Id();
  d.fromPin = fromPin;
  d.toId = to->Id();
  d.toPin = toPin;
  d.lane = (doc_.LastLinkId() + 1) % 8;
  return doc_.AddNew(doc_.CreateItem(d, std::string()));
}

// `made` is filled inside the Edit lambda and returned afterwards; a lambda answer of 0 leaves the
// step unrecorded.
CQ7Item* CQ7EditFBDOps::MakeLink(POINT start, POINT end, bool allowCorner) {
  CQ7Item* made = nullptr;
  doc_.Edit([&]() -> BOOL {
    int sp = -1, dp = -1;
    CQ7Item* src = SourceAt(start, &sp);
    if (!src) return 0;
    if (LinkCheck(start, end)) {
      CQ7Item* dst = TargetAt(end, &dp);
      made = AddLink(kQ7KindLink, src, static_cast<DWORD>(sp), dst, static_cast<DWORD>(dp));
    } else {
      // A link ending in empty space leaves a corner there, from which drawing can go on.
      if (!allowCorner || doc_.ItemAtCell(end) || !InRange(RECT{end.x, end.y, end.x + 1, end.y + 1})) return 0;
      // The corner is a 1×1 item with one input and one output, and the new link goes into its
      // input 0, so later drawing can start from it.
      ItemDesc c = ItemDesc::Zero();
      c.kind = kQ7KindCorner;
      c.x = static_cast<DWORD>(end.x);
      c.y = static_cast<DWORD>(end.y);
      c.width = c.height = 1;
      c.connIn = c.connOut = 1;
      CQ7Item* corner = doc_.AddNew(doc_.CreateItem(c, CQ7ItemCorner::kText));
      if (!corner) return 0;
      made = AddLink(kQ7KindLink, src, static_cast<DWORD>(sp), corner, 0);
    }
    // A new link invalidates the ranks that ComputeOrder stored.
    doc_.ClearOrder();
    return made != nullptr;
  });
  return made;
}

BOOL CQ7EditFBDOps::RetargetLink(CQ7Item* link, POINT end) {
  if (!link || !link->IsLink()) return 0;
  int dp = -1;
  CQ7Item* dst = TargetAt(end, &dp);
  // Refused when `end` has no input pin, that input already has a link, or the target is the
  // link's own source and is not block-only. All of this is checked before Edit, so a refusal
  // records nothing.
  if (!dst || dst->IsInputLinked(dp) || (dst->Id() == link->FromId() && !dst->IsBlockOnly())) return 0;
  return doc_.Edit([&]() -> BOOL {
    ItemDesc d = DescOf(*link);
    d.toId = dst->Id();
    d.toPin = static_cast<DWORD>(dp);
    link->Update(d, std::string());
    return 1;
  });
}

BOOL CQ7EditFBDOps::SetLinkBends(CQ7Item* link, DWORD bendX, DWORD bendY) {
  // Unchanged bends answer 0 before Edit, so dragging without effect adds no undo step.
  if (!link || !link->IsLink() || (link->BendX() == bendX && link->BendY() == bendY)) return 0;
  return doc_.Edit([&]() -> BOOL {
    ItemDesc d = DescOf(*link);
    d.bendX = bendX;
    d.bendY = bendY;
    link->Update(d, std::string());
    return 1;
  });
}

BOOL CQ7EditFBDOps::PlaceItem(CQ7Item* item, POINT cell, const RECT& size) {
  if (!item || item->IsLink()) return 0;
  const LONG w = size.right - size.left, h = size.bottom - size.top;
  const RECT target{cell.x, cell.y, cell.x + w, cell.y + h};
  if (w <= 0 || h <= 0 || !InRange(target) || doc_.Overlaps(item, target)) return 0;
  const RECT old = item->Rect();
  // Same size: a plain move, which re-indexes the item itself.
  if (old.right - old.left == w && old.bottom - old.top == h) return doc_.MoveItemTo(item, cell);
  // The list indexes an item under its place and size; the size changes where no other item can
  // be, and the item then moves to its new place, which re-indexes it.
  if (!doc_.MoveItemTo(item, kParking)) return 0;
  // Example: a 2×3 item becoming 4×3 is parked at (128000, 128000), resized there, then moved to
  // `cell`. If either step fails, the old size is restored at the parking cell and the item
  // returns to its old top-left.
  if (!item->SetRect(RECT{kParking.x, kParking.y, kParking.x + w, kParking.y + h}) || !doc_.MoveItemTo(item, cell)) {
    item->SetRect(
        RECT{kParking.x, kParking.y, kParking.x + (old.right - old.left), kParking.y + (old.bottom - old.top)});
    doc_.MoveItemTo(item, POINT{old.left, old.top});
    return 0;
  }
  return 1;
}

// Works in pixels: the item's draw rectangle is converted with the view and tested against each
// link's drawn path. Links already attached to the item are ignored.
BOOL CQ7EditFBDOps::Splice(CQ7Item* item) {
  const CQ7CellView& view = ViewOf(doc_);
  const RECT px = view.CellsToPixels(item->GetDrawRect());
  std::vector<CQ7Item*> crossed;
  for (CQ7Item* c : doc_.Items())
    if (c->IsLink() && c->FromId() != item->Id() && c->ToId() != item->Id() && c->IntersectsPixels(&view, px))
      crossed.push_back(c);
  if (crossed.empty()) return 0;
  CQ7Item* first = crossed.front();
  // The first crossed link's source and target are saved before Update, because Update overwrites
  // them.
  const DWORD fromId = first->FromId(), fromPin = first->FromPin();
  CQ7Item* oldTarget = doc_.FindItem(first->ToId());
  const DWORD oldPin = first->ToPin();
  const bool negated = first->IsNegatedLink() != 0;
  ItemDesc d = DescOf(*first);
  d.kind = kQ7KindLink;
  d.toId = item->Id();
  d.toPin = 0;
  // The first crossed link now ends at the item's input 0 as a plain link. The negation moves to
  // the new link from output 0 to the old target, so the meaning of the path is kept.
  first->Update(d, std::string());
  if (oldTarget) AddLink(negated ? kQ7KindNegatedLink : kQ7KindLink, item, 0, oldTarget, oldPin);
  // Further crossed links are moved to the item's output 0 only when they come from the same
  // source pin. For example, a variable dropped across a fan-out takes over all of its branches,
  // while links from other sources pass through unchanged.
  for (size_t i = 1; i < crossed.size(); ++i) {
    CQ7Item* l = crossed[i];
    if (l->FromId() != fromId || l->FromPin() != fromPin) continue;
    ItemDesc e = DescOf(*l);
    e.fromId = item->Id();
    e.fromPin = 0;
    l->Update(e, std::string());
  }
  return 1;
}

// Only items whose top row is their pin 0, on the input or output side, get links. Example: an
// item at left 10 first looks for an output pin at column 10 of its top row, then at column 9.
void CQ7EditFBDOps::AutoConnect(CQ7Item* item) {
  const RECT r = item->Rect();
  const LONG y = r.top;
  // An item found at a cell must be another one: a corner answers pins inside itself.
  auto other = [&](CQ7Item* c) { return c && c != item ? c : nullptr; };
  // Skipped when input 0 already has a link, so an existing connection is never doubled.
  if (item->InputPinAtRow(y) == 0 && !doc_.LinkInto(item->Id(), 0)) {
    int pin = -1;
    CQ7Item* src = other(doc_.ItemByOutputCell(POINT{r.left, y}, &pin));
    // A non-block found at the first cell is passed over in favour of the cell just outside the
    // item's edge.
    if (!src || !src->IsBlock()) src = other(doc_.ItemByOutputCell(POINT{r.left - 1, y}, &pin));
    if (src && pin >= 0) AddLink(kQ7KindLink, src, static_cast<DWORD>(pin), item, 0);
  }
  if (item->OutputPinAtRow(y) == 0) {
    int pin = -1;
    CQ7Item* dst = other(doc_.ItemByInputCell(POINT{r.right - 1, y}, &pin));
    // On the output side, the item's last column is tried first, then the column just right of it.
    if (!dst || !dst->IsBlock()) dst = other(doc_.ItemByInputCell(POINT{r.right, y}, &pin));
    if (dst && pin >= 0 && !doc_.LinkInto(dst->Id(), static_cast<DWORD>(pin)))
      AddLink(kQ7KindLink, item, 0, dst, static_cast<DWORD>(pin));
  }
}

// `added` is cleared first, so after a refusal it is empty.
BOOL CQ7EditFBDOps::InsertAt(const char* text, POINT cell, const InsertOptions& options, std::vector<CQ7Item*>* added) {
  if (added) added->clear();
  if (!text || !*text) return 0;
  std::vector<std::unique_ptr<CQ7Item>> items = doc_.InsertRecords(text, cell);
  if (items.empty()) return 0;
  // Refused before anything changes: a new item outside the range, on an existing item or on
  // another new one.
  std::vector<RECT> placed;
  // Links have no cell rectangle of their own and are skipped. The overlap test among new items is
  // half-open: [0,2) and [2,4) touch but do not overlap.
  for (const auto& item : items) {
    if (item->IsLink()) continue;
    const RECT r = item->Rect();
    if (!InRange(r) || doc_.Overlaps(nullptr, r)) return 0;
    for (const RECT& p : placed)
      if (r.left < p.right && p.left < r.right && r.top < p.bottom && p.top < r.bottom) return 0;
    placed.push_back(r);
  }
  std::vector<CQ7Item*> listed;
  const BOOL done = doc_.Edit([&]() -> BOOL {
    // AddLoaded takes ownership of each parsed item; `listed` keeps the document's pointers in
    // record order.
    for (auto& item : items) listed.push_back(doc_.AddLoaded(std::move(item)));
    std::vector<CQ7Item*> nonLinks;
    for (CQ7Item* c : listed)
      if (!c->IsLink()) nonLinks.push_back(c);
    if (nonLinks.size() == 1) {
      CQ7Item* only = nonLinks.front();
      BOOL spliced = 0;
      // Splicing and rail joining apply only to a lone non-link item. A contact or coil that
      // spliced into a link is not also joined to the rails.
      if (only->IsCorner() || only->IsOrRail() || only->HasVariableName()) spliced = Splice(only);
      if (!spliced && (only->IsContact() || only->IsCoil())) doc_.AutoLinkRails(only);
    }
    if (options.autoConnect)
      for (CQ7Item* c : nonLinks) AutoConnect(c);
    doc_.ClearOrder();
    return 1;
  });
  if (!done) return 0;
  // The selection is replaced only after the Edit succeeded.
  doc_.Selection().Clear();
  for (CQ7Item* c : listed) doc_.Select(c, 0);
  if (added) *added = listed;
  return 1;
}

BOOL CQ7EditFBDOps::MoveItems(const std::vector<CQ7Item*>& items, int dx, int dy) {
  if (items.empty() || (dx == 0 && dy == 0)) return 0;
  // Items being moved may leave cells that others enter, so they are excluded from the overlap
  // test.
  const std::set<const CQ7Item*> moving(items.begin(), items.end());
  for (const CQ7Item* item : items) {
    const RECT r = Moved(item->Rect(), dx, dy);
    if (!InRange(r)) return 0;
    for (const CQ7Item* c : doc_.ItemsMeetingCells(r))
      if (!moving.count(c) && c->IntersectRect(r)) return 0;
  }
  // The item furthest in the direction of the move goes first, so that no item lands on one that
  // has not moved yet.
  std::vector<CQ7Item*> order = items;
  // Sort key dx·left + dy·top, descending. Moving right by 1 with items at left 5 and 2 gives keys
  // 5 and 2, so the item at 5 moves first.
  std::sort(order.begin(), order.end(), [&](const CQ7Item* a, const CQ7Item* b) {
    return dx * a->Rect().left + dy * a->Rect().top > dx * b->Rect().left + dy * b->Rect().top;
  });
  for (size_t i = 0; i < order.size(); ++i) {
    const RECT r = order[i]->Rect();
    if (doc_.MoveItemTo(order[i], POINT{r.left + dx, r.top + dy})) continue;
    // Items the selection does not hold apart (overlapping ones from an old file): everything
    // goes back.
    for (size_t j = i; j-- > 0;) {
      const RECT m = order[j]->Rect();
      doc_.MoveItemTo(order[j], POINT{m.left - dx, m.top - dy});
    }
    return 0;
  }
  return 1;
}

BOOL CQ7EditFBDOps::MoveSelection(int dx, int dy) {
  std::vector<CQ7Item*> items;
  // Links are left out; only items with a rectangle of their own are moved.
  for (CQ7Item* m : doc_.Selection().Members())
    if (!m->IsLink()) items.push_back(m);
  if (items.empty()) return 0;
  return doc_.Edit([&]() -> BOOL { return MoveItems(items, dx, dy); });
}

BOOL CQ7EditFBDOps::OpenRows(int row, int rows) {
  std::vector<CQ7Item*> items;
  // The selection is replaced by the items to move before the move is tried; it stays replaced
  // even when the move is refused.
  doc_.Selection().Clear();
  for (CQ7Item* c : doc_.Items())
    if (!c->IsLink() && c->Rect().top >= row) {
      items.push_back(c);
      doc_.Select(c, 0);
    }
  if (items.empty()) return 0;
  return doc_.Edit([&]() -> BOOL { return MoveItems(items, 0, rows); });
}

BOOL CQ7EditFBDOps::AlignSelection(int dx, int dy) {
  std::vector<CQ7Item*> items;
  for (CQ7Item* m : doc_.Selection().Members())
    if (!m->IsLink()) items.push_back(m);
  if (items.size() < 2 || (dx == 0 && dy == 0)) return 0;
  // The bounding box of all selected items gives the edges that the items align on.
  LONG left = items[0]->Rect().left, right = items[0]->Rect().right, top = items[0]->Rect().top,
       bottom = items[0]->Rect().bottom;
  for (const CQ7Item* c : items) {
    left = std::min(left, c->Rect().left);
    right = std::max(right, c->Rect().right);
    top = std::min(top, c->Rect().top);
    bottom = std::max(bottom, c->Rect().bottom);
  }
  return doc_.Edit([&]() -> BOOL {
    BOOL any = 0;
    for (CQ7Item* c : items) {
      const RECT r = c->Rect();
      POINT to{r.left, r.top};
      if (dx < 0) to.x = left;
      // The right edge goes to the box's right: with right 20 and a width of 3, the item moves to
      // x 17.
      if (dx > 0) to.x = right - (r.right - r.left);
      if (dy < 0) to.y = top;
      if (dy > 0) to.y = bottom - (r.bottom - r.top);
      // Items move one at a time, and an item whose place is taken stays put. The step counts as a
      // change when any item moved.
      if ((to.x != r.left || to.y != r.top) && doc_.MoveItemTo(c, to)) any = 1;
    }
    return any;
  });
}

BOOL CQ7EditFBDOps::ResizeItem(CQ7Item* item, const RECT& rect) {
  if (!item || item->IsLink()) return 0;
  const RECT old = item->Rect();
  // An unchanged rectangle answers 0 before Edit; the range and overlap checks are repeated here
  // for the same reason.
  if (rect.left == old.left && rect.top == old.top && rect.right == old.right && rect.bottom == old.bottom) return 0;
  if (rect.right <= rect.left || rect.bottom <= rect.top || !InRange(rect) || doc_.Overlaps(item, rect)) return 0;
  return doc_.Edit([&]() -> BOOL { return PlaceItem(item, POINT{rect.left, rect.top}, rect); });
}

BOOL CQ7EditFBDOps::DeleteSelection(std::string* deleted) {
  const CQ7Selection& sel = doc_.Selection();
  CQ7Item* only = sel.GetCount() == 1 ? sel.GetFirst() : nullptr;
  // Joining applies only to a single contact, corner or coil; any other selection is deleted
  // plainly.
  if (!only || !(only->IsContact() || only->IsCorner() || only->IsCoil())) return doc_.DeleteSelected(deleted);
  return doc_.Edit([&]() -> BOOL {
    std::vector<CQ7Item*> attached;
    doc_.LinksOfItem(only->Id(), &attached);
    struct End {
      DWORD id, pin, kind;
    };
    std::vector<End> sources, targets;
    for (const CQ7Item* l : attached) {
      // A link from the item to itself is neither a source nor a target, so it is not rejoined.
      if (l->ToId() == only->Id() && l->FromId() != only->Id())
        sources.push_back({l->FromId(), l->FromPin(), l->Kind()});
      if (l->FromId() == only->Id() && l->ToId() != only->Id()) targets.push_back({l->ToId(), l->ToPin(), l->Kind()});
    }
    // The records are written before the deletion, while the item and its links still exist.
    if (deleted) {
      std::vector<CQ7Item*> gone = attached;
      gone.push_back(only);
      *deleted = doc_.WriteItems(gone, POINT{0, 0});
    }
    doc_.DeleteItem(only);
    // The chain stays connected: every source on one side feeds every target on the other, negated
    // when the outgoing link was.
    for (const End& s : sources)
      for (const End& t : targets) {
        CQ7Item* from = doc_.FindItem(s.id);
        CQ7Item* to = doc_.FindItem(t.id);
        // The kind of the outgoing link carries any negation. A target input is filled once: with
        // two sources and one target, the first source gets the link, and for the second, LinkInto
        // is already true.
        if (from && to && !doc_.LinkInto(t.id, t.pin)) AddLink(t.kind, from, s.pin, to, t.pin);
      }
    doc_.ClearOrder();
    return 1;
  });
}

BOOL CQ7EditFBDOps::ChangeBlock(const std::string& typeName, int inputs, int outputs, BOOL instance, BOOL user) {
  const CQ7Selection& sel = doc_.Selection();
  if (sel.GetCount() != 1 || !sel.GetFirst()->IsBlock() || typeName.empty() || inputs < 0 || outputs < 0) return 0;
  auto* block = dynamic_cast<CQ7ItemFB*>(sel.GetFirst());
  if (!block) return 0;
  // `before` and `snapshot` are taken outside Edit: the first decides whether anything changed,
  // the second restores the diagram on failure.
  const std::string before = doc_.WriteItems({block}, POINT{0, 0});
  const std::string snapshot = doc_.WriteAll();
  BOOL failed = 0;
  const BOOL changed = doc_.Edit([&]() -> BOOL {
    // The links remember the names of their pins; after the change each goes to the pin of that name.
    struct Kept {
      CQ7Item* link;
      bool input;
      std::string name;
    };
    std::vector<CQ7Item*> attached;
    doc_.LinksOfItem(block->Id(), &attached);
    std::vector<Kept> kept;
    for (CQ7Item* l : attached) {
      // Pin names are compared upper-cased by bytes; GetPinName takes 1 for inputs and 0 for
      // outputs. A link from the block to itself is kept once, as an input.
      if (l->ToId() == block->Id())
        kept.push_back(
            {l, true, CZ8Text::Upper(block->GetPinName(1, static_cast<int>(l->ToPin())), CZ8Text::kByBytes)});
      if (l->FromId() == block->Id() && l->ToId() != block->Id())
        kept.push_back(
            {l, false, CZ8Text::Upper(block->GetPinName(0, static_cast<int>(l->FromPin())), CZ8Text::kByBytes)});
    }
    const RECT old = block->Rect();
    // The links leave the block while its pins change; those that find their pin come back.
    for (const Kept& k : kept) {
      ItemDesc d = DescOf(*k.link);
      (k.input ? d.toId : d.fromId) = 0;
      k.link->Update(d, std::string());
    }
    if (!doc_.MoveItemTo(block, kParking)) return failed = 1, 0;
    block->ApplyBlockDesc(typeName, static_cast<DWORD>(inputs), static_cast<DWORD>(outputs), instance, user, 0);
    block->ResolveName();
    const RECT grown = block->Rect();
    // The block is parked so that its new shape is measured away from other items. The top's shift
    // from the parking row is applied to the old top: a top one row above kParking.y gives back.y
    // = old.top − 1.
    const POINT back{old.left, old.top + (grown.top - kParking.y)};
    // A negative row or an occupied place sets `failed`; the diagram is then reloaded below.
    if (back.y < 0 || !doc_.MoveItemTo(block, back)) return failed = 1, 0;
    for (const Kept& k : kept) {
      int pin = -1;
      if (!k.name.empty()) {
        const int n = k.input ? static_cast<int>(block->ConnIn()) : static_cast<int>(block->ConnOut());
        for (int i = 0; i < n && pin < 0; ++i)
          if (CZ8Text::Upper(block->GetPinName(k.input ? 1 : 0, i), CZ8Text::kByBytes) == k.name) pin = i;
      }
      // A link whose name is not found, or whose input pin is already taken by an earlier link, is
      // deleted.
      if (pin < 0 || (k.input && doc_.LinkInto(block->Id(), static_cast<DWORD>(pin)))) {
        doc_.DeleteLink(k.link);
        continue;
      }
      ItemDesc d = DescOf(*k.link);
      if (k.input) {
        d.toId = block->Id();
        d.toPin = static_cast<DWORD>(pin);
      } else {
        d.fromId = block->Id();
        d.fromPin = static_cast<DWORD>(pin);
      }
      k.link->Update(d, std::string());
    }
    doc_.ClearOrder();
    // The step counts as a change only when the block's records or the whole diagram differ from
    // before.
    return doc_.WriteItems({block}, POINT{0, 0}) != before || doc_.WriteAll() != snapshot;
  });
  if (failed) {
    // The new size does not fit: the diagram goes back to what it was, with no undo step.
    doc_.LoadText(snapshot.c_str());
    return 0;
  }
  return changed;
}

BOOL CQ7EditFBDOps::RenameItem(CQ7Item* item, const std::string& text) {
  // The same text answers 0 before Edit, so no empty step is recorded.
  if (!item || item->IsLink() || item->Text() == text) return 0;
  return doc_.Edit([&]() -> BOOL {
    item->SetText(text);
    return 1;
  });
}

// Names compare upper-cased by bytes: with "TON1" used, type "ton" gives "ton2". An empty type
// name gives "FB1", "FB2" and so on. The loop ends because the used set is finite.
std::string CQ7EditFBDOps::NewInstanceName(const std::string& typeName) const {
  std::set<std::string> used;
  for (const CQ7Item* c : doc_.Items())
    if (c->HasInstanceName()) used.insert(CZ8Text::Upper(c->Symbol().Before(), CZ8Text::kByBytes));
  std::string base = typeName.empty() ? "FB" : typeName;
  for (int n = 1;; ++n) {
    const std::string name = base + std::to_string(n);
    if (!used.count(CZ8Text::Upper(name, CZ8Text::kByBytes))) return name;
  }
}

BOOL CQ7EditFBDOps::CanConnectSelection() const {
  const std::vector<CQ7Item*>& m = doc_.Selection().Members();
  if (m.size() != 2) return 0;
  // Exactly two members, so front and back are the two items.
  auto fits = [](const CQ7Item* c) { return c->HasVariableName() || c->IsBlock(); };
  return fits(m.front()) && fits(m.back()) ? 1 : 0;
}

std::string CQ7EditFBDOps::BlockText(const std::string& name, bool withVariables) const {
  if (name.empty()) return {};
  // Unknown names, or a failed pin-count lookup, fall back to one input and one output.
  DWORD inputs = 1, outputs = 1;
  const bool known =
      doc_.db && doc_.db->FindBlock(name.c_str()) != 0 && doc_.db->PinCounts(name.c_str(), inputs, outputs);
  if (!known) inputs = outputs = 1;
  // The width is never under 4, even when the default block width is smaller.
  const DWORD width = known ? std::max<DWORD>(doc_.defaultBlockWidth, 4) : 4;
  std::string out;
  CZ8FBDFile file;
  file.OpenWriteText(&out, TRUE);
  ItemDesc b = ItemDesc::Zero();
  b.kind = kQ7KindBlock;
  b.id = 1;
  b.width = width;
  // One row more than the larger pin count: 3 inputs and 1 output give height 4.
  b.height = std::max(inputs, outputs) + 1;
  b.connIn = inputs;
  b.connOut = outputs;
  file.WriteText(CZ8FBDFile::FormatRecord(b, name));
  std::string links;
  if (known && withVariables) {
    DWORD id = 1, link = 0;
    const DWORD varWidth = doc_.defaultVarWidth, varHeight = std::max<DWORD>(doc_.defaultVarHeight, 1);
    // Variables take ids 2, 3 and so on after the block's id 1, and sit at row 1 + pin index
    // beside the block.
    auto variable = [&](LONG x, DWORD row) {
      ItemDesc v = ItemDesc::Zero();
      v.kind = kQ7KindVariable;
      v.id = ++id;
      v.x = static_cast<DWORD>(x);
      v.y = 1 + row;
      v.width = varWidth;
      v.height = varHeight;
      v.connIn = v.connOut = 1;
      file.WriteText(CZ8FBDFile::FormatRecord(v, std::string()));
    };
    // Link ids use their own count starting at 1, and the lane is id % 8. Links collect in a
    // separate string and are written after all items.
    auto linkRecord = [&](DWORD from, DWORD fromPin, DWORD to, DWORD toPin) {
      ItemDesc l = ItemDesc::Zero();
      l.kind = kQ7KindLink;
      l.id = ++link;
      l.lane = link % 8;
      l.bendX = l.bendY = 50;
      l.fromId = from;
      l.fromPin = fromPin;
      l.toId = to;
      l.toPin = toPin;
      links += CZ8FBDFile::FormatRecord(l, std::string());
    };
    for (DWORD i = 0; i < inputs; ++i) {
      // With a variable width of 3, an input variable sits at x −4, leaving one empty column
      // before the block at x 0.
      variable(-static_cast<LONG>(varWidth) - 1, i);
      // `id` now holds the variable just written; its output 0 feeds input i of block 1.
      linkRecord(id, 0, 1, i);
    }
    for (DWORD o = 0; o < outputs; ++o) {
      variable(static_cast<LONG>(width) + 1, o);
      // Output o of the block feeds input 0 of the variable just written, placed one column right
      // of the block.
      linkRecord(1, o, id, 0);
    }
  }
  file.WriteText(links);
  file.Close(TRUE);
  return out;
}
