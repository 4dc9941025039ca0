// Links on real item lists: binding their ends, the simple path with its exact pixel points, hit
// tests and jog cursors, names and types through corners, corner mirroring, and the link index
// checked against a plain scan of the list.
#include "CQ7CellView.h"
#include "CQ7ItemArc.h"
#include "CQ7ItemFB.h"
#include "CQ7ItemFactory.h"
#include "CQ7ListItem.h"
#include "db/CQ7EditDB.h"
#include "q7diagram.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using q7test::Add;
using q7test::Desc;
using q7test::Link;

// A new link as the editor draws one: fresh description, bound at two cells.
std::unique_ptr<CQ7ItemArc> Drawn(CQ7ListItem& list) {
  // Starts from a fully zeroed description rather than a default one, with both bend values at 50
  // and no ends yet.
  ItemDesc d = ItemDesc::Zero();
  d.kind = kQ7KindLink;
  d.bendX = d.bendY = 50;
  auto item = list.CreateItem(d, "");
  // CreateItem hands back ownership as a base item; the cast relies on a link kind being built as
  // CQ7ItemArc.
  return std::unique_ptr<CQ7ItemArc>(static_cast<CQ7ItemArc*>(item.release()));
}

// A view of 16 pixels a cell with no scroll maps cell (c,r) to pixel (16c,16r); simple picks the
// plain path, which the router test shows is never routed.
std::vector<POINT> PathOf(const CQ7ItemArc& link, BOOL simple) {
  const CQ7CellView view(16, POINT{0, 0});
  std::vector<POINT> pts;
  link.GetPath(&view, &pts, simple);
  return pts;
}

// Writes the points run together as "(x,y)" so a whole path compares as one string and a failure
// prints readably.
std::string Text(const std::vector<POINT>& pts) {
  std::string s;
  for (const POINT& p : pts) {
    s += '(';
    s += std::to_string(p.x);
    s += ',';
    s += std::to_string(p.y);
    s += ')';
  }
  return s;
}

TEST(LinkBinding, OneLinkPerInputAnyNumberPerOutputAndIntoRails) {
  CQ7ListItem list;
  CQ7Item* v1 = Add(list, kQ7KindVariable, 0, 0);
  CQ7Item* v2 = Add(list, kQ7KindVariable, 10, 0);
  CQ7Item* v3 = Add(list, kQ7KindVariable, 10, 2);

  auto first = Drawn(list);
  // The source cell is the one right after v1 and the target the one before v2, the cells where
  // the item tests place output and input pins.
  ASSERT_TRUE(first->BindSource(POINT{4, 0}));
  ASSERT_TRUE(first->BindTarget(POINT{9, 0}));
  EXPECT_EQ(first->FromId(), v1->Id());
  EXPECT_EQ(first->ToId(), v2->Id());
  list.AddNew(std::move(first));

  auto second = Drawn(list);
  ASSERT_TRUE(second->BindSource(POINT{4, 0}));
  EXPECT_FALSE(second->BindTarget(POINT{9, 0})) << "v2's input already has a link";
  EXPECT_EQ(second->ToId(), 0u) << "a refused binding changes nothing";
  EXPECT_TRUE(second->BindTarget(POINT{9, 2})) << "the same output may feed another input";
  list.AddNew(std::move(second));
  // Passing null asks LinksFrom only for the count.
  EXPECT_EQ(list.LinksFrom(v1->Id(), 0, nullptr), 2);
  EXPECT_NE(list.LinkInto(v3->Id(), 0), nullptr);

  // No pins: a label's cell and an empty cell refuse both ends.
  Add(list, kQ7KindLabel, 0, 6, 4, 1, "L");
  // A label's cell has no pins, and neither does an empty cell, so both ends are refused.
  auto refused = Drawn(list);
  EXPECT_FALSE(refused->BindSource(POINT{1, 6}));
  EXPECT_FALSE(refused->BindTarget(POINT{1, 6}));
  EXPECT_FALSE(refused->BindSource(POINT{40, 40}));
  EXPECT_FALSE(refused->BindTarget(POINT{40, 40}));

  // OR rails and right power rails take every link offered.
  CQ7Item* orRail = Add(list, kQ7KindOrRail, 20, 0, 1, 3);
  CQ7Item* right = Add(list, kQ7KindRightRail, 30, 0, 1, 3);
  // These are the output cells of v1, v2 and v3; each feeds both the OR rail and the right rail,
  // so each rail ends with three incoming links though a plain input takes one.
  const POINT sources[] = {{4, 0}, {14, 0}, {14, 2}};
  for (const POINT& s : sources)
    for (const POINT& t : {POINT{20, 1}, POINT{30, 1}}) {
      auto l = Drawn(list);
      ASSERT_TRUE(l->BindSource(s));
      ASSERT_TRUE(l->BindTarget(t)) << "into " << t.x;
      list.AddNew(std::move(l));
    }
  std::vector<CQ7Item*> into;
  // LinksOfItem gathers the links that have the item at either end.
  list.LinksOfItem(orRail->Id(), &into);
  EXPECT_EQ(into.size(), 3u);
  into.clear();
  list.LinksOfItem(right->Id(), &into);
  EXPECT_EQ(into.size(), 3u);
}

