// The FBD window's drawing context on a real window: cell and pixel mapping on screen and in print,
// zoom steps and the font that follows them, scrolling by scroll-bar code, auto-scroll, make
// visible, extents and scroll bars, half-cell snapping, and the resources without the drawing library.
#include "CQ7EditFBDDCo.h"
#include "CQ7ListItem.h"
#include "editor_window.h"
#include "q7test.h"

#include <gtest/gtest.h>

namespace {

// The SetUp check and every pixel, page and scroll number below rest on this exact client size.
constexpr int kW = 320, kH = 160;  // 20 x 10 cells at zoom 100

// Each test gets a fresh window and a drawing context bound to it, with zoom 100 and scroll
// position 0,0 unless the test changes them.
class DCoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(window.get(), nullptr);
    RECT rc;
    GetClientRect(window.get(), &rc);
    ASSERT_EQ(rc.right, kW);
    ASSERT_EQ(rc.bottom, kH);
    // The client size is checked before binding because the drawing context reads its visible
    // cells and scroll pages from this window.
    dco.SetWindow(window.get());
  }
  // Scroll ranges beyond a page give a Windows window scroll bars, which take client space: the
  // window is resized so that the pages stay those of a kW x kH client.
  void SetExtentKeepingClient(int x, int y) {
    dco.SetExtent(x, y);
    window.FitClient(kW, kH);
    // This runs after FitClient so that the scroll ranges are set while the client is back at kW x
    // kH.
    dco.SetScrollRanges();
  }
  // Members are built in declaration order and destroyed in reverse, so the window outlives the
  // drawing context that refers to it.
  q7edtest::PlainWindow window{kW, kH};
  CQ7EditFBDDCo dco;
};

TEST_F(DCoTest, CellSizeAndFontFollowZoom) {
  struct Case {
    int zoom, cell, font;
  } cases[] = {{20, 3, 2}, {75, 12, 9}, {100, 16, 12}, {110, 18, 13}, {200, 32, 24}, {400, 64, 48}};
  for (const Case& c : cases) {
    dco.SetZoom(c.zoom);
    EXPECT_EQ(dco.CellPixelWidth(), c.cell) << c.zoom;
    EXPECT_EQ(dco.CellPixelHeight(), c.cell) << c.zoom;
    EXPECT_EQ(dco.GetFontSize(), c.font) << c.zoom;
    EXPECT_NE(dco.GetFont(), nullptr);
  }
}

TEST_F(DCoTest, ZoomStepsAndClamping) {
  struct Case {
    int from, dir, expected;
  } cases[] = {{110, 1, 125}, {110, -1, 100}, {100, 1, 125}, {100, -1, 75}, {400, 1, 400},
               {20, -1, 20},  {30, -1, 25},   {390, 1, 400}, {395, -1, 375}};
  for (const Case& c : cases) {
    dco.SetZoom(c.from);
    if (c.dir > 0)
      dco.ZoomIn();
    else
      dco.ZoomOut();
    EXPECT_EQ(dco.GetZoom(), c.expected) << c.from << (c.dir > 0 ? " in" : " out");
  }
  // The zoom is 375 here, so clamping 1000 to 400 is still a change and is reported as true.
  EXPECT_TRUE(dco.SetZoom(1000));
  EXPECT_EQ(dco.GetZoom(), 400);
  EXPECT_FALSE(dco.SetZoom(400)) << "no change is reported as none";
  // Zero and negative zooms clamp to the lower limit of 20 rather than failing.
  dco.SetZoom(0);
  EXPECT_EQ(dco.GetZoom(), 20);
  dco.SetZoom(-50);
  EXPECT_EQ(dco.GetZoom(), 20);
}

TEST_F(DCoTest, ZoomToFitUsesTheVisibleCellsLessABorder) {
  // 20 x 10 cells visible at zoom 100, shrunk by one on each side: 18 x 8 (the +1 of the pixel
  // rectangle conversion included: 21 x 11 less 2).
  dco.SetZoom(250);
  // The test starts from 250 to show that the fit uses the cells visible at zoom 100, not at the
  // current zoom. The smaller ratio wins: 19 columns over 38 gives 50, while 9 rows over 4 would
  // allow 225.
  dco.ZoomToFit(RECT{0, 0, 38, 4});
  EXPECT_EQ(dco.GetZoom(), 100 * 19 / 38);
  dco.ZoomToFit(RECT{5, 5, 7, 6});
  EXPECT_EQ(dco.GetZoom(), 400) << "a small rectangle is clamped";
  // An empty rectangle does not clamp to 400 the way a small one does; the zoom becomes 100.
  dco.ZoomToFit(RECT{0, 0, 0, 0});
  EXPECT_EQ(dco.GetZoom(), 100) << "an empty rectangle leaves zoom 100";
}

