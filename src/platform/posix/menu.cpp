// Menus: menu handles and their items, the menu bar of top-level windows (drawn with GDI into a
// strip above the client area), popup menus shown as layer popup windows, the modal loop that runs
// an open menu, and accelerator tables.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "display.h"
#include "window_impl.h"

using namespace q7w::win;

namespace {

// The only flag bits an item keeps. MakeItem masks everything else off, so lookup modes such as
// MF_BYPOSITION are never stored.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT | MF_MENUBREAK |
                            MF_MENUBARBREAK | MF_SEPARATOR | MF_POPUP;
// Pixel sizes used by layout. PopupLayout uses the item and separator heights, the check column,
// the accelerator gap and the right margin; BarLayout adds kBarPadding on each side of an entry's
// text.
constexpr int kItemHeight = 22, kSeparatorHeight = 7, kCheckColumn = 22, kAccelGap = 28, kRightMargin = 18,
              kBarPadding = 8;
const COLORREF kMenuBack = RGB(242, 242, 242), kHotBack = RGB(200, 222, 245), kGrayText = RGB(150, 150, 150),
               kText = RGB(0, 0, 0), kEdge = RGB(160, 160, 160);
const char kPopupClass[] = "#Q7MenuPopup";

// One entry of a menu. A popup item keeps its submenu handle in sub and leaves id at 0. A command
// item keeps its command in id. A separator carries only MF_SEPARATOR and empty text.
struct Item {
  UINT flags = 0;  // the state bits above
  UINT_PTR id = 0;
  HMENU sub = nullptr;
  std::string text;
};

struct Menu {
  std::vector<Item> items;
};

// The menu table; its mutex is never held while another part of the layer is called.
std::mutex g_mu;
// Maps each menu handle to its items; g_mu guards it. A lookup hands back a shared_ptr, which
// keeps the menu alive while the lock is held.
std::unordered_map<HMENU, std::shared_ptr<Menu>> g_menus;
// Each new handle adds 4 to this counter. Handles only grow, so a destroyed menu's handle is never
// given out again.
uintptr_t g_nextMenu = 0x4D000;

// Accelerator tables keep their own copy of the entries. They share g_mu and the same grow-by-4
// handle scheme as menus.
std::unordered_map<HACCEL, std::vector<ACCEL>> g_accels;
uintptr_t g_nextAccel = 0x4A000;

// The caller must hold g_mu. An unknown handle, including null, gives null.
std::shared_ptr<Menu> FindMenuLocked(HMENU h) {
  auto it = g_menus.find(h);
  return it == g_menus.end() ? nullptr : it->second;
}

// The item named by position or by command (searched in submenus too), or null.
Item* LocateLocked(HMENU h, UINT which, UINT flags, int depth = 0) {
  // The caller holds g_mu. The depth cap bounds recursion: a submenu chain deeper than 16, or a
  // menu reachable from itself, ends the search with null.
  auto m = FindMenuLocked(h);
  if (!m || depth > 16) return nullptr;
  // By position, only this menu's own items count, and a position past the end gives null.
  if (flags & MF_BYPOSITION) return which < m->items.size() ? &m->items[which] : nullptr;
  for (Item& it : m->items) {
    // By command, the search is depth first in item order, so the first match wins. With command 5
    // both here and inside an earlier submenu, the submenu's item is found. Popups and separators
    // never match by id.
    if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == which) return &it;
    if (it.flags & MF_POPUP)
      if (Item* found = LocateLocked(it.sub, which, flags, depth + 1)) return found;
  }
  return nullptr;
}

// The menu that holds the item, and the item's place in it: the item's own menu may be a submenu
// of the one it was looked up in.
std::pair<Menu*, size_t> OwnerLocked(const Item* item) {
  // Matches by address, so the pointer must come from LocateLocked during the same hold of g_mu.
  // Any insert or erase in between moves the items. The cost is linear in the items of all menus.
  for (auto& [h, m] : g_menus)
    for (size_t i = 0; i < m->items.size(); ++i)
      if (&m->items[i] == item) return {m.get(), i};
  return {nullptr, 0};
}

// Takes g_mu itself and returns a copy. Callers can then measure and draw without the lock while
// other code changes the menu.
std::vector<Item> ItemsOf(HMENU h) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto m = FindMenuLocked(h);
  return m ? m->items : std::vector<Item>{};
}

// The caller holds g_mu, which FindMenuLocked needs. It fails only when a popup item names a
// handle that is not a live menu. A separator drops all other flags and any text.
bool MakeItem(UINT flags, UINT_PTR id, LPCSTR text, Item* out) {
  Item it;
  it.flags = flags & kStateBits;
  if (flags & MF_SEPARATOR) {
    it.flags = MF_SEPARATOR;
  } else {
    it.text = text ? text : "";
    if (flags & MF_POPUP) {
      // For MF_POPUP items the id argument carries the submenu handle.
      it.sub = reinterpret_cast<HMENU>(id);
      if (!FindMenuLocked(it.sub)) return false;
    } else {
      it.id = id;
    }
  }
  *out = it;
  return true;
}

// The text of an item before its tab, and its accelerator text after the tab.
void SplitText(const std::string& text, std::string* label, std::string* accel) {
  // Without a tab, substr(0, npos) takes the whole text and the accelerator part stays empty.
  // "&Open\tCtrl+O" splits into "&Open" and "Ctrl+O".
  size_t tab = text.find('\t');
  *label = text.substr(0, tab);
  *accel = tab == std::string::npos ? "" : text.substr(tab + 1);
}

