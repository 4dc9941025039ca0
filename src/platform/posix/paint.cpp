// Update regions, WM_PAINT and the backing store of each window.
//
// The update region of a window is kept as its bounding rectangle. Invalidating a window without
// WS_CLIPCHILDREN invalidates the covered parts of its visible children too, as on Windows.
#include <algorithm>

#include "q7w_internal.h"
#include "window_impl.h"

using namespace q7w::win;

namespace {

// Tracks one bounding update rectangle per window and turns it into painting. InvalidateLocked
// grows the rectangle and spreads it into visible children. The retrieval loop asks
// FindPaintWindowLocked for a window to send WM_PAINT to, and BeginPaint hands out the rectangle,
// clears it and may erase the background. Each window's backing surface starts white and keeps its
// old pixels across resizes. Functions ending in Locked expect the shared lock held. The public
// calls take the lock themselves and release it before sending messages, since the procedures
// reached that way call functions that lock it.
RECT ClientOf(const Window* w) { return RECT{0, 0, ClientWidth(w), ClientHeight(w)}; }

bool Intersect(RECT* out, const RECT& a, const RECT& b) {
  *out =
      RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // An empty or disjoint overlap returns false, though out is still written.
  return out->left < out->right && out->top < out->bottom;
}

HWND FindPaintInTreeLocked(Window* w, DWORD tid) {
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  // The search is depth first, parent before children. A hidden window hides its whole subtree,
  // and only windows owned by thread tid count.
  if (w->hasUpdate && w->queue->tid == tid) return w->hwnd;
  for (HWND child : w->children)
    if (HWND found = FindPaintInTreeLocked(FindLocked(child), tid)) return found;
  return nullptr;
}

void ValidateLocked(Window* w, const RECT* rect) {
  if (!w->hasUpdate) return;
  RECT rest = w->update;
  // Only a rectangle covering a full side of the update shrinks it: update 0,0,100,100 less
  // 0,0,100,50 leaves 0,50,100,100.
  if (rect) SubtractRect(&rest, &w->update, rect);
  // The erase flag is dropped only when nothing is left to paint.
  if (!rect || IsRectEmpty(&rest)) {
    w->hasUpdate = false;
    w->erase = false;
    w->update = RECT{};
  } else {
    w->update = rest;
  }
}

void UpdateTree(HWND hwnd) {
  bool paint = false;
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w || !VisibleLocked(w)) return;
    paint = w->hasUpdate;
    // Children are copied so that WM_PAINT can be sent without the lock, which BeginPaint takes.
    children = w->children;
  }
  if (paint) CallProc(hwnd, WM_PAINT, 0, 0);
  for (HWND child : children) UpdateTree(child);
}

}  // namespace

