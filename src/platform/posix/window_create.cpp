// Creating and destroying windows.
//
// Geometry is kept simple: a window has no non-client area, so its client rectangle is its window
// rectangle (borders, captions and scroll bars take no room). Top-level windows sit on a virtual
// screen of kScreenWidth x kScreenHeight pixels.
#include <algorithm>

#include "q7w_internal.h"
#include "window_impl.h"

using namespace q7w::win;

namespace {

void Remove(std::vector<HWND>& list, HWND hwnd) { list.erase(std::remove(list.begin(), list.end(), hwnd), list.end()); }

// WM_DESTROY goes to a window before its children, while all of them still exist.
void SendDestroy(HWND hwnd) {
  CallProc(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    if (Window* w = FindLocked(hwnd)) children = w->children;
  }
  for (HWND child : children) SendDestroy(child);
}

// WM_NCDESTROY goes to the children first; each window disappears right after its own.
void SendNcDestroyAndFree(HWND hwnd) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    if (Window* w = FindLocked(hwnd)) children = w->children;
  }
  for (HWND child : children) SendNcDestroyAndFree(child);
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  q7w::ForgetWindowDCs(hwnd);
  std::shared_ptr<Window> dead;
  {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end()) return;
    dead = it->second;
    s.windows.erase(it);
    if (Window* parent = FindLocked(dead->parent)) Remove(parent->children, hwnd);
    Remove(s.topLevels, hwnd);
    dead->cls->windows--;
    if (s.active == hwnd) s.active = nullptr;
    if (s.lastClickWnd == hwnd) s.lastClickWnd = nullptr;
    KillWindowTimersLocked(hwnd);
    // Messages still queued for the window are dropped, as they are on Windows.
    auto drop = [hwnd](std::deque<MSG>& q) {
      q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), q.end());
    };
    drop(dead->queue->posted);
    auto& input = dead->queue->input;
    input.erase(std::remove_if(input.begin(), input.end(), [hwnd](const InputMsg& m) { return m.msg.hwnd == hwnd; }),
                input.end());
    if (dead->surface) cairo_surface_destroy(dead->surface);
    dead->surface = nullptr;
    if (dead->barSurface) cairo_surface_destroy(dead->barSurface);
    dead->barSurface = nullptr;
  }
  // The menu of a window goes with it.
  if (dead && dead->menu) DestroyMenu(dead->menu);
}

}  // namespace

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto queue = CurrentQueue();
  HWND hwnd = nullptr;
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    auto cls = FindClassLocked(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    Window* parentWindow = FindLocked(parent);
    if (parent && parent != HWND_MESSAGE && !parentWindow && parent != DesktopWindow()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if ((style & WS_CHILD) && !parentWindow) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    auto w = std::make_shared<Window>();
    hwnd = NewHandleLocked();
    w->hwnd = hwnd;
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->style = style & ~WS_VISIBLE;  // shown below, after WM_CREATE, as on Windows
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
    w->queue = queue;
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menu);
      parentWindow->children.push_back(hwnd);  // new children go to the bottom of the z-order
    } else {
      w->owner = parentWindow ? parent : nullptr;
      s.topLevels.insert(s.topLevels.begin(), hwnd);
    }
    bool child = (style & WS_CHILD) != 0;
    if (x == CW_USEDEFAULT) x = y = child ? 0 : 32 * static_cast<int>(s.topLevels.size() % 8);
    if (width == CW_USEDEFAULT) {
      width = child ? 0 : kScreenWidth * 3 / 4;
      height = child ? 0 : kScreenHeight * 3 / 4;
    }
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    for (int bar = 0; bar < 2; ++bar) {
      bool has = (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
      w->bars[bar].visible = has;
      w->bars[bar].exists = has;
      w->bars[bar].max = has ? 100 : 0;
    }
    cls->windows++;
    s.windows[hwnd] = w;
  }
  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  if (!CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  RECT r{};
  {
    std::lock_guard<std::mutex> lock(s.mu);
    Window* w = FindLocked(hwnd);
    if (!w) return nullptr;  // destroyed by its own WM_CREATE handler
    r = w->rect;
  }
  CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  if (!(style & WS_CHILD)) {
    StartListener();
    PublishTopLevelWindows();
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  DWORD tid = CurrentThreadId();
  bool topLevel = false;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (w->queue->tid != tid) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;
    w->destroying = true;
    topLevel = !(w->style & WS_CHILD);
  }
  // Owned windows go first, as on Windows.
  std::vector<HWND> owned;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    for (auto& [h, other] : S().windows)
      if (other->owner == hwnd && !other->destroying) owned.push_back(h);
  }
  for (HWND h : owned) DestroyWindow(h);
  ForgetFocusAndCapture(hwnd);
  {
    std::lock_guard<std::mutex> lock(S().mu);
    if (Window* w = FindLocked(hwnd)) {
      if (w->style & WS_VISIBLE) {
        w->style &= ~WS_VISIBLE;
        if (Window* parent = FindLocked(w->parent)) InvalidateLocked(parent, &w->rect, true);
      }
    }
  }
  SendDestroy(hwnd);
  SendNcDestroyAndFree(hwnd);
  if (topLevel) PublishTopLevelWindows();
  return TRUE;
}

}  // extern "C"