// The letter marked by '&' in an item's text, lower-cased, or 0.
char Mnemonic(const std::string& text) {
  // A '&' in the last place is ignored because it has no letter after it. "&&" is a literal
  // ampersand and is skipped, so "Save && &Quit" gives 'q'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

HFONT MenuFont() {
  // Created once, on the first call, and never deleted; all measuring and drawing share it. A
  // negative height asks GDI for a 12-pixel character height rather than cell height.
  static HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  return font;
}

int TextWidth(HDC dc, const std::string& text) {
  // DT_CALCRECT only measures: it widens r to fit the text and draws nothing. Empty text
  // short-cuts to 0.
  if (text.empty()) return 0;
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

// A memory device context with the menu font, for measuring.
struct MeasureDc {
  // Members initialize in declaration order, so the DC exists before the font is selected into it.
  // The destructor puts the old font back before deleting the DC.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  ~MeasureDc() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

// Rectangles of the bar's entries, relative to the window's top left corner.
std::vector<RECT> BarLayout(const std::vector<Item>& items, int height) {
  // Entries go left to right from x = 2 and span the full height. A separator is a fixed 6 pixels.
  // A 30-pixel label gives w = 30 + 16 = 46, so the first entry is {2, 0, 48, height}.
  MeasureDc m;
  std::vector<RECT> out;
  int x = 2;
  for (const Item& it : items) {
    int w = (it.flags & MF_SEPARATOR) ? 6 : TextWidth(m.dc, it.text) + 2 * kBarPadding;
    out.push_back(RECT{x, 0, x + w, height});
    x += w;
  }
  return out;
}

// Rectangles of a popup's items in its client area, and the popup's size.
std::vector<RECT> PopupLayout(const std::vector<Item>& items, SIZE* size) {
  MeasureDc m;
  // The label column is at least 40 pixels. Both columns take the widest text over all items;
  // separators add nothing, because their text is empty.
  int label = 40, accel = 0;
  for (const Item& it : items) {
    std::string l, a;
    SplitText(it.text, &l, &a);
    label = std::max(label, TextWidth(m.dc, l));
    accel = std::max(accel, TextWidth(m.dc, a));
  }
  // With label 60 and accelerator 40, width = 22 + 60 + 28 + 40 + 18 = 168. With no accelerator
  // text anywhere, the gap is left out: 22 + 60 + 18 = 100.
  int width = kCheckColumn + label + (accel ? kAccelGap + accel : 0) + kRightMargin;
  std::vector<RECT> out;
  // Items stack from y = 2, all the same width, inset 2 pixels. Two items and a separator end at y
  // = 2 + 22 + 22 + 7 = 53, so the popup is width + 4 by 55, a 2-pixel border on every side.
  int y = 2;
  for (const Item& it : items) {
    int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    out.push_back(RECT{2, y, 2 + width, y + h});
    y += h;
  }
  *size = SIZE{width + 4, y + 2};
  return out;
}

void FillColor(HDC dc, const RECT& r, COLORREF c) {
  // A new brush is made for each fill and deleted at once, because FillRect does not keep it.
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
  // The pen is selected only for this one line. The old pen goes back in before the new one is
  // deleted, because GDI objects must not be deleted while selected into a DC.
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Either flag makes an item inactive. Inactive items are drawn gray and cannot be chosen or
// opened.
bool Inactive(const Item& it) { return (it.flags & (MF_GRAYED | MF_DISABLED)) != 0; }

// --- The open menu ------------------------------------------------------------------------------------

struct Level {
  HMENU menu = nullptr;
  // A copy taken when the popup opened, so later changes to the menu are not shown until that
  // level is opened again.
  std::vector<Item> items;
  std::vector<RECT> rects;  // client coordinates of the popup window
  HWND wnd = nullptr;
  // The highlighted item, or -1 for none. It changes only through Tracker::Select, which repaints
  // the window.
  int sel = -1;
};

// Paints from the level's copy of the items. The loop is bounded by both vectors, so mismatched
// sizes cannot index out of range.
void PaintPopup(HWND hwnd, HDC dc, const Level& lv) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillColor(dc, rc, kMenuBack);
  FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < lv.items.size() && i < lv.rects.size(); ++i) {
    const Item& it = lv.items[i];
    RECT r = lv.rects[i];
    if (it.flags & MF_SEPARATOR) {
      // A separator is a single line across the middle of its 7-pixel row, inset 4 pixels at each
      // end.
      int y = (r.top + r.bottom) / 2;
      Line(dc, r.left + 4, y, r.right - 4, y, kEdge);
      continue;
    }
    if (static_cast<int>(i) == lv.sel) FillColor(dc, r, kHotBack);
    COLORREF color = Inactive(it) ? kGrayText : kText;
    SetTextColor(dc, color);
    if (it.flags & MF_CHECKED) {
      // The check mark is two strokes, drawn twice one pixel apart to make them 2 pixels thick,
      // centred in the check column.
      int cx = r.left + kCheckColumn / 2, cy = (r.top + r.bottom) / 2;
      for (int d = 0; d < 2; ++d) {
        Line(dc, cx - 5, cy - 1 + d, cx - 2, cy + 2 + d, color);
        Line(dc, cx - 2, cy + 2 + d, cx + 4, cy - 4 + d, color);
      }
    }
    std::string label, accel;
    SplitText(it.text, &label, &accel);
    // Label and accelerator share one text rectangle. The label is left-aligned with '&' shown as
    // an underline; the accelerator is right-aligned with DT_NOPREFIX, so '&' shows as itself.
    RECT t{r.left + kCheckColumn, r.top, r.right - kRightMargin, r.bottom};
    DrawTextA(dc, label.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!accel.empty()) DrawTextA(dc, accel.c_str(), -1, &t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (it.flags & MF_POPUP) {
      // The submenu arrow is four vertical lines, each shorter at both ends than the one before,
      // making a right-pointing triangle 9 pixels from the right edge.
      int cx = r.right - 9, cy = (r.top + r.bottom) / 2;
      for (int k = 0; k < 4; ++k) Line(dc, cx - 2 + k, cy - 3 + k, cx - 2 + k, cy + 4 - k, color);
    }
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // the window that owns the menu stays active and keeps the focus
    // Reports the background as erased, because WM_PAINT fills the whole client area itself.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // OpenPopup stores the Level in GWLP_USERDATA, and CloseFrom clears it before destroying the
      // window. A paint that finds no level only validates the window.
      if (auto* lv = reinterpret_cast<const Level*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))) PaintPopup(hwnd, dc, *lv);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

void RegisterPopupClass() {
  // The static's initializer runs once, so the class is registered on the first popup only.
  static bool done = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    return true;
  }();
  (void)done;
}

// Draws the bar of a window into its bar surface; `hot` is the entry shown open (-1: none).
void DrawBar(HWND hwnd, int hot) {
  // The window's menu and bar height are read under the window lock, which is released before
  // ItemsOf takes g_mu, so the two locks are never held together.
  HMENU menu = nullptr;
  int width = 0, height = 0;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    // Nothing is drawn for an unknown window, a window without a menu, or a bar of zero height.
    if (!w || !w->menu || w->menuBar <= 0) return;
    menu = w->menu;
    width = std::max(1, ClientWidth(w));
    height = w->menuBar;
  }
  std::vector<Item> items = ItemsOf(menu);
  std::vector<RECT> rects = BarLayout(items, height);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  // A negative height makes row 0 the top row, so DIB rows copy in the same order as the cairo
  // surface's rows.
  bi.bmiHeader.biHeight = -height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  FillColor(dc, RECT{0, 0, width, height}, kMenuBack);
  Line(dc, 0, height - 1, width, height - 1, kEdge);
  SetBkMode(dc, TRANSPARENT);
  // Separators leave a blank gap. Each entry's rectangle loses its bottom pixel so the highlight
  // does not cover the edge line.
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.flags & MF_SEPARATOR) continue;
    RECT r = rects[i];
    r.bottom -= 1;
    if (static_cast<int>(i) == hot) FillColor(dc, r, kHotBack);
    SetTextColor(dc, Inactive(it) ? kGrayText : kText);
    DrawTextA(dc, it.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBmp);
  DeleteDC(dc);
  // Flushes pending GDI drawing before the pixels are read directly through bits.
  GdiFlush();
  // Cairo rows are stride bytes apart, which may be more than width * 4. The 32-bit DIB rows are
  // packed exactly width pixels apart.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(surface);
  auto* dst = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * stride);
    const auto* src = static_cast<const uint32_t*>(bits) + static_cast<size_t>(y) * width;
    // Forces every pixel opaque, because the GDI drawing does not fill in the top byte.
    for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | src[x];
  }
  // Tells cairo its pixel data was written directly.
  cairo_surface_mark_dirty(surface);
  DeleteObject(bmp);
  {
    // The window may have gone while drawing ran without the lock; the new surface is then thrown
    // away. Otherwise it replaces the old one, which the window owned.
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      cairo_surface_destroy(surface);
      return;
    }
    if (w->barSurface) cairo_surface_destroy(w->barSurface);
    w->barSurface = surface;
  }
  q7w::DisplayDrawn(hwnd);
}

