// The desktop display backend on SDL2 (X11 or Wayland through it).
//
// SDL2 is opened with dlopen when the backend starts, so the library needs it neither to link nor
// to run headless. Only the thread that started the backend (the UI thread) calls SDL. Each pump:
// desktop events become the layer's input (through the same injection as Q7Plat_Inject*, so key
// state, capture, double clicks and activation behave as for any input), the desktop windows are
// brought in line with the layer's visible top-level windows (title, position, size, shown), and
// each top-level window drawn on since the last pump is composed with its visible children from
// the backing stores and presented.
#include "display.h"
#include "gdi_internal.h"

#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "q7plat.h"
#include "q7w_internal.h"
#include "window_impl.h"

#if defined(Q7W_HAVE_SDL2)
#include <SDL2/SDL.h>
#endif

namespace q7w {
// Provided by input.cpp: what a cursor handle was loaded as (a module and a name, or a system id).
bool CursorIdentity(HCURSOR cursor, HINSTANCE* module, std::string* name, unsigned* id);
}  // namespace q7w

using namespace q7w::win;

namespace {

std::mutex g_mu;  // guards g_drawn and g_started
std::set<HWND> g_drawn;
std::atomic<bool> g_active{false};
std::atomic<DWORD> g_thread{0};

}  // namespace

#if !defined(Q7W_HAVE_SDL2)

namespace q7w {
bool DisplayStart(bool askedByProgram) {
  const char* b = std::getenv("Q7W_BACKEND");
  if ((b && std::strcmp(b, "sdl") == 0) ||
      (askedByProgram && !b && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))))
    std::fprintf(stderr, "q7win32: built without SDL2; windows stay headless\n");
  return false;
}
bool DisplayOnThisThread() { return false; }
void DisplayPump() {}
void DisplayDrawn(HWND) {}
bool DisplayTypesCharacters() { return false; }
void DisplayClipboardOpened() {}
void DisplayClipboardClosing() {}
int DisplayMessageBox(HWND, const char*, const char*, UINT) { return -1; }
int DisplayDpi(HWND) { return 0; }
}  // namespace q7w

#else

namespace {

// The SDL functions used, with the types of their declarations in the header.
// clang-format off
#define Q7W_SDL_FUNCTIONS(X) \
  X(SDL_Init) \
  X(SDL_Quit) \
  X(SDL_GetError) \
  X(SDL_SetHint) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyWindow) \
  X(SDL_SetWindowTitle) \
  X(SDL_SetWindowPosition) \
  X(SDL_SetWindowSize) \
  X(SDL_ShowWindow) \
  X(SDL_HideWindow) \
  X(SDL_GetWindowSurface) \
  X(SDL_UpdateWindowSurface) \
  X(SDL_GetWindowID) \
  X(SDL_PollEvent) \
  X(SDL_StartTextInput) \
  X(SDL_CreateSystemCursor) \
  X(SDL_CreateColorCursor) \
  X(SDL_SetCursor) \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_FreeSurface) \
  X(SDL_UpperBlit) \
  X(SDL_SetClipboardText) \
  X(SDL_GetClipboardText) \
  X(SDL_HasClipboardText) \
  X(SDL_free) \
  X(SDL_ShowMessageBox) \
  X(SDL_RaiseWindow) \
  X(SDL_SetWindowInputFocus) \
  X(SDL_GetWindowFlags) \
  X(SDL_GetCurrentVideoDriver)
// clang-format on

struct Sdl {
#define Q7W_DECLARE(name) decltype(&::name) name = nullptr;
  Q7W_SDL_FUNCTIONS(Q7W_DECLARE)
#undef Q7W_DECLARE
  void* lib = nullptr;

