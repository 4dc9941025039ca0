// Small owners for GDI handles and a no-throw boundary, for both targets. Each owner gives back what
// it holds when its scope ends, whatever path leaves the scope; none of them throws.
#pragma once

#include "win32.h"

#include <exception>
#include <utility>

namespace q7 {

// A GDI object made for one scope (pen, brush, font, bitmap, region): deleted at its end.
template <class Handle>
class GdiObject {
 public:
  explicit GdiObject(Handle handle = nullptr) noexcept : handle_(handle) {}
  ~GdiObject() {
    if (handle_) DeleteObject(handle_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }
  // Gives the handle up: the caller deletes it.
  Handle release() noexcept { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_;
};

// An object selected into a device context for one scope: the previous one is selected again at its
// end. Selecting a null object does nothing.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (dc_ && old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A memory device context compatible with `like` (the screen when null), deleted at the scope's end.
class MemoryDC {
 public:
  explicit MemoryDC(HDC like) noexcept : dc_(CreateCompatibleDC(like)) {}
  ~MemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }

 private:
  HDC dc_;
};

// A bitmap of w x h pixels compatible with `like` (the memory context itself when null), selected
// into a memory device context for the life of the object: the context to draw off-screen into.
// At the end the bitmap is deselected, then it and the context are deleted.
class MemoryBitmapDC {
 public:
  MemoryBitmapDC(HDC like, int w, int h) noexcept
      : dc_(like),
        bitmap_(dc_ && w > 0 && h > 0 ? CreateCompatibleBitmap(like ? like : dc_.get(), w, h) : nullptr),
        selected_(bitmap_ ? dc_.get() : nullptr, bitmap_.get()) {}
  MemoryBitmapDC(const MemoryBitmapDC&) = delete;
  MemoryBitmapDC& operator=(const MemoryBitmapDC&) = delete;
  HDC get() const noexcept { return dc_.get(); }
  HBITMAP bitmap() const noexcept { return bitmap_.get(); }
  explicit operator bool() const noexcept { return dc_ && bitmap_; }

 private:
  MemoryDC dc_;
  GdiObject<HBITMAP> bitmap_;
  SelectedObject selected_;
};

// The state of a device context (objects, colours, modes, origin, clip) saved for one scope and
// restored at its end.
class SavedDC {
 public:
  explicit SavedDC(HDC dc) noexcept : dc_(dc), saved_(dc ? SaveDC(dc) : 0) {}
  ~SavedDC() {
    if (saved_) RestoreDC(dc_, saved_);
  }
  SavedDC(const SavedDC&) = delete;
  SavedDC& operator=(const SavedDC&) = delete;

 private:
  HDC dc_;
  int saved_;
};

// Runs a function when the scope ends, unless dismissed.
template <class Fn>
class Guard {
 public:
  explicit Guard(Fn fn) noexcept : fn_(std::move(fn)) {}
  ~Guard() {
    if (armed_) fn_();
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  void Dismiss() noexcept { armed_ = false; }

 private:
  Fn fn_;
  bool armed_ = true;
};

// Runs `fn` and answers its result, or `fallback` when it throws: for the exported C functions and
// the window procedures, which no exception may leave.
template <class Result, class Fn>
Result NoThrow(Result fallback, Fn&& fn) noexcept {
  try {
    return std::forward<Fn>(fn)();
  } catch (...) {
    return fallback;
  }
}

}  // namespace q7
