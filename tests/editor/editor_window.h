// A plain top-level window of a given client size for the drawing tests: the drawing context and
// the editor read their client rectangle and scroll bars from it.
#pragma once

#include "win32.h"

#include <gtest/gtest.h>

namespace q7edtest {

inline HWND MakePlainWindow(int width, int height) {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Q7EditorTestWnd";
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, "Q7EditorTestWnd", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Owns a window made for one test.
class PlainWindow {
 public:
  PlainWindow(int width, int height) : hwnd_(MakePlainWindow(width, height)) {}
  ~PlainWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  HWND get() const { return hwnd_; }
  // Resizes the window so that its client area is width x height again. Under Windows scroll bars
  // appear in the window once a scroll range exceeds its page and take client space; our Linux layer
  // has no non-client area, so there this changes nothing.
  void FitClient(int width, int height) const {
    RECT window, client;
    if (!hwnd_ || !GetWindowRect(hwnd_, &window) || !GetClientRect(hwnd_, &client)) return;
    const int dx = (window.right - window.left) - client.right;
    const int dy = (window.bottom - window.top) - client.bottom;
    if (dx != 0 || dy != 0)
      SetWindowPos(hwnd_, nullptr, 0, 0, width + dx, height + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

 private:
  HWND hwnd_;
};

}  // namespace q7edtest
