// The item list and the selection on real lists built through the factory: id spaces, deletion with
// links, the position index, extent, statement depths, connection rules and keyboard navigation.
#include "CQ7CellView.h"
#include "CQ7ItemBreak.h"
#include "CQ7ItemFB.h"
#include "CQ7ListItem.h"
#include "Q7ItemArena.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

ItemDesc Desc(DWORD kind, LONG x, LONG y, LONG w = 4, LONG h = 1, DWORD id = 0) {
  ItemDesc d;
  d.kind = kind;
  d.id = id;
  d.x = static_cast<DWORD>(x);
  d.y = static_cast<DWORD>(y);
  d.width = static_cast<DWORD>(w);
  d.height = static_cast<DWORD>(h);
  d.connIn = 1;
  d.connOut = 1;
  return d;
}

CQ7Item* Add(CQ7ListItem& list, DWORD kind, LONG x, LONG y, LONG w = 4, LONG h = 1, const std::string& text = "A") {
  return list.AddNew(list.CreateItem(Desc(kind, x, y, w, h), text));
}

CQ7Item* Link(CQ7ListItem& list, const CQ7Item* from, DWORD fromPin, const CQ7Item* to, DWORD toPin) {
  ItemDesc d = Desc(kQ7KindLink, 0, 0, 0, 0);
  d.fromId = from->Id();
  d.fromPin = fromPin;
  d.toId = to->Id();
  d.toPin = toPin;
  return list.AddNew(list.CreateItem(d, ""));
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ListItem, IdSpacesAreSeparateAndLoadedIdsRaiseTheCounters) {
  CQ7ListItem list;
  CQ7Item* var = Add(list, kQ7KindVariable, 0, 0);
  CQ7Item* link = Link(list, var, 0, var, 0);
  EXPECT_EQ(var->Id(), 1u);
  EXPECT_EQ(link->Id(), 1u);
  EXPECT_EQ(list.FindItem(1), var);
  EXPECT_EQ(list.FindLink(1), link);
  EXPECT_EQ(list.FindItem(2), nullptr);
  EXPECT_EQ(list.FindLink(2), nullptr);

  CQ7ListItem loaded;
  loaded.AddLoaded(loaded.CreateItem(Desc(kQ7KindVariable, 0, 0, 4, 1, 7), "A"));
  loaded.AddLoaded(loaded.CreateItem(Desc(kQ7KindVariable, 0, 2, 4, 1, 3), "B"));
  EXPECT_EQ(loaded.LastItemId(), 7u);
  EXPECT_EQ(loaded.LastLinkId(), 0u);
  EXPECT_EQ(Add(loaded, kQ7KindVariable, 0, 4)->Id(), 8u);
  EXPECT_EQ(loaded.FindItem(3)->Text(), "B");
}

TEST(ListItem, CreateItemBuildsNothingForUnknownKindsAndPropertiesGoToTheirBlock) {
  CQ7ListItem list;
  EXPECT_EQ(list.CreateItem(Desc(21, 0, 0), "x"), nullptr);
  EXPECT_EQ(list.CreateItem(Desc(99, 0, 0), "x"), nullptr);
  CQ7Item* block = Add(list, kQ7KindBlock, 0, 0, 4, 3, "TON");
  CQ7Item* var = Add(list, kQ7KindVariable, 0, 5);
  EXPECT_EQ(list.CreateItem(Desc(kQ7KindProperty, 0, 0, 0, 0, block->Id()), "props"), nullptr);
  EXPECT_EQ(block->GetPropertyText(), "props");
  // A property record naming a missing item or a non-block changes nothing.
  EXPECT_EQ(list.CreateItem(Desc(kQ7KindProperty, 0, 0, 0, 0, 42), "x"), nullptr);
  EXPECT_EQ(list.CreateItem(Desc(kQ7KindProperty, 0, 0, 0, 0, var->Id()), "x"), nullptr);
  EXPECT_FALSE(var->HasPropertyText());
}