TEST(LinkBasics, NegationIdsAndDeletionWithTheTarget) {
  CQ7ListItem list;
  // Loaded with the same number in both id spaces.
  ItemDesc block = Desc(kQ7KindBlock, 10, 0, 4, 3, 2, 1);
  // Block and link both get id 3; FindItem and FindLink search separate id spaces, so each finds
  // its own item, and AddLoaded keeps the loaded ids.
  block.id = 3;
  CQ7Item* b = list.AddLoaded(list.CreateItem(block, "ADD"));
  ItemDesc var = Desc(kQ7KindVariable, 0, 1);
  var.id = 1;
  CQ7Item* v = list.AddLoaded(list.CreateItem(var, "A"));
  ItemDesc arc = ItemDesc::Zero();
  arc.kind = kQ7KindLink;
  arc.id = 3;
  arc.fromId = v->Id();
  arc.toId = b->Id();
  // The link names its ends by id only, so both pins stay 0, which is why LinkInto(3, 0) finds it.
  auto* link = static_cast<CQ7ItemArc*>(list.AddLoaded(list.CreateItem(arc, "")));
  EXPECT_EQ(list.FindItem(3), b);
  EXPECT_EQ(list.FindLink(3), link);
  EXPECT_EQ(list.LinkInto(3, 0), link);

  // Cycling a link's style turns negation on and off whatever the argument.
  EXPECT_TRUE(link->CycleStyle(0));
  EXPECT_TRUE(link->IsNegatedLink());
  EXPECT_EQ(link->Kind(), static_cast<DWORD>(kQ7KindNegatedLink));
  link->CycleStyle(1);
  EXPECT_EQ(link->Kind(), static_cast<DWORD>(kQ7KindLink));

  int written = 0;
  // Deleting the block also removes the link into it; the callback runs once for each removed
  // item, here twice, leaving only the variable.
  list.DeleteItem(b, [&](const CQ7Item&) { ++written; });
  EXPECT_EQ(written, 2);
  EXPECT_EQ(list.FindLink(3), nullptr);
  EXPECT_EQ(list.LinkInto(3, 0), nullptr);
  EXPECT_EQ(list.GetCount(), 1u);
}

// One expected path: a name for the failure message, the simple flag, and the points as Text
// writes them.
struct PathCase {
  const char* name;
  BOOL simple;
  std::string expected;
};

// Every case is built in a fresh list by number, so the table lists only the expected points.
CQ7ItemArc* BuildCase(CQ7ListItem& list, int n) {
  // Case n belongs to row n of SimplePathCases, so adding or moving a case in one place breaks the
  // pairing.
  switch (n) {
    case 0: {  // variable to variable on one row
      CQ7Item* a = Add(list, kQ7KindVariable, 0, 0);
      return Link(list, a, 0, Add(list, kQ7KindVariable, 10, 0), 0);
    }
    case 1:
    case 2: {  // variable to the second input of a block lower down (unknown type: counts kept)
      CQ7Item* a = Add(list, kQ7KindVariable, 0, 0);
      return Link(list, a, 0, Add(list, kQ7KindBlock, 10, 2, 4, 3, "X", 2, 1), 0);
    }
    case 3: {  // backward, target left of the source: loops below the lower item
      CQ7Item* a = Add(list, kQ7KindVariable, 10, 0);
      return Link(list, a, 0, Add(list, kQ7KindVariable, 0, 3), 0);
    }
    case 4: {  // backward, target not left of the source: middle row at bendY - 1 percent
      CQ7Item* a = Add(list, kQ7KindVariable, 0, 5);
      return Link(list, a, 0, Add(list, kQ7KindVariable, 2, 0), 0);
    }
    case 5: {  // a block feeding its own input loops below it
      CQ7Item* b = Add(list, kQ7KindBlock, 10, 2, 4, 3, "X", 2, 1);
      return Link(list, b, 0, b, 1);
    }
    case 6: {  // two corners in one column: straight between the centres
      CQ7Item* c1 = Add(list, kQ7KindCorner, 5, 0, 1, 1);
      return Link(list, c1, 0, Add(list, kQ7KindCorner, 5, 4, 1, 1), 0);
    }
    case 7: {  // corner source: the jog at the start, equal points merged
      CQ7Item* c = Add(list, kQ7KindCorner, 5, 0, 1, 1);
      return Link(list, c, 0, Add(list, kQ7KindVariable, 10, 3), 0);
    }
    case 8: {  // contact to coil: the jog two cells after the start
      CQ7Item* k = Add(list, kQ7KindContactDirect, 2, 0, 2, 1);
      return Link(list, k, 0, Add(list, kQ7KindCoilDirect, 12, 1, 2, 1), 0);
    }
    case 9: {  // left rail source, target above the rail: the rail's top row
      CQ7Item* r = Add(list, kQ7KindLeftRail, 0, 2, 1, 3);
      return Link(list, r, 0, Add(list, kQ7KindVariable, 5, 0), 0);
    }
    case 10: {  // right rail target, source below it: the rail's last row
      CQ7Item* v = Add(list, kQ7KindVariable, 0, 3);
      return Link(list, v, 0, Add(list, kQ7KindRightRail, 10, 0, 1, 2), 0);
    }
    case 11: {  // negated: the end leaves room for the circle
      CQ7Item* a = Add(list, kQ7KindVariable, 0, 0);
      return Link(list, a, 0, Add(list, kQ7KindVariable, 10, 0), 0, kQ7KindNegatedLink);
    }
    default:
      return nullptr;
  }
}