class Tracker;
// Set by RunTracker for the life of one menu loop. While it is set, TrackMenuBar does nothing and
// TrackPopupMenuEx fails, so only one menu is open at a time.
Tracker* g_tracker = nullptr;  // the menu open on the UI thread, if any

// Runs one open menu. StartBar or StartPopup opens the first popup, Run pumps messages until done_
// is set, and levels_ holds the open popups, outermost first. Mouse, Key and Char change the
// levels, the selection, done_ and chosen_.
class Tracker {
 public:
  Tracker(HWND owner, UINT flags) : owner_(owner), flags_(flags) {}

  // The bar of `owner`, opened at entry `entry`.
  void StartBar(HMENU bar, int entry) {
    // The bar's rectangles are laid out relative to the window, then shifted by its top-left
    // corner into screen coordinates to match the mouse points in m.pt. The height stays 0 if the
    // window is gone.
    bar_ = bar;
    barItems_ = ItemsOf(bar);
    RECT wr{};
    GetWindowRect(owner_, &wr);
    int height = 0;
    {
      std::lock_guard<std::mutex> lock(S().mu);
      if (Window* w = FindLocked(owner_)) height = w->menuBar;
    }
    barRects_ = BarLayout(barItems_, height);
    for (RECT& r : barRects_) OffsetRect(&r, wr.left, wr.top);
    OpenBarEntry(entry);
  }

  bool StartPopup(HMENU menu, POINT at, UINT align, const RECT* exclude) {
    return OpenPopup(menu, at, align, exclude, 0) != nullptr;
  }