TEST(ListItem, DeletingABlockTakesItsLinksAndReportsThemFirst) {
  CQ7ListItem list;
  CQ7Item* a = Add(list, kQ7KindVariable, 0, 0);
  CQ7Item* b = Add(list, kQ7KindVariable, 0, 2);
  CQ7Item* block = Add(list, kQ7KindBlock, 10, 0, 4, 3, "ADD");
  CQ7Item* c = Add(list, kQ7KindVariable, 20, 0);
  Link(list, a, 0, block, 0);
  Link(list, b, 0, block, 1);
  Link(list, block, 0, c, 0);
  CQ7Item* other = Link(list, a, 0, c, 1);
  const DWORD blockId = block->Id();

  std::vector<std::pair<bool, DWORD>> written;  // (is link, id) in the order reported
  list.Select(block, 0);
  list.DeleteItem(block, [&](const CQ7Item& i) { written.emplace_back(i.IsLink() != 0, i.Id()); });

  ASSERT_EQ(written.size(), 4u);
  EXPECT_TRUE(written[0].first && written[1].first && written[2].first);
  EXPECT_EQ(written[3], std::make_pair(false, blockId));
  EXPECT_EQ(list.GetCount(), 4u);  // a, b, c and the link that did not touch the block
  EXPECT_EQ(list.FindItem(blockId), nullptr);
  EXPECT_EQ(list.ItemAtPos(POINT{10, 0}), nullptr);
  EXPECT_EQ(list.ItemAtCell(POINT{11, 1}), nullptr);
  EXPECT_EQ(list.LinkInto(c->Id(), 1), other);
  EXPECT_EQ(list.Selection().GetCount(), 0);
}

// A block whose drawing grew up and to the left after it was filed (its panel shown and moved there)
// leaves no entry behind in the position index when it goes: a walk over the index (keyboard
// navigation) would otherwise meet a deleted item.
TEST(ListItem, ABlockWhoseDrawingMovedLeavesNothingBehindWhenDeleted) {
  CQ7ListItem list;
  CQ7Item* a = Add(list, kQ7KindVariable, 0, 0);
  auto* block = static_cast<CQ7ItemFB*>(Add(list, kQ7KindBlock, 10, 10, 4, 3, "ADD"));
  block->ShowPanel(TRUE);
  ASSERT_TRUE(block->MovePanel(-12, -12));
  const RECT drawn = block->GetDrawRect();
  ASSERT_TRUE(drawn.left < 10 && drawn.top < 10) << drawn.left << "," << drawn.top;
  list.DeleteItem(block, {});
  EXPECT_EQ(list.ItemAtPos(POINT{10, 10}), nullptr);
  EXPECT_EQ(list.FindNext(a, FALSE, 0), nullptr) << "only the variable is left";
}

TEST(ListItem, DeleteSelectionDeletesLinksThenItemsWithoutTwice) {
  CQ7ListItem list;
  CQ7Item* a = Add(list, kQ7KindVariable, 0, 0);
  CQ7Item* b = Add(list, kQ7KindVariable, 10, 0);
  CQ7Item* keep = Add(list, kQ7KindVariable, 20, 0);
  CQ7Item* ab = Link(list, a, 0, b, 0);
  Link(list, b, 0, keep, 0);
  list.Select(a, 0);
  list.Select(ab, 0);
  list.Select(b, 0);
  std::vector<DWORD> kinds;
  EXPECT_TRUE(list.DeleteSelection([&](const CQ7Item& i) { kinds.push_back(i.Kind()); }));
  EXPECT_EQ(kinds, (std::vector<DWORD>{kQ7KindLink, kQ7KindVariable, kQ7KindLink, kQ7KindVariable}));
  EXPECT_EQ(list.Items(), std::vector<CQ7Item*>{keep});
  EXPECT_FALSE(list.DeleteSelection());
}