// Source ends sit at the source's right edge and row centre, (4*16, 8) = (64,8); target ends stop
// one pixel past the target's left edge, 10*16+1 = 161. The block's pin 0 lies on row 3, under its
// title row 2, giving y 56, and the non-simple path stops a quarter cell (4 pixels) short at 157
// with its jog at 110 instead of 112. The negated end stops 8 pixels earlier, at 153.
TEST(LinkPath, SimplePathCases) {
  const PathCase cases[] = {
      {"same row", 1, "(64,8)(161,8)"},
      {"to a block, simple", 1, "(64,8)(112,8)(112,56)(161,56)"},
      {"to a block, quarter cell short", 0, "(64,8)(110,8)(110,56)(157,56)"},
      {"backward below", 1, "(224,8)(232,8)(232,72)(-7,72)(-7,56)(1,56)"},
      {"backward by bendY", 1, "(64,88)(72,88)(72,49)(25,49)(25,8)(33,8)"},
      {"block to itself", 1, "(224,56)(232,56)(232,88)(153,88)(153,72)(161,72)"},
      {"corner to corner", 1, "(88,8)(88,72)"},
      {"corner source", 1, "(88,8)(88,56)(161,56)"},
      {"contact to coil", 1, "(64,8)(96,8)(96,24)(193,24)"},
      {"left rail source", 1, "(8,40)(44,40)(44,8)(81,8)"},
      {"right rail target", 1, "(64,56)(115,56)(115,24)(169,24)"},
      {"negated", 1, "(64,8)(153,8)"},
  };
  // A fresh list per case keeps ids and the link index apart between cases.
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    CQ7ListItem list;
    const CQ7ItemArc* link = BuildCase(list, i);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(Text(PathOf(*link, cases[i].simple)), cases[i].expected) << cases[i].name;
  }
}

TEST(LinkPath, MissingEndGivesNoPathAndNoHit) {
  CQ7ListItem list;
  CQ7Item* a = Add(list, kQ7KindVariable, 0, 0);
  CQ7Item* b = Add(list, kQ7KindVariable, 10, 0);
  CQ7ItemArc* link = Link(list, a, 0, b, 0);
  ItemDesc d;
  link->Export(d);
  // Id 99 names no item, so after Update the link has a missing end.
  d.toId = 99;
  link->Update(d, "");
  const CQ7CellView view(16, POINT{0, 0});
  // The vector starts with one point to show GetPath clears it when it answers 0.
  std::vector<POINT> pts{POINT{1, 1}};
  EXPECT_EQ(link->GetPath(&view, &pts, 1), 0);
  EXPECT_TRUE(pts.empty());
  EXPECT_FALSE(link->ContainsPixel(&view, POINT{100, 8}));
  // Update also moves the link in the index: it is now the link into 99 and no longer into b.
  EXPECT_EQ(list.LinkInto(b->Id(), 0), nullptr) << "the index follows new ends";
  EXPECT_EQ(list.LinkInto(99, 0), link);
}

TEST(LinkPath, ViewOriginShiftsEveryPoint) {
  CQ7ListItem list;
  const CQ7ItemArc* link = BuildCase(list, 1);
  // Scroll origin (32,16) is subtracted from every point of case 1: (64,8) becomes (32,-8) and
  // (161,56) becomes (129,40).
  const CQ7CellView scrolled(16, POINT{32, 16});
  std::vector<POINT> pts;
  ASSERT_EQ(link->GetPath(&scrolled, &pts, 1), 4);
  EXPECT_EQ(Text(pts), "(32,-8)(80,-8)(80,40)(129,40)");
}