TEST_F(DCoTest, ScreenConversions) {
  // Scrolled by 3 columns and 2 rows, cell 5,4 lands at (5 - 3) * 16 = 32 and (4 - 2) * 16 = 32.
  dco.SetScrollPos(3, 2);
  EXPECT_EQ(dco.CellToPixel(POINT{5, 4}).x, 32);
  EXPECT_EQ(dco.CellToPixel(POINT{5, 4}).y, 32);
  const RECT r = dco.CellsToPixels(RECT{3, 2, 6, 3});
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 48);
  EXPECT_EQ(r.bottom, 16);
  // A cell length is a plain count of cells times 16, with no scroll offset.
  EXPECT_EQ(dco.CellLengthX(4), 64);
  // Truncation toward zero: a few pixels left of the origin still belong to the scroll column.
  EXPECT_EQ(dco.PixelToCell(POINT{33, 31}).x, 5);
  EXPECT_EQ(dco.PixelToCell(POINT{33, 31}).y, 3);
  // The x is 3 + trunc(-5 / 16) = 3, and the y is 2 + trunc(-17 / 16) = 1.
  EXPECT_EQ(dco.PixelToCell(POINT{-5, -17}).x, 3);
  EXPECT_EQ(dco.PixelToCell(POINT{-5, -17}).y, 1);
  const RECT c = dco.PixelsToCells(RECT{0, 0, 16, 16});
  EXPECT_EQ(c.left, 3);
  EXPECT_EQ(c.right, 5) << "right and bottom grow by one";
  EXPECT_EQ(c.bottom, 4);
  // The visible cells are the client converted to cells, 21 x 11 after the +1, and then widened by
  // one cell on each side.
  dco.SetScrollPos(0, 0);
  const RECT v = dco.VisibleCells();
  EXPECT_EQ(v.left, -1);
  EXPECT_EQ(v.top, -1);
  EXPECT_EQ(v.right, 22);
  EXPECT_EQ(v.bottom, 12);
  dco.SetZoom(110);
  // At zoom 110 a cell is 18 pixels, so cell 2 starts at 36. Mapping back divides by the unrounded
  // 17.6, so pixel 35 is still cell 1.
  EXPECT_EQ(dco.CellToPixel(POINT{2, 1}).x, 36);
  EXPECT_EQ(dco.PixelToCell(POINT{35, 0}).x, 1) << "35 * 100 / 1760 = 1.98";
}

TEST_F(DCoTest, PrintMappingRoundsHalfAwayAndRestoresTheScreen) {
  dco.SetZoom(110);  // per-cell factor trunc(16 * 110 / 100) = 17
  dco.SetScrollPos(4, 4);
  // Judging by the expected values, the arguments are the cell origin, the x and y scales and the
  // pixel offset. The screen scroll of 4,4 plays no part while printing.
  dco.BeginPrint(POINT{10, 5}, 2.5, 3.0, POINT{100, 200});
  EXPECT_TRUE(dco.IsPrinting());
  EXPECT_EQ(dco.CellToPixel(POINT{12, 6}).x, 185);  // round(2 * 17 * 2.5) + 100
  EXPECT_EQ(dco.CellToPixel(POINT{12, 6}).y, 251);  // round(1 * 17 * 3.0) + 200
  EXPECT_EQ(dco.CellToPixel(POINT{9, 5}).x, 57);    // round(-42.5) = -43, + 100
  EXPECT_EQ(dco.CellLengthX(3), 128);               // round(127.5)
  EXPECT_EQ(dco.CellLengthY(1), 51);
  EXPECT_EQ(dco.CellPixelWidth(), 43);  // round(42.5)
  EXPECT_EQ(dco.GetFontSize(), 36);     // round(110 * 12 * 3.0 / 100 * 0.9) = round(35.64)
  EXPECT_DOUBLE_EQ(dco.ScaleX(), 2.5);
  EXPECT_FALSE(dco.Scroll(SB_HORZ, SB_LINEDOWN, 0)) << "scrolling is inert while printing";
  dco.EndPrint();
  EXPECT_FALSE(dco.IsPrinting());
  // After EndPrint, cell 5 at scroll 4 is back at one 18-pixel screen cell, and the font is back
  // at the screen's 13.
  EXPECT_EQ(dco.CellToPixel(POINT{5, 4}).x, 18);
  EXPECT_EQ(dco.GetFontSize(), 13);
  EXPECT_DOUBLE_EQ(dco.ScaleX(), 1.0);
}

