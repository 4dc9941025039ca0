// The standard scroll bars of a window (state only: they take no room and are not drawn) and
// scrolling the content of a window.
#include <algorithm>

#include "q7w_internal.h"
#include "window_impl.h"

using namespace q7w::win;

namespace {

// Keeps page and position in range as Windows does: the position stops at max - (page - 1).
void Normalize(ScrollBar& b) {
  // Span counts the positions from min to max inclusive, computed in 64 bits so that a range such
  // as INT_MIN..INT_MAX does not overflow; a reversed range gives span 0, which forces the page to
  // 0.
  long long span = static_cast<long long>(b.max) - b.min + 1;
  if (span < 0) span = 0;
  if (b.page > span) b.page = static_cast<UINT>(span);
  // Example: min 0, max 99 and page 10 give top 99 - 9 = 90, so pos is clamped to 0..90; with page
  // 0, top is max itself.
  int top = b.max - std::max(static_cast<int>(b.page) - 1, 0);
  b.pos = std::max(b.min, std::min(b.pos, top));
}

// A bar can scroll only when the range holds more than one page: with min 0 and max 99, a page of
// 99 still scrolls but a page of 100 does not.
bool Scrollable(const ScrollBar& b) {
  return b.min < b.max && static_cast<long long>(b.page) <= static_cast<long long>(b.max) - b.min;
}

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// Setting visibility also marks the bar as existing and keeps the window's WS_HSCROLL or
// WS_VSCROLL style bit in step with it.
void ShowBarLocked(Window* w, int bar, bool show) {
  w->bars[bar].visible = show;
  w->bars[bar].exists = true;
  if (show)
    w->style |= StyleBit(bar);
  else
    w->style &= ~StyleBit(bar);
}

// The window's bar for SB_HORZ/SB_VERT under the lock, or null with the error set.
ScrollBar* BarLocked(HWND hwnd, int bar, Window** window) {
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (bar != SB_HORZ && bar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (window) *window = w;
  return &w->bars[bar];
}

}  // namespace

extern "C" {

int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL) {
  // Both the full structure and one without its trailing nTrackPos field are accepted; a null
  // pointer or any other size fails before the lock is taken.
  if (!si || (si->cbSize != sizeof(SCROLLINFO) && si->cbSize != sizeof(SCROLLINFO) - sizeof(int))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = nullptr;
  ScrollBar* b = BarLocked(hwnd, bar, &w);
  if (!b) return 0;
  if (si->fMask & SIF_RANGE) {
    b->min = si->nMin;
    b->max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) b->page = si->nPage;
  if (si->fMask & SIF_POS) b->pos = si->nPos;
  // Range, page and position are stored first and then clamped together, so a new position is
  // judged against the new range and page.
  Normalize(*b);
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
    bool scrollable = Scrollable(*b);
    // With SIF_DISABLENOSCROLL a bar that was shown stays shown and is only marked disabled;
    // without it, a bar that cannot scroll is hidden.
    if (si->fMask & SIF_DISABLENOSCROLL) {
      ShowBarLocked(w, bar, b->visible || scrollable);
      b->disabled = scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
    } else {
      ShowBarLocked(w, bar, scrollable);
    }
  }
  b->exists = true;
  return b->pos;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si) {
  if (!si || (si->cbSize != sizeof(SCROLLINFO) && si->cbSize != sizeof(SCROLLINFO) - sizeof(int)) ||
      !(si->fMask & SIF_ALL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(S().mu);
  ScrollBar* b = BarLocked(hwnd, bar, nullptr);
  if (!b) return FALSE;
  // A bar is reported only after some call has set or shown it.
  if (!b->exists) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  if (si->fMask & SIF_RANGE) {
    si->nMin = b->min;
    si->nMax = b->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = b->page;
  if (si->fMask & SIF_POS) si->nPos = b->pos;
  // nTrackPos is written only when the caller's structure is large enough to hold it.
  if ((si->fMask & SIF_TRACKPOS) && si->cbSize == sizeof(SCROLLINFO)) si->nTrackPos = b->trackPos;
  return TRUE;
}

int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
  std::lock_guard<std::mutex> lock(S().mu);
  ScrollBar* b = BarLocked(hwnd, bar, nullptr);
  if (!b) return 0;
  // The position stored before the call is returned, while the new one is clamped to the range and
  // page.
  int old = b->pos;
  b->pos = pos;
  b->exists = true;
  Normalize(*b);
  return old;
}

int WINAPI GetScrollPos(HWND hwnd, int bar) {
  std::lock_guard<std::mutex> lock(S().mu);
  ScrollBar* b = BarLocked(hwnd, bar, nullptr);
  return b ? b->pos : 0;
}

BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL) {
  // The width of the range is checked in 64 bits before anything changes. After that the bar is
  // shown whenever min differs from max, whatever its page.
  if (static_cast<long long>(max) - min > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = nullptr;
  ScrollBar* b = BarLocked(hwnd, bar, &w);
  if (!b) return FALSE;
  b->min = min;
  b->max = max;
  Normalize(*b);
  ShowBarLocked(w, bar, min != max);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max) {
  if (!min || !max) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(S().mu);
  ScrollBar* b = BarLocked(hwnd, bar, nullptr);
  if (!b) return FALSE;
  *min = b->min;
  *max = b->max;
  return TRUE;
}

// Moves the pixels of the backing store, invalidates what was uncovered (as one rectangle) and
// moves the children when asked. The update region is given back as a rectangle only.
int WINAPI ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN,
                          LPRECT updateOut, UINT flags) {
  // Moved children are collected under the lock and are told of their new place only after it is
  // released, so a window procedure that calls back into these functions does not wait on the lock
  // held here.
  std::vector<std::pair<HWND, POINT>> moved;
  RECT uncovered{};
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return ERROR;
    }
    RECT client{0, 0, ClientWidth(w), ClientHeight(w)};
    RECT scroll = client, clip = client;
    if (scrollRect) IntersectRect(&scroll, scrollRect, &client);
    if (clipRect) IntersectRect(&clip, clipRect, &client);
    RECT area{};
    // area is the part of the scroll rectangle that may change; dest is where the content lands
    // once offset, limited to the clip rectangle.
    IntersectRect(&area, &scroll, &clip);
    RECT target = scroll;
    OffsetRect(&target, dx, dy);
    RECT dest{};
    IntersectRect(&dest, &target, &clip);
    if (w->surface && !IsRectEmpty(&dest) && (dx || dy)) {
      // Source and destination overlap within one surface, so a full copy is taken first and then
      // painted back at the offset, clipped to dest.
      cairo_surface_t* copy =
          cairo_surface_create_similar_image(w->surface, CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(w->surface),
                                             cairo_image_surface_get_height(w->surface));
      cairo_t* cc = cairo_create(copy);
      cairo_set_source_surface(cc, w->surface, 0, 0);
      cairo_set_operator(cc, CAIRO_OPERATOR_SOURCE);
      cairo_paint(cc);
      cairo_destroy(cc);
      cairo_t* cr = cairo_create(w->surface);
      cairo_rectangle(cr, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top);
      cairo_clip(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, copy, dx, dy);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_destroy(copy);
      cairo_surface_flush(w->surface);
    }
    // With both axes moved the uncovered L shape is kept as its bounding rectangle.
    if (dx || dy) SubtractRect(&uncovered, &area, &dest);
    if (w->hasUpdate) {
      // Pending damage moves with the content it belongs to.
      RECT shifted = w->update;
      OffsetRect(&shifted, dx, dy);
      IntersectRect(&shifted, &shifted, &client);
      // The update rectangle grows to cover both the old damage and its moved copy instead of
      // being replaced.
      UnionRect(&w->update, &w->update, &shifted);
    }
    if (flags & SW_INVALIDATE) InvalidateLocked(w, &uncovered, (flags & SW_ERASE) != 0);
    if (flags & SW_SCROLLCHILDREN) {
      for (HWND child : w->children) {
        Window* c = FindLocked(child);
        RECT overlap{};
        // With a scroll rectangle only the children that overlap it move; without one, every child
        // moves.
        if (!c || (scrollRect && !IntersectRect(&overlap, &c->rect, &scroll))) continue;
        OffsetRect(&c->rect, dx, dy);
        moved.push_back({child, POINT{c->rect.left, c->rect.top}});
      }
    }
  }
  for (auto& [child, pos] : moved) CallProc(child, WM_MOVE, 0, MAKELPARAM(pos.x, pos.y));
  if (updateOut) *updateOut = uncovered;
  return IsRectEmpty(&uncovered) ? NULLREGION : SIMPLEREGION;
}

BOOL WINAPI ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip) {
  // Children are scrolled only when the whole client area is scrolled.
  UINT flags = SW_INVALIDATE | SW_ERASE | (rect ? 0u : static_cast<UINT>(SW_SCROLLCHILDREN));
  return ScrollWindowEx(hwnd, dx, dy, rect, clip, nullptr, nullptr, flags) != ERROR;
}

}  // extern "C"