  bool Load() {
    for (const char* file : {"libSDL2-2.0.so.0", "libSDL2.so"}) {
      lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
      if (lib) break;
    }
    if (!lib) return false;
#define Q7W_RESOLVE(name)                                     \
  name = reinterpret_cast<decltype(name)>(dlsym(lib, #name)); \
  if (!name) return false;
    Q7W_SDL_FUNCTIONS(Q7W_RESOLVE)
#undef Q7W_RESOLVE
    return true;
  }
};

Sdl& sdl() {
  static Sdl* s = new Sdl;
  return *s;
}

// What the desktop window shows of a layer window, to send SDL only the changes.
struct Shown {
  SDL_Window* window = nullptr;
  RECT rect{};
  std::string title;
  bool visible = false;
  std::vector<uint32_t> pixels;  // the composed client area, 0x00RRGGBB
};

std::map<HWND, Shown>& shown() {
  static auto* m = new std::map<HWND, Shown>;
  return *m;
}

std::map<std::string, SDL_Cursor*>& cursors() {
  static auto* m = new std::map<std::string, SDL_Cursor*>;
  return *m;
}

HCURSOR g_cursorShown = nullptr;
uint64_t g_lastPresent = 0;
bool g_inPump = false;
std::string g_desktopText;  // the desktop clipboard text last exchanged with our store
DWORD g_clipSeq = 0;

// The X server went away (Xlib calls this, then would end the process): every top-level window
// gets WM_ENDSESSION, as at the end of a Windows session, so that programs can keep their unsaved
// work; then the process ends with a message. The display is not used any more meanwhile.
int DisplayLost(void*) {
  g_active = false;
  std::fprintf(stderr, "q7win32: the desktop display went away; closing\n");
  std::vector<HWND> tops;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    tops = S().topLevels;
  }
  for (HWND h : tops)
    if (IsWindow(h)) CallProc(h, WM_ENDSESSION, TRUE, 0);
  std::fflush(nullptr);
  _exit(1);
}

void WatchX11Connection() {
  const char* driver = sdl().SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using Handler = int (*)(void*);
  auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetIOErrorHandler"));
  if (set) set(DisplayLost);
}

HWND WindowOf(uint32_t id) {
  for (auto& [hwnd, s] : shown())
    if (s.window && sdl().SDL_GetWindowID(s.window) == id) return hwnd;
  return nullptr;
}

// --- Text conversions: the layer's text is Windows-1252 -------------------------------------------

const char16_t kHigh1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Characters without a Windows-1252 form become '?'.
std::string From1252Utf8(const char* utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    char32_t u = *p;
    int extra = u < 0x80 ? 0 : (u >> 5) == 6 ? 1 : (u >> 4) == 14 ? 2 : (u >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      ++p;
      out += '?';
      continue;
    }
    if (extra) u &= (0x3F >> extra);
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) u = (u << 6) | (*p & 0x3F);
    if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
      out += static_cast<char>(u);
      continue;
    }
    const char16_t* hit = std::find(std::begin(kHigh1252), std::end(kHigh1252), static_cast<char16_t>(u));
    out += (u < 0x10000 && hit != std::end(kHigh1252)) ? static_cast<char>(0x80 + (hit - kHigh1252)) : '?';
  }
  return out;
}

// --- Keys ------------------------------------------------------------------------------------------

UINT VirtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<UINT>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<UINT>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<UINT>(VK_F1 + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<UINT>(VK_NUMPAD1 + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_LSHIFT:
      return VK_LSHIFT;
    case SDLK_RSHIFT:
      return VK_RSHIFT;
    case SDLK_LCTRL:
      return VK_LCONTROL;
    case SDLK_RCTRL:
      return VK_RCONTROL;
    case SDLK_LALT:
      return VK_LMENU;
    case SDLK_RALT:
      return VK_RMENU;
    case SDLK_CAPSLOCK:
      return VK_CAPITAL;
    case SDLK_MINUS:
      return VK_OEM_MINUS;
    case SDLK_EQUALS:
    case SDLK_PLUS:
      return VK_OEM_PLUS;
    case SDLK_COMMA:
      return VK_OEM_COMMA;
    case SDLK_PERIOD:
      return VK_OEM_PERIOD;
    case SDLK_SLASH:
      return VK_OEM_2;
    case SDLK_SEMICOLON:
      return VK_OEM_1;
    case SDLK_QUOTE:
      return VK_OEM_7;
    case SDLK_LEFTBRACKET:
      return VK_OEM_4;
    case SDLK_RIGHTBRACKET:
      return VK_OEM_6;
    case SDLK_BACKSLASH:
      return VK_OEM_5;
    case SDLK_BACKQUOTE:
      return VK_OEM_3;
    case SDLK_KP_PLUS:
      return VK_ADD;
    case SDLK_KP_MINUS:
      return VK_SUBTRACT;
    case SDLK_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDLK_KP_DIVIDE:
      return VK_DIVIDE;
    case SDLK_KP_PERIOD:
      return VK_DECIMAL;
    default:
      return 0;
  }
}

