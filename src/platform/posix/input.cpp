// Injected mouse and keyboard input, key state, capture, focus, activation and cursors.
//
// There is one input state for the process (cursor, key state, focus, capture, active window),
// where Windows keeps one per thread that has windows; our hosts run all windows on one thread.
#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "win32.h"
#include "window_impl.h"

using namespace q7w::win;

namespace {

bool IsMouse(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
         msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

// Bit 0x80 means down and bit 0x01 is the toggle, which flips only on an up-to-down change, so
// auto-repeat presses leave it alone. Example: 0x00, press gives 0x81, a repeat press keeps 0x81,
// release gives 0x01, the next press gives 0x80.
void Press(BYTE* keys, int vk, bool down) {
  if (down) {
    if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // the toggle flips on each press
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
}

// Builds the MK_ flags from the shared live key state, not the thread's snapshot. The caller must
// hold S().mu.
WPARAM MouseKeysLocked() {
  const BYTE* k = S().keys;
  WPARAM mk = 0;
  if (k[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  return mk;
}

// Climbs parents while the window is a child and its parent still exists, so a child whose parent
// is gone counts as its own root. Returns null for an unknown handle. The caller must hold S().mu.
HWND RootLocked(HWND hwnd) {
  Window* w = FindLocked(hwnd);
  while (w && (w->style & WS_CHILD) && FindLocked(w->parent)) w = FindLocked(w->parent);
  return w ? w->hwnd : nullptr;
}

// Makes a top-level window the active one, with WM_ACTIVATE to the old and then the new one.
HWND Activate(HWND hwnd, WORD how) {
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    if (hwnd) {
      // A request for a child activates its top-level window instead.
      hwnd = RootLocked(hwnd);
      if (!hwnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
    }
    old = S().active;
    // Nothing is sent when the active window does not change.
    if (old == hwnd) return old;
    S().active = hwnd;
  }
  // The messages go out after the lock is released, because window procedures may call back into
  // functions here that take S().mu. The old window's lParam names the new one, and the new
  // window's lParam names the old one.
  if (old && IsWindow(old)) CallProc(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  if (hwnd) {
    CallProc(hwnd, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
  } else {
    // Deactivating to no window also drops the focus if it was in the old window or one of its
    // children.
    HWND focus = GetFocus();
    if (focus && old && (focus == old || IsChild(old, focus))) SetFocus(nullptr);
  }
  return old;
}

// Maps a kind+module+name key to a handle. Handles are counter values, not pointers: the first new
// key gets next + 0x10 = 0x7C500010, the second gets 0x7C500020. Entries are never removed.
struct CursorTable {
  std::mutex mu;
  std::map<std::string, HCURSOR> byKey;
  uintptr_t next = 0x7C500000;
};

CursorTable& Cursors() {
  // Allocated once and never deleted, so the table is never destroyed, even during static
  // destruction.
  static CursorTable* table = new CursorTable;
  return *table;
}

// Only the listed integer ids count. Any other integer name with a null module fails in
// LoadShared.
bool IsSystemCursor(uintptr_t id) {
  static const int kIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                             32644, 32645, 32646, 32648, 32649, 32650, 32651};
  return std::find(std::begin(kIds), std::end(kIds), static_cast<int>(id)) != std::end(kIds);
}

// A module's named cursors: the null-terminated name table "Q7PlatCursorResources" that the module
// exports (what a resource script is to a Windows module). A module without one has no cursors.
bool ModuleHasCursor(HINSTANCE module, LPCSTR name) {
  const auto* table =
      reinterpret_cast<const char* const*>(dlsym(reinterpret_cast<void*>(module), "Q7PlatCursorResources"));
  if (!table) {
    // Clears the error left by the failed dlsym lookup, so a later dlerror call does not report
    // it.
    dlerror();
    return false;
  }
  // Matching ignores case.
  for (; *table; ++table)
    if (strcasecmp(*table, name) == 0) return true;
  return false;
}

// Distinct handles per kind, module and name; system ones only for the ids that exist.
HICON LoadShared(char kind, HINSTANCE module, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Without a module, only integer names in the system list succeed. Icons are further limited to
  // ids up to 32518, which leaves 32512 through 32516.
  if (!module && (!IS_INTRESOURCE(name) || !IsSystemCursor(reinterpret_cast<uintptr_t>(name)) ||
                  (kind == 'I' && reinterpret_cast<uintptr_t>(name) > 32518))) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Only string-named cursors are checked against the module's export table; integer ids and icons
  // are not.
  if (module && kind == 'C' && !IS_INTRESOURCE(name) && !ModuleHasCursor(module, name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Appended piece by piece (GCC 12 at -O3 mistakes the concatenation of temporaries for overlapping copies).
  std::string key(1, kind);
  key += std::to_string(reinterpret_cast<uintptr_t>(module));
  key += ':';
  // Example: kind 'C', a null module and id 32512 give the key "C0:#32512". The '#' is what
  // CursorIdentity looks for.
  if (IS_INTRESOURCE(name)) {
    key += '#';
    key += std::to_string(reinterpret_cast<uintptr_t>(name));
  } else {
    key += Upper(name);
  }
  CursorTable& t = Cursors();
  std::lock_guard<std::mutex> lock(t.mu);
  // Loading the same kind, module and name again returns the same handle.
  auto it = t.byKey.find(key);
  if (it != t.byKey.end()) return it->second;
  HCURSOR handle = reinterpret_cast<HCURSOR>(t.next += 0x10);
  t.byKey[key] = handle;
  return handle;
}

bool KnownCursor(HCURSOR handle) {
  CursorTable& t = Cursors();
  std::lock_guard<std::mutex> lock(t.mu);
  // A linear scan over every entry, so a handle of either kind ('C' or 'I') counts as known.
  return std::any_of(t.byKey.begin(), t.byKey.end(), [&](const auto& kv) { return kv.second == handle; });
}

// The thread's view of the keys, from the last input message it took; before any, the live state.
thread_local bool t_hasKeys = false;
thread_local BYTE t_keys[256];

}  // namespace

namespace q7w {

// What a cursor was loaded as, for the desktop display: module and name, or a system cursor id.
bool CursorIdentity(HCURSOR cursor, HINSTANCE* module, std::string* name, unsigned* id) {
  CursorTable& t = Cursors();
  std::lock_guard<std::mutex> lock(t.mu);
  for (const auto& [key, handle] : t.byKey) {
    // Only cursor entries are reported. Handles are unique per key, so the first match is the only
    // one.
    if (handle != cursor || key.empty() || key[0] != 'C') continue;
    size_t colon = key.find(':');
    *module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(std::stoull(key.substr(1, colon - 1))));
    std::string rest = key.substr(colon + 1);
    // A '#' marks an integer id, so the name is cleared. Otherwise the stored name is returned
    // with id 0.
    if (!rest.empty() && rest[0] == '#') {
      *id = static_cast<unsigned>(std::stoul(rest.substr(1)));
      name->clear();
    } else {
      *name = rest;
      *id = 0;
    }
    return true;
  }
  return false;
}

}  // namespace q7w

namespace q7w::win {

// Returns whether the message should still be delivered. Non-mouse and wheel messages pass
// unchanged. While a capture is set, mouse messages pass without activation or WM_SETCURSOR.
bool BeforeDeliveringInput(const MSG& msg) {
  if (!IsMouse(msg.message) || msg.message == WM_MOUSEWHEEL || msg.message == WM_MOUSEHWHEEL) return true;
  HWND capture = GetCapture();
  if (capture) return true;
  if (IsButtonDown(msg.message)) {
    HWND top = nullptr, active = nullptr;
    {
      std::lock_guard<std::mutex> lock(S().mu);
      top = RootLocked(msg.hwnd);
      active = S().active;
    }
    // A click on an unknown window is dropped.
    if (!top) return false;
    // A click in a child of the active window still gets WM_MOUSEACTIVATE. Activate runs only when
    // the top-level window is not already active.
    if (msg.hwnd != active) {
      LRESULT r =
          SendMessageA(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, msg.message));
      // A return of 0 is treated like MA_ACTIVATE.
      if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) && top != GetActiveWindow())
        Activate(top, WA_CLICKACTIVE);
      // The "eat" answers drop the click, whether or not activation happened.
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
    }
  }
  if (IsWindow(msg.hwnd))
    SendMessageA(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd), MAKELPARAM(HTCLIENT, msg.message));
  // The message is dropped if a handler destroyed the window.
  return IsWindow(msg.hwnd);
}

// From now on, GetKeyState and GetKeyboardState on this thread read this snapshot instead of the
// live state. Nothing resets t_hasKeys.
void SetThreadKeyState(const BYTE* keys) {
  std::copy(keys, keys + 256, t_keys);
  t_hasKeys = true;
}

// Capture held by hwnd or a descendant is released. Focus inside hwnd moves to hwnd's parent if
// hwnd is a child, and otherwise to none. If hwnd is active, nothing stays active.
void ForgetFocusAndCapture(HWND hwnd) {
  HWND capture = GetCapture();
  if (capture && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
  HWND focus = GetFocus();
  if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
    HWND parent = nullptr;
    {
      std::lock_guard<std::mutex> lock(S().mu);
      Window* w = FindLocked(hwnd);
      if (w && (w->style & WS_CHILD)) parent = w->parent;
    }
    SetFocus(parent);
  }
  if (GetActiveWindow() == hwnd) Activate(nullptr, WA_INACTIVE);
}

}  // namespace q7w::win

extern "C" {

// The capture window gets the message first; otherwise a wheel message goes to the focus window
// and any other message to the window under the cursor.
void Q7Plat_InjectMouse(UINT msg, int screenX, int screenY, int wheelDelta) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  // The position is stored before the switch, so even an ignored message moves the cursor.
  s.cursorPos = POINT{screenX, screenY};
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Press(s.keys, VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      Press(s.keys, VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      Press(s.keys, VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      Press(s.keys, VK_RBUTTON, false);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      Press(s.keys, VK_MBUTTON, true);
      break;
    case WM_MBUTTONUP:
      Press(s.keys, VK_MBUTTON, false);
      break;
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      break;
    default:
      return;
  }
  bool wheel = msg == WM_MOUSEWHEEL || msg == WM_MOUSEHWHEEL;
  Window* target = FindLocked(s.capture);
  if (!target) target = FindLocked(wheel ? s.focus : WindowFromPointLocked(s.cursorPos));
  if (!target) return;
  // A disabled window gets no input unless it holds the capture.
  if (!s.capture && (target->style & WS_DISABLED)) return;
  if (!wheel && !s.capture && target->menuBar > 0 && screenY < ScreenOriginLocked(target).y) {
    // Over the menu bar: the non-client form of the message, with screen coordinates.
    UINT nc = msg == WM_MOUSEMOVE       ? WM_NCMOUSEMOVE
              : msg == WM_LBUTTONDOWN   ? WM_NCLBUTTONDOWN
              : msg == WM_LBUTTONUP     ? WM_NCLBUTTONUP
              : msg == WM_LBUTTONDBLCLK ? WM_NCLBUTTONDOWN
              : msg == WM_RBUTTONDOWN   ? WM_NCRBUTTONDOWN
              : msg == WM_RBUTTONUP     ? WM_NCRBUTTONUP
                                        : 0;
    // Middle-button messages and a right double click map to 0 and are dropped.
    if (nc)
      PostLocked(*target->queue, target->hwnd, nc, HTMENU,
                 MAKELPARAM(static_cast<WORD>(screenX), static_cast<WORD>(screenY)), true);
    return;
  }
  WPARAM wp = MouseKeysLocked();
  LPARAM lp = 0;
  if (wheel) {
    // Key flags go in the low word and the delta in the high word. Example: a delta of -120
    // becomes 0xFF88. Wheel lParam keeps screen coordinates.
    wp = MAKEWPARAM(wp, static_cast<WORD>(static_cast<SHORT>(wheelDelta)));
    lp = MAKELPARAM(static_cast<WORD>(screenX), static_cast<WORD>(screenY));
  } else {
    POINT o = ScreenOriginLocked(target);
    // Client coordinates can be negative and wrap into a WORD. Example: cursor x 95 with origin x
    // 100 gives -5, stored as 0xFFFB, which GET_X_LPARAM turns back into -5.
    lp = MAKELPARAM(static_cast<WORD>(screenX - o.x), static_cast<WORD>(screenY - o.y));
  }
  // Only injected downs are tested. An injected DBLCLK is posted as it is.
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
    uint64_t now = NowMs();
    // The same button on the same window, within kDoubleClickTime, and no more than half of
    // kDoubleClickArea from the last click on each axis.
    bool dbl = s.lastClickMsg == msg && s.lastClickWnd == target->hwnd && now - s.lastClickTime <= kDoubleClickTime &&
               std::abs(screenX - s.lastClickPt.x) <= kDoubleClickArea / 2 &&
               std::abs(screenY - s.lastClickPt.y) <= kDoubleClickArea / 2;
    if (dbl && (target->cls->wc.style & CS_DBLCLKS)) {
      // Turns any DOWN into its DBLCLK by a fixed offset, which relies on the three button groups
      // being spaced the same way. Without CS_DBLCLKS, the click is recorded as a new first click.
      msg += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
      s.lastClickMsg = 0;  // a third click starts over
    } else {
      s.lastClickMsg = msg;
      s.lastClickWnd = target->hwnd;
      s.lastClickPt = s.cursorPos;
      s.lastClickTime = now;
    }
  }
  PostLocked(*target->queue, target->hwnd, msg, wp, lp, true);
}

void Q7Plat_InjectKey(UINT vk, BOOL down) {
  // vk 0 and 0xFF are ignored, so the index always stays inside keys.
  if (vk == 0 || vk > 0xFE) return;
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  // Read before the press so the previous-state bit can tell a repeat from a first press.
  bool wasDown = (s.keys[vk] & 0x80) != 0;
  Press(s.keys, static_cast<int>(vk), down != FALSE);
  // Left and right variants keep the generic key in step, and the other way round.
  struct Pair {
    UINT side, generic;
  };
  static const Pair kPairs[] = {{VK_LSHIFT, VK_SHIFT},     {VK_RSHIFT, VK_SHIFT}, {VK_LCONTROL, VK_CONTROL},
                                {VK_RCONTROL, VK_CONTROL}, {VK_LMENU, VK_MENU},   {VK_RMENU, VK_MENU}};
  for (const Pair& p : kPairs) {
    if (vk == p.side) Press(s.keys, static_cast<int>(p.generic), down != FALSE);
    // A generic key also moves only its left variant. Example: VK_SHIFT down also sets VK_LSHIFT
    // down.
    if (vk == p.generic && (p.side == VK_LSHIFT || p.side == VK_LCONTROL || p.side == VK_LMENU))
      Press(s.keys, static_cast<int>(p.side), down != FALSE);
  }
  // Keys go to the focus window, or to the active window when nothing has the focus.
  Window* target = FindLocked(s.focus);
  if (!target) target = FindLocked(s.active);
  if (!target) return;
  bool alt = (s.keys[VK_MENU] & 0x80) != 0 || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  bool ctrl = (s.keys[VK_CONTROL] & 0x80) != 0;
  // Alt without Ctrl, or F10, gives the WM_SYS forms.
  bool sys = (alt && !ctrl) || vk == VK_F10;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1. Bit 29 is set for Alt without Ctrl, bit 30 for a repeat down and every up, and
  // bit 31 for every up. Example: a first Alt+F down gives 0x20000001.
  LPARAM lp = 1;
  if (alt && !ctrl) lp |= 1L << 29;
  if (down ? wasDown : true) lp |= 1L << 30;
  if (!down) lp |= static_cast<LPARAM>(1u << 31);
  PostLocked(*target->queue, target->hwnd, msg, vk, lp, true);
}

// Down gives 0x8000, a negative SHORT, and the low bit carries the toggle. An out-of-range vk
// gives 0.
SHORT WINAPI GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  std::lock_guard<std::mutex> lock(S().mu);
  BYTE k = t_hasKeys ? t_keys[vk] : S().keys[vk];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Always reads the live state and never reports the toggle.
SHORT WINAPI GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  std::lock_guard<std::mutex> lock(S().mu);
  return static_cast<SHORT>((S().keys[vk] & 0x80) ? 0x8000 : 0);
}

// Copies the raw 256 bytes, including the toggle bits.
BOOL WINAPI GetKeyboardState(PBYTE out) {
  if (!out) return FALSE;
  std::lock_guard<std::mutex> lock(S().mu);
  const BYTE* keys = t_hasKeys ? t_keys : S().keys;
  std::copy(keys, keys + 256, out);
  return TRUE;
}

HWND WINAPI SetCapture(HWND hwnd) {
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    // An unknown window fails and leaves the capture as it was.
    if (!FindLocked(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    old = S().capture;
    S().capture = hwnd;
  }
  // No WM_CAPTURECHANGED when the same window sets the capture again.
  if (old && old != hwnd) CallProc(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    old = S().capture;
    S().capture = nullptr;
  }
  // The old holder's lParam is 0 because no window takes over.
  if (old) CallProc(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  std::lock_guard<std::mutex> lock(S().mu);
  // A destroyed holder reads as null, but the stored handle is not cleared.
  return FindLocked(S().capture) ? S().capture : nullptr;
}

HWND WINAPI SetFocus(HWND hwnd) {
  if (hwnd) {
    HWND top = nullptr;
    {
      std::lock_guard<std::mutex> lock(S().mu);
      Window* w = FindLocked(hwnd);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      // A disabled or minimized window, or one inside such a parent, cannot take the focus.
      for (Window* a = w; a; a = (a->style & WS_CHILD) ? FindLocked(a->parent) : nullptr)
        if (a->style & (WS_DISABLED | WS_MINIMIZE)) return nullptr;
      top = RootLocked(hwnd);
    }
    // Focusing a window first activates its top-level window, which sends WM_ACTIVATE before the
    // focus messages.
    if (top != GetActiveWindow()) Activate(top, WA_ACTIVE);
  }
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    old = S().focus;
    // No messages when the focus does not change.
    if (old == hwnd) return old;
    S().focus = hwnd;
  }
  if (old && IsWindow(old)) {
    CallProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (GetFocus() != hwnd) return old;  // the handler moved the focus elsewhere
  }
  // SetFocus(nullptr) sends only WM_KILLFOCUS.
  if (hwnd) CallProc(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND WINAPI GetFocus(void) {
  std::lock_guard<std::mutex> lock(S().mu);
  return FindLocked(S().focus) ? S().focus : nullptr;
}

HWND WINAPI GetActiveWindow(void) {
  std::lock_guard<std::mutex> lock(S().mu);
  return FindLocked(S().active) ? S().active : nullptr;
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A null handle deactivates without activating anything.
  return Activate(hwnd, WA_ACTIVE);
}

BOOL WINAPI GetCursorPos(LPPOINT pt) {
  if (!pt) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(S().mu);
  *pt = S().cursorPos;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> lock(S().mu);
  // Out-of-range values are clamped to the screen. Example: x -5 becomes 0. No mouse message is
  // posted.
  S().cursorPos = POINT{std::clamp(x, 0, kScreenWidth - 1), std::clamp(y, 0, kScreenHeight - 1)};
  return TRUE;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE module, LPCSTR name) { return LoadShared('C', module, name); }

// The handle is stored without being checked. There is one cursor for the process.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(S().mu);
  HCURSOR old = S().cursor;
  S().cursor = cursor;
  return old;
}

HCURSOR WINAPI GetCursor(void) {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().cursor;
}

// Loaded icons are shared: destroying one succeeds and leaves it usable.
BOOL WINAPI DestroyIcon(HICON icon) {
  // Accepts any handle LoadShared has handed out, whether loaded as a cursor or an icon.
  if (!KnownCursor(icon)) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
      return kScreenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return kScreenHeight;
    case SM_CYFULLSCREEN:
      // The full-screen height leaves out 23 pixels, the same amount as SM_CYCAPTION.
      return kScreenHeight - 23;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
      return 17;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 20;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDoubleClickArea;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
      return 1;
    default:
      // An unlisted index gives 0.
      return 0;
  }
}

UINT WINAPI GetDoubleClickTime(void) { return kDoubleClickTime; }

}  // extern "C"