TEST(LinkHits, SegmentsCursorsAndCells) {
  const CQ7CellView view(16, POINT{0, 0});
  {
    CQ7ListItem list;
    const CQ7ItemArc* link = BuildCase(list, 0);  // (64,8) to (161,8)
    // The hit band reaches two pixels from a segment: y 10 hits and 11 misses for the line at y 8,
    // and at the ends x 62 and 163 hit while 61 and 164 miss.
    EXPECT_TRUE(link->ContainsPixel(&view, POINT{100, 10}));
    EXPECT_FALSE(link->ContainsPixel(&view, POINT{100, 11}));
    EXPECT_TRUE(link->ContainsPixel(&view, POINT{62, 6}));
    EXPECT_FALSE(link->ContainsPixel(&view, POINT{61, 8}));
    EXPECT_TRUE(link->ContainsPixel(&view, POINT{163, 8}));
    EXPECT_FALSE(link->ContainsPixel(&view, POINT{164, 8}));
    // Rectangles are tested against the same band.
    EXPECT_TRUE(link->IntersectsPixels(&view, RECT{100, 10, 120, 20}));
    EXPECT_FALSE(link->IntersectsPixels(&view, RECT{100, 11, 120, 20}));
    // Cells through the list's view (none: the 16-pixel grid), segments inflated by one pixel.
    EXPECT_TRUE(link->IntersectsCells(RECT{6, 0, 7, 1}));
    EXPECT_FALSE(link->IntersectsCells(RECT{6, 1, 7, 2}));
    const CQ7CellView large(32, POINT{0, 0});
    list.cellView = &large;  // the path now runs at y 16: still not in row 1 (32..63)
    EXPECT_FALSE(link->IntersectsCells(RECT{6, 1, 7, 2}));
    EXPECT_TRUE(link->IntersectsCells(RECT{6, 0, 7, 1}));
    // A two-point path has no inner segment to drag, so there is no jog cursor.
    EXPECT_EQ(link->GetSizeCursor(&view, POINT{100, 8}), 0u) << "two points: no jog";
    // LinkAtPixel finds the link inside the same band.
    EXPECT_EQ(list.LinkAtPixel(&view, POINT{100, 9}), link);
  }
  {
    CQ7ListItem list;
    const CQ7ItemArc* link = BuildCase(list, 2);  // jog at x 110 from y 8 to 56
    // The size cursor follows the non-simple path, whose vertical jog is at x 110: pixels 112 and
    // 108 are within two pixels of it, 113 is not.
    EXPECT_EQ(link->GetSizeCursor(&view, POINT{112, 30}), CQ7ItemArc::kCursorSizeWE);
    EXPECT_EQ(link->GetSizeCursor(&view, POINT{108, 56}), CQ7ItemArc::kCursorSizeWE);
    EXPECT_EQ(link->GetSizeCursor(&view, POINT{113, 30}), 0u);
  }
  {
    CQ7ListItem list;
    const CQ7ItemArc* link = BuildCase(list, 4);  // loop row 49 above the start at 88
    // The loop row at y 49 is a horizontal inner segment, giving the north-south cursor at 51 but
    // not at 52.
    EXPECT_EQ(link->GetSizeCursor(&view, POINT{50, 51}), CQ7ItemArc::kCursorSizeNS);
    EXPECT_EQ(link->GetSizeCursor(&view, POINT{50, 52}), 0u);
  }
  {
    CQ7ListItem list;
    const CQ7ItemArc* link = BuildCase(list, 3);  // loop below the start: no handle
    // Case 3's loop row at y 72 runs below both items; the pixel on it hits the link but offers no
    // handle.
    EXPECT_EQ(link->GetSizeCursor(&view, POINT{100, 72}), 0u);
    EXPECT_TRUE(link->ContainsPixel(&view, POINT{100, 72}));
  }
  {
    CQ7ListItem list;
    const CQ7ItemArc* link = BuildCase(list, 7);  // corner end: never a handle
    // A link whose end is a corner never offers a handle.
    EXPECT_EQ(link->GetSizeCursor(&view, POINT{88, 30}), 0u);
  }
}

TEST(LinkHits, RouterReplacesTheScreenPathOnly) {
  CQ7ListItem list;
  const CQ7ItemArc* link = BuildCase(list, 0);
  // The router gets the same end points as the plain path and replaces only the non-simple path;
  // the simple path stays (64,8)(161,8).
  list.linkRouter = [](const CQ7Item&, const CQ7CellView*, POINT s, POINT e, std::vector<POINT>* pts) {
    *pts = {s, POINT{s.x, 100}, POINT{e.x, 100}, e};
    return 4;
  };
  EXPECT_EQ(Text(PathOf(*link, 0)), "(64,8)(64,100)(161,100)(161,8)");
  EXPECT_EQ(Text(PathOf(*link, 1)), "(64,8)(161,8)");
}

