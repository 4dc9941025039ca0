// Conformance of lines, shapes, raster operations and clipping, probed pixel by pixel on memory bitmaps.
#include <gtest/gtest.h>

#include "q7test.h"
#include "test_gdi_canvas.h"

using namespace gditest;

namespace {

// LineTo leaves out its end point, so a segment of zero length would ink nothing. The end is moved
// one pixel right, so that Line(dc, 5, 5, 5, 5) inks (5, 5).
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x0 == x1 && y0 == y1 ? x1 + 1 : x1, y1);
}

// A cosmetic dotted pen inks three pixels and leaves three out, from the line's first pixel on.
bool DotInked(long long step) { return step % 6 < 3; }

}  // namespace

TEST(GdiLines, SolidLineLeavesOutItsEndPoint) {
  Canvas c(32, 8);
  Selected pen(c.dc(), CreatePen(PS_SOLID, 1, kBlack));
  Line(c.dc(), 2, 3, 20, 3);
  for (int x = 2; x < 20; ++x) EXPECT_EQ(c.At(x, 3), kBlack) << x;
  EXPECT_EQ(c.At(20, 3), kWhite);
  EXPECT_EQ(c.At(1, 3), kWhite);
  // InkBox is compared with right and bottom exclusive: {2, 3, 20, 4} covers columns 2 to 19 of
  // row 3 only.
  EXPECT_EQ(c.InkBox(), (RECT{2, 3, 20, 4}));
}

TEST(GdiLines, DottedPenAlternatesPixelsAndWidePensDrawSolid) {
  Canvas c(40, 12, kRed);
  // TRANSPARENT leaves the dot gaps in the canvas red. Counting from x=0, columns 0 to 2 are black
  // and columns 3 to 5 are red, as DotInked gives.
  SetBkMode(c.dc(), TRANSPARENT);
  {
    Selected pen(c.dc(), CreatePen(PS_DOT, 1, kBlack));
    Line(c.dc(), 0, 2, 30, 2);
  }
  for (int x = 0; x < 30; ++x) EXPECT_EQ(c.At(x, 2), DotInked(x) ? kBlack : kRed) << x;

  // In OPAQUE mode the gaps take the background colour.
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), kBlue);
  {
    Selected pen(c.dc(), CreatePen(PS_DOT, 1, kBlack));
    Line(c.dc(), 0, 5, 10, 5);
  }
  // In OPAQUE mode column 2 is the last inked dot and column 3 is the first gap, which now takes
  // the blue background.
  EXPECT_EQ(c.At(2, 5), kBlack);
  EXPECT_EQ(c.At(3, 5), kBlue);

  {
    Selected pen(c.dc(), CreatePen(PS_DOT, 3, kBlack));
    Line(c.dc(), 2, 9, 30, 9);
  }
  // The three-pixel-wide pen covers rows 8 to 10. Only columns 3 to 28 are checked, which leaves
  // out both ends of the line.
  for (int x = 3; x < 29; ++x)
    for (int y = 8; y <= 10; ++y) EXPECT_EQ(c.At(x, y), kBlack) << x << "," << y;
}

TEST(GdiLines, PolylineDrawsEverySegmentAndNullPenNothing) {
  Canvas c(20, 20);
  const POINT pts[] = {{2, 2}, {12, 2}, {12, 12}};
  {
    Selected pen(c.dc(), CreatePen(PS_SOLID, 1, kRed));
    ASSERT_TRUE(Polyline(c.dc(), pts, 3));
  }
  EXPECT_EQ(c.At(2, 2), kRed);
  EXPECT_EQ(c.At(12, 2), kRed);  // the corner belongs to the second segment
  EXPECT_EQ(c.At(12, 11), kRed);
  // The polyline's last point is left out, just as LineTo leaves out its end point.
  EXPECT_EQ(c.At(12, 12), kWhite);
  c.Fill(kWhite);
  // NULL_PEN inks nothing, so InkBox is empty. The stock black pen is selected back afterwards for
  // the rest of the test.
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  Polyline(c.dc(), pts, 3);
  EXPECT_EQ(c.InkBox(), (RECT{0, 0, 0, 0}));
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
}