  UINT_PTR Run() {
    // WM_ENTERIDLE is sent once per idle stretch, with the deepest popup's window. The continue
    // peeks again, so messages posted from that handler are handled before the loop blocks.
    // Handling any message resets idle.
    bool idle = false;
    while (!done_) {
      // If the owner is destroyed the loop ends with done_ still false, so nothing is returned as
      // chosen.
      if (!IsWindow(owner_)) break;
      MSG m;
      if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (!idle && !(flags_ & TPM_NONOTIFY)) {
          idle = true;
          HWND shown = levels_.empty() ? nullptr : levels_.back()->wnd;
          SendMessageA(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(shown));
          continue;
        }
        // GetMessageA gives 0 for WM_QUIT and -1 on error; either ends the menu with nothing
        // chosen.
        if (GetMessageA(&m, nullptr, 0, 0) <= 0) {
          PostQuitMessage(static_cast<int>(m.wParam));  // the outer loop must see it too
          break;
        }
      }
      idle = false;
      Handle(m);
    }
    // Whatever ended the loop, every popup is destroyed and the bar is redrawn with no entry open.
    CloseFrom(0);
    if (bar_) DrawBar(owner_, -1);
    return done_ ? chosen_ : 0;
  }

  // Only sets the flag. Run sees it after the current message, or at once if the loop has not
  // started.
  void Cancel() { done_ = true; }

  // Screen rectangle of an item of an open menu.
  bool ItemRect(HMENU menu, UINT pos, RECT* out) const {
    // Only levels open now are searched, and the first one showing that menu wins. Its rectangle
    // is shifted by the popup window's top-left corner into screen coordinates.
    for (const auto& lv : levels_) {
      if (lv->menu != menu || pos >= lv->rects.size()) continue;
      RECT wr{};
      GetWindowRect(lv->wnd, &wr);
      *out = lv->rects[pos];
      OffsetRect(out, wr.left, wr.top);
      return true;
    }
    return false;
  }

 private:
  Level* OpenPopup(HMENU menu, POINT at, UINT align, const RECT* exclude, int index) {
    // WM_INITMENUPOPUP is sent before the items are copied, so changes the owner makes in its
    // handler (checks, grays) show in the popup. index is the item's place in its parent or the
    // bar.
    if (!(flags_ & TPM_NONOTIFY))
      SendMessageA(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, FALSE));
    auto lv = std::make_unique<Level>();
    lv->menu = menu;
    lv->items = ItemsOf(menu);
    SIZE size{};
    lv->rects = PopupLayout(lv->items, &size);
    int x = at.x, y = at.y;
    // Anchor alignment: a 100-pixel-wide popup at x = 300 starts at 200 with TPM_RIGHTALIGN, and
    // at 250 with TPM_CENTERALIGN.
    if (align & TPM_RIGHTALIGN)
      x -= size.cx;
    else if (align & TPM_CENTERALIGN)
      x -= size.cx / 2;
    if (align & TPM_BOTTOMALIGN)
      y -= size.cy;
    else if (align & TPM_VCENTERALIGN)
      y -= size.cy / 2;
    // Kept on the screen; a popup that would run off the bottom opens above its anchor instead.
    if (y + size.cy > kScreenHeight) y = std::max(0, (exclude ? static_cast<int>(exclude->top) : y) - size.cy);
    // With screen height 768, y = 700, height 100 and exclude->top = 680, the popup moves to y =
    // 580. x is clamped so the popup fits the screen width, or to 0 if the popup is wider than the
    // screen.
    x = std::clamp(x, 0, std::max(0, kScreenWidth - static_cast<int>(size.cx)));
    RegisterPopupClass();
    // WS_EX_NOACTIVATE and SW_SHOWNOACTIVATE leave activation with the owner. The Level address is
    // stored before showing, so UpdateWindow's paint finds it; unique_ptr keeps that address fixed
    // as levels_ grows.
    lv->wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "", WS_POPUP, x, y,
                              size.cx, size.cy, owner_, nullptr, nullptr, nullptr);
    // If the window cannot be made, lv is freed here and no level is added.
    if (!lv->wnd) return nullptr;
    SetWindowLongPtrA(lv->wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(lv.get()));
    ShowWindow(lv->wnd, SW_SHOWNOACTIVATE);
    UpdateWindow(lv->wnd);
    levels_.push_back(std::move(lv));
    return levels_.back().get();
  }

  void CloseFrom(size_t depth) {
    // Pops innermost first until depth levels remain; CloseFrom(0) closes all. USERDATA is cleared
    // before destroying, so no paint can reach a freed Level.
    while (levels_.size() > depth) {
      HWND wnd = levels_.back()->wnd;
      SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
      DestroyWindow(wnd);
      levels_.pop_back();
    }
  }

  void Select(size_t depth, int index) {
    Level& lv = *levels_[depth];
    // Repaints only when the selection changes. An index of -1 clears the highlight.
    if (lv.sel == index) return;
    lv.sel = index;
    InvalidateRect(lv.wnd, nullptr, TRUE);
    UpdateWindow(lv.wnd);
  }

  void OpenBarEntry(int entry) {
    // All popups close first. The bar then shows the entry highlighted even if it is a command or
    // inactive. Only an active popup entry opens below itself, with its rectangle as the exclude
    // area, so a popup that does not fit below opens above the entry. An out-of-range entry such
    // as -1 only clears.
    CloseFrom(0);
    barSel_ = entry;
    DrawBar(owner_, entry);
    if (entry < 0 || entry >= static_cast<int>(barItems_.size())) return;
    const Item& it = barItems_[entry];
    if (!(it.flags & MF_POPUP) || Inactive(it)) return;
    const RECT& r = barRects_[entry];
    OpenPopup(it.sub, POINT{r.left, r.bottom}, 0, &r, entry);
  }

  // An item was chosen: a submenu opens, a command ends the menu.
  void Choose(size_t depth, int index, bool keyboard) {
    // Separators and inactive items are ignored. A popup item opens its submenu, with the first
    // item selected when chosen by keyboard. A command records its id and ends the loop.
    Level& lv = *levels_[depth];
    if (index < 0 || index >= static_cast<int>(lv.items.size())) return;
    const Item& it = lv.items[index];
    if ((it.flags & MF_SEPARATOR) || Inactive(it)) return;
    if (it.flags & MF_POPUP) {
      OpenSubmenu(depth, index, keyboard);
      return;
    }
    chosen_ = it.id;
    done_ = true;
  }

  void OpenSubmenu(size_t depth, int index, bool selectFirst) {
    // Deeper levels close even if the item turns out inactive. The submenu opens at the item's
    // right edge, 2 pixels above its top, in screen coordinates.
    CloseFrom(depth + 1);
    Level& lv = *levels_[depth];
    const Item& it = lv.items[index];
    if (!(it.flags & MF_POPUP) || Inactive(it)) return;
    RECT wr{};
    GetWindowRect(lv.wnd, &wr);
    RECT r = lv.rects[index];
    OffsetRect(&r, wr.left, wr.top);
    Level* sub = OpenPopup(it.sub, POINT{r.right, r.top - 2}, 0, nullptr, index);
    // Step from -1 going down gives the first non-separator, or -1 if every item is a separator.
    if (sub && selectFirst) Select(levels_.size() - 1, Step(*sub, -1, 1));
  }

  // The next item after `from` going `dir` (-1 up, 1 down), wrapping and skipping separators.
  static int Step(const Level& lv, int from, int dir) {
    // With 4 items, from 3 going down wraps to 0, and from -1 going up starts at 3. It gives -1
    // for an empty menu or one with only separators.
    const int n = static_cast<int>(lv.items.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
      i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
      if (!(lv.items[i].flags & MF_SEPARATOR)) return i;
    }
    return -1;
  }

  // The deepest open popup and its item under a screen point.
  bool HitPopup(POINT pt, size_t* depth, int* index) const {
    // The deepest popup is tried first, because a submenu can overlap its parent. Over a popup but
    // not over an item (the border), index stays -1.
    for (size_t d = levels_.size(); d-- > 0;) {
      RECT wr{};
      GetWindowRect(levels_[d]->wnd, &wr);
      if (!PtInRect(&wr, pt)) continue;
      *depth = d;
      *index = -1;
      POINT local{pt.x - wr.left, pt.y - wr.top};
      for (size_t i = 0; i < levels_[d]->rects.size(); ++i)
        if (PtInRect(&levels_[d]->rects[i], local)) *index = static_cast<int>(i);
      return true;
    }
    return false;
  }

  // barRects_ are in screen coordinates, so pt is compared directly; separators are never hit.
  int HitBar(POINT pt) const {
    for (size_t i = 0; i < barRects_.size(); ++i)
      if (PtInRect(&barRects_[i], pt) && !(barItems_[i].flags & MF_SEPARATOR)) return static_cast<int>(i);
    return -1;
  }

  void Mouse(const MSG& m) {
    // m.pt is the screen position when the message was posted, so client and non-client mouse
    // messages are handled alike. The bar is tested only when the point is not over a popup, and
    // only in bar menus.
    const POINT pt = m.pt;
    size_t depth = 0;
    int index = -1;
    const bool inPopup = HitPopup(pt, &depth, &index);
    const int entry = bar_ && !inPopup ? HitBar(pt) : -1;
    switch (m.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        // Hovering selects an item. A popup item opens its submenu unless that submenu is already
        // the next level; anything else closes deeper levels. Off the popups, moving onto another
        // bar entry switches the open entry.
        if (inPopup) {
          Select(depth, index);
          if (index >= 0 && (levels_[depth]->items[index].flags & MF_POPUP)) {
            if (levels_.size() <= depth + 1 || levels_[depth + 1]->menu != levels_[depth]->items[index].sub)
              OpenSubmenu(depth, index, false);
          } else {
            CloseFrom(depth + 1);
          }
        } else if (entry >= 0 && entry != barSel_) {
          OpenBarEntry(entry);
        }
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // Presses inside a popup are ignored; an item is chosen on button release.
        if (inPopup) break;
        if (entry >= 0) {
          if (entry == barSel_) {
            done_ = true;  // a second click on the open entry closes the menu
          } else if (!(barItems_[entry].flags & MF_POPUP)) {
            if (!Inactive(barItems_[entry])) {
              chosen_ = barItems_[entry].id;
              done_ = true;
            }
          } else {
            OpenBarEntry(entry);
          }
          break;
        }
        done_ = true;  // a click outside the menu closes it
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_NCLBUTTONUP:
      case WM_NCRBUTTONUP:
        // A release away from an item is ignored, so pressing on the bar and releasing elsewhere
        // leaves the menu open.
        if (inPopup && index >= 0) Choose(depth, index, false);
        break;
      default:
        break;
    }
  }

  void Key(const MSG& m) {
    // With nothing open and no bar, any key ends the menu. depth is the innermost popup.
    if (levels_.empty() && !bar_) {
      done_ = true;
      return;
    }
    const size_t depth = levels_.empty() ? 0 : levels_.size() - 1;
    const int barCount = static_cast<int>(barItems_.size());
    switch (m.wParam) {
      case VK_ESCAPE:
        // Escape closes only the innermost submenu. With one level left it ends the whole menu,
        // bar menus included.
        if (levels_.size() > 1) {
          CloseFrom(levels_.size() - 1);
        } else {
          done_ = true;
        }
        break;
      case VK_MENU:
        done_ = true;
        break;
      case VK_UP:
      case VK_DOWN:
        // With nothing selected, Up selects the last item and Down the first.
        if (!levels_.empty()) Select(depth, Step(*levels_[depth], levels_[depth]->sel, m.wParam == VK_UP ? -1 : 1));
        break;
      case VK_RIGHT:
        // Right opens the selected submenu and selects its first item. Otherwise it moves to the
        // next bar entry with wrap-around: with 3 entries, 2 goes to 0. The new popup's first item
        // is then selected.
        if (!levels_.empty() && levels_[depth]->sel >= 0 &&
            (levels_[depth]->items[levels_[depth]->sel].flags & MF_POPUP)) {
          OpenSubmenu(depth, levels_[depth]->sel, true);
        } else if (bar_ && barCount > 0) {
          OpenBarEntry((barSel_ + 1) % barCount);
          if (!levels_.empty()) Select(0, Step(*levels_[0], -1, 1));
        }
        break;
      case VK_LEFT:
        // Left closes the innermost submenu, or at the top level moves to the previous bar entry:
        // with 3 entries, 0 goes to 2.
        if (levels_.size() > 1) {
          CloseFrom(levels_.size() - 1);
        } else if (bar_ && barCount > 0) {
          OpenBarEntry((barSel_ + barCount - 1) % barCount);
          if (!levels_.empty()) Select(0, Step(*levels_[0], -1, 1));
        }
        break;
      case VK_RETURN:
      case VK_SPACE:
        if (!levels_.empty()) Choose(depth, levels_[depth]->sel, true);
        break;
      default:
        break;
    }
  }

  void Char(const MSG& m) {
    // Only the innermost popup is searched, by the low byte of the character, lower-cased. The
    // first item whose mnemonic matches is selected; if it is inactive, Choose leaves it selected
    // without acting.
    if (levels_.empty()) return;
    const size_t depth = levels_.size() - 1;
    const char c = static_cast<char>(std::tolower(static_cast<int>(m.wParam & 0xFF)));
    const auto& items = levels_[depth]->items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (!(items[i].flags & MF_SEPARATOR) && Mnemonic(items[i].text) == c) {
        Select(depth, static_cast<int>(i));
        Choose(depth, static_cast<int>(i), true);
        return;
      }
    }
  }

  void Handle(const MSG& m) {
    const UINT msg = m.message;
    // Mouse messages go to Mouse and key-downs to Key. TranslateMessage then posts the WM_CHAR
    // that Char reads for mnemonics. Key-ups are swallowed. All other messages are dispatched
    // normally, so windows keep painting while the menu is open.
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCRBUTTONUP)) {
      Mouse(m);  // the menu takes all mouse input while it is open
    } else if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
      Key(m);
      if (!done_) TranslateMessage(&m);  // letters become characters for the mnemonics
    } else if (msg == WM_CHAR || msg == WM_SYSCHAR) {
      Char(m);
    } else if (msg == WM_KEYUP || msg == WM_SYSKEYUP) {
      // taken by the menu
    } else {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }

  HWND owner_;
  // The TPM_ flags of a popup menu; 0 for a bar menu.
  UINT flags_;
  HMENU bar_ = nullptr;
  std::vector<Item> barItems_;
  std::vector<RECT> barRects_;  // screen coordinates
  // The open bar entry, or -1 for none.
  int barSel_ = -1;
  std::vector<std::unique_ptr<Level>> levels_;
  bool done_ = false;
  // 0 means nothing was chosen, so callers treat a result of 0 as no choice.
  UINT_PTR chosen_ = 0;
};