// Characters from the desktop's text input go to the focus window as input, after the key press
// that made them.
void QueueCharacters(const char* utf8) {
  std::string text = From1252Utf8(utf8);
  std::lock_guard<std::mutex> lock(S().mu);
  Window* target = FindLocked(S().focus);
  if (!target) target = FindLocked(S().active);
  if (!target) return;
  for (unsigned char c : text) PostLocked(*target->queue, target->hwnd, WM_CHAR, c, 1, true);
}

// --- Cursors ----------------------------------------------------------------------------------------

// A two-colour .cur file (32x32, as the control's resources are): hot spot, XOR and AND masks.
SDL_Cursor* CursorFromFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) {
    return at + 2 <= data.size() ? static_cast<uint16_t>(uint8_t(data[at]) | uint8_t(data[at + 1]) << 8) : 0;
  };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16); };
  if (data.size() < 22 || u16(2) != 2 || u16(4) < 1) return nullptr;
  int hotX = u16(10), hotY = u16(12);
  size_t dib = u32(18);
  if (dib + 40 > data.size()) return nullptr;
  int w = static_cast<int>(u32(dib + 4)), h = static_cast<int>(u32(dib + 8)) / 2;
  if (u16(dib + 14) != 1 || w <= 0 || w > 256 || h <= 0 || h > 256) return nullptr;
  size_t palette = dib + u32(dib), stride = static_cast<size_t>((w + 31) / 32 * 4);
  size_t xorAt = palette + 8, andAt = xorAt + stride * static_cast<size_t>(h);
  if (andAt + stride * static_cast<size_t>(h) > data.size()) return nullptr;
  uint32_t colours[2] = {0xFF000000u | (u32(palette) & 0xFFFFFF), 0xFF000000u | (u32(palette + 4) & 0xFFFFFF)};
  std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    size_t row = static_cast<size_t>(h - 1 - y) * stride;  // bottom-up
    for (int x = 0; x < w; ++x) {
      bool bit = (uint8_t(data[xorAt + row + x / 8]) >> (7 - x % 8)) & 1;
      bool mask = (uint8_t(data[andAt + row + x / 8]) >> (7 - x % 8)) & 1;
      argb[static_cast<size_t>(y) * w + x] = mask ? (bit ? 0xFF000000u : 0) : colours[bit];
    }
  }
  SDL_Surface* s = sdl().SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_Cursor* c = sdl().SDL_CreateColorCursor(s, hotX, hotY);
  sdl().SDL_FreeSurface(s);
  return c;
}