TEST(GdiShapes, RectangleAndFillRectExcludeRightAndBottom) {
  Canvas c(40, 40);
  {
    Selected brush(c.dc(), CreateSolidBrush(kRed));
    ASSERT_TRUE(Rectangle(c.dc(), 2, 2, 10, 8));
  }
  // The default black pen outlines the rectangle and the red brush fills it. Right 10 and bottom 8
  // are excluded, so the last outlined column is 9 and the last outlined row is 7.
  EXPECT_EQ(c.At(2, 2), kBlack);
  EXPECT_EQ(c.At(9, 7), kBlack);
  EXPECT_EQ(c.At(9, 2), kBlack);
  EXPECT_EQ(c.At(5, 5), kRed);
  EXPECT_EQ(c.At(10, 5), kWhite);
  EXPECT_EQ(c.At(5, 8), kWhite);

  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT r{20, 20, 30, 25};
  ASSERT_TRUE(FillRect(c.dc(), &r, blue));
  DeleteObject(blue);
  EXPECT_EQ(c.At(20, 20), kBlue);
  EXPECT_EQ(c.At(29, 24), kBlue);
  EXPECT_EQ(c.At(30, 24), kWhite);
  EXPECT_EQ(c.At(29, 25), kWhite);

  // Without a pen the filled area is one pixel smaller.
  c.Fill(kWhite);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  // Without a pen the fill covers columns 2 to 8 and rows 2 to 6, hence the box {2, 2, 9, 7}.
  Rectangle(c.dc(), 2, 2, 10, 8);
  EXPECT_EQ(c.InkBox(), (RECT{2, 2, 9, 7}));
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, EllipseStaysInsideItsBoxAndTouchesItsSides) {
  Canvas c(40, 30);
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(Ellipse(c.dc(), 10, 5, 30, 25));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  // The ellipse touches all four sides, so its InkBox equals its box. The corners (10, 5) and (29,
  // 24) still lie outside the curve.
  EXPECT_EQ(c.InkBox(), (RECT{10, 5, 30, 25}));
  EXPECT_EQ(c.At(20, 15), kBlack);
  EXPECT_EQ(c.At(10, 5), kWhite);
  EXPECT_EQ(c.At(29, 24), kWhite);
}

TEST(GdiShapes, PolygonFillRuleDecidesNestedAreas) {
  // Two nested squares drawn the same way round: ALTERNATE leaves the inner one empty,
  // WINDING fills it.
  const POINT pts[] = {{2, 2}, {30, 2}, {30, 30}, {2, 30}, {10, 10}, {22, 10}, {22, 22}, {10, 22}};
  const INT counts[] = {4, 4};
  struct Case {
    int mode;
    COLORREF centre;
  } cases[] = {{ALTERNATE, kWhite}, {WINDING, kBlue}};
  for (const Case& k : cases) {
    Canvas c(34, 34);
    Selected brush(c.dc(), CreateSolidBrush(kBlue));
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    SetPolyFillMode(c.dc(), k.mode);
    ASSERT_TRUE(PolyPolygon(c.dc(), pts, counts, 2));
    EXPECT_EQ(c.At(16, 16), k.centre) << k.mode;
    EXPECT_EQ(c.At(5, 5), kBlue);
    EXPECT_EQ(c.At(31, 16), kWhite);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  }
}

TEST(GdiShapes, PolygonOutlineReachesItsVertices) {
  Canvas c(20, 20);
  const POINT tri[] = {{2, 2}, {15, 2}, {2, 15}};
  Selected brush(c.dc(), CreateSolidBrush(kRed));
  ASSERT_TRUE(Polygon(c.dc(), tri, 3));
  EXPECT_EQ(c.At(4, 4), kRed);
  EXPECT_EQ(c.At(2, 2), kBlack);
  EXPECT_EQ(c.At(15, 2), kBlack);
  // The outline reaches the vertices (2, 2) and (15, 2). (12, 12) has x + y = 24, past the
  // hypotenuse at x + y = 17, so it stays white.
  EXPECT_EQ(c.At(12, 12), kWhite);
}