// Items come from their list's arena: an item handed on outlives the list that made it, a cleared
// list makes new items in the room of the old ones but never in the room of an item still alive
// elsewhere, and freed room is taken again by items of the same size.
TEST(ListItem, ItemsOutliveTheirListAndClearedRoomIsReusedOnlyWhenFree) {
  std::unique_ptr<CQ7Item> kept;
  {
    auto maker = std::make_unique<CQ7ListItem>();
    kept = maker->CreateItem(Desc(kQ7KindVariable, 0, 0), "KeptName");
    // Names built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal joined to a number.
    for (int i = 0; i < 50; ++i) {
      std::string name = "V";
      name += std::to_string(i);
      Add(*maker, kQ7KindVariable, 0, 2 * i, 4, 1, name);
    }
    maker->Clear();
    // Cleared while `kept` lives: the new items must not take its room.
    for (int i = 0; i < 50; ++i) {
      std::string name = "Overwritten";
      name += std::to_string(i);
      Add(*maker, kQ7KindVariable, 0, 2 * i, 4, 1, name);
    }
    EXPECT_EQ(kept->Text(), "KeptName");
  }
  // The list is gone; the item still reads and is freed into its arena, which then goes too.
  EXPECT_EQ(kept->Text(), "KeptName");
  CQ7ListItem other;
  CQ7Item* moved = other.AddLoaded(std::move(kept));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(other.FindItem(moved->Id()), moved);
  other.Clear();

  // The sanitizer's build keeps items on the heap, which does not give room back at once.
  if (!Q7ItemArena::Enabled()) return;
  CQ7ListItem list;
  CQ7Item* first = Add(list, kQ7KindVariable, 0, 0);
  const CQ7Item* firstAddress = first;
  list.DeleteItem(first);
  CQ7Item* again = Add(list, kQ7KindVariable, 0, 0, 4, 1, "B");
  EXPECT_EQ(again, firstAddress);
  EXPECT_EQ(again->Text(), "B");
  list.Clear();
  EXPECT_EQ(Add(list, kQ7KindVariable, 0, 0), firstAddress);
}

TEST(ListItem, TypesMatchTable) {
  struct Case {
    const char* a;
    const char* b;
    BOOL match;
  };
  const Case cases[] = {
      {"DWORD", "UDINT", 1}, {"dword", "udint", 1}, {"UDINT", "Dword", 1}, {"BYTE", "USINT", 1},
      {"word", "UINT", 1},   {"INT", "ANY", 1},     {"any", "REAL", 1},    {"INT", "", 1},
      {"", "", 1},           {"INT", "DINT", 0},    {"WORD", "DWORD", 0},  {"BOOL", "bool", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CQ7ListItem::TypesMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
    EXPECT_EQ(CQ7ListItem::TypesMatch(c.b, c.a), c.match) << c.b << " / " << c.a;
  }
}

TEST(ListItem, ExtentCountsBreaksOnlyDownwards) {
  CQ7ListItem list;
  EXPECT_TRUE(SameRect(list.ComputeExtent(), RECT{0, 0, 6, 6}));
  Add(list, kQ7KindVariable, 10, 4, 4, 3);
  EXPECT_TRUE(SameRect(list.ComputeExtent(), RECT{0, 0, 15, 8}));
  Add(list, kQ7KindBreak, 0, 20, 200, 1, "rung");
  EXPECT_TRUE(SameRect(list.ComputeExtent(), RECT{0, 0, 15, 22}));
}

TEST(ListItem, StatementDepthsFollowTheBreaksTopToBottom) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<int> depths;
  };
  const Case cases[] = {
      {{"/ST/IF a", "/ST/ELSE", "/ST/END_IF"}, {0, 0, 0}},
      {{"/ST/WHILE x", "/ST/IF y", "/ST/END_IF", "/ST/END_WHILE"}, {0, 1, 1, 0}},
      {{"/ST/END", "/ST/REPEAT UNTIL z", "plain rung", "/ST/ELSIF"}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CQ7ListItem list;
    std::vector<CQ7ItemBreak*> breaks;
    // Inserted bottom-up so that the walk must go by rows, not by list order.
    for (size_t i = c.texts.size(); i-- > 0;)
      breaks.insert(breaks.begin(), static_cast<CQ7ItemBreak*>(
                                        Add(list, kQ7KindBreak, 0, static_cast<LONG>(3 * i), 10, 1, c.texts[i])));
    for (CQ7ItemBreak* b : breaks) b->SetDepth(7);
    list.ComputeStatementDepths();
    for (size_t i = 0; i < breaks.size(); ++i)
      EXPECT_EQ(breaks[i]->Depth(), breaks[i]->IsStatement() ? c.depths[i] : 7) << c.texts[i];
  }
}

