// The link router: a table of exact paths for every routing case, half-cell snapping and the bend
// percentages of dragged jogs; then the item-list hook on real diagrams (variables, blocks, corners,
// rails, contacts and coils), and a sweep of relative end positions checking that every path is
// orthogonal and runs from the source pin to the target pin.
#include "CQ7CellView.h"
#include "CQ7FBDLinkRouter.h"
#include "CQ7FBDRoute.h"
#include "CQ7ItemArc.h"
#include "CQ7ListItem.h"
#include "q7diagram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using q7test::Add;
using q7test::Desc;
using q7test::Link;

using Path = std::vector<POINT>;

std::string Text(const Path& pts) {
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

// One end of a routed link: its pin cell and its item's box.
struct End {
  int32_t x, y;               // pin cell
  int32_t left, top, height;  // item box
  int corner = 0, rail = 0;
};

// Router words for two ends on a 16-pixel grid, no scroll, default bends.
struct Words {
  End src, dst;
  int32_t w = 16, h = 16, sx = 0, sy = 0;
  int same = 0, ladder = 0, negated = 0;
  int32_t constant = CQ7FBDRoute::kConstantWord, bendX = 50, bendY = 50;

  void Fill(int32_t* in) const {
    const int32_t words[CQ7FBDRoute::kWordCount] = {w,          h,          sx,       sy,       src.x,      src.y,
                                                    dst.x,      dst.y,      src.left, dst.left, src.top,    dst.top,
                                                    src.height, dst.height, same,     ladder,   src.corner, dst.corner,
                                                    src.rail,   dst.rail,   negated,  constant, bendX,      bendY};
    std::copy(std::begin(words), std::end(words), in);
  }
};

Path Route(const Words& words) {
  int32_t in[CQ7FBDRoute::kWordCount];
  words.Fill(in);
  POINT pts[CQ7FBDRoute::kMaxPoints];
  const CQ7FBDRoute route;
  const int n = route.Route(in, pts);
  return Path(pts, pts + (n > 0 ? n : 0));
}

Words With(Words w, void (*change)(Words&)) {
  change(w);
  return w;
}

// A variable in row 2 (pin (5,2)), a target whose pin is at (10,4): the basic forward link.
const Words kForward{{5, 2, 1, 2, 1}, {10, 4, 10, 3, 2}};
// A source box at columns 10.., rows 2-3 (pin (14,3)), a target box at left 2, rows 5-7 (pin (2,6)).
const Words kBackLeft{{14, 3, 10, 2, 2}, {2, 6, 2, 5, 3}};
// A block at left 4, rows 1-4, feeding its own input: out at (10,2), in at (4,3).
const Words kSelf{{10, 2, 4, 1, 4}, {4, 3, 4, 1, 4}, 16, 16, 0, 0, 1};
// The target's box starts right of the source's, its pin left of the source pin: the bendY loop.
const Words kBackRight{{6, 0, 2, 0, 1}, {4, 5, 4, 5, 1}};

struct RouteCase {
  const char* name;
  Words words;
  Path expected;
};

TEST(RouteTable, EveryCaseGivesItsExactPoints) {
  const RouteCase cases[] = {
      {"forward same row: straight", {{5, 2, 1, 2, 1}, {10, 2, 10, 2, 1}}, {{80, 40}, {161, 40}}},
      {"forward: jog at 49 % by bendX 50", kForward, {{80, 40}, {120, 40}, {120, 72}, {161, 72}}},
      {"forward: bendX 100 puts the jog at 99 %",
       With(kForward, [](Words& w) { w.bendX = 100; }),
       {{80, 40}, {160, 40}, {160, 72}, {161, 72}}},
      {"forward: jog on the start merges to 3 points",
       With(kForward, [](Words& w) { w.bendX = 1; }),
       {{80, 40}, {80, 72}, {161, 72}}},
      {"forward: constant word sets the jog offset",
       With(kForward, [](Words& w) { w.constant = 0; }),
       {{80, 40}, {115, 40}, {115, 72}, {161, 72}}},
      {"forward with scroll",
       With(kForward,
            [](Words& w) {
              w.sx = 2;
              w.sy = 1;
            }),
       {{48, 24}, {88, 24}, {88, 56}, {129, 56}}},
      {"forward at 18-pixel cells",
       With(kForward,
            [](Words& w) {
              w.w = 18;
              w.h = 18;
            }),
       {{90, 45}, {135, 45}, {135, 81}, {181, 81}}},
      {"negated: ends half a cell early",
       With(kForward, [](Words& w) { w.negated = 1; }),
       {{80, 40}, {116, 40}, {116, 72}, {153, 72}}},
      {"ladder: jog two cells after the start",
       With(kForward, [](Words& w) { w.ladder = 1; }),
       {{80, 40}, {112, 40}, {112, 72}, {161, 72}}},
      {"ladder: short span puts the jog in the middle",
       With(kForward,
            [](Words& w) {
              w.ladder = 1;
              w.dst.x = 6;
            }),
       {{80, 40}, {88, 40}, {88, 72}, {97, 72}}},
      {"backward, target left: loop half a cell below the lower item",
       kBackLeft,
       {{224, 56}, {232, 56}, {232, 136}, {25, 136}, {25, 104}, {33, 104}}},
      {"backward with a ladder element: loop on the bottom edge",
       With(kBackLeft, [](Words& w) { w.ladder = 1; }),
       {{224, 56}, {232, 56}, {232, 128}, {25, 128}, {25, 104}, {33, 104}}},
      {"same item: loop below the block", kSelf, {{160, 40}, {168, 40}, {168, 88}, {57, 88}, {57, 56}, {65, 56}}},
      {"backward, target starts right: loop row by bendY",
       kBackRight,
       {{96, 8}, {104, 8}, {104, 47}, {57, 47}, {57, 88}, {65, 88}}},
      {"backward: bendY 90",
       With(kBackRight, [](Words& w) { w.bendY = 90; }),
       {{96, 8}, {104, 8}, {104, 79}, {57, 79}, {57, 88}, {65, 88}}},
      {"backward with a ladder element: bendY counts from 9",
       With(kBackRight, [](Words& w) { w.ladder = 1; }),
       {{96, 8}, {104, 8}, {104, 41}, {57, 41}, {57, 88}, {65, 88}}},
      {"backward into a corner: on the corner's row, stops inside it",
       {{6, 0, 2, 0, 1}, {5, 3, 5, 3, 1, 1}},
       {{96, 8}, {104, 8}, {104, 56}, {94, 56}}},
      {"backward below a lower corner source: through its row",
       {{9, 6, 8, 6, 1, 1}, {2, 1, 2, 0, 3}},
       {{128, 104}, {25, 104}, {25, 24}, {33, 24}}},
      {"corners one above the other: centre to centre", {{6, 2, 5, 2, 1, 1}, {5, 6, 5, 6, 1, 1}}, {{88, 47}, {88, 97}}},
      {"corners on one row, going right", {{6, 2, 5, 2, 1, 1}, {9, 2, 9, 2, 1, 1}}, {{95, 40}, {145, 40}}},
      {"corners on one row, going left", {{10, 2, 9, 2, 1, 1}, {5, 2, 5, 2, 1, 1}}, {{144, 40}, {94, 40}}},
      {"corner to itself: one point, doubled", {{6, 2, 5, 2, 1, 1}, {5, 2, 5, 2, 1, 1}}, {{88, 40}, {88, 40}}},
      {"corner source: runs down first", {{4, 2, 3, 2, 1, 1}, {8, 5, 8, 5, 1}}, {{56, 47}, {56, 88}, {129, 88}}},
      {"corner target: arrives from above", {{6, 1, 2, 1, 1}, {10, 4, 10, 4, 1, 1}}, {{96, 24}, {169, 24}, {169, 65}}},
      {"rail source, target above the rail: starts on the rail's top row",
       {{1, 3, 0, 3, 4, 0, 1}, {5, 1, 5, 1, 1}},
       {{8, 56}, {44, 56}, {44, 24}, {81, 24}}},
      {"rail source, target beside the rail: straight", {{1, 3, 0, 3, 4, 0, 1}, {5, 5, 5, 5, 1}}, {{8, 88}, {81, 88}}},
      {"rail target below: meets the rail's top row",
       {{4, 2, 0, 2, 1}, {10, 4, 10, 4, 3, 0, 1}},
       {{64, 40}, {115, 40}, {115, 72}, {169, 72}}},
  };
  for (const RouteCase& c : cases) EXPECT_EQ(Text(Route(c.words)), Text(c.expected)) << c.name;
}

TEST(RouteTable, MissingArgumentsOrNoCellSizeRefuse) {
  int32_t in[CQ7FBDRoute::kWordCount];
  kForward.Fill(in);
  POINT pts[CQ7FBDRoute::kMaxPoints];
  const CQ7FBDRoute route;
  EXPECT_EQ(route.Route(nullptr, pts), 0);
  EXPECT_EQ(route.Route(in, nullptr), 0);
  EXPECT_EQ(Route(With(kForward, [](Words& w) { w.w = 0; })).size(), 0u);
  EXPECT_EQ(Route(With(kForward, [](Words& w) { w.h = -16; })).size(), 0u);
  // Absurd words from a damaged file still give an orthogonal path, without overflow.
  const Path huge = Route(With(kForward, [](Words& w) {
    w.dst.x = INT32_MAX;
    w.bendX = INT32_MIN;
  }));
  ASSERT_EQ(huge.size(), 4u);
  EXPECT_EQ(huge[1].x, huge[2].x);
}

TEST(RouteSnap, HalfCellGridKeepsPathsOrthogonal) {
  struct {
    LONG p, w, snapped;
  } values[] = {{0, 16, 0}, {3, 16, 0}, {4, 16, 8}, {11, 16, 8}, {12, 16, 16}, {35, 16, 32}, {40, 16, 40}, {2, 3, 3}};
  for (const auto& v : values) EXPECT_EQ(CQ7FBDRoute::SnapHalfCell(v.p, v.w), v.snapped) << v.p << " at " << v.w;

  // Four points: only the jog column moves.
  Path four = Route(With(kForward, [](Words& w) { w.bendX = 55; }));
  ASSERT_EQ(Text(four), "(80,40)(124,40)(124,72)(161,72)");
  CQ7FBDRoute::SnapPath(four.data(), 4, 16, 16);
  EXPECT_EQ(Text(four), "(80,40)(128,40)(128,72)(161,72)");

  // Six points: the loop snaps in both axes, the legs next to the ends keep the ends' rows.
  Path six = Route(kBackRight);
  CQ7FBDRoute::SnapPath(six.data(), 6, 16, 16);
  EXPECT_EQ(Text(six), "(96,8)(104,8)(104,48)(56,48)(56,88)(65,88)");

  // Other lengths: inner points snap, but not off the straight line to an end.
  Path five{{3, 40}, {3, 70}, {50, 70}, {50, 100}, {61, 100}};
  CQ7FBDRoute::SnapPath(five.data(), 5, 16, 16);
  EXPECT_EQ(Text(five), "(3,40)(3,72)(48,72)(48,100)(61,100)");
  Path three{{80, 40}, {161, 40}, {161, 70}};
  CQ7FBDRoute::SnapPath(three.data(), 3, 16, 16);
  EXPECT_EQ(Text(three), "(80,40)(161,40)(161,70)");
}

TEST(RouteBend, DraggedJogGivesBendPercentages) {
  const Path four = Route(kForward);  // x from 80 to 161
  struct {
    LONG x;
    int bend;
  } xs[] = {{120, 49}, {161, 100}, {400, 100}, {80, 5}, {0, 5}, {100, 25}};
  for (const auto& c : xs) EXPECT_EQ(CQ7FBDRoute::BendXFromJog(four.data(), 4, c.x), c.bend) << c.x;
  // An exact half goes down.
  const Path wide{{0, 0}, {100, 0}, {100, 10}, {200, 10}};
  EXPECT_EQ(CQ7FBDRoute::BendXFromJog(wide.data(), 4, 13), 6);
  EXPECT_EQ(CQ7FBDRoute::BendXFromJog(wide.data(), 4, 14), 7);
  EXPECT_EQ(CQ7FBDRoute::BendXFromJog(wide.data(), 4, 15), 7);

  const Path six = Route(kBackRight);  // y from 8 to 88
  struct {
    LONG y;
    int bend;
  } ys[] = {{47, 49}, {18, 12}, {8, 10}, {200, 90}, {68, 75}};
  for (const auto& c : ys) EXPECT_EQ(CQ7FBDRoute::BendYFromLoop(six.data(), 6, c.y), c.bend) << c.y;
  const Path up{{0, 100}, {8, 100}, {8, 60}, {-20, 60}, {-20, 20}, {-10, 20}};
  EXPECT_EQ(CQ7FBDRoute::BendYFromLoop(up.data(), 6, 60), 50);

  // Only the path shapes that have the handle answer.
  EXPECT_EQ(CQ7FBDRoute::BendXFromJog(six.data(), 6, 100), -1);
  EXPECT_EQ(CQ7FBDRoute::BendYFromLoop(four.data(), 4, 50), -1);
  const Path flat{{10, 5}, {20, 5}, {20, 9}, {10, 9}};
  EXPECT_EQ(CQ7FBDRoute::BendXFromJog(flat.data(), 4, 12), -1);
  EXPECT_EQ(CQ7FBDRoute::BendXFromJog(nullptr, 4, 12), -1);
}

TEST(RouteBend, RoutingWithTheDraggedBendPutsTheJogAtTheDrag) {
  for (LONG x = 90; x <= 160; x += 7) {
    const Path before = Route(kForward);
    Words moved = kForward;
    moved.bendX = CQ7FBDRoute::BendXFromJog(before.data(), 4, x);
    const Path after = Route(moved);
    ASSERT_EQ(after.size(), 4u);
    // The jog lands one percent of the span short of the drag (bends count from 1 %).
    EXPECT_NEAR(after[1].x, x, 2) << x;
  }
}

// ----- The hook on real diagrams -----

void SetBends(CQ7ItemArc* link, DWORD bendX, DWORD bendY) {
  ItemDesc d;
  link->Export(d);
  d.bendX = bendX;
  d.bendY = bendY;
  link->Update(d, "");
}

class PrintView : public CQ7CellView {
 public:
  PrintView() : CQ7CellView(16, POINT{0, 0}) {}
  bool IsPrinting() const override { return true; }
};

Path PathOf(const CQ7ItemArc& link, const CQ7CellView& view) {
  Path pts;
  link.GetPath(&view, &pts, 0);
  return pts;
}

TEST(RouteHook, VariableToBlockRunsFromPinToPinWithTheJog) {
  CQ7ListItem list;
  list.linkRouter = CQ7FBDLinkRouter();
  CQ7Item* var = Add(list, kQ7KindVariable, 0, 0, 4, 1);
  CQ7Item* block = Add(list, kQ7KindBlock, 10, 2, 6, 4, "T1:TON");
  CQ7ItemArc* link = Link(list, var, 0, block, 0);
  // Block pins start below the instance row: input 0 is row 4.
  ASSERT_EQ(block->InputPoint(0).y, 4);

  const CQ7CellView plain(16, POINT{0, 0});
  // Routed from 64 to 161, jog at 64 + MulDiv(97, 49, 100) = 112; the end stops a quarter cell
  // short of the block.
  EXPECT_EQ(Text(PathOf(*link, plain)), "(64,8)(112,8)(112,72)(157,72)");

  // Scrolled two columns and one row; then by a part of a cell.
  const CQ7CellView scrolled(16, POINT{32, 16});
  EXPECT_EQ(Text(PathOf(*link, scrolled)), "(32,-8)(80,-8)(80,56)(125,56)");
  const CQ7CellView partial(16, POINT{37, -5});
  EXPECT_EQ(Text(PathOf(*link, partial)), "(27,13)(75,13)(75,77)(120,77)");

  // The hook's words are the link's: routing them again gives the same path.
  int32_t in[CQ7FBDRoute::kWordCount];
  POINT offset{};
  ASSERT_TRUE(CQ7FBDLinkRouter::FillInput(*link, &scrolled, in, &offset));
  EXPECT_EQ(in[CQ7FBDRoute::kScrollX], 2);
  EXPECT_EQ(in[CQ7FBDRoute::kScrollY], 1);
  EXPECT_EQ(offset.x, 0);
  EXPECT_EQ(in[CQ7FBDRoute::kTargetY], 4);
  EXPECT_EQ(in[CQ7FBDRoute::kTargetTop], 2);
  EXPECT_EQ(in[CQ7FBDRoute::kTargetHeight], 4);
  EXPECT_EQ(in[CQ7FBDRoute::kConstant], 6);
  EXPECT_EQ(in[CQ7FBDRoute::kBendX], 50);

  // Dragging the jog to x 140 and routing again moves it there (one percent short).
  DWORD bendX = 0, bendY = 0;
  ASSERT_TRUE(CQ7FBDLinkRouter::DraggedBends(*link, &plain, POINT{140, 40}, &bendX, &bendY));
  EXPECT_EQ(bendX, 78u);
  EXPECT_EQ(bendY, 50u);
  SetBends(link, bendX, bendY);
  EXPECT_EQ(Text(PathOf(*link, plain)), "(64,8)(139,8)(139,72)(157,72)");

  // A straight link has no handle.
  CQ7ItemArc* straight = Link(list, var, 0, Add(list, kQ7KindVariable, 10, 0, 4, 1, "B"), 0);
  EXPECT_FALSE(CQ7FBDLinkRouter::DraggedBends(*straight, &plain, POINT{100, 8}, &bendX, &bendY));
  EXPECT_EQ(bendX, 78u);
}

// Pin numbers and bends from a damaged file (a pin beyond 32 bits wrapped, a bend of 2^31) give
// paths near their items, routed or simple, forward or backward: nothing for the drawing to chase
// to the end of the pixel range.
TEST(RouteHook, AbsurdPinsAndBendsStayNearTheirItems) {
  CQ7ListItem list;
  list.linkRouter = CQ7FBDLinkRouter();
  CQ7Item* var = Add(list, kQ7KindVariable, 0, 0, 4, 1);
  CQ7Item* block = Add(list, kQ7KindBlock, 10, 2, 6, 4, "T1:TON");
  CQ7Item* back = Add(list, kQ7KindVariable, 2, 9, 4, 1, "B");
  const DWORD wrappedPin = static_cast<DWORD>(99999999999ULL);
  CQ7ItemArc* forward = Link(list, var, wrappedPin, block, wrappedPin);
  CQ7ItemArc* backward = Link(list, block, wrappedPin, back, 0);
  const CQ7CellView plain(16, POINT{0, 0});
  const PrintView print;
  for (DWORD bend : {0x80000000u, 0xFFFFFFFFu, 1000u, 0u}) {
    for (CQ7ItemArc* link : {forward, backward}) {
      SetBends(link, bend, bend);
      for (const CQ7CellView* view :
           {static_cast<const CQ7CellView*>(&plain), static_cast<const CQ7CellView*>(&print)}) {
        const Path pts = PathOf(*link, *view);
        ASSERT_GE(pts.size(), 2u) << bend;
        for (const POINT& p : pts) {
          // The items span cells 0..16 across and 0..10 down: twice the span beyond is the most.
          EXPECT_GT(p.x, -800) << bend << " " << Text(pts);
          EXPECT_LT(p.x, 800) << bend << " " << Text(pts);
          EXPECT_GT(p.y, -400) << bend << " " << Text(pts);
          EXPECT_LT(p.y, 400) << bend << " " << Text(pts);
        }
      }
    }
  }
  // The router alone: a bend word of 2^31 puts the jog at most one span beyond the target.
  const Path jog = Route(With(kForward, [](Words& w) { w.bendX = INT32_MIN; }));
  ASSERT_EQ(jog.size(), 4u);
  EXPECT_GE(jog[1].x, jog[0].x);
  EXPECT_LE(jog[1].x, jog[0].x + 2 * (jog[3].x - jog[0].x));
}

TEST(RouteHook, BlockFeedingItselfLoopsBelowIt) {
  CQ7ListItem list;
  list.linkRouter = CQ7FBDLinkRouter();
  CQ7Item* block = Add(list, kQ7KindBlock, 4, 1, 6, 4, "T1:TON");
  CQ7ItemArc* link = Link(list, block, 0, block, 1);
  const CQ7CellView plain(16, POINT{0, 0});
  // Out (10,3), in (4,4), both ends a quarter cell off the block; the block's bottom is row 5.
  EXPECT_EQ(Text(PathOf(*link, plain)), "(164,56)(168,56)(168,88)(57,88)(57,72)(61,72)");

  // Into a block that starts right of the source the loop row follows bendY; dragging it sets bendY.
  CQ7Item* var = Add(list, kQ7KindVariable, 0, 8, 4, 1);
  CQ7ItemArc* back = Link(list, var, 0, block, 0);
  // Out (4,8) at y 136, in (4,3) at y 56: loop at 136 + MulDiv(-80, 49, 100) = 97.
  EXPECT_EQ(Text(PathOf(*back, plain)), "(64,136)(72,136)(72,97)(57,97)(57,56)(61,56)");
  DWORD bendX = 0, bendY = 0;
  ASSERT_TRUE(CQ7FBDLinkRouter::DraggedBends(*back, &plain, POINT{100, 76}, &bendX, &bendY));
  EXPECT_EQ(bendX, 50u);
  EXPECT_EQ(bendY, 75u);
}

TEST(RouteHook, SnapsWhileOnExceptAtCornersAndLeavesPrintingToTheSimplePath) {
  CQ7ListItem list;
  bool snap = false;
  list.linkRouter = CQ7FBDLinkRouter([&snap] { return snap; });
  CQ7Item* var = Add(list, kQ7KindVariable, 0, 0, 4, 1);
  CQ7Item* target = Add(list, kQ7KindVariable, 10, 3, 4, 1);
  CQ7ItemArc* link = Link(list, var, 0, target, 0);
  SetBends(link, 55, 50);
  const CQ7CellView plain(16, POINT{0, 0});
  // x from 64 to 161: jog at 64 + MulDiv(97, 54, 100) = 116.
  EXPECT_EQ(Text(PathOf(*link, plain)), "(64,8)(116,8)(116,56)(161,56)");
  snap = true;
  EXPECT_EQ(Text(PathOf(*link, plain)), "(64,8)(120,8)(120,56)(161,56)");

  // From a corner the path stays as routed: the loop leg would snap from x 25 to 24 otherwise.
  CQ7Item* corner = Add(list, kQ7KindCorner, 20, 6, 1, 1);
  CQ7Item* left = Add(list, kQ7KindVariable, 2, 8, 4, 1);
  CQ7ItemArc* fromCorner = Link(list, corner, 0, left, 0);
  const char* routed = "(328,111)(328,152)(25,152)(25,136)(33,136)";
  EXPECT_EQ(Text(PathOf(*fromCorner, plain)), routed);
  Path snapped = PathOf(*fromCorner, plain);
  CQ7FBDRoute::SnapPath(snapped.data(), static_cast<int>(snapped.size()), 16, 16);
  EXPECT_NE(Text(snapped), routed);

  // Printing: the hook declines, the link takes the simple path.
  const PrintView print;
  std::vector<POINT> hook;
  EXPECT_EQ(CQ7FBDLinkRouter()(*link, &print, POINT{}, POINT{}, &hook), 0);
  EXPECT_EQ(Text(PathOf(*link, print)), "(64,8)(116,8)(116,56)(161,56)");
}

TEST(RouteHook, MissingEndItemGivesNoPath) {
  CQ7ListItem list;
  list.linkRouter = CQ7FBDLinkRouter();
  CQ7Item* var = Add(list, kQ7KindVariable, 0, 0, 4, 1);
  CQ7Item* target = Add(list, kQ7KindVariable, 10, 3, 4, 1);
  CQ7ItemArc* link = Link(list, var, 0, target, 0);
  ItemDesc d;
  link->Export(d);
  d.toId = 99;
  link->Update(d, "");
  int32_t in[CQ7FBDRoute::kWordCount];
  EXPECT_FALSE(CQ7FBDLinkRouter::FillInput(*link, nullptr, in, nullptr));
  std::vector<POINT> pts{{1, 1}};
  EXPECT_EQ(CQ7FBDLinkRouter()(*link, nullptr, POINT{}, POINT{}, &pts), 0);
  EXPECT_EQ(link->GetPath(nullptr, &pts, 0), 0);
}

// ----- Every path is orthogonal and meets its pins -----

struct Kind {
  const char* name;
  DWORD kind;
  LONG w, h;
  const char* text;
};

bool Inside(POINT p, const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

TEST(RouteSweep, PathsAreOrthogonalAndRunFromSourcePinToTargetPin) {
  const Kind sources[] = {{"variable", kQ7KindVariable, 4, 1, "A"},     {"block", kQ7KindBlock, 6, 4, "T1:TON"},
                          {"corner", kQ7KindCorner, 1, 1, "{\\div}"},   {"left rail", kQ7KindLeftRail, 1, 5, ""},
                          {"contact", kQ7KindContactDirect, 3, 1, "C"}, {"or rail", kQ7KindOrRail, 1, 3, ""}};
  const Kind targets[] = {{"variable", kQ7KindVariable, 4, 1, "B"},   {"block", kQ7KindBlock, 6, 4, "T2:TON"},
                          {"corner", kQ7KindCorner, 1, 1, "{\\div}"}, {"right rail", kQ7KindRightRail, 1, 5, ""},
                          {"coil", kQ7KindCoilDirect, 3, 1, "Q"},     {"or rail", kQ7KindOrRail, 1, 3, ""}};
  const CQ7CellView views[] = {CQ7CellView(16, POINT{0, 0}), CQ7CellView(3, POINT{6, 3}),
                               CQ7CellView(18, POINT{-36, 18})};
  for (const Kind& sk : sources) {
    for (const Kind& tk : targets) {
      CQ7ListItem list;
      bool snap = false;
      list.linkRouter = CQ7FBDLinkRouter([&snap] { return snap; });
      CQ7Item* src = Add(list, sk.kind, 20, 10, sk.w, sk.h, sk.text);
      CQ7Item* dst = Add(list, tk.kind, 0, 0, tk.w, tk.h, tk.text);
      CQ7ItemArc* link = Link(list, src, 0, dst, tk.kind == kQ7KindBlock ? 1 : 0);
      for (LONG dx = -14; dx <= 14; dx += 2) {
        for (LONG dy = -6; dy <= 6; ++dy) {
          dst->MoveTo(POINT{20 + dx, 10 + dy});
          for (int variant = 0; variant < 8; ++variant) {
            snap = (variant & 1) != 0;
            if (((variant >> 1) & 1) != static_cast<int>(link->IsNegatedLink())) link->CycleStyle(0);
            const DWORD bends[] = {50, 1, 100, 75};
            SetBends(link, bends[variant >> 1], bends[3 - (variant >> 1)]);
            for (const CQ7CellView& view : views) {
              const std::string what = std::string(sk.name) + " to " + tk.name + " at " + std::to_string(dx) + "," +
                                       std::to_string(dy) + " variant " + std::to_string(variant);
              Path pts;
              const int n = link->GetPath(&view, &pts, 0);
              ASSERT_GE(n, 2) << what;
              ASSERT_LE(n, 6) << what;
              for (int i = 1; i < n; ++i)
                ASSERT_TRUE(pts[i].x == pts[i - 1].x || pts[i].y == pts[i - 1].y) << what << ": " << Text(pts);
              // Ends: the link's end points (block, rail, corner and negation moves), or inside a corner's cell.
              POINT start{}, end{};
              ASSERT_TRUE(link->GetEndPoints(&view, 0, &start, &end));
              if (src->IsCorner()) {
                ASSERT_TRUE(Inside(pts.front(), view.CellsToPixels(src->Rect()))) << what << ": " << Text(pts);
              } else {
                ASSERT_TRUE(pts.front().x == start.x && pts.front().y == start.y) << what << ": " << Text(pts);
              }
              if (!dst->IsCorner()) {
                ASSERT_TRUE(pts.back().x == end.x && pts.back().y == end.y) << what << ": " << Text(pts);
              } else if (!link->IsNegatedLink()) {
                ASSERT_TRUE(Inside(pts.back(), view.CellsToPixels(dst->Rect()))) << what << ": " << Text(pts);
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