TEST(CornerMirror, ColumnsAndRowsInsideTheSelection) {
  CQ7ListItem list;
  CQ7Item* c1 = Add(list, kQ7KindCorner, 2, 1, 1, 1);
  CQ7Item* c2 = Add(list, kQ7KindCorner, 5, 3, 1, 1);
  CQ7Item* v = Add(list, kQ7KindVariable, 10, 1);
  CQ7ItemArc* link = Link(list, c1, 0, v, 0);
  // With a single corner selected mirroring is refused; a second corner and a link in the
  // selection make it possible.
  list.Select(c1, 0);
  EXPECT_FALSE(list.CanMirrorCorners()) << "one corner";
  EXPECT_FALSE(list.MirrorCorners(1));
  list.Select(c2, 0);
  list.Select(link, 0);
  EXPECT_TRUE(list.CanMirrorCorners());
  // Only 1 (columns) and 2 (rows) are accepted; 3 answers false and moves nothing.
  EXPECT_FALSE(list.MirrorCorners(3));
  EXPECT_EQ(c1->Rect().left, 2);

  // Within the selection bounds a corner at column x moves to left + right - x: with bounds 2 and
  // 5, c1 goes from 2 to 5 and c2 from 5 to 2.
  ASSERT_TRUE(list.MirrorCorners(1));  // bounds 2..5 x 1..3
  EXPECT_EQ(c1->Rect().left, 5);
  EXPECT_EQ(c1->Rect().top, 1);
  EXPECT_EQ(c2->Rect().left, 2);
  // The position lookups follow the move, so the old cell (2,1) is now empty.
  EXPECT_EQ(list.ItemAtPos(POINT{5, 1}), c1);
  EXPECT_EQ(list.ItemAtPos(POINT{2, 3}), c2);
  EXPECT_EQ(list.ItemAtPos(POINT{2, 1}), nullptr);
  EXPECT_EQ(list.ItemAtCell(POINT{5, 1}), c1);
  // The link now starts at the centre of c1's new column, 5*16+8 = 88.
  EXPECT_EQ(PathOf(*link, 1).front().x, 5 * 16 + 8) << "the link follows its corner";

  ASSERT_TRUE(list.MirrorCorners(2));
  // Rows mirror the same way within 1..3: c1 moves from row 1 to 3 and keeps its height, so its
  // bottom is 4.
  EXPECT_EQ(c1->Rect().top, 3);
  EXPECT_EQ(c2->Rect().top, 1);
  EXPECT_EQ(c1->Rect().bottom, 4);
  EXPECT_EQ(list.ItemAtPos(POINT{5, 3}), c1);

  // A variable in the selection widens the bounds but is not moved, and the query refuses.
  list.Select(v, 0);
  EXPECT_FALSE(list.CanMirrorCorners());
  // v spans columns 10 to 13, widening the bounds to 2..13: c1 at 5 moves to 2 + 13 - 5 = 10 and
  // c2 at 2 to 13, while v stays at 10.
  ASSERT_TRUE(list.MirrorCorners(1));  // bounds 2..13
  EXPECT_EQ(c1->Rect().left, 10);
  EXPECT_EQ(c2->Rect().left, 13);
  EXPECT_EQ(v->Rect().left, 10);
}

TEST(LinkIndex, AgreesWithAPlainScanThroughEdits) {
  CQ7ListItem list;
  // A fixed seed makes the random layout and edits repeat on every run.
  std::mt19937 rng(7);
  std::vector<CQ7Item*> items;
  // Sixty variables in six columns ten cells apart and rows two apart, then 300 links between
  // random pins.
  for (int i = 0; i < 60; ++i) items.push_back(Add(list, kQ7KindVariable, (i % 6) * 10, (i / 6) * 2));
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int i = 0; i < 300; ++i)
    Link(list, items[pick(items.size())], static_cast<DWORD>(pick(2)), items[pick(items.size())],
         static_cast<DWORD>(pick(3)));

  auto check = [&](const char* step) {
    std::vector<CQ7Item*> all = list.Items();
    // For every id up to one past the last, the index's answers are compared with a scan of the
    // list in list order; the vectors are compared whole, so order counts too.
    for (DWORD id = 0; id <= list.LastItemId() + 1; ++id) {
      std::vector<CQ7Item*> scanOf;
      for (CQ7Item* l : all)
        if (l->IsLink() && (l->FromId() == id || l->ToId() == id)) scanOf.push_back(l);
      std::vector<CQ7Item*> of;
      list.LinksOfItem(id, &of);
      ASSERT_EQ(of, scanOf) << step << " item " << id;
      for (DWORD pin = 0; pin < 3; ++pin) {
        std::vector<CQ7Item*> scanFrom;
        CQ7Item* scanInto = nullptr;
        for (CQ7Item* l : all) {
          if (!l->IsLink()) continue;
          if (l->FromId() == id && l->FromPin() == pin) scanFrom.push_back(l);
          // Only the first link in list order into a pin counts, matching the single link LinkInto
          // returns.
          if (!scanInto && l->ToId() == id && l->ToPin() == pin) scanInto = l;
        }
        std::vector<CQ7Item*> from;
        ASSERT_EQ(list.LinksFrom(id, pin, &from), static_cast<int>(scanFrom.size()));
        ASSERT_EQ(from, scanFrom) << step;
        ASSERT_EQ(list.LinkInto(id, pin), scanInto) << step << " into " << id << "/" << pin;
      }
    }
  };
  check("built");

  std::vector<CQ7Item*> others;
  for (int round = 0; round < 20; ++round) {
    std::vector<CQ7Item*> all = list.Items();
    std::vector<CQ7Item*> links;
    others.clear();
    for (CQ7Item* c : all) (c->IsLink() ? links : others).push_back(c);
    // Delete a link, re-point another, move and delete an item, add a few links.
    list.DeleteLink(links[pick(links.size())]);
    // The pick may hit the link just deleted, so FindLink confirms it is still listed before
    // Export and Update re-point its target.
    CQ7Item* moved = links[pick(links.size())];
    if (list.FindLink(moved->Id()) == moved) {
      ItemDesc d;
      moved->Export(d);
      d.toId = others[pick(others.size())]->Id();
      d.toPin = static_cast<DWORD>(pick(3));
      moved->Update(d, "");
    }
    // Moving and deleting items changes the index, and deletion drops links at the item, so others
    // is rebuilt before new links are drawn.
    list.MoveItemTo(others[pick(others.size())], POINT{100 + round, 100});
    list.DeleteItem(others[pick(others.size())]);
    all = list.Items();
    others.clear();
    for (CQ7Item* c : all)
      if (!c->IsLink()) others.push_back(c);
    for (int k = 0; k < 5; ++k)
      Link(list, others[pick(others.size())], static_cast<DWORD>(pick(2)), others[pick(others.size())],
           static_cast<DWORD>(pick(3)));
    check("edited");
  }
  // Links are also deleted by pin range on one item's inputs and another's outputs before a last
  // check.
  list.DeleteLinksInto(others[0]->Id(), 0, 2);
  list.DeleteLinksFrom(others[1]->Id(), 1, 1);
  check("ranges deleted");
  const DWORD firstId = others[0]->Id();
  list.Clear();
  // After Clear the index answers nothing for an id that had links.
  EXPECT_EQ(list.LinkInto(firstId, 0), nullptr);
}

