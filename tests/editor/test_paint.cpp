// The FBD window's paint pipeline on a real window, painted into memory device contexts: the
// background and grid without the drawing library, the page-width band, the column rules, which
// items a paint asks to draw, links found across the window, painting into a caller's device
// context, and the view commands (zoom, extents, go-to, scroll messages).
#include "CQ7DrawContext.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDLinkIndex.h"
#include "editor_window.h"
#include "q7canvas.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// An item that records how often the paint asked it to draw.
class ProbeItem : public CQ7Item {
 public:
  ProbeItem(CQ7ListItem* list, const ItemDesc& d) : CQ7Item(list, d, "") {}
  // Draw and DrawOrderTag paint nothing and only count calls, so the tests read from the counters
  // which items a paint chose to draw and how many times.
  void Draw(const CQ7PaintContext&, CQ7DrawContext*) override { ++draws; }
  void DrawOrderTag(const CQ7PaintContext&, CQ7DrawContext*) override { ++tags; }
  int draws = 0, tags = 0;
};

using q7test::Canvas;

// The colour a brush paints.
COLORREF BrushColor(HBRUSH brush) {
  // Fills a small canvas of the same kind Render uses and reads back one pixel, so the colour can
  // be compared directly with pixels a paint produced.
  Canvas c(2, 2, Canvas::kAsMade);
  RECT r{0, 0, 2, 2};
  FillRect(c.dc(), &r, brush);
  return c.Seen(0, 0);
}

class PaintTest : public ::testing::Test {
 protected:
  void Open(int w, int h, bool withLibrary) {
    w_ = w;
    h_ = h;
    window_ = std::make_unique<q7edtest::PlainWindow>(w, h);
    ASSERT_NE(window_->get(), nullptr);
    // An empty temporary directory gives the editor nowhere to load the drawing library from,
    // which the first test confirms with IsLoaded returning false.
    if (!withLibrary) empty_ = q7test::MakeTempDir("paint_nogdi");
    editor_ = std::make_unique<CQ7EditFBDWnd>(withLibrary ? nullptr : empty_.c_str());
    editor_->CreateFBD(window_->get(), nullptr, nullptr);
    // The editor's scroll ranges may have given the window scroll bars: keep the client size asked for.
    window_->FitClient(w, h);
    Dco().SetScrollRanges();
  }
  // The editor is reset before the window because it was created on that window by CreateFBD.
  void TearDown() override {
    editor_.reset();
    window_.reset();
  }
  // Each call paints into a fresh canvas of the client size, so pixel reads see only this paint
  // and nothing left from an earlier one.
  std::unique_ptr<Canvas> Render() {
    auto c = std::make_unique<Canvas>(w_, h_, Canvas::kAsMade);
    editor_->Paint(c->dc(), nullptr);
    return c;
  }
  // Positions and sizes are in cells: each probe covers 4 columns and 2 rows from (x, y). The list
  // takes ownership, so the returned pointer is valid only while the editor lives.
  ProbeItem* AddProbe(LONG x, LONG y) {
    ItemDesc d;
    d.kind = kQ7KindComment;
    d.x = static_cast<DWORD>(x);
    d.y = static_cast<DWORD>(y);
    d.width = 4;
    d.height = 2;
    return static_cast<ProbeItem*>(editor_->Document().AddNew(std::make_unique<ProbeItem>(&editor_->Document(), d)));
  }
  CQ7EditFBDDCo& Dco() { return editor_->DrawContext(); }

  int w_ = 0, h_ = 0;
  std::string empty_;
  std::unique_ptr<q7edtest::PlainWindow> window_;
  std::unique_ptr<CQ7EditFBDWnd> editor_;
};

TEST_F(PaintTest, WithoutTheLibraryWhiteBackgroundAndBlackGridDots) {
  Open(320, 160, false);
  ASSERT_FALSE(Dco().IsLoaded());
  auto plain = Render();
  EXPECT_EQ(plain->Seen(8, 8), kWhite);
  EXPECT_EQ(plain->Seen(16, 16), kWhite) << "no grid unless asked";
  editor_->SetGrid(TRUE);
  auto grid = Render();
  // At zoom 100 a cell is 16 pixels, so (16,16) and (0,0) are cell corners while (17,16) and (8,8)
  // are not.
  EXPECT_EQ(grid->Seen(16, 16), 0u) << "a dot at every cell corner";
  EXPECT_EQ(grid->Seen(0, 0), 0u);
  EXPECT_EQ(grid->Seen(17, 16), kWhite);
  EXPECT_EQ(grid->Seen(8, 8), kWhite);
  editor_->SetZoom(0, 20);  // 3-pixel cells
  auto small = Render();
  EXPECT_EQ(small->Seen(3, 3), 0u);
  EXPECT_EQ(small->Seen(4, 3), kWhite);
}