// Runs a tracker as the menu of the thread: the owner hears the menu loop start and end.
UINT_PTR RunTracker(Tracker& t, HWND owner, HMENU root, bool popup, UINT flags, const std::function<bool()>& start) {
  // g_tracker is set before any notification, so EndMenu called from those handlers ends the loop
  // at once. WM_ENTERMENULOOP's wParam is true for popup menus. If start fails, Run is skipped and
  // 0 is returned, but WM_EXITMENULOOP is still sent.
  g_tracker = &t;
  SendMessageA(owner, WM_ENTERMENULOOP, popup, 0);
  if (!(flags & TPM_NONOTIFY)) SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(root), 0);
  UINT_PTR chosen = start() ? t.Run() : 0;
  g_tracker = nullptr;
  SendMessageA(owner, WM_EXITMENULOOP, popup, 0);
  return chosen;
}

}  // namespace

namespace q7w::win {

void PaintMenuBar(HWND hwnd) {
  // The check runs under the window lock and the drawing after it, because DrawBar takes that lock
  // itself and std::mutex does not nest.
  bool has = false;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    has = w && w->menu;
  }
  if (has) DrawBar(hwnd, -1);
}

void TrackMenuBar(HWND hwnd, POINT screen) {
  // The screen point is matched against entries laid out at SM_CYMENU height. A point over no
  // entry, or a menu already open, does nothing. The chosen command is posted as WM_COMMAND with
  // code 0 after the loop ends; only its low 16 bits fit.
  HMENU bar = GetMenu(hwnd);
  if (!bar || g_tracker) return;
  Tracker t(hwnd, 0);
  std::vector<RECT> rects = BarLayout(ItemsOf(bar), GetSystemMetrics(SM_CYMENU));
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  int entry = -1;
  for (size_t i = 0; i < rects.size(); ++i) {
    OffsetRect(&rects[i], wr.left, wr.top);
    if (PtInRect(&rects[i], screen)) entry = static_cast<int>(i);
  }
  if (entry < 0) return;
  UINT_PTR chosen = RunTracker(t, hwnd, bar, false, 0, [&] {
    t.StartBar(bar, entry);
    return true;
  });
  if (chosen) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
}

}  // namespace q7w::win