// PinCounts derives the counts from a record and its text without building an item. Both outputs
// start at 7 so an unwritten count would show; a block takes the record's 2 and 3, while other
// kinds use their own counts and unknown kind 99 gives 0 and 0.
TEST(PinCounts, FromTheRecordAlone) {
  struct Case {
    DWORD kind;
    const char* text;
    DWORD in, out;
  } cases[] = {{kQ7KindBlock, "TON", 2, 3},
               {kQ7KindBlock, "{\\div}", 1, 1},
               {kQ7KindVariable, "A", 1, 1},
               {kQ7KindLeftRail, "", 0, 1},
               {kQ7KindRightRail, "", 1, 0},
               {kQ7KindJump, "L", 1, 0},
               {kQ7KindLabel, "L", 0, 0},
               {kQ7KindBreak, "", 0, 0},
               {kQ7KindLink, "", 0, 0},
               {kQ7KindCoilSet, "Q", 1, 1},
               {99, "", 0, 0}};
  for (const Case& c : cases) {
    DWORD in = 7, out = 7;
    CQ7ItemFactory::PinCounts(Desc(c.kind, 0, 0, 4, 3, 2, 3), c.text, &in, &out);
    EXPECT_EQ(in, c.in) << c.kind;
    EXPECT_EQ(out, c.out) << c.kind;
  }
}

// Names and types need pins: blocks resolved against the real registry built beside the tests.
class LinkTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test stops at once if the registry's block lookup is missing, since every name and type
    // below depends on it.
    ASSERT_NE(db_.Registry().Z8DBReg_FindBlock, nullptr) << "the registry library is built into the bin folder";
    // With the database attached, the list resolves block types and pin names.
    list_.db = &db_;
  }
  CQ7ItemFB* Block(LONG x, LONG y, const std::string& text) {
    // Every test block is 6 x 4 with two inputs and two outputs.
    return static_cast<CQ7ItemFB*>(Add(list_, kQ7KindBlock, x, y, 6, 4, text, 2, 2));
  }

  // db_ is declared before list_, so it is built first and destroyed last, while list_ keeps a
  // pointer to it.
  CQ7EditDB db_{q7test::BinDir().c_str()};
  CQ7ListItem list_;
};

TEST_F(LinkTypes, SourceAndTargetsThroughCornersAndTheirTypes) {
  CQ7ItemFB* t1 = Block(0, 0, "T1:TON");
  CQ7ItemFB* t2 = Block(20, 0, "T2:TON");
  CQ7Item* c1 = Add(list_, kQ7KindCorner, 10, 3, 1, 1);
  CQ7Item* c2 = Add(list_, kQ7KindCorner, 12, 3, 1, 1);
  CQ7Item* out = Add(list_, kQ7KindVariable, 20, 8);
  // Output pin 1 of t1 passes through c1 and c2 and reaches t2's input 1 and the variable.
  CQ7ItemArc* first = Link(list_, t1, 1, c1, 0);  // ET: TIME
  CQ7ItemArc* middle = Link(list_, c1, 0, c2, 0);
  CQ7ItemArc* toPT = Link(list_, c2, 0, t2, 1);
  CQ7ItemArc* toVar = Link(list_, c2, 0, out, 0);
  // One pass resolves names through corners: every link on the chain reports the original source
  // T1.ET, and the first link lists both final targets.
  list_.UpdateLinkTypes();

  EXPECT_EQ(toPT->SourceName(), "T1.ET");
  EXPECT_EQ(toPT->GetDataType(), "TIME");
  EXPECT_EQ(toPT->TargetNames(), std::vector<std::string>{"T2.PT"});
  EXPECT_EQ(toPT->TargetTypes(), std::vector<std::string>{"TIME"});
  EXPECT_TRUE(toPT->TypesMatchFlag());
  EXPECT_TRUE(toPT->IsResolved());
  EXPECT_EQ(middle->SourceName(), "T1.ET");
  EXPECT_EQ(first->TargetNames().size(), 2u) << "both final targets behind the corners";
  EXPECT_TRUE(first->TypesMatchFlag()) << "several targets test against ANY";
  EXPECT_EQ(toVar->TargetNames(), std::vector<std::string>{"A"});
  // A variable without a database type takes the first target type of its outgoing link, else
  // the type of the link that feeds it.
  EXPECT_EQ(out->GetDataType(), "TIME");

  // ET (TIME) into IN (BOOL) does not match.
  CQ7ItemArc* wrong = Link(list_, t1, 1, t2, 0);
  // UpdateTypeInfo resolves a single link without a full pass.
  wrong->UpdateTypeInfo();
  EXPECT_FALSE(wrong->TypesMatchFlag());
  // Into a block whose type is unknown: the target cannot be resolved.
  CQ7ItemFB* unknown = Block(0, 20, "NOSUCHBLOCK");
  CQ7ItemArc* toUnknown = Link(list_, t1, 0, unknown, 0);
  toUnknown->UpdateTypeInfo();
  EXPECT_FALSE(toUnknown->TypesMatchFlag());
  // The source side still resolves, so the type is BOOL, but the unknown target makes the match
  // fail.
  EXPECT_EQ(toUnknown->GetDataType(), "BOOL");

  // ResetTypeInfo returns to the unresolved state: no source name, type ANY, no targets, and the
  // match flag set.
  toPT->ResetTypeInfo();
  EXPECT_EQ(toPT->SourceName(), "");
  EXPECT_EQ(toPT->GetDataType(), "ANY");
  EXPECT_TRUE(toPT->TargetNames().empty());
  EXPECT_FALSE(toPT->IsResolved());
  EXPECT_TRUE(toPT->TypesMatchFlag());
}