TEST(GdiRasterOps, XorShapesDrawnTwiceRestoreEveryPixel) {
  Canvas c(48, 48);
  // A background with several colours, so that any lost bit shows.
  for (int i = 0; i < 6; ++i) {
    HBRUSH b = CreateSolidBrush(RGB(40 * i, 255 - 30 * i, 17 * i));
    RECT r{i * 8, 0, i * 8 + 8, 48};
    FillRect(c.dc(), &r, b);
    DeleteObject(b);
  }
  const auto before = c.Pixels();
  struct Case {
    int rop;
    bool rectangle;
  } cases[] = {{R2_XORPEN, false}, {R2_XORPEN, true}, {R2_NOTXORPEN, false}, {R2_NOT, true}};
  for (const Case& k : cases) {
    SetROP2(c.dc(), k.rop);
    Selected pen(c.dc(), CreatePen(PS_SOLID, k.rectangle ? 1 : 3, RGB(200, 100, 50)));
    Selected brush(c.dc(), CreateSolidBrush(RGB(10, 220, 90)));
    auto draw = [&] {
      if (k.rectangle)
        Rectangle(c.dc(), 5, 5, 40, 30);
      else
        Line(c.dc(), 3, 40, 44, 8);
    };
    draw();
    EXPECT_NE(c.Pixels(), before) << k.rop;
    draw();
    EXPECT_EQ(c.Pixels(), before) << k.rop;
    // The mode is reset in each round, so the next case starts from copy mode and the final check
    // holds.
    SetROP2(c.dc(), R2_COPYPEN);
  }
  EXPECT_EQ(GetROP2(c.dc()), R2_COPYPEN);
}

TEST(GdiClip, ExcludedRectangleLeavesAHoleAndSaveDcRestoresTheClip) {
  Canvas c(40, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 40, 40};
  // SaveDC answers 1 as the first saved level. RestoreDC(-1) pops it and drops the excluded clip,
  // after which RestoreDC(1) below finds no level left.
  const int saved = SaveDC(c.dc());
  ASSERT_EQ(saved, 1);
  // Removing a square from the whole-canvas clip leaves a region with a hole, which is reported as
  // COMPLEXREGION.
  EXPECT_EQ(ExcludeClipRect(c.dc(), 10, 10, 20, 20), COMPLEXREGION);
  FillRect(c.dc(), &all, red);
  EXPECT_EQ(c.At(9, 9), kRed);
  EXPECT_EQ(c.At(10, 10), kWhite);
  EXPECT_EQ(c.At(19, 19), kWhite);
  EXPECT_EQ(c.At(20, 20), kRed);

  ASSERT_TRUE(RestoreDC(c.dc(), -1));
  c.Fill(kWhite);
  EXPECT_EQ(IntersectClipRect(c.dc(), 5, 6, 15, 16), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{5, 6, 15, 16}));
  FillRect(c.dc(), &all, red);
  EXPECT_EQ(c.InkBox(), (RECT{5, 6, 15, 16}));
  // Pixels outside the clip are not readable through the DC either.
  Q7_TODO_WINE("Wine reads them all the same") { EXPECT_EQ(GetPixel(c.dc(), 30, 30), CLR_INVALID); }
  // Removing the clip makes (30, 30) readable again, and it is still white because the red fill
  // was clipped away from it.
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(c.At(30, 30), kWhite);
  DeleteObject(red);
  EXPECT_FALSE(RestoreDC(c.dc(), 1));  // nothing left to restore
}

TEST(GdiClip, ClipIsInDeviceUnitsAndDrawingFollowsTheViewportOrigin) {
  Canvas c(40, 40);
  POINT old;
  SetViewportOrgEx(c.dc(), 10, 5, &old);
  EXPECT_EQ(old.x, 0);
  // The clip is stored in device units. With the viewport origin at (10, 5), logical 0..10 becomes
  // device 10..20 by 5..15, and it stays there after the origin goes back to 0.
  IntersectClipRect(c.dc(), 0, 0, 10, 10);  // device 10,5 .. 20,15
  SetViewportOrgEx(c.dc(), 0, 0, nullptr);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 40, 40};
  FillRect(c.dc(), &all, red);
  EXPECT_EQ(c.InkBox(), (RECT{10, 5, 20, 15}));
  SelectClipRgn(c.dc(), nullptr);
  c.Fill(kWhite);
  OffsetViewportOrgEx(c.dc(), 3, 4, nullptr);
  // A device point is the logical point minus the window origin plus the viewport origin. So
  // logical (1, 1) lands on (3, 4), and the exclusive corner (3, 3) lands on (5, 6).
  SetWindowOrgEx(c.dc(), 1, 1, nullptr);
  RECT r{1, 1, 3, 3};
  FillRect(c.dc(), &r, red);
  EXPECT_EQ(c.InkBox(), (RECT{3, 4, 5, 6}));
  DeleteObject(red);
}