TEST_F(PaintTest, PageWidthBandAtItsColumnAndGoneForNegativeWidth) {
  Open(320, 160, true);
  ASSERT_TRUE(Dco().IsLoaded());
  // The colours of these two brushes are checked below against the pixels on each side of the
  // limit line.
  const COLORREF bg = BrushColor(Dco().GetBrush(24)), area = BrushColor(Dco().GetBrush(123));
  ASSERT_NE(bg, area) << "the theme gives the area right of the limit its own colour";
  // The column comes from trunc(width * 0.2), so 500 gives column 100.
  EXPECT_EQ(editor_->SetPageWidth(500), 100);
  Dco().SetScrollPos(90, 0);  // column 100 at pixel 160
  auto band = Render();
  EXPECT_EQ(band->Seen(100, 50), bg);
  EXPECT_EQ(band->Seen(159, 50), bg);
  EXPECT_NE(band->Seen(160, 50), bg) << "the limit line";
  EXPECT_EQ(band->Seen(164, 50), area);
  EXPECT_EQ(band->Seen(300, 150), area);
  // A negative width removes the band, and the setter returns -1.
  EXPECT_EQ(editor_->SetPageWidth(-1), -1);
  auto none = Render();
  EXPECT_EQ(none->Seen(160, 50), bg);
  EXPECT_EQ(none->Seen(300, 150), bg);
  EXPECT_EQ(editor_->SetPageWidth(4), 0) << "trunc(4 * 0.2)";
  Dco().SetScrollPos(0, 0);
  EXPECT_EQ(Render()->Seen(2, 50), bg) << "column 0 draws no band";
}

TEST_F(PaintTest, RulesAreDottedAtTheirColumnsAndClearedByAnEmptyList) {
  Open(400, 160, true);
  const COLORREF bg = BrushColor(Dco().GetBrush(24));
  // GetRules answers "-1" when there are no rules, both before any are set and after an empty list
  // clears them.
  EXPECT_STREQ(editor_->GetRules(), "-1") << "no rules yet";
  editor_->SetRules("10,20");
  EXPECT_EQ(editor_->Document().GetColumnMarks(), "10,20");
  EXPECT_STREQ(editor_->GetRules(), "10,20");
  auto ruled = Render();
  // At 16-pixel cells, column 10 is at pixel 160 and column 20 at 320. Each strip is 1 pixel wide
  // and 160 high, so a count between 20 and 160 means a broken line.
  const int at10 = ruled->InkIn(RECT{160, 0, 161, 160}, bg), at20 = ruled->InkIn(RECT{320, 0, 321, 160}, bg);
  EXPECT_GT(at10, 20);
  EXPECT_LT(at10, 160) << "dotted, not solid";
  EXPECT_EQ(at20, at10);
  // Column 15 lies between the two rules and must stay free of them.
  EXPECT_EQ(ruled->InkIn(RECT{240, 0, 241, 160}, bg), 0);
  Dco().SetScrollPos(5, 0);  // column 10 moves to pixel 80
  auto scrolled = Render();
  EXPECT_GT(scrolled->InkIn(RECT{80, 0, 81, 160}, bg), 0);
  EXPECT_EQ(scrolled->InkIn(RECT{160, 0, 161, 160}, bg), 0);
  editor_->SetRules("");
  EXPECT_EQ(Render()->InkIn(RECT{80, 0, 81, 160}, bg), 0);
  EXPECT_STREQ(editor_->GetRules(), "-1");
}

TEST_F(PaintTest, OnlyItemsMeetingTheVisibleCellsAreDrawn) {
  Open(320, 160, false);
  ProbeItem* inView = AddProbe(2, 2);
  ProbeItem* distant = AddProbe(200, 200);
  ProbeItem* below = AddProbe(5, 300);
  // The client is 320 by 160 pixels, which is 20 by 10 cells, so columns 0 to 19 are visible. A
  // probe starting at column 20 lies just outside them.
  ProbeItem* edge = AddProbe(20, 9);  // in the one-cell margin around the client area
  Render();
  EXPECT_EQ(inView->draws, 1);
  EXPECT_EQ(edge->draws, 1);
  EXPECT_EQ(distant->draws, 0);
  EXPECT_EQ(below->draws, 0);
  // After this scroll the probe at (200,200) comes into view and the one at (2,2) leaves it, so
  // only the distant probe's count rises.
  Dco().SetScrollPos(195, 195);
  Render();
  EXPECT_EQ(inView->draws, 1);
  EXPECT_EQ(distant->draws, 1);
  EXPECT_EQ(below->draws, 0);
}

