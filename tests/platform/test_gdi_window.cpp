// Conformance of window device contexts: painting through BeginPaint, GetDC on a window, copying a
// memory bitmap to a window, and the PNG image of a window with a child.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "q7test.h"
#include "test_gdi_canvas.h"

using namespace gditest;

namespace {

constexpr char kClass[] = "Q7GdiTestWindow";

// Paints the client area in the colour kept in the window's user data.
LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

class GdiWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintProc;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    top_ =
        CreateWindowExA(0, kClass, "top", WS_POPUP | WS_VISIBLE, 100, 100, 60, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top_, nullptr);
    SetWindowLongPtrA(top_, GWLP_USERDATA, kRed);
    InvalidateRect(top_, nullptr, TRUE);
  }
  void TearDown() override {
    if (top_) DestroyWindow(top_);
    UnregisterClassA(kClass, nullptr);
  }
  HWND top_ = nullptr;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(GdiWindow, PaintedPixelsShowThroughGetDc) {
  UpdateWindow(top_);
  HDC dc = GetDC(top_);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 59, 39), kRed);
  EXPECT_EQ(GetPixel(dc, 60, 39), CLR_INVALID);

  // A memory bitmap copied onto the window, as flicker-free painting does.
  Canvas off(20, 10, kBlue);
  ASSERT_TRUE(BitBlt(dc, 30, 20, 20, 10, off.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 30, 20), kBlue);
  EXPECT_EQ(GetPixel(dc, 49, 29), kBlue);
  EXPECT_EQ(GetPixel(dc, 29, 20), kRed);
  EXPECT_EQ(ReleaseDC(top_, dc), 1);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5151))), nullptr);
}

TEST_F(GdiWindow, DcOfADestroyedWindowStopsDrawing) {
  HDC dc = GetDC(top_);
  ASSERT_NE(dc, nullptr);
  DestroyWindow(top_);
  top_ = nullptr;
  RECT r{0, 0, 10, 10};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));  // must not crash
  EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
  ReleaseDC(nullptr, dc);
}

TEST_F(GdiWindow, PngOfAWindowHasItsClientSize) {
  HWND child =
      CreateWindowExA(0, kClass, "child", WS_CHILD | WS_VISIBLE, 10, 10, 20, 10, top_, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  SetWindowLongPtrA(child, GWLP_USERDATA, kBlue);
  InvalidateRect(child, nullptr, TRUE);
  const std::string path = q7test::MakeTempDir("gdi_window_png") + "window.png";
  ASSERT_TRUE(Q7Plat_WriteWindowPng(top_, path.c_str()));
  const std::string png = ReadFile(path);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint8_t(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 60u);
  EXPECT_EQ(be32(20), 40u);
  // Writing painted what was pending in the child too.
  HDC dc = GetDC(child);
  EXPECT_EQ(GetPixel(dc, 5, 5), kBlue);
  ReleaseDC(child, dc);
  EXPECT_FALSE(Q7Plat_WriteWindowPng(nullptr, path.c_str()));
}
