// The FBD window's tool state and mouse handling on a plain window: tools and their records, the
// column rules, and the loop segment of a backward link, with the window's state read directly.
#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDMouse.h"
#include "CQ7ItemArc.h"
#include "editor_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(DragItems, ChoosingToolsAndTheirRecords) {
  CQ7DragItems tools;
  EXPECT_EQ(tools.Current(), CQ7DragItems::kSelect);
  EXPECT_FALSE(tools.Repeat());
  EXPECT_FALSE(tools.Choose(CQ7DragItems::kContact));
  EXPECT_TRUE(tools.Choose(CQ7DragItems::kContact));  // again: the repeat flag
  EXPECT_TRUE(tools.Repeat());
  int checked = 0;
  for (int t = 0; t < CQ7DragItems::kToolCount; ++t) checked += tools.IsChecked(t);
  EXPECT_EQ(checked, 1);
  tools.Choose(17);
  EXPECT_EQ(tools.Current(), CQ7DragItems::kSelect);
  EXPECT_EQ(tools.IsChecked(-1), 0);
  // The insertion tools and their records; select, link, paste and rule insert nothing, nor does the
  // block tool before it has a block.
  const std::pair<int, const char*> records[] = {
      {CQ7DragItems::kVariable, "@VAR:1,Y=N,P=(0,0),S=(8,1),C=(1,1)\r\n"},
      {CQ7DragItems::kComment, "@TXT:1,Y=N,P=(0,0),S=(8,3),C=(0,0)"},
      {CQ7DragItems::kCorner, "@BOX:1,Y=N,P=(0,0),S=(1,1),C=(1,1),X={\\div}\r\n"},
      {CQ7DragItems::kLeftRail, "@LPR:1,Y=N,P=(0,0),S=(1,8),C=(0,1)\r\n"},
      {CQ7DragItems::kRightRail, "@RPR:1,Y=N,P=(0,0),S=(1,8),C=(1,0)\r\n"},
      {CQ7DragItems::kContact, "@CTD:1,Y=N,P=(0,0),S=(2,2),C=(1,1)\r\n"},
      {CQ7DragItems::kCoil, "@RLD:1,Y=N,P=(0,0),S=(2,2),C=(1,1)\r\n"},
      {CQ7DragItems::kOrRail, "@ORR:1,Y=N,P=(0,0),S=(1,8),C=(1,1)\r\n"},
      {CQ7DragItems::kJump, "@JMP:1,Y=N,P=(0,0),S=(5,1),C=(1,1)"},
      {CQ7DragItems::kStatement, "@BRK:1,Y=N,P=(0,0),S=(1,1),C=(0,0),X=/ST/\r\n"},
  };
  for (const auto& [tool, record] : records) {
    const CQ7DragItems::Prototype* p = tools.PrototypeOf(tool);
    ASSERT_NE(p, nullptr) << tool;
    EXPECT_NE(CQ7DragItems::RecordText(*p).find(record), std::string::npos) << tool << CQ7DragItems::RecordText(*p);
  }
  for (int tool : {0, 1, 4, 14, 15}) EXPECT_EQ(tools.PrototypeOf(tool), nullptr) << tool;
  tools.SetBlock("TON", 2, 2, TRUE);
  tools.SetVariableSize(12, 2);
  EXPECT_NE(CQ7DragItems::RecordText(*tools.PrototypeOf(1)).find("S=(4,4),C=(2,2),X=:TON"), std::string::npos);
  EXPECT_NE(CQ7DragItems::RecordText(*tools.PrototypeOf(2)).find("S=(12,2)"), std::string::npos);
}

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<q7edtest::PlainWindow>(640, 480);
    ASSERT_NE(window_->get(), nullptr);
    editor_ = std::make_unique<CQ7EditFBDWnd>("");
    editor_->CreateFBD(window_->get(), nullptr, nullptr);
  }
  void TearDown() override {
    editor_.reset();
    window_.reset();
  }
  // Pixel positions: 16 pixels a cell at zoom 100.
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
  void Drag(int x1, int y1, int x2, int y2) {
    editor_->OnButtonDown(0, At(x1, y1));
    editor_->OnMouseMove(MK_LBUTTON, At((x1 + x2) / 2, (y1 + y2) / 2), true);
    editor_->OnMouseMove(MK_LBUTTON, At(x2, y2), true);
    editor_->OnButtonUp(0, At(x2, y2));
  }

  std::unique_ptr<q7edtest::PlainWindow> window_;
  std::unique_ptr<CQ7EditFBDWnd> editor_;
};