extern "C" {

HMENU WINAPI CreateMenu(void) {
  // Menu bars and popup menus are the same kind of object.
  std::lock_guard<std::mutex> lock(g_mu);
  auto h = reinterpret_cast<HMENU>(g_nextMenu += 4);
  g_menus[h] = std::make_shared<Menu>();
  return h;
}

HMENU WINAPI CreatePopupMenu(void) { return CreateMenu(); }

BOOL WINAPI IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(g_mu);
  return FindMenuLocked(menu) != nullptr;
}

BOOL WINAPI DestroyMenu(HMENU menu) {
  // Submenu handles are collected under the lock, which is released before recursing because each
  // call takes g_mu itself. A submenu also used in another menu is destroyed as well. Failures for
  // submenus that are already gone are ignored.
  std::vector<HMENU> subs;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    auto m = FindMenuLocked(menu);
    if (!m) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return FALSE;
    }
    for (const Item& it : m->items)
      if (it.flags & MF_POPUP) subs.push_back(it.sub);
    g_menus.erase(menu);
  }
  for (HMENU s : subs) DestroyMenu(s);  // submenus go with their menu
  return TRUE;
}

BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  // position -1 means append. By position it clamps: with 3 items, position 10 inserts at the end.
  // By command, the new item goes into whichever menu holds that command, possibly a submenu, just
  // before it.
  std::lock_guard<std::mutex> lock(g_mu);
  auto m = FindMenuLocked(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  Item it;
  if (!MakeItem(flags, id, text, &it)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  size_t at = m->items.size();
  if (position != static_cast<UINT>(-1)) {
    if (flags & MF_BYPOSITION) {
      at = std::min<size_t>(position, m->items.size());
    } else {
      // Before the item with that command, in this menu or a submenu of it.
      Item* before = LocateLocked(menu, position, MF_BYCOMMAND);
      if (!before) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
      }
      if (auto [owner, i] = OwnerLocked(before); owner) {
        owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(i), it);
        return TRUE;
      }
    }
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), it);
  return TRUE;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  return InsertMenuA(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) {
  // Only the item goes; a popup item's submenu stays alive in g_menus.
  std::lock_guard<std::mutex> lock(g_mu);
  Item* target = LocateLocked(menu, position, flags);
  if (!target) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  if (auto [owner, i] = OwnerLocked(target); owner) {
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(i));
    return TRUE;
  }
  return FALSE;
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) {
  // The submenu is found first, because after the removal it can no longer be looked up. The lock
  // is dropped in between, since RemoveMenu takes it again.
  HMENU sub = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    Item* target = LocateLocked(menu, position, flags);
    if (target && (target->flags & MF_POPUP)) sub = target->sub;
  }
  if (!RemoveMenu(menu, position, flags)) return FALSE;
  if (sub) DestroyMenu(sub);
  return TRUE;
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT which, UINT enable) {
  // enable is both the lookup mode and the new state. MF_ENABLED, which is zero, clears both bits.
  // Returns the previous gray and disabled bits, or -1 if the item is not found.
  std::lock_guard<std::mutex> lock(g_mu);
  Item* it = LocateLocked(menu, which, enable);
  if (!it) return -1;
  UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT which, UINT check) {
  // check both selects the lookup mode and gives the new check state. Returns the previous
  // MF_CHECKED bit, or -1 if the item is not found.
  std::lock_guard<std::mutex> lock(g_mu);
  Item* it = LocateLocked(menu, which, check);
  if (!it) return static_cast<DWORD>(-1);
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

UINT WINAPI GetMenuState(HMENU menu, UINT which, UINT flags) {
  std::lock_guard<std::mutex> lock(g_mu);
  Item* it = LocateLocked(menu, which, flags);
  if (!it) return static_cast<UINT>(-1);
  // For a popup item, the submenu's item count sits in bits 8 and up, above the low byte of the
  // item's flags, with MF_POPUP set. A submenu of 3 items gives 3 << 8 plus those flags.
  if (it->flags & MF_POPUP) {
    auto sub = FindMenuLocked(it->sub);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    return (count << 8) | (it->flags & 0xFF) | MF_POPUP;
  }
  return it->flags;
}

int WINAPI GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto m = FindMenuLocked(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(m->items.size());
}

UINT WINAPI GetMenuItemID(HMENU menu, int pos) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto m = FindMenuLocked(menu);
  // By position only. Popups and out-of-range positions give -1; a separator gives its id, which
  // is 0.
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const Item& it = m->items[pos];
  if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
  return static_cast<UINT>(it.id);
}