TEST(GdiRegions, CombineModesAndQueries) {
  // The squares a (0..10) and b (5..15) overlap in 5..10. Each case picks a point the combined
  // region must hold and one it must not; (7, 7), for instance, is in the overlap and so is
  // dropped by XOR.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode, type;
    POINT in, out;
  } cases[] = {{RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},
               {RGN_OR, COMPLEXREGION, {12, 12}, {2, 12}},
               {RGN_DIFF, COMPLEXREGION, {2, 2}, {7, 7}},
               {RGN_XOR, COMPLEXREGION, {12, 12}, {7, 7}}};
  for (const Case& k : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, k.mode), k.type) << k.mode;
    EXPECT_TRUE(PtInRegion(d, k.in.x, k.in.y)) << k.mode;
    EXPECT_FALSE(PtInRegion(d, k.out.x, k.out.y)) << k.mode;
  }
  RECT box;
  CombineRgn(d, a, b, RGN_OR);
  EXPECT_EQ(GetRgnBox(d, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 15, 15}));
  // Moving a by (5, 5) gives 5..15, the same as b.
  EXPECT_EQ(OffsetRgn(a, 5, 5), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(a, b));
  SetRectRgn(a, 0, 0, 0, 0);
  EXPECT_EQ(GetRgnBox(a, &box), NULLREGION);
  // 99 is not a combine mode, so CombineRgn answers ERROR.
  EXPECT_EQ(CombineRgn(d, a, b, 99), ERROR);
  for (HRGN r : {a, b, d}) EXPECT_TRUE(DeleteObject(r));
  EXPECT_FALSE(PtInRegion(a, 0, 0));
}

TEST(GdiClip, SelectedRegionWithAHoleClipsFills) {
  Canvas c(30, 30);
  HRGN outer = CreateRectRgn(0, 0, 20, 20), hole = CreateRectRgn(5, 5, 10, 10);
  CombineRgn(outer, outer, hole, RGN_DIFF);
  EXPECT_EQ(SelectClipRgn(c.dc(), outer), COMPLEXREGION);
  DeleteObject(outer);  // the DC keeps its own copy
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT all{0, 0, 30, 30};
  FillRect(c.dc(), &all, blue);
  EXPECT_EQ(c.At(4, 4), kBlue);
  EXPECT_EQ(c.At(7, 7), kWhite);
  EXPECT_EQ(c.At(25, 25), kWhite);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn answers 1 when the DC has a clip region and copies it into copy, hole included.
  EXPECT_EQ(GetClipRgn(c.dc(), copy), 1);
  EXPECT_TRUE(PtInRegion(copy, 15, 15));
  EXPECT_FALSE(PtInRegion(copy, 7, 7));
  DeleteObject(copy);
  DeleteObject(hole);
  DeleteObject(blue);
}

TEST(GdiShapes, InvertAndFocusRectangleUndoThemselves) {
  Canvas c(20, 20, kRed);
  const auto before = c.Pixels();
  RECT r{2, 2, 12, 12};
  // Inverting red gives cyan, and the second InvertRect restores red. DrawFocusRect changes only
  // the frame, so a second call removes it.
  InvertRect(c.dc(), &r);
  EXPECT_EQ(c.At(5, 5), RGB(0, 255, 255));
  InvertRect(c.dc(), &r);
  DrawFocusRect(c.dc(), &r);
  EXPECT_NE(c.Pixels(), before);
  EXPECT_EQ(c.At(6, 6), kRed);  // inside stays
  DrawFocusRect(c.dc(), &r);
  EXPECT_EQ(c.Pixels(), before);
}