// IsMonochrome reads the screen flag outside printing and only the print flag during it.
TEST_F(DCoTest, MonochromeInForceFollowsPrintMode) {
  dco.SetScreenMonochrome(true);
  EXPECT_TRUE(dco.IsMonochrome());
  dco.BeginPrint(POINT{0, 0}, 1.0, 1.0, POINT{0, 0});
  EXPECT_FALSE(dco.IsMonochrome()) << "the print flag rules while printing";
  dco.SetPrintMonochrome(true);
  EXPECT_TRUE(dco.IsMonochrome());
  dco.EndPrint();
  dco.SetScreenMonochrome(false);
  EXPECT_FALSE(dco.IsMonochrome());
}

TEST_F(DCoTest, ScrollCodesClampToExtentLessPage) {
  // The largest position is the extent less a page: 30 horizontally and 40 vertically.
  SetExtentKeepingClient(50, 50);  // pages: 20 columns, 10 rows
  struct Case {
    int bar, code, thumb, expected;
    bool moved;
  } cases[] = {
      {SB_HORZ, SB_LINEUP, 0, 0, false},       {SB_HORZ, SB_LINEDOWN, 0, 1, true},
      {SB_HORZ, SB_PAGEDOWN, 0, 20, true},     {SB_HORZ, SB_THUMBTRACK, 45, 30, true},
      {SB_HORZ, SB_LINEDOWN, 0, 30, false},    {SB_HORZ, SB_PAGEUP, 0, 11, true},
      {SB_HORZ, SB_THUMBPOSITION, 4, 4, true}, {SB_HORZ, SB_ENDSCROLL, 0, 4, false},
      {SB_VERT, SB_PAGEDOWN, 0, 9, true},      {SB_VERT, SB_THUMBTRACK, 100, 40, true},
      {SB_VERT, SB_THUMBTRACK, -3, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dco.Scroll(c.bar, c.code, c.thumb), c.moved) << c.bar << "/" << c.code;
    EXPECT_EQ(c.bar == SB_HORZ ? dco.ScrollX() : dco.ScrollY(), c.expected) << c.bar << "/" << c.code;
  }
  EXPECT_EQ(GetScrollPos(window.get(), SB_HORZ), 4) << "the scroll box follows";
  // An extent smaller than a page leaves a largest position of 0, so a page scroll reports no
  // move.
  SetExtentKeepingClient(10, 5);  // smaller than a page: no room to scroll
  dco.SetScrollPos(0, 0);
  EXPECT_FALSE(dco.Scroll(SB_HORZ, SB_PAGEDOWN, 0));
  SetExtentKeepingClient(50, 50);
  dco.SetHideScroll(true);
  EXPECT_FALSE(dco.Scroll(SB_HORZ, SB_LINEDOWN, 0)) << "hidden bars do not scroll";
  EXPECT_EQ(dco.ScrollX(), 0);
}

// The margin is within 10 pixels of an edge: x < 10 or x > 310, and y < 10 or y > 150. Points at
// exactly 10 pixels from an edge, such as 10,10 and 310,150, are outside it.
TEST_F(DCoTest, AutoScrollMarginsAndTestOnlyForm) {
  SetExtentKeepingClient(50, 50);
  struct Case {
    POINT pt;
    bool inMargin;
  } cases[] = {{{5, 80}, true},  {{160, 80}, false}, {{315, 80}, true},  {{160, 155}, true},
               {{160, 9}, true}, {{10, 10}, false},  {{310, 150}, false}};
  // The test-only form reports the margin even where no scrolling is possible, such as the left
  // margin at scroll 0.
  for (const Case& c : cases) EXPECT_EQ(dco.AutoScroll(c.pt, true), c.inMargin) << c.pt.x << "," << c.pt.y;
  EXPECT_EQ(dco.ScrollX(), 0) << "the test-only form never scrolls";
  // The scrolling form moves one cell on each axis whose margin holds the point, and it reports
  // whether anything moved.
  EXPECT_TRUE(dco.AutoScroll(POINT{315, 155}, false));
  EXPECT_EQ(dco.ScrollX(), 1);
  EXPECT_EQ(dco.ScrollY(), 1) << "both axes in one call";
  EXPECT_TRUE(dco.AutoScroll(POINT{2, 2}, false));
  EXPECT_EQ(dco.ScrollX(), 0);
  EXPECT_EQ(dco.ScrollY(), 0);
  EXPECT_FALSE(dco.AutoScroll(POINT{2, 2}, false)) << "nothing left to scroll towards";
}