TEST_F(PaintTest, SelectionOnTopAndOrderTagsOnlyWhenShown) {
  Open(320, 160, false);
  ProbeItem* a = AddProbe(2, 2);
  ProbeItem* b = AddProbe(10, 2);
  editor_->Document().Select(a, TRUE);
  Render();
  EXPECT_EQ(a->draws, 2) << "selected: drawn again on top";
  EXPECT_EQ(b->draws, 1);
  EXPECT_EQ(a->tags, 0);
  editor_->SetOrderDisplay(true);
  Render();
  EXPECT_EQ(a->tags, 1);
  EXPECT_EQ(b->tags, 1);
  // By this point a has been drawn 4 times: twice in each of the two earlier paints. The printing
  // paint adds only 1, giving the 5 checked below.
  Dco().BeginPrint(POINT{0, 0}, 1.0, 1.0, POINT{0, 0});
  Render();
  Dco().EndPrint();
  EXPECT_EQ(a->draws, 5) << "no second drawing of the selection while printing";
}

TEST(PaintLinks, LinksCrossingTheCellsAreFoundWithBothEndsOutside) {
  CQ7EditFBDDoc doc;
  ASSERT_TRUE(
      doc.LoadText("#info=WSED1EDT\r\n"
                   "@VAR:1,Y=N,P=(0,5),S=(8,1),C=(1,1),X=A\r\n"
                   "@VAR:2,Y=N,P=(300,5),S=(8,1),C=(1,1),X=B\r\n"
                   "@VAR:3,Y=N,P=(0,40),S=(8,1),C=(1,1),X=C\r\n"
                   "@VAR:4,Y=N,P=(20,40),S=(8,1),C=(1,1),X=D\r\n"
                   "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
                   "@ARC:2,Y=N,D=1,Z=(50,50),F=(3,0),T=(4,0)\r\n"
                   "#endinfo\r\n"));
  CQ7FBDLinkIndex index;
  // Link 1 joins the items at columns 0 and 300 of row 5, so it crosses this rectangle even though
  // no item meets it.
  const RECT middle{100, 0, 120, 20};
  const auto items = doc.ItemsMeetingCells(middle);
  EXPECT_TRUE(items.empty());
  const auto crossing = index.LinksMeetingCells(doc, middle, items);
  ASSERT_EQ(crossing.size(), 1u);
  EXPECT_EQ(crossing[0]->Id(), 1u);
  // Link 2 joins items at columns 0 and 20 of row 40, so a rectangle at columns 100 to 120 does
  // not reach it.
  EXPECT_TRUE(
      index.LinksMeetingCells(doc, RECT{100, 30, 120, 50}, doc.ItemsMeetingCells(RECT{100, 30, 120, 50})).empty());
  const RECT left{0, 35, 20, 45};
  const auto leftLinks = index.LinksMeetingCells(doc, left, doc.ItemsMeetingCells(left));
  ASSERT_EQ(leftLinks.size(), 1u);
  EXPECT_EQ(leftLinks[0]->Id(), 2u);
}

