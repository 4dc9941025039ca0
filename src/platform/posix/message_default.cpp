// The default window procedure: what a window does with the messages its own procedure passes on.
#include <algorithm>
#include <cstring>

#include "window_impl.h"

using namespace q7w::win;

namespace {

// Supplies the default handling for messages a window procedure passes on. Window text is stored
// on the window record under the shared lock, and a null text is stored as empty. Renaming a
// top-level window republishes the top-level list once the lock is released. Erasing uses the
// class brush, and painting goes through BeginPaint and EndPaint. Mouse activation, cursor,
// context-menu and wheel messages ask the parent first. A position change becomes WM_MOVE and
// WM_SIZE calls to the window's own procedure.
void SetText(HWND hwnd, LPCSTR text) {
  bool topLevel = false;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    w->text = text ? text : "";
    topLevel = !(w->style & WS_CHILD);
  }
  if (topLevel) PublishTopLevelWindows();
}

// The parent of a child window, else null.
HWND ParentOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  return (w && (w->style & WS_CHILD)) ? w->parent : nullptr;
}

}  // namespace

extern "C" {

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      // An integer resource in place of the name leaves the text untouched, and returning TRUE
      // lets creation go on.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT:
      SetText(hwnd, reinterpret_cast<LPCSTR>(lp));
      return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPSTR>(lp);
      // wp is the buffer size including the terminator, so a size of 0 gets nothing. With text
      // "Hello" and wp 4, n is 3, "Hel" is copied and 3 is returned.
      if (!out || wp == 0) return 0;
      std::lock_guard<std::mutex> lock(S().mu);
      Window* w = FindLocked(hwnd);
      if (!w) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(wp) - 1);
      std::memcpy(out, w->text.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lock(S().mu);
      Window* w = FindLocked(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = nullptr;
      {
        std::lock_guard<std::mutex> lock(S().mu);
        Window* w = FindLocked(hwnd);
        if (w) brush = w->cls->wc.hbrBackground;
      }
      RECT rc{};
      // Returning 0 when there is no class brush or no DC tells BeginPaint that the background
      // still needs erasing.
      if (!brush || !wp || !GetClientRect(hwnd, &rc)) return 0;
      FillRect(reinterpret_cast<HDC>(wp), &rc, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // BeginPaint validates the window, so an unpainted WM_PAINT is not generated again.
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE: {
      // A parent that answers with a nonzero code decides; otherwise the window is activated.
      if (HWND parent = ParentOf(hwnd))
        if (LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wp, lp)) return r;
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      if (HWND parent = ParentOf(hwnd))
        if (SendMessageA(parent, WM_SETCURSOR, wp, lp)) return TRUE;
      // Only the client area gets the class cursor; other hit-test codes return FALSE without
      // setting one.
      if (LOWORD(lp) != HTCLIENT) return FALSE;
      HCURSOR cursor = nullptr;
      {
        std::lock_guard<std::mutex> lock(S().mu);
        if (Window* w = FindLocked(hwnd)) cursor = w->cls->wc.hCursor;
      }
      if (!cursor) return FALSE;
      SetCursor(cursor);
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) SetFocus(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
      if (!pos) return 0;
      // Both messages go straight to the window's own procedure, not through the queue.
      if (!(pos->flags & SWP_NOMOVE)) CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
      if (!(pos->flags & SWP_NOSIZE)) {
        RECT client{};  // the window less its menu bar
        // The client rectangle starts at 0,0, so its right and bottom are the client width and
        // height.
        GetClientRect(hwnd, &client);
        CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
      }
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // Unhandled, these travel up to the parent.
      if (HWND parent = ParentOf(hwnd)) return SendMessageA(parent, msg, wp, lp);
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_NCLBUTTONDOWN:
      // A click on the menu bar opens it and runs the menu until it closes.
      if (wp == HTMENU)
        q7w::win::TrackMenuBar(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      return 0;
    default:
      return 0;
  }
}

}  // extern "C"