TEST(ListItem, StatementDepthsOfBreaksFarDownTakeNoWalkOverTheRows) {
  // A billion rows between the breaks: numbering them must follow the items, not look at each row.
  CQ7ListItem list;
  auto* end = static_cast<CQ7ItemBreak*>(Add(list, kQ7KindBreak, 0, 1'000'000'000, 10, 1, "/ST/END_IF"));
  auto* inner = static_cast<CQ7ItemBreak*>(Add(list, kQ7KindBreak, 0, 500'000'000, 10, 1, "/ST/ELSE"));
  auto* open = static_cast<CQ7ItemBreak*>(Add(list, kQ7KindBreak, 0, 2, 10, 1, "/ST/IF a"));
  auto* nested = static_cast<CQ7ItemBreak*>(Add(list, kQ7KindBreak, 0, 700'000'000, 10, 1, "/ST/WHILE b"));
  auto* close = static_cast<CQ7ItemBreak*>(Add(list, kQ7KindBreak, 0, 800'000'000, 10, 1, "/ST/END_WHILE"));
  Add(list, kQ7KindVariable, 40, 900'000'000, 8, 1, "Far");
  list.ComputeStatementDepths();
  EXPECT_EQ(open->Depth(), 0);
  EXPECT_EQ(inner->Depth(), 0);
  EXPECT_EQ(nested->Depth(), 1);
  EXPECT_EQ(close->Depth(), 1);
  EXPECT_EQ(end->Depth(), 0);
}

TEST(ListItem, CanConnectRules) {
  CQ7ListItem list;
  CQ7Item* var = Add(list, kQ7KindVariable, 10, 0, 4, 1);
  CQ7Item* block = Add(list, kQ7KindBlock, 10, 4, 4, 3, "ADD");
  CQ7Item* sink = Add(list, kQ7KindVariable, 30, 4, 4, 1);
  CQ7Item* taken = Add(list, kQ7KindVariable, 30, 8, 4, 1);
  CQ7Item* src2 = Add(list, kQ7KindVariable, 0, 8, 4, 1);
  Link(list, src2, 0, taken, 0);

  EXPECT_FALSE(list.CanConnect(POINT{14, 0}, POINT{9, 0}));  // a variable's output to its own input
  EXPECT_TRUE(list.CanConnect(POINT{14, 5}, POINT{9, 5}));   // a block may feed its own free input
  EXPECT_TRUE(list.CanConnect(POINT{14, 0}, POINT{29, 4}));
  EXPECT_FALSE(list.CanConnect(POINT{14, 0}, POINT{29, 8}));   // the input is taken
  EXPECT_FALSE(list.CanConnect(POINT{50, 50}, POINT{29, 4}));  // no source
  EXPECT_FALSE(list.CanConnect(POINT{14, 0}, POINT{50, 50}));  // no target
  // Asked inside an item the row decides the pin.
  EXPECT_TRUE(list.CanConnect(POINT{12, 0}, POINT{31, 4}));
  Link(list, var, 0, sink, 0);
  EXPECT_FALSE(list.CanConnect(POINT{14, 0}, POINT{29, 4}));  // same source, pin and target
  EXPECT_TRUE(taken->IsInputLinked(0));
  EXPECT_FALSE(block->IsInputLinked(0));
}

TEST(ListItem, CellLookupsAgreeWithAScanInListOrder) {
  // Random overlapping items, some huge, checked against the plain definition at every cell.
  std::mt19937 rng(12345);
  CQ7ListItem list;
  for (int i = 0; i < 300; ++i) {
    const LONG w = (i % 50 == 0) ? 300 : 1 + static_cast<LONG>(rng() % 12);
    const LONG h = (i % 50 == 0) ? 200 : 1 + static_cast<LONG>(rng() % 5);
    Add(list, kQ7KindVariable, static_cast<LONG>(rng() % 120), static_cast<LONG>(rng() % 120), w, h);
  }
  // Moves must keep the index right: shift a few items to free places.
  int moved = 0;
  for (CQ7Item* item : list.Items())
    if (moved < 20 && item->Rect().right - item->Rect().left <= 12 && list.MoveItemTo(item, POINT{moved * 20, 330}))
      ++moved;
  EXPECT_EQ(moved, 20);

  const std::vector<CQ7Item*> all = list.Items();
  for (LONG y = 0; y < 340; y += 2)
    for (LONG x = 0; x < 500; x += 3) {
      const POINT cell{x, y};
      CQ7Item* expected = nullptr;
      for (CQ7Item* i : all)
        if (i->ContainsCell(cell)) {
          expected = i;
          break;
        }
      ASSERT_EQ(list.ItemAtCell(cell), expected) << x << "," << y;
    }
}

TEST(ListItem, MoveItemToRefusesNegativeCellsAndOverlaps) {
  CQ7ListItem list;
  CQ7Item* a = Add(list, kQ7KindVariable, 0, 0, 4, 1);
  Add(list, kQ7KindVariable, 10, 0, 4, 1);
  EXPECT_FALSE(list.MoveItemTo(a, POINT{-1, 0}));
  EXPECT_FALSE(list.MoveItemTo(a, POINT{8, 0}));  // would cover column 10
  EXPECT_EQ(list.ItemAtPos(POINT{0, 0}), a);
  EXPECT_TRUE(list.MoveItemTo(a, POINT{4, 0}));  // ends where the other begins
  EXPECT_EQ(list.ItemAtPos(POINT{0, 0}), nullptr);
  EXPECT_EQ(list.ItemAtPos(POINT{4, 0}), a);
  EXPECT_EQ(list.ItemAtCell(POINT{7, 0}), a);
  EXPECT_EQ(list.ItemAtCell(POINT{1, 0}), nullptr);
}

TEST(ListItem, KeyboardNavigationInReadingOrderWithAndWithoutWrap) {
  CQ7ListItem list;
  CQ7Item* r1b = Add(list, kQ7KindVariable, 20, 2);
  CQ7Item* r1a = Add(list, kQ7KindVariable, 5, 2);
  CQ7Item* r0 = Add(list, kQ7KindVariable, 12, 0);
  CQ7Item* brk = Add(list, kQ7KindBreak, 0, 5, 10, 1, "rung");
  CQ7Item* r6 = Add(list, kQ7KindVariable, 3, 6);

  EXPECT_EQ(list.FindNext(r0, 0, 0), r1a);
  EXPECT_EQ(list.FindNext(r1a, 0, 0), r1b);
  EXPECT_EQ(list.FindNext(r1b, 0, 0), brk);
  EXPECT_EQ(list.FindNext(r6, 0, 0), nullptr);
  EXPECT_EQ(list.FindNext(r6, 1, 0), r0);
  EXPECT_EQ(list.FindPrevious(r1a, 0, 0), r0);
  EXPECT_EQ(list.FindPrevious(r0, 0, 0), nullptr);
  EXPECT_EQ(list.FindPrevious(r0, 1, 0), r6);

  // Filters: breaks, marks, breakpoints and trace points.
  EXPECT_EQ(list.FindNext(r0, 0, CQ7ListItem::kNavBreak), brk);
  r1b->SetBreakState(2);
  r6->SetBreakState(3);
  EXPECT_EQ(list.FindNext(r0, 0, CQ7ListItem::kNavBreakpoint), r1b);
  EXPECT_EQ(list.FindNext(r0, 0, CQ7ListItem::kNavTracePoint), r6);
  EXPECT_EQ(list.FindPrevious(r6, 0, CQ7ListItem::kNavBreakpoint | CQ7ListItem::kNavBreak), brk);

  // Exactly one marked item: the wrapped scan comes back to it, the plain one finds nothing.
  r1a->ToggleMark();
  EXPECT_EQ(list.FindNext(r1a, 1, CQ7ListItem::kNavMarked), r1a);
  EXPECT_EQ(list.FindNext(r1a, 0, CQ7ListItem::kNavMarked), nullptr);
  EXPECT_EQ(list.FindPrevious(r1a, 1, CQ7ListItem::kNavMarked), r1a);
  EXPECT_EQ(list.FindPrevious(r1a, 0, CQ7ListItem::kNavMarked), nullptr);

  // From an empty selection the first (last) item in reading order is chosen.
  list.SelectNext();
  EXPECT_EQ(list.Selection().Members(), std::vector<CQ7Item*>{r0});
  list.Selection().Clear();
  list.SelectPrevious();
  EXPECT_EQ(list.Selection().Members(), std::vector<CQ7Item*>{r6});
  list.Select(r1a, 0);
  list.SelectNext();  // more than one member: nothing happens
  EXPECT_EQ(list.Selection().GetCount(), 2);
  list.Select(r6, 1);
  list.SelectNext();
  EXPECT_EQ(list.Selection().Members(), std::vector<CQ7Item*>{r0});
  list.SelectPrevious();
  EXPECT_EQ(list.Selection().Members(), std::vector<CQ7Item*>{r6});
}

TEST(ListItem, SourcesAndTargetsFollowCornersAndSurviveLoops) {
  CQ7ListItem list;
  CQ7Item* a = Add(list, kQ7KindVariable, 0, 0);
  CQ7Item* c1 = Add(list, kQ7KindCorner, 6, 0, 1, 1);
  CQ7Item* c2 = Add(list, kQ7KindCorner, 6, 3, 1, 1);
  CQ7Item* b = Add(list, kQ7KindVariable, 10, 3);
  CQ7Item* d = Add(list, kQ7KindBlock, 10, 6, 4, 3, "ADD");
  ASSERT_TRUE(c1->IsCorner());
  CQ7Item* first = Link(list, a, 0, c1, 0);
  Link(list, c1, 0, c2, 0);
  CQ7Item* last = Link(list, c2, 0, b, 0);
  Link(list, c1, 0, d, 1);

  DWORD pin = 9;
  EXPECT_EQ(list.FindSource(last, &pin), a);
  EXPECT_EQ(pin, 0u);
  std::vector<CQ7Item*> items;
  std::vector<DWORD> pins;
  list.CollectTargets(first, &items, &pins);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE((items == std::vector<CQ7Item*>{b, d} && pins == std::vector<DWORD>{0, 1}) ||
              (items == std::vector<CQ7Item*>{d, b} && pins == std::vector<DWORD>{1, 0}));

  // Two corners feeding each other: no source, no target, no endless walk.
  CQ7Item* x = Add(list, kQ7KindCorner, 30, 0, 1, 1);
  CQ7Item* y = Add(list, kQ7KindCorner, 30, 3, 1, 1);
  CQ7Item* xy = Link(list, x, 0, y, 0);
  Link(list, y, 0, x, 0);
  EXPECT_EQ(list.FindSource(xy, nullptr), nullptr);
  items.clear();
  list.CollectTargets(xy, &items, nullptr);
  EXPECT_TRUE(items.empty());
}

TEST(ListItem, DeleteLinksIntoAndFromAPinRange) {
  CQ7ListItem list;
  CQ7Item* src = Add(list, kQ7KindVariable, 0, 0);
  CQ7Item* block = Add(list, kQ7KindBlock, 10, 0, 4, 4, "ADD");
  CQ7Item* dst = Add(list, kQ7KindVariable, 20, 0);
  for (DWORD pin = 0; pin < 4; ++pin) Link(list, src, 0, block, pin);
  for (DWORD pin = 0; pin < 3; ++pin) Link(list, block, pin, dst, pin);
  int reported = 0;
  list.DeleteLinksInto(block->Id(), 2, 3, [&](const CQ7Item&) { ++reported; });
  EXPECT_EQ(reported, 2);
  EXPECT_NE(list.LinkInto(block->Id(), 1), nullptr);
  EXPECT_EQ(list.LinkInto(block->Id(), 2), nullptr);
  EXPECT_EQ(list.LinkInto(block->Id(), 3), nullptr);
  EXPECT_EQ(list.LinksFrom(src->Id(), 0, nullptr), 2);
  list.DeleteLinksFrom(block->Id(), 1, 1);
  EXPECT_EQ(list.LinksFrom(block->Id(), 0, nullptr), 1);
  EXPECT_EQ(list.LinksFrom(block->Id(), 1, nullptr), 0);
  EXPECT_EQ(list.LinksFrom(block->Id(), 2, nullptr), 1);
}

TEST(ListItem, AutoLinkRailsLinksOnlyToNeighbouringRails) {
  CQ7ListItem list;
  CQ7Item* leftRail = Add(list, kQ7KindLeftRail, 0, 0, 1, 10);
  CQ7Item* contact = Add(list, kQ7KindContactDirect, 4, 2, 3, 1);
  CQ7Item* coil = Add(list, kQ7KindCoilDirect, 10, 2, 3, 1);
  CQ7Item* rightRail = Add(list, kQ7KindRightRail, 20, 0, 1, 10);
  CQ7Item* orRail = Add(list, kQ7KindOrRail, 8, 5, 1, 3);
  CQ7Item* lone = Add(list, kQ7KindContactDirect, 4, 6, 3, 1);
  CQ7Item* var = Add(list, kQ7KindVariable, 4, 8, 3, 1);

  std::vector<CQ7Item*> made;
  auto sink = [&](const CQ7Item& i) { made.push_back(list.FindLink(i.Id())); };
  list.AutoLinkRails(contact, sink);  // rail on the left, a coil (no rail) on the right
  list.AutoLinkRails(coil, sink);     // a contact on the left, the right rail on the right
  list.AutoLinkRails(lone, sink);     // left rail on the left, the OR rail on the right
  list.AutoLinkRails(var, sink);      // not a contact or coil: nothing
  ASSERT_EQ(made.size(), 4u);
  const std::pair<CQ7Item*, CQ7Item*> ends[] = {
      {leftRail, contact}, {coil, rightRail}, {leftRail, lone}, {lone, orRail}};
  for (size_t i = 0; i < made.size(); ++i) {
    ASSERT_NE(made[i], nullptr);
    EXPECT_EQ(made[i]->Id(), i + 1);
    EXPECT_EQ(made[i]->Kind(), kQ7KindLink);
    EXPECT_EQ(made[i]->BendX(), 50u);
    EXPECT_EQ(made[i]->BendY(), 50u);
    EXPECT_EQ(made[i]->FromId(), ends[i].first->Id());
    EXPECT_EQ(made[i]->ToId(), ends[i].second->Id());
    EXPECT_EQ(made[i]->FromPin(), 0u);
    EXPECT_EQ(made[i]->ToPin(), 0u);
  }
}

TEST(ListItem, NamesTypesOrdersAndColumnMarks) {
  CQ7ListItem list;
  EXPECT_EQ(list.BlockTypeList(), "");
  Add(list, kQ7KindBlock, 0, 0, 4, 3, "TON");
  Add(list, kQ7KindLabel, 0, 4, 4, 1, "L1");
  Add(list, kQ7KindBlock, 10, 0, 4, 3, "c1:CTU");
  Add(list, kQ7KindJump, 0, 6, 4, 1, "L1");
  Add(list, kQ7KindJump, 0, 8, 4, 1, "L2");
  Add(list, kQ7KindBlock, 20, 0, 4, 3, "TON");
  EXPECT_EQ(list.BlockTypeList(), "TON\tCTU\tTON");
  EXPECT_EQ(list.LabelNames(), (std::vector<std::string>{"L1", "L2"}));

  list.SetOrder(3, 12);
  EXPECT_EQ(list.GetOrder(3), 12);
  EXPECT_EQ(list.GetOrder(4), -1);

  const struct {
    const char* set;
    const char* get;
  } marks[] = {{"", "-1"}, {"5,2,5", "2,5"}, {"10", "10"}, {"3,x,,-4,7", "3,7"}};
  for (const auto& m : marks) {
    list.SetColumnMarks(m.set);
    EXPECT_EQ(list.GetColumnMarks(), m.get) << m.set;
  }
  list.MoveColumnMark(3, 4);
  list.MoveColumnMark(-1, 9);
  list.MoveColumnMark(7, -1);
  EXPECT_EQ(list.GetColumnMarks(), "4,9");
  const CQ7CellView view(10, POINT{0, 0});
  EXPECT_TRUE(list.ColumnMarkAt(&view, POINT{42, 5}));
  EXPECT_TRUE(list.ColumnMarkAt(&view, POINT{38, 5}));
  EXPECT_FALSE(list.ColumnMarkAt(&view, POINT{43, 5}));
  EXPECT_FALSE(list.ColumnMarkAt(&view, POINT{60, 5}));
}

TEST(ListItem, MarksOfTheSelectedItemChangeOnlyForASingleMember) {
  CQ7ListItem list;
  CQ7Item* a = Add(list, kQ7KindVariable, 0, 0);
  CQ7Item* b = Add(list, kQ7KindVariable, 0, 2);
  list.Select(a, 1);
  list.SetMarkOfSelected(1);
  list.SetMarkOfSelected(1);
  EXPECT_TRUE(a->IsMarked());
  list.ToggleMarkOfSelected();
  EXPECT_FALSE(a->IsMarked());
  list.Select(b, 0);
  list.ToggleMarkOfSelected();
  list.SetMarkOfSelected(1);
  EXPECT_FALSE(a->IsMarked());
  EXPECT_FALSE(b->IsMarked());
}

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.Selection().SetNotify([this](int code) {
      EXPECT_EQ(code, CQ7Selection::kChangeCode);
      ++notes;
    });
    a = Add(list, kQ7KindBlock, 0, 0, 4, 3, "TON");
    b = Add(list, kQ7KindBlock, 10, 2, 4, 3, "i:CTU");
    v = Add(list, kQ7KindVariable, 20, 8, 4, 1);
    link = Link(list, a, 0, b, 0);
  }
  CQ7ListItem list;
  CQ7Item* a = nullptr;
  CQ7Item* b = nullptr;
  CQ7Item* v = nullptr;
  CQ7Item* link = nullptr;
  int notes = 0;
};