TEST_F(PaintTest, PaintToDCFillsOnlyItsRectangleAndAnswersItsHeight) {
  Open(320, 160, false);
  Canvas target(200, 100, Canvas::kAsMade);
  RECT all{0, 0, 200, 100};
  FillRect(target.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The answer is the painted height, bottom minus top: 60 - 10 = 50. Pixels outside the rectangle
  // keep the black fill.
  EXPECT_EQ(editor_->PaintToDC(target.dc(), 10, 10, 110, 60), 50);
  EXPECT_EQ(target.Seen(20, 20), kWhite);
  EXPECT_EQ(target.Seen(109, 59), kWhite);
  EXPECT_EQ(target.Seen(5, 5), 0u);
  EXPECT_EQ(target.Seen(150, 80), 0u);
  EXPECT_EQ(editor_->PaintToDC(target.dc(), 10, 10, 10, 60), 0) << "an empty rectangle paints nothing";
  EXPECT_EQ(editor_->PaintToDC(nullptr, 0, 0, 10, 10), 0);
}

TEST_F(PaintTest, ZoomCommandsExtentsAndContentSize) {
  Open(320, 160, false);
  editor_->SetText(
      "#info=WSED1EDT\r\n@VAR:1,Y=N,P=(4,2),S=(8,1),C=(1,1),X=A\r\n"
      "@VAR:2,Y=N,P=(60,30),S=(8,1),C=(1,1),X=B\r\n#endinfo\r\n");
  const RECT ext = editor_->Document().Extent();
  ASSERT_GE(ext.right, 68);
  ASSERT_GE(ext.bottom, 31);
  // The items end at column 68 and row 31: the list's extent keeps a spare cell beyond them that
  // the view does not count.
  ASSERT_EQ(ext.right, 69);
  ASSERT_EQ(ext.bottom, 32);
  // Both extents leave a margin past the content: 50 columns across and 30 rows down.
  EXPECT_EQ(Dco().ExtentX(), 68 + 50) << "extents follow the loaded diagram";
  EXPECT_EQ(Dco().ExtentY(), 31 + 30);
  EXPECT_EQ(editor_->GetContentWidth(), 68 * 16);
  EXPECT_EQ(editor_->GetContentHeight(), 31 * 16);
  // Mode 0 sets the given percentage, clamped at 400. Modes 1 and -1 step to the next level up or
  // down, as 110 to 125 and 110 to 100 show. Mode 2 fits the diagram.
  editor_->SetZoom(0, 110);
  editor_->SetZoom(1, 0);
  EXPECT_EQ(editor_->GetZoom(), 125);
  editor_->SetZoom(0, 110);
  editor_->SetZoom(-1, 0);
  EXPECT_EQ(editor_->GetZoom(), 100);
  editor_->SetZoom(0, 1000);
  EXPECT_EQ(editor_->GetZoom(), 400);
  // At zoom 400 a cell is 64 pixels, so 68 columns take 68 * 64 pixels.
  EXPECT_EQ(editor_->GetContentWidth(), 68 * 64);
  Dco().SetScrollPos(7, 7);
  editor_->SetZoom(2, 0);
  EXPECT_LT(editor_->GetZoom(), 100) << "the whole diagram fits";
  EXPECT_EQ(Dco().ScrollX(), 0);
  EXPECT_EQ(Dco().ScrollY(), 0);
}

TEST_F(PaintTest, FitContentWidthAndScrollRangeCountTheItemsOnly) {
  // A diagram 78 cells wide and 1 high in a client 640 pixels wide: 40 cells at zoom 100, of which
  // zoom to fit keeps 39 (one cell less on each side of the 41 it sees); 78 / 39 gives zoom 50.
  Open(640, 320, false);
  editor_->SetText("#info=WSED1EDT\r\n@VAR:1,Y=N,P=(0,0),S=(78,1),C=(1,1),X=WIDE\r\n#endinfo\r\n");
  EXPECT_EQ(editor_->GetContentWidth(), 78 * 16);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE;
  ASSERT_TRUE(GetScrollInfo(window_->get(), SB_HORZ, &si));
  // The horizontal range uses the same 50-column margin as ExtentX: 78 + 50.
  EXPECT_EQ(si.nMax, 78 + 50);
  editor_->SetZoom(2, 0);
  EXPECT_EQ(editor_->GetZoom(), 50);
  // At zoom 50 a cell is 8 pixels.
  EXPECT_EQ(editor_->GetContentWidth(), 78 * 8);
}

TEST_F(PaintTest, GotoSelectsAndShowsScrollMessagesMoveTheView) {
  Open(320, 160, false);
  editor_->SetText("#info=WSED1EDT\r\n@VAR:1,Y=N,P=(60,30),S=(8,1),C=(1,1),X=B\r\n#endinfo\r\n");
  // The point (62,30) falls on the item that spans columns 60 to 67, so that item is selected. The
  // view then scrolls just far enough to show the item's right edge (68) and bottom (31) inside
  // the 20 by 10 visible cells.
  editor_->GotoXY(62, 30);
  ASSERT_EQ(editor_->Document().Selection().GetCount(), 1);
  EXPECT_EQ(Dco().ScrollX(), 68 - 20 + 1);
  EXPECT_EQ(Dco().ScrollY(), 31 - 10 + 1);
  editor_->GotoXY(0, 0);
  EXPECT_EQ(editor_->Document().Selection().GetCount(), 0) << "no item there";
  Dco().SetScrollPos(0, 0);
  LRESULT r = 0;
  EXPECT_TRUE(editor_->HandleHostMessage(window_->get(), WM_VSCROLL, SB_LINEDOWN, 0, &r));
  // For a thumb track, the new column is taken from the high word of wParam, here 12.
  EXPECT_TRUE(editor_->HandleHostMessage(window_->get(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 12), 0, &r));
  EXPECT_EQ(Dco().ScrollY(), 1);
  EXPECT_EQ(Dco().ScrollX(), 12);
  editor_->HideScroll(TRUE);
  // With the bars hidden the message is still reported as handled, but the view does not move.
  EXPECT_TRUE(editor_->HandleHostMessage(window_->get(), WM_VSCROLL, SB_LINEDOWN, 0, &r));
  EXPECT_EQ(Dco().ScrollY(), 1) << "hidden bars: nothing happens";
}

}  // namespace