TEST(GdiShapes, GradientFillRunsFromColourToColour) {
  Canvas c(101, 10);
  // TRIVERTEX channels have 16 bits, so 0xFF00 is 255. Red and blue rise over the 101 columns: at
  // x=50 that is 255*50/101, about 126, and at x=100 about 252. Green stays 0.
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {101, 10, 0xFF00, 0, 0xFF00, 0}};
  GRADIENT_RECT g{0, 1};
  ASSERT_TRUE(GradientFill(c.dc(), v, 2, &g, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(c.At(0, 5), RGB(0, 0, 0));
  EXPECT_NEAR(GetRValue(c.At(50, 5)), 126, 2);
  EXPECT_EQ(GetGValue(c.At(50, 5)), 0);
  EXPECT_NEAR(GetBValue(c.At(100, 5)), 252, 3);
  EXPECT_LT(GetRValue(c.At(20, 5)), GetRValue(c.At(80, 5)));
}

// Lines that reach far outside the bitmap draw their visible part, and a styled pen keeps the phase
// it would have after stepping every pixel outside.
TEST(GdiLines, FarEndsDrawTheVisiblePartInStep) {
  Canvas c(40, 40, kRed);
  SetBkMode(c.dc(), TRANSPARENT);
  {
    Selected pen(c.dc(), CreatePen(PS_DOT, 1, kBlack));
    // Column x is step x + 2^20 + 1 from the far start, which is the phase DotInked is given. The
    // second line starts one step later, so every column's phase shifts by one.
    Line(c.dc(), -(1 << 20) - 1, 2, 30, 2);
    Line(c.dc(), -(1 << 20), 4, 30, 4);  // one step less: the dots shift by one column
  }
  for (int x = 0; x < 30; ++x) {
    EXPECT_EQ(c.At(x, 2), DotInked(x + (1 << 20) + 1) ? kBlack : kRed) << x;
    EXPECT_EQ(c.At(x, 4), DotInked(x + (1 << 20)) ? kBlack : kRed) << x;
  }
  c.Fill(kWhite);
  {
    Selected pen(c.dc(), CreatePen(PS_SOLID, 1, kBlack));
    // The diagonal passes through each (i, i). Its neighbours (5, 6) and (6, 5) must stay white,
    // so the line is one pixel thick.
    Line(c.dc(), -(1 << 24), -(1 << 24), 1 << 24, 1 << 24);
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(c.At(i, i), kBlack) << i;
  EXPECT_EQ(c.At(5, 6), kWhite);
  EXPECT_EQ(c.At(6, 5), kWhite);
  c.Fill(kWhite);
  {
    // A wide pen along a polyline with a far point.
    Selected pen(c.dc(), CreatePen(PS_SOLID, 3, kBlack));
    // A vertical segment at x=10 comes down from far above to y=20, then a horizontal one runs at
    // y=20 to far right. (30, 10) lies away from both.
    const POINT pts[3] = {{10, -(1 << 24)}, {10, 20}, {1 << 24, 20}};
    Polyline(c.dc(), pts, 3);
  }
  EXPECT_EQ(c.At(10, 0), kBlack);
  EXPECT_EQ(c.At(10, 15), kBlack);
  EXPECT_EQ(c.At(39, 20), kBlack);
  EXPECT_EQ(c.At(30, 10), kWhite);
}

#ifndef _WIN32
// Coordinates at the ends of the 32-bit range (Windows' GDI keeps to 27 bits, ours takes any): the
// visible part is drawn and nothing runs for ever.
TEST(GdiLines, ExtremeCoordinatesAreClipped) {
  Canvas c(32, 32);
  Selected pen(c.dc(), CreatePen(PS_DOT, 1, kBlack));
  Selected brush(c.dc(), CreateSolidBrush(kBlue));
  Line(c.dc(), 8, -2147483647 - 1, 8, 2147483647);
  Line(c.dc(), -2147483647 - 1, 12, 2147483647, 12);
  // Adding this origin to coordinates at the ends of the int range goes past 32 bits. Nothing
  // checks this line's pixels: the call has only to end.
  SetViewportOrgEx(c.dc(), 1 << 30, 1 << 30, nullptr);
  Line(c.dc(), 2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1);
  SetViewportOrgEx(c.dc(), 0, 0, nullptr);
  // The rectangle is cut to columns 20 to 31 and rows 0 to 23. (25, 10) is filled blue, while (25,
  // 26) lies below the bottom at 24.
  Rectangle(c.dc(), 20, -2147483647 - 1, 2147483647, 24);
  // Still dotted: three pixels on, three off, whatever the phase the far end left.
  for (int y = 0; y < 6; ++y) EXPECT_NE(c.At(8, y) == kBlack, c.At(8, y + 3) == kBlack) << y;
  EXPECT_EQ(c.At(25, 10), kBlue);
  EXPECT_EQ(c.At(25, 26), kWhite);
}
#endif