SDL_SystemCursor SystemCursor(unsigned id) {
  switch (id) {
    case 32513:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
      return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648:
      return SDL_SYSTEM_CURSOR_NO;
    case 32649:
      return SDL_SYSTEM_CURSOR_HAND;
    case 32650:
      return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// A module's named cursor comes from "cursors/<name>.cur" beside the module ("IDC_FB" -> fb.cur);
// without that file the arrow.
void ShowCursorHandle(HCURSOR handle) {
  if (handle == g_cursorShown) return;
  g_cursorShown = handle;
  HINSTANCE module = nullptr;
  std::string name;
  unsigned id = 32512;
  if (handle && !q7w::CursorIdentity(handle, &module, &name, &id)) return;
  // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal joined to a number's text.
  std::string key;
  if (!handle) {
    key = "#32512";
  } else if (module) {
    key = std::to_string(reinterpret_cast<uintptr_t>(module));
    key.append(":").append(name);
  } else {
    key = "#";
    key.append(std::to_string(id));
  }
  SDL_Cursor*& c = cursors()[key];
  if (!c && module && !name.empty()) {
    Dl_info info{};
    void* sym = dlsym(reinterpret_cast<void*>(module), "Q7PlatCursorResources");
    if (sym && dladdr(sym, &info) && info.dli_fname) {
      std::string dir = info.dli_fname;
      dir = dir.substr(0, dir.find_last_of('/') + 1);
      std::string file = name;
      if (strncasecmp(file.c_str(), "IDC_", 4) == 0) file = file.substr(4);
      for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      c = CursorFromFile(dir + "cursors/" + file + ".cur");
    }
  }
  if (!c) c = sdl().SDL_CreateSystemCursor(module ? SDL_SYSTEM_CURSOR_ARROW : SystemCursor(id));
  if (c) sdl().SDL_SetCursor(c);
}

// --- Windows ------------------------------------------------------------------------------------------

struct TopLevel {
  HWND hwnd;
  RECT rect;
  std::string title;
  bool visible;
  bool popup;
};

std::vector<TopLevel> TopLevelsOfThread() {
  std::vector<TopLevel> out;
  std::lock_guard<std::mutex> lock(S().mu);
  DWORD tid = CurrentThreadId();
  for (HWND h : S().topLevels) {
    Window* w = FindLocked(h);
    if (!w || w->destroying || w->queue->tid != tid) continue;
    // A popup with a caption (a dialog) is a framed desktop window; other popups are borderless.
    bool popup = (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
    out.push_back({h, w->rect, w->text, (w->style & WS_VISIBLE) != 0, popup});
  }
  return out;
}

void MarkDrawn(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_drawn.insert(hwnd);
}

// A popup without a caption: shown borderless on the desktop, activated only by the program.
bool IsBorderlessPopup(HWND hwnd) {
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
}

// Gives the desktop's keyboard focus to the desktop window of the layer's active window (never to a
// borderless popup).
void FocusActiveWindow() {
  HWND active = GetActiveWindow();
  auto it = active ? shown().find(active) : shown().end();
  if (it != shown().end() && it->second.window && it->second.visible &&
      !(sdl().SDL_GetWindowFlags(it->second.window) & SDL_WINDOW_TOOLTIP))
    sdl().SDL_SetWindowInputFocus(it->second.window);
}

bool HasDesktopFocus(SDL_Window* window) {
  return window && (sdl().SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// --- DPI -------------------------------------------------------------------------------------------------

// The DPI of each desktop window's display; guarded by g_mu.
std::map<HWND, int>& dpis() {
  static auto* m = new std::map<HWND, int>;
  return *m;
}
std::atomic<int> g_systemDpi{0};  // the DPI of the primary display

// The DPI SDL reports for a display, rounded to the steps Windows scales by (a quarter of 96, not
// below 96): X11 derives it from the monitor's physical size, which is seldom such a step itself.
// Looked up by name, so an SDL without it gives 96.
int DisplayIndexDpi(int index) {
  using Fn = int (*)(int, float*, float*, float*);
  static auto fn = reinterpret_cast<Fn>(dlsym(sdl().lib, "SDL_GetDisplayDPI"));
  float d = 0, h = 0, v = 0;
  if (!fn || index < 0 || fn(index, &d, &h, &v) != 0 || !(h >= 48.f && h <= 960.f)) return 96;
  return std::max(96, static_cast<int>(h / 24.f + 0.5f) * 24);
}

// Keeps the DPI of the display a desktop window is on; when it changed (tell), the window gets
// WM_DPICHANGED with the new DPI and the rectangle its size scales to.
void NoteDpi(HWND hwnd, SDL_Window* window, bool tell) {
  using IndexFn = int (*)(SDL_Window*);
  static auto indexOf = reinterpret_cast<IndexFn>(dlsym(sdl().lib, "SDL_GetWindowDisplayIndex"));
  if (!window || !indexOf) return;
  int dpi = DisplayIndexDpi(indexOf(window));
  int old = 0;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    auto it = dpis().find(hwnd);
    if (it != dpis().end()) old = it->second;
    dpis()[hwnd] = dpi;
  }
  if (!tell || old == 0 || old == dpi) return;
  RECT r{};
  GetWindowRect(hwnd, &r);
  RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, dpi, old),
                 r.top + MulDiv(r.bottom - r.top, dpi, old)};
  SendMessageA(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

void ForgetDpi(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mu);
  dpis().erase(hwnd);
}

void SyncWindows() {
  std::vector<TopLevel> tops = TopLevelsOfThread();
  auto& all = shown();
  // A desktop window that goes while it has the keyboard (a dialog ended) hands it to the active
  // window; without a window manager the desktop would leave the keyboard to no window at all.
  bool focusLeft = false;
  bool popupGone = false;                          // a popup appeared or went away
  for (auto it = all.begin(); it != all.end();) {  // destroyed windows
    bool alive = std::any_of(tops.begin(), tops.end(), [&](const TopLevel& t) { return t.hwnd == it->first; });
    if (alive) {
      ++it;
      continue;
    }
    if (it->second.window) {
      focusLeft |= HasDesktopFocus(it->second.window);
      popupGone |= (sdl().SDL_GetWindowFlags(it->second.window) & SDL_WINDOW_TOOLTIP) != 0;
      sdl().SDL_DestroyWindow(it->second.window);
    }
    ForgetDpi(it->first);
    it = all.erase(it);
  }
  for (const TopLevel& t : tops) {
    Shown& s = all[t.hwnd];
    int w = std::max(1, static_cast<int>(t.rect.right - t.rect.left));
    int h = std::max(1, static_cast<int>(t.rect.bottom - t.rect.top));
    if (!s.window) {
      if (!t.visible) continue;
      Uint32 flags =
          SDL_WINDOW_HIDDEN | (t.popup ? (SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP) : SDL_WINDOW_RESIZABLE);
      s.window = sdl().SDL_CreateWindow(q7w::gdi::AnsiToUtf8(t.title).c_str(), t.rect.left, t.rect.top, w, h, flags);
      if (!s.window) {
        std::fprintf(stderr, "q7win32: cannot create a desktop window: %s\n", sdl().SDL_GetError());
        continue;
      }
      s.rect = t.rect;
      s.title = t.title;
      MarkDrawn(t.hwnd);
      NoteDpi(t.hwnd, s.window, false);
    }
    if (s.title != t.title) {
      s.title = t.title;
      sdl().SDL_SetWindowTitle(s.window, q7w::gdi::AnsiToUtf8(t.title).c_str());
    }
    if (s.rect.left != t.rect.left || s.rect.top != t.rect.top)
      sdl().SDL_SetWindowPosition(s.window, t.rect.left, t.rect.top);
    if (s.rect.right - s.rect.left != w || s.rect.bottom - s.rect.top != h) {
      sdl().SDL_SetWindowSize(s.window, w, h);
      MarkDrawn(t.hwnd);
    }
    s.rect = t.rect;
    if (s.visible != t.visible) {
      s.visible = t.visible;
      if (t.visible) {
        sdl().SDL_ShowWindow(s.window);
        if (!t.popup) sdl().SDL_RaiseWindow(s.window);
        MarkDrawn(t.hwnd);
      } else {
        focusLeft |= HasDesktopFocus(s.window);
        sdl().SDL_HideWindow(s.window);
      }
      popupGone |= t.popup;
    }
  }
  // The desktop may give the keyboard to a borderless popup (a menu, a tip) as it shows: the keyboard
  // stays with (or goes back to) the active window, where the layer routes keys from. Only while the
  // program has the keyboard: a popup must not take it back from another program.
  if (popupGone && !focusLeft)
    focusLeft = std::any_of(all.begin(), all.end(), [](const auto& e) { return HasDesktopFocus(e.second.window); });
  if (focusLeft) FocusActiveWindow();
}

// The layer's top-level window of a window.
HWND RootOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  while (w && (w->style & WS_CHILD) && FindLocked(w->parent)) w = FindLocked(w->parent);
  return w ? w->hwnd : nullptr;
}

struct Layer {
  cairo_surface_t* surface;
  POINT at;   // in the root's client coordinates
  RECT clip;  // visible part, in the root's client coordinates
};

void CollectLocked(Window* w, POINT at, RECT clip, std::vector<Layer>* out) {
  RECT own{at.x, at.y, at.x + (w->rect.right - w->rect.left), at.y + (w->rect.bottom - w->rect.top)};
  RECT vis{std::max(own.left, clip.left), std::max(own.top, clip.top), std::min(own.right, clip.right),
           std::min(own.bottom, clip.bottom)};
  if (vis.right <= vis.left || vis.bottom <= vis.top) return;
  if (w->surface) out->push_back({w->surface, at, vis});
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {  // bottom first
    Window* c = FindLocked(*it);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    CollectLocked(c, POINT{at.x + c->rect.left, at.y + c->rect.top}, vis, out);
  }
}

// Composes the window and its visible children into the pixels kept for it.
void Compose(HWND root, Shown& s) {
  std::vector<Layer> layers;
  int w = 0, h = 0;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* win = FindLocked(root);
    if (!win) return;
    w = std::max(1, static_cast<int>(win->rect.right - win->rect.left));
    h = std::max(1, static_cast<int>(win->rect.bottom - win->rect.top));
    // A menu bar sits above the client area.
    const int bar = std::min(win->menuBar, h);
    if (bar > 0 && win->barSurface) layers.push_back({win->barSurface, POINT{0, 0}, RECT{0, 0, w, bar}});
    CollectLocked(win, POINT{0, bar}, RECT{0, bar, w, h}, &layers);
    for (Layer& l : layers) cairo_surface_reference(l.surface);
  }
  s.pixels.assign(static_cast<size_t>(w) * h, 0xFFFFFF);
  cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(s.pixels.data()),
                                                                CAIRO_FORMAT_RGB24, w, h, w * 4);
  cairo_t* cr = cairo_create(target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (Layer& l : layers) {
    cairo_save(cr);
    cairo_rectangle(cr, l.clip.left, l.clip.top, l.clip.right - l.clip.left, l.clip.bottom - l.clip.top);
    cairo_clip(cr);
    cairo_surface_flush(l.surface);
    cairo_set_source_surface(cr, l.surface, l.at.x, l.at.y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(l.surface);
  }
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  s.rect.right = s.rect.left + w;
  s.rect.bottom = s.rect.top + h;
}

bool Present(HWND root) {
  auto it = shown().find(root);
  if (it == shown().end() || !it->second.window || !it->second.visible) return false;
  Shown& s = it->second;
  Compose(root, s);
  SDL_Surface* screen = sdl().SDL_GetWindowSurface(s.window);
  if (!screen) return false;
  int w = static_cast<int>(s.rect.right - s.rect.left), h = static_cast<int>(s.rect.bottom - s.rect.top);
  SDL_Surface* src = sdl().SDL_CreateRGBSurfaceWithFormatFrom(s.pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
  if (!src) return false;
  sdl().SDL_UpperBlit(src, nullptr, screen, nullptr);
  sdl().SDL_FreeSurface(src);
  sdl().SDL_UpdateWindowSurface(s.window);
  return true;
}

bool PaintPendingOnThread() {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mu);
  return FindPaintWindowLocked(*q, nullptr) != nullptr;
}

void PresentDrawn() {
  // While paints are still due, wait for them so that a frame shows whole (at most 50 ms).
  if (PaintPendingOnThread() && NowMs() - g_lastPresent < 50) return;
  std::set<HWND> drawn;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    drawn.swap(g_drawn);
  }
  std::set<HWND> roots;
  for (HWND h : drawn)
    if (HWND r = RootOf(h)) roots.insert(r);
  for (HWND r : roots) Present(r);
  g_lastPresent = NowMs();
}

// --- Events ---------------------------------------------------------------------------------------------

POINT ScreenPoint(HWND hwnd, int x, int y) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return POINT{r.left + x, r.top + y};
}