TEST_F(DCoTest, MakeVisibleMovesOnlyWhatIsOutOfView) {
  // Cells 2 to 4 are already inside the 20 x 10 view, so nothing moves.
  EXPECT_FALSE(dco.MakeVisible(RECT{2, 2, 4, 3}));
  EXPECT_TRUE(dco.MakeVisible(RECT{25, 3, 27, 4}));
  EXPECT_EQ(dco.ScrollX(), 8);  // 27 - 20 + 1
  EXPECT_EQ(dco.ScrollY(), 0);
  // When the rectangle lies left of the view, the scroll goes to its left edge, here 2. When it
  // lies below, the bottom row becomes the last visible one.
  EXPECT_TRUE(dco.MakeVisible(RECT{2, 30, 3, 31}));
  EXPECT_EQ(dco.ScrollX(), 2);
  EXPECT_EQ(dco.ScrollY(), 22);  // 31 - 10 + 1
}

TEST_F(DCoTest, ExtentsAndScrollBars) {
  // The X extent is the larger of the content's right edge and the visible right edge of 22, plus
  // 50. The Y extent is the bottom plus 30. The scroll bar takes the extent as its maximum and 20
  // columns as its page.
  dco.UpdateExtents(RECT{0, 0, 10, 5});
  EXPECT_EQ(dco.ExtentX(), 22 + 50) << "the right edge is raised to the visible area's";
  EXPECT_EQ(dco.ExtentY(), 5 + 30);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(window.get(), SB_HORZ, &si));
  EXPECT_EQ(si.nMax, 72);
  EXPECT_EQ(si.nPage, 20u);
  dco.UpdateExtents(RECT{0, 0, 100, 40});
  EXPECT_EQ(dco.ExtentX(), 150);
  EXPECT_EQ(dco.ExtentY(), 70);
  // Hidden scroll bars get a zero range and a zero page, which takes them off the window.
  dco.SetHideScroll(true);
  ASSERT_TRUE(GetScrollInfo(window.get(), SB_VERT, &si));
  EXPECT_EQ(si.nMax, 0);
  EXPECT_EQ(si.nPage, 0u);
}

TEST(DCoSnap, HalfCellTable) {
  struct Case {
    int p, w, expected;
  } cases[] = {{0, 16, 0},   {3, 16, 0},   {4, 16, 8},   {11, 16, 8},  {12, 16, 16}, {16, 16, 16},
               {19, 16, 16}, {20, 16, 24}, {27, 16, 24}, {28, 16, 32}, {2, 3, 3},    {1, 3, 1}};
  for (const Case& c : cases) EXPECT_EQ(CQ7EditFBDDCo::SnapHalf(c.p, c.w), c.expected) << c.p << "/" << c.w;
  // A context that is bound to no window still snaps with 16-pixel cells.
  CQ7EditFBDDCo dco;
  const POINT p = dco.SnapHalfCell(POINT{20, 3});
  EXPECT_EQ(p.x, 24);
  EXPECT_EQ(p.y, 0);
}

TEST(DCoResources, StockFallbacksWithoutTheDrawingLibrary) {
  const std::string empty = q7test::MakeTempDir("dco_nogdi");
  // Loading from a folder without the drawing library falls back to stock objects, and the font
  // size keeps its zoom-100 value.
  CQ7EditFBDDCo bare(empty.c_str());
  EXPECT_FALSE(bare.IsLoaded());
  EXPECT_EQ(bare.GetBrush(24), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(bare.GetPen(1), GetStockObject(BLACK_PEN));
  EXPECT_EQ(bare.GetFont(), GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(bare.GetFontSize(), 12);

  CQ7EditFBDDCo loaded;
  ASSERT_TRUE(loaded.IsLoaded()) << "the drawing library is built beside the tests";
  EXPECT_NE(loaded.GetBrush(24), nullptr);
}

// The device-context preparation: text colour by style mode, the item's own colour in mode 3, and
// everything undone by the restore.
TEST(DCoItemDC, StyleModesAndRestore) {
  CQ7EditFBDDCo dco;
  CQ7ListItem list;
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // A distinctive starting colour lets the test check that RestoreItemDC puts back exactly what
  // was there.
  SetTextColor(dc, RGB(1, 2, 3));
  struct Case {
    DWORD mode, value;
    COLORREF expected;
  } cases[] = {{0, 0, dco.GetColor(1)},
               {1, 0, dco.GetColor(19)},
               {2, 0, dco.GetColor(20)},
               {3, RGB(10, 200, 30), RGB(10, 200, 30)},
               {7, 0, dco.GetColor(1)}};
  for (const Case& c : cases) {
    ItemDesc d;
    d.kind = kQ7KindVariable;
    d.id = 1;
    d.styleMode = c.mode;
    d.styleValue = c.value;
    auto item = list.CreateItem(d, "X");
    ASSERT_NE(item, nullptr);
    dco.PrepareItemDC(dc, *item, true);
    EXPECT_EQ(GetTextColor(dc), c.expected) << c.mode;
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), dco.GetFont());
    dco.RestoreItemDC(dc);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3)) << "restored after mode " << c.mode;
  }
  DeleteDC(dc);
}

}  // namespace
