// Window placement, visibility, enabling, hit-testing and coordinate mapping.
#include <algorithm>

#include "window_impl.h"

using namespace q7w::win;

namespace {

// The test is half-open: the left and top edges are inside, the right and bottom edges are not.
// For example, RECT{0,0,10,10} contains (9,9) but not (10,0).
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Screen origin of a window's client area; the desktop's is (0,0).
bool Origin(HWND hwnd, POINT* out) {
  // A null handle and the desktop both give origin (0,0), so mapping through either leaves
  // coordinates as screen coordinates.
  if (!hwnd || hwnd == DesktopWindow()) {
    *out = POINT{0, 0};
    return true;
  }
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *out = ScreenOriginLocked(w);
  return true;
}

}  // namespace

namespace q7w {

// Unlike Origin, this answers false for a null, desktop or unknown handle and sets no last error.
bool WindowClientOrigin(HWND hwnd, POINT* origin) {
  if (!origin) return false;
  std::lock_guard<std::mutex> lock(win::S().mu);
  win::Window* w = win::FindLocked(hwnd);
  if (!w) return false;
  *origin = win::ScreenOriginLocked(w);
  return true;
}

// A null width or height pointer is skipped, so a caller may ask for one dimension only. The
// height excludes the menu bar and is never negative.
bool WindowClientSize(HWND hwnd, int* width, int* height) {
  std::lock_guard<std::mutex> lock(win::S().mu);
  win::Window* w = win::FindLocked(hwnd);
  if (!w) return false;
  if (width) *width = win::ClientWidth(w);
  if (height) *height = win::ClientHeight(w);
  return true;
}

}  // namespace q7w

namespace q7w::win {

// The window's rectangle in screen coordinates (menu bar included), or its client rectangle (origin
// 0,0, below the menu bar). The desktop window covers the virtual screen.
BOOL WindowRect(HWND hwnd, LPRECT rect, bool screen) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hwnd == DesktopWindow()) {
    *rect = RECT{0, 0, kScreenWidth, kScreenHeight};
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!screen) {
    *rect = RECT{0, 0, ClientWidth(w), ClientHeight(w)};
    return TRUE;
  }
  // ScreenOriginLocked gives the client origin below the menu bar, so taking menuBar back off
  // yields the window rectangle's top. For example, a top-level rect at y=50 with a 20-pixel bar
  // gives an origin y of 70, less 20 is 50.
  POINT o = ScreenOriginLocked(w);
  o.y -= w->menuBar;
  *rect = RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
  return TRUE;
}

}  // namespace q7w::win

extern "C" {

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) { return q7w::win::WindowRect(hwnd, rect, false); }

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) { return q7w::win::WindowRect(hwnd, rect, true); }

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT pt) {
  POINT o{};
  // When the handle is unknown, Origin sets ERROR_INVALID_WINDOW_HANDLE and the point is left
  // untouched.
  if (!pt || !Origin(hwnd, &o)) return FALSE;
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT pt) {
  POINT o{};
  if (!pt || !Origin(hwnd, &o)) return FALSE;
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

// Answers the horizontal offset in the low word and the vertical one in the high word.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{}, b{};
  if (!Origin(from, &a) || !Origin(to, &b)) return 0;
  // For example, from's client origin (100,70) and to's (40,30) give dx=60 and dy=40, and every
  // point is shifted by that.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // A success with offsets (0,0) also returns 0, so the last error is reset to tell it apart from
  // the failure path, where Origin set an error.
  SetLastError(0);
  // Negative offsets wrap within their 16-bit word, so dx = -1 puts 0xFFFF in the low word.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{};
  {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    RECT old = w->rect;
    RECT r = old;
    // Moving keeps the size; a new size below is then measured from the new left and top, with
    // negative sizes clamped to zero.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
      r.right = r.left + std::max(cx, 0);
      r.bottom = r.top + std::max(cy, 0);
    }
    // Flags are normalised here. An unchanged position or size adds SWP_NOMOVE or SWP_NOSIZE,
    // which skips the surface resize, the repaint and the menu-bar paint. The WINDOWPOS that is
    // sent carries these adjusted flags.
    if (r.left == old.left && r.top == old.top) flags |= SWP_NOMOVE;
    if (r.right - r.left == old.right - old.left && r.bottom - r.top == old.bottom - old.top) flags |= SWP_NOSIZE;
    if (!(flags & SWP_NOZORDER)) {
      Window* parent = (w->style & WS_CHILD) ? FindLocked(w->parent) : nullptr;
      std::vector<HWND>& siblings = parent ? parent->children : s.topLevels;
      auto it = std::find(siblings.begin(), siblings.end(), after);
      // HWND_TOPMOST and HWND_NOTOPMOST are handled like HWND_TOP. An 'after' that is not a
      // sibling, or that is hwnd itself, leaves the order unchanged.
      if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || after == HWND_BOTTOM ||
          (it != siblings.end() && after != hwnd)) {
        // hwnd is removed first, so the later search for 'after' runs on the shortened list. Since
        // 'after' cannot be hwnd here, that search always finds it.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        if (after == HWND_BOTTOM)
          siblings.push_back(hwnd);
        else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
          siblings.insert(siblings.begin(), hwnd);
        else
          siblings.insert(std::find(siblings.begin(), siblings.end(), after) + 1, hwnd);
      }
    }
    w->rect = r;
    // The surface is rebuilt only when the size really changed.
    if (!(flags & SWP_NOSIZE)) ResizeSurfaceLocked(w);
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    // Showing or hiding through SWP_SHOWWINDOW or SWP_HIDEWINDOW also counts as a change that
    // needs a repaint.
    bool changed = !(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE) || visible != ((w->style & WS_VISIBLE) != 0);
    if (changed && !(flags & SWP_NOREDRAW)) {
      if (Window* parent = (w->style & WS_CHILD) ? FindLocked(w->parent) : nullptr) {
        // For a child, both the vacated rectangle and the new one are invalidated in the parent's
        // client coordinates. Top-level windows invalidate nothing behind them.
        InvalidateLocked(parent, &old, true);
        InvalidateLocked(parent, &r, true);
      }
      if (w->style & WS_VISIBLE) InvalidateLocked(w, nullptr, true);
    }
    pos = WINDOWPOS{hwnd, after, r.left, r.top, r.right - r.left, r.bottom - r.top, flags};
  }
  // This runs after the lock is released, because calls into other parts run without the mutex.
  if (!(flags & SWP_NOSIZE)) PaintMenuBar(hwnd);  // its width follows the window's
  // The procedure is called without the lock, since it may call back into these functions.
  CallProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // MoveWindow never changes z-order or activation. A repaint value of FALSE becomes SWP_NOREDRAW.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
  bool was = false, topLevel = false;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    was = (w->style & WS_VISIBLE) != 0;
    topLevel = !(w->style & WS_CHILD);
  }
  // Every command other than SW_HIDE counts as showing; minimising and maximising are not told
  // apart here.
  bool show = cmd != SW_HIDE;
  if (show != was) {
    // WM_SHOWWINDOW is sent before the style bit changes. The window is looked up again afterwards
    // because the handler may have destroyed it.
    CallProc(hwnd, WM_SHOWWINDOW, show, 0);
    std::lock_guard<std::mutex> lock(S().mu);
    if (Window* w = FindLocked(hwnd)) {
      if (show) {
        w->style |= WS_VISIBLE;
        InvalidateLocked(w, nullptr, true);
      } else {
        w->style &= ~WS_VISIBLE;
        // Hiding a child invalidates the area it covered in its parent; hiding a top-level window
        // invalidates nothing.
        if (Window* parent = (w->style & WS_CHILD) ? FindLocked(w->parent) : nullptr)
          InvalidateLocked(parent, &w->rect, true);
      }
    }
  }
  // A top-level window is activated even when it was already visible, unless the command asks for
  // no activation.
  if (show && topLevel && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && cmd != SW_SHOWMINNOACTIVE)
    SetActiveWindow(hwnd);
  if (!show && GetActiveWindow() == hwnd) SetActiveWindow(nullptr);
  // The return value is the previous visibility, not success.
  return was;
}