void ReleaseHeldKeys() {
  BYTE keys[256];
  {
    std::lock_guard<std::mutex> lock(S().mu);
    std::memcpy(keys, S().keys, sizeof(keys));
  }
  for (UINT vk : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
    if (keys[vk] & 0x80) Q7Plat_InjectKey(vk, FALSE);
}

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: {
      HWND hwnd = WindowOf(e.window.windowID);
      if (!hwnd || !IsWindow(hwnd)) return;
      Shown& s = shown()[hwnd];
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          // The window decides: a host may ask about unsaved changes before it goes.
          PostMessageA(hwnd, WM_CLOSE, 0, 0);
          break;
        case SDL_WINDOWEVENT_MOVED:
          OffsetRect(&s.rect, e.window.data1 - s.rect.left, e.window.data2 - s.rect.top);
          SetWindowPos(hwnd, nullptr, e.window.data1, e.window.data2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          NoteDpi(hwnd, s.window, true);
          break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          NoteDpi(hwnd, s.window, true);
          break;
#endif
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          s.rect.right = s.rect.left + e.window.data1;
          s.rect.bottom = s.rect.top + e.window.data2;
          SetWindowPos(hwnd, nullptr, 0, 0, e.window.data1, e.window.data2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
          MarkDrawn(hwnd);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          MarkDrawn(hwnd);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // A borderless popup (a tooltip, a dropped list) never takes the keyboard: without a window
          // manager the desktop focuses every window it maps, so the focus goes back to the active
          // window, where typing belongs.
          if (IsBorderlessPopup(hwnd)) {
            FocusActiveWindow();
            break;
          }
          // A window that never activates leaves the active window as it is.
          if (IsWindowEnabled(hwnd) && GetActiveWindow() != hwnd &&
              !(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
            SetActiveWindow(hwnd);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys released elsewhere would stay down here.
          ReleaseHeldKeys();
          break;
        default:
          break;
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      HWND hwnd = WindowOf(e.motion.windowID);
      if (!hwnd) return;
      POINT p = ScreenPoint(hwnd, e.motion.x, e.motion.y);
      Q7Plat_InjectMouse(WM_MOUSEMOVE, p.x, p.y, 0);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND hwnd = WindowOf(e.button.windowID);
      if (!hwnd) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      UINT msg = 0;
      if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      if (e.button.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      if (!msg) return;
      POINT p = ScreenPoint(hwnd, e.button.x, e.button.y);
      Q7Plat_InjectMouse(msg, p.x, p.y, 0);
      break;
    }
    case SDL_MOUSEWHEEL: {
      POINT p{};
      GetCursorPos(&p);
      int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      int dx = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.x : e.wheel.x;
      if (dy) Q7Plat_InjectMouse(WM_MOUSEWHEEL, p.x, p.y, dy * WHEEL_DELTA);
      if (dx) Q7Plat_InjectMouse(WM_MOUSEHWHEEL, p.x, p.y, dx * WHEEL_DELTA);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (UINT vk = VirtualKey(e.key.keysym.sym)) Q7Plat_InjectKey(vk, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      QueueCharacters(e.text.text);
      break;
    default:
      break;
  }
}

}  // namespace

namespace q7w {

bool DisplayStart(bool askedByProgram) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_active) return true;
  const char* backend = std::getenv("Q7W_BACKEND");
  bool forced = backend && std::strcmp(backend, "sdl") == 0;
  if (backend && !forced) {
    if (std::strcmp(backend, "headless") != 0)
      std::fprintf(stderr, "q7win32: unknown Q7W_BACKEND '%s' (sdl or headless); windows stay headless\n", backend);
    return false;
  }
  if (!forced && !(askedByProgram && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")))) return false;
  if (!sdl().Load()) {
    std::fprintf(stderr, "q7win32: SDL2 is not installed (libSDL2-2.0.so.0); windows stay headless\n");
    return false;
  }
  sdl().SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (sdl().SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "q7win32: no desktop display (%s); windows stay headless\n", sdl().SDL_GetError());
    return false;
  }
  sdl().SDL_StartTextInput();
  g_systemDpi = DisplayIndexDpi(0);
  WatchX11Connection();
  g_thread = CurrentThreadId();
  g_active = true;
  return true;
}

bool DisplayOnThisThread() { return g_active && g_thread == CurrentThreadId(); }

void DisplayPump() {
  // Q7W_BACKEND=sdl shows the windows of a program that did not ask: the first thread that
  // retrieves messages starts the backend.
  static std::once_flag tried;
  std::call_once(tried, [] { DisplayStart(false); });
  if (!DisplayOnThisThread() || g_inPump) return;
  g_inPump = true;  // a handler below may retrieve messages itself
  SDL_Event e;
  while (sdl().SDL_PollEvent(&e)) HandleEvent(e);
  SyncWindows();
  HCURSOR cursor = GetCursor();
  ShowCursorHandle(cursor);
  PresentDrawn();
  g_inPump = false;
}

void DisplayDrawn(HWND hwnd) {
  if (g_active) MarkDrawn(hwnd);
}

bool DisplayTypesCharacters() { return g_active; }

void DisplayClipboardOpened() {
  if (!DisplayOnThisThread() || !sdl().SDL_HasClipboardText()) {
    g_clipSeq = GetClipboardSequenceNumber();
    return;
  }
  char* text = sdl().SDL_GetClipboardText();
  std::string utf8 = text ? text : "";
  if (text) sdl().SDL_free(text);
  if (!utf8.empty() && utf8 != g_desktopText) {
    // Another program copied since: its text replaces our store's content.
    g_desktopText = utf8;
    std::string cp = From1252Utf8(utf8.c_str());
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, cp.size() + 1);
    if (mem) {
      std::memcpy(GlobalLock(mem), cp.c_str(), cp.size() + 1);
      GlobalUnlock(mem);
      EmptyClipboard();
      if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
    }
  }
  g_clipSeq = GetClipboardSequenceNumber();
}

void DisplayClipboardClosing() {
  if (!DisplayOnThisThread() || GetClipboardSequenceNumber() == g_clipSeq) return;
  HANDLE h = GetClipboardData(CF_TEXT);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (!p) return;
  std::string text(p, strnlen(p, GlobalSize(h)));
  GlobalUnlock(h);
  g_desktopText = q7w::gdi::AnsiToUtf8(text);
  sdl().SDL_SetClipboardText(g_desktopText.c_str());
}

int DisplayMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  if (!DisplayOnThisThread()) return -1;
  struct Set {
    UINT kind;
    std::vector<std::pair<int, const char*> > buttons;
  };
  static const Set kSets[] = {{MB_OK, {{IDOK, "OK"}}},
                              {MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}},
                              {MB_YESNOCANCEL, {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}},
                              {MB_YESNO, {{IDYES, "Yes"}, {IDNO, "No"}}},
                              {MB_RETRYCANCEL, {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}}};
  const Set* set = &kSets[0];
  for (const Set& s : kSets)
    if ((type & 0x0F) == s.kind) set = &s;
  int def = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < set->buttons.size(); ++i) {
    Uint32 flags = static_cast<int>(i) == def ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    int id = set->buttons[i].first;
    if (id == IDCANCEL || (set->buttons.size() == 2 && id == IDNO) || set->buttons.size() == 1)
      flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, id, set->buttons[i].second});
  }
  std::string t = q7w::gdi::AnsiToUtf8(text ? text : ""), c = q7w::gdi::AnsiToUtf8(caption ? caption : "Error");
  HWND root = owner ? RootOf(owner) : GetActiveWindow();
  auto it = root ? shown().find(root) : shown().end();
  SDL_MessageBoxData data{};
  data.flags = (type & MB_ICONMASK) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
               : (type & MB_ICONMASK) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                        : SDL_MESSAGEBOX_INFORMATION;
  data.window = it != shown().end() ? it->second.window : nullptr;
  data.title = c.c_str();
  data.message = t.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int answer = -1;
  if (sdl().SDL_ShowMessageBox(&data, &answer) != 0) return -1;
  return answer < 0 ? (set->buttons.size() > 1 ? IDCANCEL : IDOK) : answer;
}

int DisplayDpi(HWND topLevel) {
  if (!g_active) return 0;
  if (topLevel) {
    std::lock_guard<std::mutex> lock(g_mu);
    auto it = dpis().find(topLevel);
    if (it != dpis().end()) return it->second;
  }
  return g_systemDpi;
}

}  // namespace q7w

#endif  // Q7W_HAVE_SDL2

// Exported: a program that wants its windows on the desktop asks for it once, before creating them.
extern "C" __attribute__((visibility("default"))) BOOL Q7Plat_UseDesktopDisplay(void) {
  try {
    return q7w::DisplayStart(true) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}