TEST_F(LinkTypes, CornerLoopHasNoSource) {
  CQ7Item* c1 = Add(list_, kQ7KindCorner, 10, 3, 1, 1);
  CQ7Item* c2 = Add(list_, kQ7KindCorner, 12, 3, 1, 1);
  CQ7Item* v = Add(list_, kQ7KindVariable, 20, 3);
  Link(list_, c1, 0, c2, 0);
  Link(list_, c2, 0, c1, 0);
  CQ7ItemArc* out = Link(list_, c2, 0, v, 0);
  out->UpdateTypeInfo();
  EXPECT_EQ(out->SourceName(), "???");
  EXPECT_FALSE(out->IsResolved());
  EXPECT_EQ(out->GetDataType(), "ANY");
}

TEST_F(LinkTypes, FindVarInputBackThroughCorners) {
  CQ7ItemFB* t = Block(20, 0, "T1:TON");
  CQ7Item* start = Add(list_, kQ7KindVariable, 0, 2, 4, 1, "Start");
  CQ7Item* c = Add(list_, kQ7KindCorner, 10, 2, 1, 1);
  Link(list_, start, 0, c, 0);
  Link(list_, c, 0, t, 0);
  Link(list_, Add(list_, kQ7KindBlock, 0, 10, 6, 4, "ADD", 2, 1), 0, t, 1);
  list_.Select(t, 1);
  // FindVarInput follows the named input of the one selected block back through the corner to a
  // variable and returns its text; the lower-case "in" still finds the IN pin.
  EXPECT_EQ(list_.FindVarInput("in"), "Start");
  EXPECT_EQ(list_.FindVarInput("PT"), "") << "fed by a block, not a variable";
  EXPECT_EQ(list_.FindVarInput("NOPIN"), "");
  // Adding the variable to the selection leaves more than one item, so the lookup answers empty.
  list_.Select(start, 0);
  EXPECT_EQ(list_.FindVarInput("IN"), "") << "only for a single selected block";
}

TEST_F(LinkTypes, BlockPinsTakenByStatusOrTextRefuseBinding) {
  CQ7ItemFB* t = Block(10, 0, "T1:TON");  // inputs on rows 2 and 3
  Add(list_, kQ7KindVariable, 0, 2);
  // Input 0 is taken by its status and input 1 by its text, so neither accepts a link from the
  // variable's output at (4,2).
  t->SetPinStatus(0, 0);
  t->SetPinText(1, "T#1s");
  for (LONG row : {2L, 3L}) {
    auto l = Drawn(list_);
    ASSERT_TRUE(l->BindSource(POINT{4, 2}));
    EXPECT_FALSE(l->BindTarget(POINT{9, row})) << row;
  }
  // Clearing the text frees input 1, and the binding lands on pin 1.
  t->SetPinText(1, "");
  auto l = Drawn(list_);
  ASSERT_TRUE(l->BindSource(POINT{4, 2}));
  EXPECT_TRUE(l->BindTarget(POINT{9, 3}));
  EXPECT_EQ(l->ToPin(), 1u);
}

