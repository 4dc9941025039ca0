// The off-screen bitmap a window paints into before one copy to the screen. It is kept from one
// paint to the next and made again only when the window's size changes, so a paint costs the
// drawing and the copy, not a new bitmap of the whole client area each time.
#pragma once

#include "win32.h"

class CQ7PaintBuffer {
 public:
  CQ7PaintBuffer() = default;
  ~CQ7PaintBuffer() { Release(); }
  CQ7PaintBuffer(const CQ7PaintBuffer&) = delete;
  CQ7PaintBuffer& operator=(const CQ7PaintBuffer&) = delete;

  // A memory DC holding a bitmap of at least w x h pixels compatible with `like`; null on failure.
  // Its state (objects, origin, clip) is saved here and restored by Done.
  HDC Begin(HDC like, int w, int h) {
    if (!dc_ || w != w_ || h != h_) {
      Release();
      dc_ = CreateCompatibleDC(like);
      bitmap_ = dc_ ? CreateCompatibleBitmap(like ? like : dc_, w, h) : nullptr;
      if (!bitmap_) {
        Release();
        return nullptr;
      }
      old_ = SelectObject(dc_, bitmap_);
      w_ = w;
      h_ = h;
    }
    saved_ = SaveDC(dc_);
    return dc_;
  }
  // Leaves the DC as Begin found it for the next paint.
  void Done() {
    if (dc_ && saved_) RestoreDC(dc_, saved_);
    saved_ = 0;
  }

 private:
  void Release() {
    if (dc_ && old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    old_ = nullptr;
    w_ = h_ = 0;
    saved_ = 0;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int w_ = 0, h_ = 0;
  int saved_ = 0;
};