TEST_F(MouseTest, ColumnRulesAreAddedAndDragged) {
  CQ7EditFBDDoc& doc = editor_->Document();
  editor_->Check(CQ7DragItems::kRule);
  editor_->OnButtonDown(0, At(12 * 16 + 5, 40));
  editor_->OnButtonUp(0, At(12 * 16 + 5, 40));
  EXPECT_EQ(doc.GetColumnMarks(), "12");
  EXPECT_TRUE(editor_->IsCheck(CQ7DragItems::kSelect));  // the rule tool gives way after its click
  // A rule is dragged from its line to another column, and off the diagram's left it goes; of two
  // rules the one under the mouse moves.
  doc.MoveColumnMark(-1, 2);
  Drag(12 * 16, 40, 20 * 16 + 4, 40);
  EXPECT_EQ(doc.GetColumnMarks(), "2,20");
  doc.MoveColumnMark(2, -1);
  Drag(20 * 16, 40, -30, 40);
  EXPECT_EQ(doc.GetColumnMarks(), "-1");
  EXPECT_FALSE(doc.History().CanUndo());
}

// A link back to an item above, whose left edge lies right of the source's: its loop runs between
// the two rows at bendY.
TEST_F(MouseTest, TheLoopSegmentOfABackwardLinkSetsItsVerticalBend) {
  editor_->SetText(
      "#info=WSED1EDT\r\n"
      "@VAR:1,Y=N,P=(2,10),S=(12,1),C=(1,1),X=A\r\n"
      "@VAR:2,Y=N,P=(4,2),S=(6,1),C=(1,1),X=B\r\n"
      "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
      "#endinfo\r\n");
  CQ7EditFBDDoc& doc = editor_->Document();
  auto* link = static_cast<CQ7ItemArc*>(doc.FindLink(1));
  ASSERT_NE(link, nullptr);
  std::vector<POINT> path;
  ASSERT_EQ(link->GetPath(&editor_->DrawContext(), &path, FALSE), 6);
  ASSERT_LT(path[5].y, path[0].y);  // the target lies above the source
  // Select the link on its loop segment, then drag that segment up and far up.
  const POINT a = path[2], b = path[3];
  const int x = (a.x + b.x) / 2, y = a.y;
  doc.Select(link, 1);
  const int target = path[0].y + (path[5].y - path[0].y) * 30 / 100;
  Drag(x, y, x, target);
  const int expected = static_cast<int>((target - path[0].y) * 100.0 / (path[5].y - path[0].y) + 0.5 - 1e-9);
  EXPECT_EQ(static_cast<int>(link->BendY()), std::clamp(expected, 10, 90));
  EXPECT_EQ(link->BendX(), 50u);
  EXPECT_TRUE(doc.History().CanUndo());
  ASSERT_EQ(link->GetPath(&editor_->DrawContext(), &path, FALSE), 6);
  Drag((path[2].x + path[3].x) / 2, path[2].y, (path[2].x + path[3].x) / 2, 0);
  EXPECT_EQ(link->BendY(), 90u);  // clamped
}

}  // namespace

// The feedback line of a link drag runs from the output's cell to the middle of the cell under the
// cursor; with "SNAPFBDGRID" it ends at the cursor snapped to half cells.
TEST_F(MouseTest, LinkFeedbackEndsAtTheCellOrAtTheSnappedCursor) {
  editor_->SetText(
      "#info=WSED1EDT\r\n"
      "@VAR:1,Y=N,P=(2,2),S=(4,1),C=(1,1),X=A\r\n"
      "#endinfo\r\n");
  CQ7FBDMouse& mouse = editor_->Mouse();
  POINT from{0, 0}, to{0, 0};
  EXPECT_FALSE(mouse.LinkFeedbackLine(&from, &to));
  struct Case {
    BOOL snap;
    int x, y;
    POINT to;
  };
  // 16 pixels a cell. Without snapping the line ends in the middle of the cell under the cursor:
  // (195, 100) lies in cell (12, 6), middle (200, 104). Snapped, each coordinate goes to the nearest
  // whole or half cell: 195 -> 192, 100 -> 104, 99 -> 96, 197 -> 200, 110 -> 112, 210 -> 208.
  const Case cases[] = {
      {FALSE, 195, 100, POINT{200, 104}},
      {TRUE, 195, 100, POINT{192, 104}},
      {TRUE, 197, 99, POINT{200, 96}},
      {TRUE, 210, 110, POINT{208, 112}},
  };
  for (const Case& c : cases) {
    editor_->SnapFBDGrid(c.snap);
    // The output of variable A is its right edge in row 2: the drag starts on its last cell.
    editor_->OnButtonDown(0, At(5 * 16 + 10, 2 * 16 + 8));
    ASSERT_TRUE(mouse.IsDragging());
    editor_->OnMouseMove(MK_LBUTTON, At(c.x, c.y), true);
    ASSERT_TRUE(mouse.LinkFeedbackLine(&from, &to));
    EXPECT_EQ(from.x, 6 * 16) << c.x;
    EXPECT_EQ(from.y, 2 * 16 + 8) << c.x;
    EXPECT_EQ(to.x, c.to.x) << c.snap << " " << c.x << "," << c.y;
    EXPECT_EQ(to.y, c.to.y) << c.snap << " " << c.x << "," << c.y;
    EXPECT_TRUE(mouse.Cancel());
    EXPECT_FALSE(mouse.LinkFeedbackLine(&from, &to));
  }
  EXPECT_FALSE(editor_->Document().History().CanUndo());
}