TEST_F(LinkTypes, BlockRecordsAndDescription) {
  CQ7ItemFB* t = Block(3, 4, "T1:TON");
  t->SetPropertyText("P=1");
  t->SetPinText(0, "TRUE");
  t->SetPinStatus(1, 0);
  // One record per input: the id packs the block id in the high 16 bits and the pin in the low
  // ones, position comes from the block, the target points back at the block and pin, and the text
  // is the pin text, empty when none.
  const std::vector<PinParamRecord> records = t->PinParameterRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].desc.kind, static_cast<DWORD>(kQ7KindPinParam));
  EXPECT_EQ(records[0].desc.id, (t->Id() << 16) | 0u);
  EXPECT_EQ(records[1].desc.id, (t->Id() << 16) | 1u);
  EXPECT_EQ(records[0].desc.x, 3u);
  EXPECT_EQ(records[0].desc.y, 4u);
  EXPECT_EQ(records[1].desc.toId, t->Id());
  EXPECT_EQ(records[1].desc.toPin, 1u);
  EXPECT_EQ(records[0].text, "TRUE");
  EXPECT_EQ(records[1].text, "");

  ItemDesc pro;
  // The property record carries the block's id, position and height, and returns the property
  // text.
  EXPECT_EQ(t->PropertyRecord(pro), "P=1");
  EXPECT_EQ(pro.kind, static_cast<DWORD>(kQ7KindProperty));
  EXPECT_EQ(pro.id, t->Id());
  EXPECT_EQ(pro.x, 3u);
  EXPECT_EQ(pro.height, static_cast<DWORD>(t->Rect().bottom - t->Rect().top));

  Q7BlockDesc bd;
  // The type name is the text after the colon; the input and output counts are 2, and hasInstance
  // is set because of the colon.
  t->GetBlockDesc(&bd);
  EXPECT_STREQ(bd.typeName, "TON");
  EXPECT_EQ(bd.id, t->Id());
  EXPECT_EQ(bd.inputs, 2u);
  EXPECT_EQ(bd.outputs, 2u);
  EXPECT_EQ(bd.hasInstance, 1u);
  EXPECT_EQ(bd.userBlock, 0u);
  EXPECT_EQ(t->GetTypeId(1, 1), 0u) << "no project: no type id";
  EXPECT_EQ(t->PinTypeName(0, 1), "TIME");
  // An out-of-range pin, 9, gives an empty type name.
  EXPECT_EQ(t->PinTypeName(1, 9), "");
}

TEST_F(LinkTypes, WatchPanelHitTestsInPixels) {
  CQ7ItemFB* t = Block(3, 4, "T1:TON");
  t->ShowPanel(1);
  // MovePanel shifts the panel seven cells right, so it starts at column 10.
  t->MovePanel(7, 0);  // cells 10..16 x 4..8: 7 wide, 5 high for four entries
  ASSERT_TRUE(t->GetPanelRect().left == 10 && t->GetPanelRect().bottom == 9);
  const CQ7CellView view(16, POINT{0, 0});
  EXPECT_TRUE(t->PanelTitleHit(POINT{10, 4}));
  // The title hit covers the title row except its last column, which with the bottom row forms the
  // corner cell (16,8).
  EXPECT_FALSE(t->PanelTitleHit(POINT{16, 4}));
  EXPECT_FALSE(t->PanelTitleHit(POINT{10, 5}));
  EXPECT_TRUE(t->PanelCornerHit(POINT{16, 8}));
  EXPECT_FALSE(t->PanelCornerHit(POINT{15, 8}));
  // Split 50 of the 96 pixels before the last column: x 208.
  EXPECT_TRUE(t->PanelSplitterHit(&view, POINT{211, 90}));
  EXPECT_FALSE(t->PanelSplitterHit(&view, POINT{212, 90}));
  EXPECT_FALSE(t->PanelSplitterHit(&view, POINT{208, 70})) << "not on the top row";
  const struct {
    POINT pt;
    int zone;
  } zones[] = {{{165, 70}, 1},  {{260, 100}, 2}, {{260, 140}, 3}, {{208, 100}, 4},
               {{170, 100}, 5}, {{230, 100}, 6}, {{300, 100}, 0}, {{159, 100}, 0}};
  for (const auto& z : zones) EXPECT_EQ(t->PanelZoneAt(&view, z.pt), z.zone) << z.pt.x << "," << z.pt.y;
  // SetPanelSplit answers true when the split changes and false when asked again for the same
  // pixel.
  EXPECT_TRUE(t->SetPanelSplit(&view, 232));
  EXPECT_EQ(t->Panel().split, 70);
  EXPECT_FALSE(t->SetPanelSplit(&view, 232));

  std::string symbol;
  int index = -1;
  // Entries start on the row under the title: row 5 is index 0 with an empty symbol and row 7 is
  // index 2, "T1.Q".
  EXPECT_FALSE(t->PanelEntryAt(POINT{11, 4}, &symbol, &index)) << "title row";
  ASSERT_TRUE(t->PanelEntryAt(POINT{11, 7}, &symbol, &index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(symbol, "T1.Q");
  ASSERT_TRUE(t->PanelEntryAt(POINT{11, 5}, &symbol, &index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(symbol, "");
  // A hidden panel answers zone 0 even where the shown panel had zone 5.
  t->ShowPanel(0);
  EXPECT_EQ(t->PanelZoneAt(&view, POINT{170, 100}), 0);
}

}  // namespace