namespace q7w::win {

HWND FindPaintWindowLocked(const ThreadQueue& q, HWND filter) {
  // A filter limits the search to that window's subtree, and only while VisibleLocked holds for
  // it. With no filter, every top-level window is searched in list order.
  if (filter) return FindPaintInTreeLocked(VisibleLocked(FindLocked(filter)) ? FindLocked(filter) : nullptr, q.tid);
  for (HWND top : S().topLevels)
    if (HWND found = FindPaintInTreeLocked(FindLocked(top), q.tid)) return found;
  return nullptr;
}

void InvalidateLocked(Window* w, const RECT* rect, bool erase) {
  RECT area = ClientOf(w);
  // The area is clipped to the client rectangle, and nothing happens if the two do not overlap.
  if (rect && !Intersect(&area, *rect, ClientOf(w))) return;
  if (IsRectEmpty(&area)) return;
  if (w->hasUpdate)
    UnionRect(&w->update, &w->update, &area);
  else
    w->update = area;
  w->hasUpdate = true;
  w->erase = w->erase || erase;
  // Wakes a thread waiting on its queue so that it can produce WM_PAINT.
  w->queue->cv.notify_all();
  if (w->style & WS_CLIPCHILDREN) return;
  for (HWND child : w->children) {
    Window* c = FindLocked(child);
    RECT part{};
    if (!c || !(c->style & WS_VISIBLE) || !Intersect(&part, area, c->rect)) continue;
    // part is in parent client coordinates; shifting by the child's origin makes it the child's
    // own. Area 0,0,200,100 over a child at 50,20,150,80 gives 0,0,100,60.
    OffsetRect(&part, -c->rect.left, -c->rect.top);
    InvalidateLocked(c, &part, erase);
  }
}

void ResizeSurfaceLocked(Window* w) {
  if (!w->surface) return;
  // Width is the full window width and height the client height, each at least 1.
  int width = std::max(1, static_cast<int>(w->rect.right - w->rect.left));
  int height = std::max(1, ClientHeight(w));
  if (cairo_image_surface_get_width(w->surface) == width && cairo_image_surface_get_height(w->surface) == height)
    return;
  cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(fresh);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Old pixels are kept at the top-left, and any new area stays white.
  cairo_set_source_surface(cr, w->surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Device contexts that still hold the old surface keep their own reference to it.
  cairo_surface_destroy(w->surface);
  w->surface = fresh;
}

}  // namespace q7w::win

namespace q7w {

cairo_surface_t* WindowSurface(HWND hwnd) {
  std::lock_guard<std::mutex> lock(win::S().mu);
  win::Window* w = win::FindLocked(hwnd);
  if (!w) return nullptr;
  if (!w->surface) {
    int width = std::max(1, static_cast<int>(w->rect.right - w->rect.left));
    int height = std::max(1, ClientHeight(w));
    w->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(w->surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return w->surface;
}

}  // namespace q7w

extern "C" {

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::lock_guard<std::mutex> lock(S().mu);
  // A null window invalidates the whole client area of every top-level window.
  if (!hwnd) {
    for (HWND top : S().topLevels)
      if (Window* w = FindLocked(top)) InvalidateLocked(w, nullptr, erase);
    return TRUE;
  }
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  InvalidateLocked(w, rect, erase != FALSE);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ValidateLocked(w, rect);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  RECT update{};
  bool pending = false, mustErase = false;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    pending = w->hasUpdate;
    if (pending) update = w->update;
    mustErase = pending && erase && w->erase;
    // Clearing the flag here keeps BeginPaint from erasing a second time.
    if (mustErase) w->erase = false;
  }
  if (rect) *rect = update;
  if (mustErase) {
    if (HDC dc = q7w::CreateWindowDC(hwnd, &update)) {
      CallProc(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      q7w::ReleaseWindowDC(dc);
    }
  }
  return pending;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  UpdateTree(hwnd);
  return TRUE;
}

// Regions are taken as the whole client area: the update region is a rectangle here anyway.
BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    const RECT* area = region ? nullptr : rect;
    if (flags & RDW_INVALIDATE) {
      DWORD style = w->style;
      // The style changes only for this call, so that the child walk in InvalidateLocked follows
      // the flags. NOCHILDREN wins when both are given, and the style is restored afterwards.
      if (flags & RDW_ALLCHILDREN) w->style &= ~WS_CLIPCHILDREN;
      if (flags & RDW_NOCHILDREN) w->style |= WS_CLIPCHILDREN;
      InvalidateLocked(w, area, (flags & RDW_ERASE) != 0);
      w->style = style;
    }
    if (flags & RDW_VALIDATE) ValidateLocked(w, area);
  }
  // Either flag paints the whole tree now, after the lock is released.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *ps = PAINTSTRUCT{};
  bool erase = false;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (w->hasUpdate) ps->rcPaint = w->update;
    erase = w->hasUpdate && w->erase;
    // Validating before painting means an invalidation made during painting brings another
    // WM_PAINT.
    ValidateLocked(w, nullptr);
  }
  ps->hdc = q7w::CreateWindowDC(hwnd, &ps->rcPaint);
  // fErase tells the procedure that the background still needs erasing.
  ps->fErase = erase && (!ps->hdc || !CallProc(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0));
  return ps->hdc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) q7w::ReleaseWindowDC(ps->hdc);
  return TRUE;
}

}  // extern "C"
