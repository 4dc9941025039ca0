// Conformance of GDI objects, bitmaps, DIB sections, block transfers and the PNG writer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "q7test.h"
#include "test_gdi_canvas.h"

using namespace gditest;

namespace {

// A canvas whose pixel at (x, y) is a colour unique to that position.
void PaintGradient(Canvas& c) {
  // Each channel is cast to a byte, so the colours stay distinct only while x and y stay below 37;
  // every canvas painted here is at most 16 pixels on a side. For example, pixel (2, 3) gets
  // RGB(14, 21, 15).
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) SetPixelV(c.dc(), x, y, RGB(x * 7, y * 7, (x + y) * 3));
}

}  // namespace

TEST(GdiObjects, DescriptionsTypesAndSelection) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH brush = CreateHatchBrush(HS_CROSS, kRed);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectA(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_BOLD, TRUE, 0, 0, 0, 0, 0, 0, 0, "Arial");
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));

  // A fresh memory DC holds the stock black pen, so the first SelectObject hands that back.
  // Selecting it again returns the test pen, which then is no longer selected and can be deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(SelectObject(dc, oldPen), pen);
  for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font)}) EXPECT_TRUE(DeleteObject(o));
  // Once deleted, the handle names no object, so GetObjectType answers 0.
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, StockObjectsSurviveDeletionAndBadHandlesAreRefused) {
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  ASSERT_NE(white, nullptr);
  // A stock object answers TRUE to DeleteObject yet stays alive: its type is still reported and
  // GetStockObject gives the same handle again.
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetObjectType(white), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
  EXPECT_NE(GetStockObject(DEFAULT_GUI_FONT), nullptr);

  HGDIOBJ bogus = reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x7654321));
  // The error is cleared first, so the ERROR_INVALID_HANDLE read at the end must come from one of
  // the calls that use the bogus handle.
  SetLastError(0);
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(bogus), white), nullptr);
  EXPECT_FALSE(DeleteObject(bogus));
  EXPECT_EQ(GetObjectA(bogus, 0, nullptr), 0);
  EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(bogus), 1, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A style that only an extended pen may have, or none at all, makes a solid pen.
  for (int style : {42, PS_ALTERNATE}) {
    HPEN pen = CreatePen(style, 1, kRed);
    ASSERT_NE(pen, nullptr) << style;
    LOGPEN lp{};
    ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID)) << style;
    DeleteObject(pen);
  }
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 4, 4), nullptr);
}

TEST(GdiObjects, SelectedBitmapCannotBeDeletedNorSelectedTwice) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(a, bmp);
  ASSERT_NE(old, nullptr);
  // A bitmap may be selected into one DC at a time, so the second DC is refused with null.
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  // If the guarded DeleteObject answers TRUE, the bitmap goes away when it is deselected. The last
  // DeleteObject is therefore tried only when that first call answered FALSE.
  BOOL deletedWhileSelected = FALSE;
  Q7_TODO_WINE("Wine deletes a selected object once it is deselected and answers TRUE at once") {
    deletedWhileSelected = DeleteObject(bmp);
    EXPECT_FALSE(deletedWhileSelected);
  }
  // Putting the old bitmap back deselects bmp, and that is what lets the DeleteObject below
  // succeed.
  SelectObject(a, old);
  // Wine has let the bitmap go as it was deselected: its handle is gone.
  if (!deletedWhileSelected) {
    EXPECT_TRUE(DeleteObject(bmp));
  }
  DeleteDC(a);
  DeleteDC(b);
}

TEST(GdiBitmaps, MemoryDcStartsMonochromeAndBitmapsDescribeThemselves) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(mem, 20, 10);  // compatible with the default 1x1 bitmap
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidth, 20);
  HDC screen = GetDC(nullptr);
  // The screen DC reports 32 bits per pixel, so a bitmap compatible with it has 32 bits, while the
  // monochrome one above has 1.
  HBITMAP colour = CreateCompatibleBitmap(screen, 20, 10);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
  GetObjectA(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmHeight, 10);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(mem);
}

TEST(GdiBitmaps, DibSectionMemoryFollowsTheRowOrder) {
  for (bool topDown : {true, false}) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 4;
    // A negative height makes the rows top-down, with row 0 first in memory. A positive height
    // stores them bottom-up, so the top row sits in memory row 2 of 3.
    bi.bmiHeader.biHeight = topDown ? -3 : 3;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixelV(dc, 1, 0, RGB(0x11, 0x22, 0x33));  // top row
    auto* px = static_cast<DWORD*>(bits);
    const int topRow = topDown ? 0 : 2;
    // The pixel (1, 0) is at index 1 for top-down and at index 2*4+1 = 9 for bottom-up. The DIB
    // stores blue in the lowest byte, so the dword reads 0x112233 for R=0x11, while the top byte
    // is masked off.
    EXPECT_EQ(px[topRow * 4 + 1] & 0xFFFFFF, 0x112233u) << topDown;
    // Writing the memory shows through the DC.
    px[(topDown ? 2 : 0) * 4 + 3] = 0x00ABCDEF;  // bottom row, last column
    EXPECT_EQ(GetPixel(dc, 3, 2), RGB(0xAB, 0xCD, 0xEF)) << topDown;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
  BITMAPINFO bad{};
  bad.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bad.bmiHeader.biWidth = 4;
  bad.bmiHeader.biHeight = 4;
  // 7 is not a DIB bit depth, so no section is made.
  bad.bmiHeader.biBitCount = 7;
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiBlits, BitBltCopiesWithOffsetsAndHonoursTheDestinationClip) {
  Canvas src(16, 16), dst(32, 32);
  PaintGradient(src);
  // A 10 by 8 block is copied from source (2, 3) to destination (5, 6). Its last pixel, (14, 13),
  // maps to source (11, 10), and columns 15 and 4 lie outside the block and keep the canvas's
  // white.
  ASSERT_TRUE(BitBlt(dst.dc(), 5, 6, 10, 8, src.dc(), 2, 3, SRCCOPY));
  EXPECT_EQ(dst.At(5, 6), src.At(2, 3));
  EXPECT_EQ(dst.At(14, 13), src.At(11, 10));
  EXPECT_EQ(dst.At(15, 13), kWhite);
  EXPECT_EQ(dst.At(4, 6), kWhite);

  dst.Fill(kWhite);
  // The clip is in device units and excludes columns 0 to 9. With the viewport origin at x=2,
  // device column 10 is logical 8 and so shows source column 8, while device column 9 is clipped
  // and stays white.
  ExcludeClipRect(dst.dc(), 0, 0, 10, 32);
  SetViewportOrgEx(dst.dc(), 2, 0, nullptr);
  BitBlt(dst.dc(), 0, 0, 16, 16, src.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(9, 0), kWhite);
  EXPECT_EQ(dst.At(10, 0), src.At(8, 0));
}