HMENU WINAPI GetSubMenu(HMENU menu, int pos) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto m = FindMenuLocked(menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return nullptr;
  const Item& it = m->items[pos];
  return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

int WINAPI GetMenuStringA(HMENU menu, UINT which, LPSTR out, int max, UINT flags) {
  // With a null buffer or max <= 0, returns the full length. Otherwise it copies at most max - 1
  // characters and terminates them: "Open" with max 3 gives "Op" and returns 2.
  std::lock_guard<std::mutex> lock(g_mu);
  Item* it = LocateLocked(menu, which, flags);
  if (!it) return 0;
  const int len = static_cast<int>(it->text.size());
  if (!out || max <= 0) return len;
  const int n = std::min(len, max - 1);
  std::memcpy(out, it->text.data(), static_cast<size_t>(n));
  out[n] = '\0';
  return n;
}

BOOL WINAPI SetMenu(HWND hwnd, HMENU menu) {
  // The menu is checked before the window lock is taken, because IsMenu takes g_mu. The bar is
  // SM_CYMENU high with a menu and 0 without; the surface is resized and invalidated only when
  // that height changes. Child windows cannot have menus.
  if (menu && !IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  RECT client{};
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (w->style & WS_CHILD) {
      SetLastError(ERROR_CHILD_WINDOW_MENU);
      return FALSE;
    }
    const int bar = menu ? GetSystemMetrics(SM_CYMENU) : 0;
    w->menu = menu;
    if (bar != w->menuBar) {
      w->menuBar = bar;
      ResizeSurfaceLocked(w);
      InvalidateLocked(w, nullptr, true);
    }
    if (!menu && w->barSurface) {
      cairo_surface_destroy(w->barSurface);
      w->barSurface = nullptr;
    }
    client = RECT{0, 0, ClientWidth(w), ClientHeight(w)};
  }
  // The client area changed size: the window lays itself out again.
  CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  DrawMenuBar(hwnd);
  return TRUE;
}

HMENU WINAPI GetMenu(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  return w ? w->menu : nullptr;
}

BOOL WINAPI DrawMenuBar(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  q7w::win::PaintMenuBar(hwnd);
  q7w::DisplayDrawn(hwnd);
  return TRUE;
}

BOOL WINAPI GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT out) {
  // An open menu's rectangle is used first. Otherwise only the window's own bar is measured, laid
  // out again at SM_CYMENU height and shifted to screen coordinates.
  if (!out) return FALSE;
  if (g_tracker && g_tracker->ItemRect(menu, item, out)) return TRUE;
  if (!hwnd || GetMenu(hwnd) != menu) return FALSE;
  std::vector<RECT> rects = BarLayout(ItemsOf(menu), GetSystemMetrics(SM_CYMENU));
  if (item >= rects.size()) return FALSE;
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  *out = rects[item];
  OffsetRect(out, wr.left, wr.top);
  return TRUE;
}

BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, LPTPMPARAMS params) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only one menu can be open at a time.
  if (g_tracker) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  // With TPM_RETURNCMD the chosen id, or 0 for none, is returned instead of being posted as
  // WM_COMMAND. rcExclude is used only to decide where a popup opens when it does not fit below
  // its anchor.
  Tracker t(hwnd, flags);
  const RECT* exclude = params ? &params->rcExclude : nullptr;
  UINT_PTR chosen = RunTracker(t, hwnd, menu, true, flags, [&] {
    return t.StartPopup(menu, POINT{x, y}, flags, exclude);
  });
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
  // The reserved argument and the rectangle are ignored.
  return TrackPopupMenuEx(menu, flags, x, y, hwnd, nullptr);
}

BOOL WINAPI EndMenu(void) {
  // Does nothing when no menu is open. Otherwise the menu closes at the loop's next check.
  if (g_tracker) g_tracker->Cancel();
  return TRUE;
}

// --- Accelerators -----------------------------------------------------------------------------------

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count) {
  // The entries are copied, so the caller may free its array afterwards.
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_mu);
  auto h = reinterpret_cast<HACCEL>(g_nextAccel += 4);
  g_accels[h] = std::vector<ACCEL>(entries, entries + count);
  return h;
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_accels.erase(table) ? TRUE : FALSE;
}

int WINAPI TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
  // Only key-down and character messages can match. The table is copied under g_mu, and the lock
  // is released before SendMessageA so the command handler can use the tables.
  if (!msg || !hwnd) return 0;
  const UINT m = msg->message;
  const bool key = m == WM_KEYDOWN || m == WM_SYSKEYDOWN, chr = m == WM_CHAR || m == WM_SYSCHAR;
  if (!key && !chr) return 0;
  std::vector<ACCEL> entries;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    auto it = g_accels.find(table);
    if (it == g_accels.end()) {
      SetLastError(ERROR_INVALID_ACCEL_HANDLE);
      return 0;
    }
    entries = it->second;
  }
  // The high bit of GetKeyState means the key is down now.
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0, shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0,
             alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  for (const ACCEL& a : entries) {
    bool match = false;
    if (a.fVirt & FVIRTKEY) {
      // The first matching entry wins. A virtual-key entry needs exactly its modifiers: Ctrl+S
      // does not match when Shift is also down. Character entries check only Alt.
      match = key && a.key == msg->wParam && ctrl == ((a.fVirt & FCONTROL) != 0) &&
              shift == ((a.fVirt & FSHIFT) != 0) && alt == ((a.fVirt & FALT) != 0);
    } else {
      // A character accelerator: the character typed, Alt as asked.
      match = chr && a.key == (msg->wParam & 0xFFFF) && alt == ((a.fVirt & FALT) != 0);
    }
    if (!match) continue;
    // A high word of 1 in wParam marks the command as coming from an accelerator.
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

}  // extern "C"
