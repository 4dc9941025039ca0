// The exports of the subset that our code reaches only through other calls (rectangle arithmetic,
// clip queries, regions, text fitting, device-independent and transparent copies), checked against
// Win32 itself like the rest of the layer.
#include "test_gdi_canvas.h"

namespace {

using gditest::Canvas;
using gditest::kBlue;
using gditest::kRed;
using gditest::kWhite;

TEST(SubsetRects, EmptyUnionAndSubtract) {
  const RECT empty{5, 5, 5, 9}, inverted{9, 9, 3, 3}, box{0, 0, 10, 10};
  EXPECT_TRUE(IsRectEmpty(&empty));
  EXPECT_TRUE(IsRectEmpty(&inverted));
  EXPECT_FALSE(IsRectEmpty(&box));

  RECT out{};
  const RECT right{20, 5, 30, 8};
  EXPECT_TRUE(UnionRect(&out, &box, &right));
  EXPECT_EQ(out, (RECT{0, 0, 30, 10}));
  EXPECT_TRUE(UnionRect(&out, &box, &empty)) << "an empty rectangle adds nothing";
  EXPECT_EQ(out, box);

  struct Case {
    RECT cut;
    BOOL nonEmpty;
    RECT rest;
  } cases[] = {
      {{0, 0, 10, 4}, TRUE, {0, 4, 10, 10}},    // a full-width band off the top
      {{6, -5, 20, 20}, TRUE, {0, 0, 6, 10}},   // the right part, overhanging
      {{2, 2, 8, 8}, TRUE, {0, 0, 10, 10}},     // a hole leaves the bounding rectangle
      {{-1, -1, 11, 11}, FALSE, {0, 0, 0, 0}},  // all of it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubtractRect(&out, &box, &c.cut), c.nonEmpty) << c.cut.left << "," << c.cut.top;
    if (c.nonEmpty) {
      EXPECT_EQ(out, c.rest);
    }
  }
}

TEST(SubsetRegions, RegionFromARectangleAndTheRectanglesItMeets) {
  const RECT r{10, 10, 40, 30};
  HRGN region = CreateRectRgnIndirect(&r);
  ASSERT_NE(region, nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ(box, r);
  const RECT inside{15, 15, 20, 20}, across{35, 25, 60, 60}, outside{40, 30, 50, 50}, touching{0, 0, 10, 10};
  EXPECT_TRUE(RectInRegion(region, &inside));
  EXPECT_TRUE(RectInRegion(region, &across));
  EXPECT_FALSE(RectInRegion(region, &outside)) << "right and bottom edges are outside";
  EXPECT_FALSE(RectInRegion(region, &touching));
  DeleteObject(region);
}

TEST(SubsetClip, SelectedAndMovedClipDecidesWhatIsVisible) {
  Canvas canvas(100, 60);
  HDC dc = canvas.dc();
  EXPECT_TRUE(PtVisible(dc, 99, 59)) << "no clip: the whole bitmap";
  HRGN region = CreateRectRgn(10, 10, 50, 40);
  EXPECT_EQ(ExtSelectClipRgn(dc, region, RGN_COPY), SIMPLEREGION);
  DeleteObject(region);  // the device context keeps its own copy
  EXPECT_TRUE(PtVisible(dc, 10, 10));
  EXPECT_FALSE(PtVisible(dc, 50, 20));
  const RECT across{45, 0, 70, 20}, beside{60, 0, 70, 20};
  EXPECT_TRUE(RectVisible(dc, &across));
  EXPECT_FALSE(RectVisible(dc, &beside));

  EXPECT_EQ(OffsetClipRgn(dc, 30, 0), SIMPLEREGION);
  EXPECT_FALSE(PtVisible(dc, 15, 20));
  EXPECT_TRUE(PtVisible(dc, 75, 20));
  // Drawing follows the clip: a fill of everything reaches only the moved rectangle.
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT all{0, 0, 100, 60};
  FillRect(dc, &all, red);
  DeleteObject(red);
  EXPECT_EQ(canvas.At(45, 20), kRed);
  EXPECT_EQ(canvas.At(20, 20), kWhite);

  EXPECT_EQ(ExtSelectClipRgn(dc, nullptr, RGN_COPY), SIMPLEREGION) << "null with RGN_COPY removes the clip";
  EXPECT_TRUE(PtVisible(dc, 5, 5));
}

TEST(SubsetBlit, DeviceIndependentPixelsAndATransparentCopy) {
  Canvas canvas(20, 10);
  // A 2 x 2 top-down 32-bit image: red, blue / blue, red.
  const DWORD pixels[4] = {0x00FF0000, 0x000000FF, 0x000000FF, 0x00FF0000};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 3, 4, 2, 2, 0, 0, 0, 2, pixels, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(canvas.At(3, 4), kRed);
  EXPECT_EQ(canvas.At(4, 4), kBlue);
  EXPECT_EQ(canvas.At(3, 5), kBlue);
  EXPECT_EQ(canvas.At(4, 5), kRed);
  EXPECT_EQ(canvas.At(2, 4), kWhite);

  // The same 2 x 2 as a source with blue as the key colour, doubled in size: blue leaves the target.
  Canvas source(2, 2);
  SetDIBitsToDevice(source.dc(), 0, 0, 2, 2, 0, 0, 0, 2, pixels, &info, DIB_RGB_COLORS);
  Canvas target(8, 8, RGB(0, 255, 0));
  ASSERT_TRUE(TransparentBlt(target.dc(), 2, 2, 4, 4, source.dc(), 0, 0, 2, 2, kBlue));
  EXPECT_EQ(target.At(2, 2), kRed);
  EXPECT_EQ(target.At(3, 3), kRed);
  EXPECT_EQ(target.At(4, 2), RGB(0, 255, 0)) << "the key colour is not copied";
  EXPECT_EQ(target.At(5, 5), kRed);
  EXPECT_EQ(target.At(0, 0), RGB(0, 255, 0));
}

TEST(SubsetText, HowManyCharactersFitAWidth) {
  Canvas canvas(10, 10);
  HGDIOBJ old = SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
  const char text[] = "WWWWWWWWWW";
  SIZE one{}, all{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), "W", 1, &one));
  ASSERT_GT(one.cx, 0);
  int fit = -1;
  int widths[10] = {};
  ASSERT_TRUE(GetTextExtentExPointA(canvas.dc(), text, 10, one.cx * 3 + one.cx / 2, &fit, widths, &all));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(widths[0], one.cx) << "widths are running totals";
  EXPECT_EQ(widths[2], one.cx * 3);
  EXPECT_EQ(all.cx, one.cx * 10) << "the size is the whole string's";
  SelectObject(canvas.dc(), old);
}

}  // namespace
