// A colour memory bitmap selected into a memory device context, for tests that draw and probe pixels.
#pragma once

#include <algorithm>
#include <vector>

#include "win32.h"

namespace q7test {

class Canvas {
 public:
  static constexpr COLORREF kWhite = RGB(255, 255, 255);
  // Leaves the bitmap as it was made (black) for a test that fills it itself, or that must see what
  // a paint covers.
  static constexpr COLORREF kAsMade = CLR_INVALID;

  // A bitmap compatible with the screen (a memory DC's own would be monochrome), filled with `fill`.
  Canvas(int w, int h, COLORREF fill = kWhite) : w_(w), h_(h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    if (fill != kAsMade) Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // The bitmap taken out of the DC for the calls that read a bitmap; the canvas still deletes it.
  HBITMAP Detached() {
    SelectObject(dc_, old_);
    return bitmap_;
  }

  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w_, h_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }

  // A pixel as the DC answers it: CLR_INVALID outside its clip or the bitmap.
  COLORREF Seen(int x, int y) const { return GetPixel(dc_, x, y); }
  // A pixel of the bitmap, whatever the DC's clip.
  COLORREF At(int x, int y) const {
    const DWORD p = Pixels()[static_cast<size_t>(y) * w_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Every pixel of the bitmap, top-down, as 0x00RRGGBB.
  std::vector<DWORD> Pixels() const {
    std::vector<DWORD> px(static_cast<size_t>(w_) * h_);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w_;
    bi.bmiHeader.biHeight = -h_;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SelectObject(dc_, old_);  // GetDIBits wants the bitmap out of any DC
    GetDIBits(dc_, bitmap_, 0, h_, px.data(), &bi, DIB_RGB_COLORS);
    SelectObject(dc_, bitmap_);
    for (DWORD& p : px) p &= 0xFFFFFF;
    return px;
  }

  // Ink: a pixel the DC answers other than the background.
  bool Ink(int x, int y, COLORREF background = kWhite) const { return Seen(x, y) != background; }
  // Inked pixels inside a rectangle (cut to the bitmap), and outside it.
  int InkIn(const RECT& r, COLORREF background = kWhite) const {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, h_); ++y)
      for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, w_); ++x) n += Ink(x, y, background);
    return n;
  }
  int InkOutside(const RECT& r, COLORREF background = kWhite) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (!(x >= r.left && x < r.right && y >= r.top && y < r.bottom)) n += Ink(x, y, background);
    return n;
  }
  // Bounding box of the bitmap's pixels that differ from the background; empty when none do.
  RECT InkBox(COLORREF background = kWhite) const {
    RECT box{w_, h_, 0, 0};
    const std::vector<DWORD> px = Pixels();
    const DWORD bg = (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (px[static_cast<size_t>(y) * w_ + x] != bg) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    if (box.right == 0) box = RECT{0, 0, 0, 0};
    return box;
  }

 private:
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace q7test