TEST_F(SelectionTest, AddRemoveClearKeepFlagsAndNotify) {
  CQ7Selection& sel = list.Selection();
  sel.Clear();
  EXPECT_EQ(notes, 0);  // clearing an empty selection says nothing
  sel.Add(a, 0);
  sel.Add(b, 0);
  sel.Add(v, 0);
  sel.Add(a, 0);  // already a member: nothing changes, still notifies
  EXPECT_EQ(notes, 4);
  EXPECT_EQ(sel.GetCount(), 3);
  EXPECT_EQ(sel.GetFirst(), a);
  sel.Add(v, 1);
  EXPECT_EQ(sel.Members(), std::vector<CQ7Item*>{v});
  EXPECT_TRUE(v->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  notes = 0;
  sel.Clear();
  EXPECT_EQ(notes, 1);
  EXPECT_FALSE(v->IsSelected());
  sel.Add(b, 0);
  sel.Remove(b);
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(sel.GetFirst(), nullptr);
}

TEST_F(SelectionTest, QueriesOnSingleAndManyMembers) {
  CQ7Selection& sel = list.Selection();
  sel.Add(link, 0);
  EXPECT_TRUE(SameRect(sel.BoundingRect(), RECT{0, 0, 0, 0}));  // only links
  sel.Add(b, 1);
  EXPECT_TRUE(sel.IsSingleBlock());
  EXPECT_TRUE(sel.IsSingleInstance());
  EXPECT_FALSE(sel.IsSingleVariable());
  sel.Add(a, 0);
  EXPECT_FALSE(sel.IsSingleBlock());
  EXPECT_TRUE(SameRect(sel.BoundingRect(), RECT{0, 0, 14, 5}));
  sel.Add(v, 1);
  EXPECT_TRUE(sel.IsSingleVariable());
  EXPECT_FALSE(sel.IsSingleInstance());
}

TEST_F(SelectionTest, SelectAllAtAndInRect) {
  const CQ7CellView view(10, POINT{0, 0});
  list.SelectAll();
  EXPECT_EQ(list.Selection().Members(), list.Items());
  list.SelectAt(&view, POINT{105, 25}, 1);  // inside b, selected: toggled off
  EXPECT_FALSE(b->IsSelected());
  list.SelectAt(&view, POINT{105, 25}, 0);  // unselected: added
  EXPECT_TRUE(b->IsSelected());
  list.SelectAt(&view, POINT{105, 25}, 0);  // selected without toggle: stays
  EXPECT_TRUE(b->IsSelected());
  list.SelectAt(&view, POINT{500, 500}, 0);  // nothing hit
  EXPECT_EQ(list.Selection().GetCount(), 0);

  list.SelectInRect(&view, RECT{150, 100, 5, 5});  // unnormalised: covers a, b and their link, not v
  EXPECT_EQ(list.Selection().Members(), (std::vector<CQ7Item*>{link, b, a}));
  list.SelectInRect(&view, RECT{205, 85, 205, 85});  // zero size: a point on v
  EXPECT_TRUE(v->IsSelected());
  EXPECT_EQ(list.Selection().GetCount(), 4);
}

}  // namespace