TEST(GdiBlits, StretchBltScalesAndRasterOpsCombine) {
  Canvas src(8, 8), dst(16, 16);
  PaintGradient(src);
  // Doubling maps destination (x, y) to source (x/2, y/2). Every third pixel is sampled, so (9, 6)
  // must equal source (4, 3).
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 16, 16, src.dc(), 0, 0, 8, 8, SRCCOPY));
  for (int y = 0; y < 16; y += 3)
    for (int x = 0; x < 16; x += 3) EXPECT_EQ(dst.At(x, y), src.At(x / 2, y / 2)) << x << "," << y;

  const auto before = dst.Pixels();
  // SRCINVERT XORs the source into the destination, so a second identical blit restores every
  // pixel.
  BitBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, SRCINVERT);
  EXPECT_NE(dst.Pixels(), before);
  BitBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, SRCINVERT);
  EXPECT_EQ(dst.Pixels(), before);

  // On a red canvas with a blue brush, DSTINVERT turns red into cyan, and PATINVERT XORs blue into
  // red, giving magenta.
  struct Case {
    DWORD rop;
    COLORREF expect;
  } cases[] = {{BLACKNESS, kBlack},
               {WHITENESS, kWhite},
               {PATCOPY, kBlue},
               {DSTINVERT, RGB(0, 255, 255)},
               {PATINVERT, RGB(255, 0, 255)}};
  for (const Case& k : cases) {
    Canvas c(4, 4, kRed);
    Selected brush(c.dc(), CreateSolidBrush(kBlue));
    ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 4, 4, k.rop));
    EXPECT_EQ(c.At(2, 2), k.expect) << std::hex << k.rop;
  }
}

TEST(GdiBitmaps, DibTransferRoundTrips) {
  Canvas c(5, 4);
  PaintGradient(c);
  std::vector<DWORD> px = c.Pixels();
  HBITMAP copy = CreateBitmap(5, 4, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 5;
  bi.bmiHeader.biHeight = -4;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // The pixels are handed over as a top-down DIB, so the check below holds only if Pixels lists
  // rows from the top. SetDIBits answers the 4 scan lines it copied.
  EXPECT_EQ(SetDIBits(dc, copy, 0, 4, px.data(), &bi, DIB_RGB_COLORS), 4);
  HGDIOBJ old = SelectObject(dc, copy);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, y), c.At(x, y));
  SelectObject(dc, old);
  DeleteObject(copy);
  DeleteDC(dc);
}

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The whole file is read as bytes; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// PNG stores its integers big-endian. Each byte goes through uint8_t first so that bytes above
// 0x7F do not sign-extend into the higher bits.
uint32_t BigEndian(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) | (uint32_t(uint8_t(s[at + 2])) << 8) |
         uint8_t(s[at + 3]);
}
}  // namespace

TEST(GdiPng, BitmapIsWrittenAsPngOfItsSize) {
  Canvas c(12, 9);
  PaintGradient(c);
  const std::string dir = q7test::MakeTempDir("gdi_png");
  const std::string path = dir + "/canvas.png";
  ASSERT_TRUE(Q7Plat_WriteBitmapPng(c.bitmap(), path.c_str()));
  const std::string png = ReadFile(path);
  // 33 bytes hold the 8-byte signature and the IHDR chunk (4 length, 4 type, 13 data, 4 CRC). The
  // chunk type sits at offset 12, the width at 16 and the height at 20.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 12u);
  EXPECT_EQ(BigEndian(png, 20), 9u);

  // Other pixels make another file.
  c.Fill(kWhite);
  const std::string plain = dir + "/plain.png";
  ASSERT_TRUE(Q7Plat_WriteBitmapPng(c.bitmap(), plain.c_str()));
  EXPECT_NE(ReadFile(plain), png);
  // A null bitmap and a folder that does not exist both make the writer answer FALSE.
  EXPECT_FALSE(Q7Plat_WriteBitmapPng(nullptr, path.c_str()));
  EXPECT_FALSE(Q7Plat_WriteBitmapPng(c.bitmap(), (dir + "/no/such/folder.png").c_str()));
}