HWND WINAPI WindowFromPoint(POINT pt) {
  std::lock_guard<std::mutex> lock(S().mu);
  return WindowFromPointLocked(pt);
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT pt) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* p = FindLocked(parent);
  if (!p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // pt is in the parent's client coordinates. A point outside the client area gives null, and a
  // point that misses every child gives the parent itself. Children are tried topmost first.
  if (!Contains(RECT{0, 0, ClientWidth(p), ClientHeight(p)}, pt)) return nullptr;
  // Hidden and disabled children count too.
  for (HWND child : p->children) {
    Window* c = FindLocked(child);
    if (c && Contains(c->rect, pt)) return child;
  }
  return parent;
}

// --- Rectangles ---------------------------------------------------------------------------------

BOOL WINAPI SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL WINAPI InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->top -= dy;
  r->right += dx;
  r->bottom += dy;
  return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}

// A null pointer and an inverted rectangle both count as empty.
BOOL WINAPI IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // On no overlap, dst is zeroed and FALSE returned, so callers never see an inverted rectangle.
  if (IsRectEmpty(&r)) {
    *dst = RECT{};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Empty inputs are ignored rather than stretched over, so the union of {5,5,5,5} and {0,0,2,2}
  // is {0,0,2,2}.
  if (IsRectEmpty(a)) {
    *dst = IsRectEmpty(b) ? RECT{} : *b;
  } else if (IsRectEmpty(b)) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(dst);
}

// The part of a outside b, when that part is a rectangle; a itself otherwise.
BOOL WINAPI SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT cut{};
  // For example, a={0,0,10,10} and b={0,0,10,4} give a cut spanning the full width at the top, so
  // the result is {0,4,10,10}. A hole in the middle or a corner cut leaves a unchanged, and b
  // covering all of a gives an empty result and FALSE.
  if (IntersectRect(&cut, a, b)) {
    if (cut.left == r.left && cut.right == r.right) {
      if (cut.top == r.top)
        r.top = cut.bottom;
      else if (cut.bottom == r.bottom)
        r.bottom = cut.top;
    } else if (cut.top == r.top && cut.bottom == r.bottom) {
      if (cut.left == r.left)
        r.left = cut.right;
      else if (cut.right == r.right)
        r.right = cut.left;
    }
  }
  *dst = r;
  return !IsRectEmpty(dst);
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled = false;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  // When the state does not change, WM_ENABLE is not sent.
  if (wasDisabled == !enable) return wasDisabled;
  if (!enable) {
    // A disabled window can hold neither the focus nor the capture.
    HWND focus = GetFocus();
    // Focus or capture held by the window or any descendant is dropped before WM_ENABLE is sent.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
    HWND capture = GetCapture();
    if (capture == hwnd || IsChild(hwnd, capture)) ReleaseCapture();
  }
  CallProc(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  // A nonzero result means the window was disabled before the call.
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  // An unknown handle counts as not enabled.
  return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI PtInRect(const RECT* r, POINT pt) { return r && Contains(*r, pt); }

}  // extern "C"
