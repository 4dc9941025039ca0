// The standard "LISTBOX" and "COMBOBOX" window classes (single selection), drawn with the subset's
// own GDI.
//
// A list box keeps texts with item data, sorted with LBS_SORT; the selection moves by click, drag,
// the movement keys (from the caret item, LB_GETCARETINDEX) and by typing the first letters of an
// item (typed within a second they join one prefix); LBS_NOTIFY sends LBN_SELCHANGE for what the user did and
// LBN_DBLCLK. With WS_VSCROLL a scroll bar is drawn inside the client area (the layer has no non-client area).
//
// A CBS_DROPDOWNLIST combo box shows the selected text in a field as high as one line (the height
// given at creation is that of the dropped list) and drops a list box of class "ComboLBox" as a
// popup window under it: CBN_DROPDOWN, CBN_SELENDOK/CBN_SELENDCANCEL then CBN_CLOSEUP when it
// closes. CBN_SELCHANGE comes at once for keys moving the selection, closed or dropped, and after
// CBN_CLOSEUP for a click on an item (the dropped list follows the pointer without telling).
// Escape puts back the selection from before the list dropped.
// CBS_DROPDOWN and CBS_SIMPLE combo boxes behave as drop-down lists here (no edit field).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ctl_common.h"

using namespace q7w::ctl;

namespace {

// Implements single-selection list boxes and drop-down combo boxes. Each window keeps its state in
// a struct stored in window extra slot 0, created on WM_NCCREATE and deleted on WM_NCDESTROY. A
// list box holds its items, selection, caret and top row, and recomputes all its geometry (page
// size, bar presence, item rectangles) from the client rect and font on every call instead of
// caching it. A combo box owns a hidden popup of class "ComboLBox", passes item messages on to it,
// and hears back from it through two private WM_USER messages: one for selection moves and one for
// closing. The three window classes are registered by a namespace-scope object during static
// initialization.
constexpr int kBarWidth = 14;
constexpr DWORD kSearchPause = 1000;  // ms between typed letters that still extend the prefix

// One entry: its text and the value set with LB_SETITEMDATA, 0 until set.
struct Item {
  std::string text;
  LONG_PTR data = 0;
};

struct ListBox {
  HWND hwnd = nullptr;
  HWND combo = nullptr;  // the combo box this list drops down for, else null
  std::vector<Item> items;
  // LB_ERR while nothing is selected; Insert and LB_DELETESTRING shift it so it keeps naming the
  // same item.
  int sel = LB_ERR;
  int caret = 0;  // the item with the focus rectangle, where the keys move from
  // Index of the first visible row; UpdateBar keeps it within 0..MaxTop.
  int top = 0;
  HFONT font = nullptr;
  bool focused = false;
  bool tracking = false;  // a button is held: moves select
  bool thumb = false;     // the scroll bar's thumb is dragged
  // The letters typed so far for Search, cleared when more than kSearchPause ms pass between
  // letters.
  std::string search;
  DWORD searchTime = 0;
};

// Null before WM_NCCREATE and after WM_NCDESTROY, since slot 0 is cleared before the state is
// deleted.
ListBox* ListOf(HWND hwnd) { return reinterpret_cast<ListBox*>(GetWindowLongPtrA(hwnd, 0)); }
int Count(const ListBox& l) { return static_cast<int>(l.items.size()); }

int ItemHeight(const ListBox& l) { return LineHeight(l.font); }

// The client rect shrunk by the border width on every side; both the rows and the scroll bar lie
// inside it.
RECT Inner(const ListBox& l) {
  RECT rc;
  GetClientRect(l.hwnd, &rc);
  InflateRect(&rc, -BorderWidth(l.hwnd), -BorderWidth(l.hwnd));
  return rc;
}

// Counts whole rows only and never less than 1; for example, an inner height of 100 with 16-pixel
// rows gives 6.
int PageSize(const ListBox& l) {
  RECT rc = Inner(l);
  return std::max(1, static_cast<int>((rc.bottom - rc.top) / ItemHeight(l)));
}

// The bar appears only when the items overflow a page, so adding or deleting items can narrow or
// widen the item rectangle.
bool HasBar(const ListBox& l) { return (StyleOf(l.hwnd) & WS_VSCROLL) && Count(l) > PageSize(l); }

RECT ItemsRect(const ListBox& l) {
  RECT rc = Inner(l);
  // std::max keeps right from falling below left in a window narrower than the bar.
  if (HasBar(l)) rc.right = std::max(rc.left, rc.right - kBarWidth);
  return rc;
}

// The largest top that still ends with the last item on the bottom row; 20 items with a page of 6
// give 14.
int MaxTop(const ListBox& l) { return std::max(0, Count(l) - PageSize(l)); }

// Every change of count, font, size or top goes through here: top is clamped first, then the
// scroll info (range 0..count-1, one page) is set, and the whole window is repainted.
void UpdateBar(ListBox& l) {
  l.top = std::max(0, std::min(l.top, MaxTop(l)));
  if (StyleOf(l.hwnd) & WS_VSCROLL) {
    SCROLLINFO si{
        sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(l) - 1), static_cast<UINT>(PageSize(l)), l.top,
        0};
    SetScrollInfo(l.hwnd, SB_VERT, &si, FALSE);
  }
  InvalidateRect(l.hwnd, nullptr, TRUE);
}

// Scrolls as little as needed to bring the index into view; with top 0, page 6 and index 8, top
// becomes 3. A negative index returns without scrolling or repainting.
void Show(ListBox& l, int index) {
  if (index < 0) return;
  if (index < l.top) l.top = index;
  if (index >= l.top + PageSize(l)) l.top = index - PageSize(l) + 1;
  UpdateBar(l);
}

// Case-insensitive comparison of Windows-1252 texts, as the list sorts and searches.
int Compare(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()); }

// Compares only the first prefix.size() characters, so the match ignores case just as sorting
// does.
bool StartsWith(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  return Compare(text.substr(0, prefix.size()), prefix) == 0;
}

// The first item after start (wrapping; start -1 searches from the top) whose text begins with
// (or, exact, equals) the text.
int Find(const ListBox& l, int start, const std::string& text, bool exact) {
  // An out-of-range start counts as -1, so the search begins at item 0.
  int n = Count(l);
  if (n == 0) return LB_ERR;
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    // The search wraps, and start itself is tested last; with 5 items and start 3 the order is 4,
    // 0, 1, 2, 3.
    int i = (start + k) % n;
    const std::string& t = l.items[static_cast<size_t>(i)].text;
    if (exact ? Compare(t, text) == 0 : StartsWith(t, text)) return i;
  }
  return LB_ERR;
}

// A negative or too large index appends the item. The selection and the caret are shifted so they
// stay on their items, but the first item in an empty list leaves the caret at 0. Returns the
// index used.
int Insert(ListBox& l, int at, const char* text) {
  Item item;
  item.text = text ? text : "";
  if (at < 0 || at > Count(l)) at = Count(l);
  l.items.insert(l.items.begin() + at, std::move(item));
  if (l.sel >= at) ++l.sel;
  if (Count(l) > 1 && l.caret >= at) ++l.caret;
  UpdateBar(l);
  return at;
}

int SortedPlace(const ListBox& l, const char* text) {
  std::string t = text ? text : "";
  // upper_bound places a new text after every text equal to it (ignoring case), so duplicates keep
  // the order in which they were added.
  auto it = std::upper_bound(l.items.begin(), l.items.end(), t,
                             [](const std::string& a, const Item& b) { return Compare(a, b.text) < 0; });
  return static_cast<int>(it - l.items.begin());
}

void Tell(const ListBox& l, int code) {
  if (l.combo) {
    // The drop-down list reports to its combo box with a private message.
    SendMessageA(l.combo, WM_USER + 0x3F0, static_cast<WPARAM>(code), l.sel);
    return;
  }
  // A plain list passes selection changes and double-clicks on only with LBS_NOTIFY, and always
  // passes other codes such as the focus codes; a combo's list passes every code to its combo
  // along with the selection.
  if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
    if (StyleOf(l.hwnd) & LBS_NOTIFY) Notify(l.hwnd, code);
  } else {
    Notify(l.hwnd, code);
  }
}

// A selection the user made: shown, and told when it changed.
void Choose(ListBox& l, int index) {
  if (Count(l) == 0) return;
  // The index is clamped first, so Up on item 0 gives 0 again; the early return below then keeps
  // that from sending a second notice.
  index = std::max(0, std::min(index, Count(l) - 1));
  l.caret = index;
  Show(l, index);
  if (index == l.sel) return;
  l.sel = index;
  InvalidateRect(l.hwnd, nullptr, TRUE);
  Tell(l, LBN_SELCHANGE);
}

// Converts a client y to a row index; the result may fall outside 0..Count-1, and callers check
// it.
int ItemAt(const ListBox& l, int y) {
  RECT rc = ItemsRect(l);
  int i = l.top + (y - rc.top) / ItemHeight(l);
  // Integer division truncates toward zero, so a y just above the rows would divide to row top;
  // this case gives top-1 instead, which lets a drag above the list scroll upward.
  if (y < rc.top) i = l.top - 1;
  return i;
}

void PaintList(const ListBox& l, HDC dc) {
  RECT client;
  GetClientRect(l.hwnd, &client);
  bool enabled = IsWindowEnabled(l.hwnd) != FALSE;
  FillRect(dc, &client, Background(l.hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
  DrawBorder(l.hwnd, dc, client);
  RECT rc = ItemsRect(l);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(l.font));
  SetBkMode(dc, TRANSPARENT);
  int h = ItemHeight(l);
  // Rows are drawn from top while their upper edge lies inside the item rect; the last row is
  // clipped to its bottom.
  for (int i = l.top; i < Count(l) && (i - l.top) * h < rc.bottom - rc.top; ++i) {
    RECT row{rc.left, rc.top + (i - l.top) * h, rc.right, rc.top + (i - l.top + 1) * h};
    row.bottom = std::min(row.bottom, rc.bottom);
    bool selected = i == l.sel;
    if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = row;
    text.left += 2;
    const std::string& t = l.items[static_cast<size_t>(i)].text;
    DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Only a plain list with the focus draws the caret's focus rectangle; a dropped list shows
    // just its highlight.
    if (i == l.caret && l.focused && !l.combo) DrawFocusRect(dc, &row);
  }
  if (HasBar(l)) {
    RECT bar = Inner(l);
    bar.left = bar.right - kBarWidth;
    FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
    int n = Count(l), page = PageSize(l), height = bar.bottom - bar.top;
    // The thumb's height follows page/count and is at least 8 pixels; a 100-pixel bar, 20 items
    // and a page of 6 give 30.
    int thumbH = std::max(8, height * page / std::max(1, n));
    // The thumb's position follows top/MaxTop; with top 7 of MaxTop 14 and a 30-pixel thumb it
    // starts 35 pixels down.
    int thumbY = bar.top + (height - thumbH) * l.top / std::max(1, MaxTop(l));
    RECT thumb{bar.left + 2, thumbY, bar.right - 2, thumbY + thumbH};
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  SelectObject(dc, oldFont);
}

// Typing selects the next item that begins with the letters typed so far.
void Search(ListBox& l, char c, DWORD now) {
  // The subtraction of unsigned tick counts stays right when the tick count wraps.
  if (now - l.searchTime > kSearchPause) l.search.clear();
  l.searchTime = now;
  l.search.push_back(c);
  // A longer prefix may still match the current item; a first letter moves on from it.
  int start = l.search.size() == 1 ? l.caret : l.caret - 1;
  int found = Find(l, start, l.search, false);
  if (found == LB_ERR && l.search.size() > 1) {
    // The same letter typed again steps through the items that begin with it.
    bool same = std::all_of(l.search.begin(), l.search.end(), [&](char k) { return k == l.search[0]; });
    // For example, typing "aa" matches no text, so the search steps from the caret to the next
    // item that begins with "a".
    if (same) found = Find(l, l.caret, std::string(1, c), false);
  }
  if (found != LB_ERR) Choose(l, found);
}

// Keys that move the selection from the caret item; answers whether the key was one of them.
// While the caret is elsewhere than the selection (nothing selected yet), a movement key selects
// the caret item itself.
bool MoveKey(ListBox& l, WPARAM vk) {
  // Page keys move by page-1 rows; with a page of 6, Page Down on caret 2 goes to 7. Choose clamps
  // each result and does nothing on an empty list.
  int page = PageSize(l), cur = l.caret;
  bool moves = vk == VK_UP || vk == VK_LEFT || vk == VK_DOWN || vk == VK_RIGHT || vk == VK_PRIOR || vk == VK_NEXT ||
               vk == VK_HOME || vk == VK_END;
  // This is the case after LB_SETCARETINDEX or after the selected item was deleted: the first
  // movement key selects the caret item instead of moving.
  if (moves && l.sel != l.caret) {
    Choose(l, cur);
    return true;
  }
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      Choose(l, cur - 1);
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      Choose(l, cur + 1);
      return true;
    case VK_PRIOR:
      Choose(l, cur - page + 1);
      return true;
    case VK_NEXT:
      Choose(l, cur + page - 1);
      return true;
    case VK_HOME:
      Choose(l, 0);
      return true;
    case VK_END:
      Choose(l, Count(l) - 1);
      return true;
    default:
      return false;
  }
}

// Accepts any value; UpdateBar clamps it into range.
void ScrollTo(ListBox& l, int top) {
  l.top = top;
  UpdateBar(l);
}

bool InBar(const ListBox& l, int x) { return HasBar(l) && x >= ItemsRect(l).right; }

// Uses the same thumb formula as PaintList, so a click lands on the thumb that was drawn. A click
// above or below the thumb scrolls a page; a click on it starts a thumb drag with the mouse
// captured.
void BarClick(ListBox& l, int y) {
  RECT bar = Inner(l);
  int height = bar.bottom - bar.top;
  int thumbH = std::max(8, height * PageSize(l) / std::max(1, Count(l)));
  int thumbY = bar.top + (height - thumbH) * l.top / std::max(1, MaxTop(l));
  if (y < thumbY) {
    ScrollTo(l, l.top - PageSize(l));
  } else if (y >= thumbY + thumbH) {
    ScrollTo(l, l.top + PageSize(l));
  } else {
    l.thumb = true;
    SetCapture(l.hwnd);
  }
}

// Maps the pointer's place along the bar to an item and centers the page on it; with a 100-pixel
// bar, 20 items and a page of 6, a y 50 pixels down gives top 10 - 3 = 7.
void ThumbTo(ListBox& l, int y) {
  RECT bar = Inner(l);
  int height = std::max(1, static_cast<int>(bar.bottom - bar.top));
  ScrollTo(l, (y - bar.top) * Count(l) / height - PageSize(l) / 2);
}

// Until WM_NCCREATE creates the state, every message goes to DefWindowProcA.
LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ListBox* l = ListOf(hwnd);
  if (!l) {
    if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
    l = new ListBox;
    l->hwnd = hwnd;
    auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
    // A combo box passes itself as the creation parameter of its drop-down list.
    char cls[16] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    // Only a "ComboLBox" window reads its creation parameter as the handle of its combo; the
    // 16-byte buffer holds that name.
    if (cs && lstrcmpiA(cls, "ComboLBox") == 0) l->combo = static_cast<HWND>(cs->lpCreateParams);
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(l));
    return TRUE;
  }
  // The casts to short keep negative coordinates, which arrive while the mouse is captured and
  // outside the window.
  int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
  switch (msg) {
    case WM_NCDESTROY:
      // The slot is cleared before the delete, so any later message finds no state.
      SetWindowLongPtrA(hwnd, 0, 0);
      delete l;
      return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) PaintList(*l, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // WM_PAINT fills the whole client area itself, so erasing is reported as done.
      return 1;
    case WM_SIZE:
      UpdateBar(*l);
      return 0;
    case WM_SETFOCUS:
      l->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      Tell(*l, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      l->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      Tell(*l, LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      l->font = reinterpret_cast<HFONT>(wp);
      UpdateBar(*l);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(l->font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (l->combo) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT p{x, y};
        // The dropped list holds the capture, so presses anywhere on screen arrive here; the test
        // uses client coordinates.
        if (!PtInRect(&rc, p)) {  // a press outside the dropped list closes it unchanged
          SendMessageA(l->combo, WM_USER + 0x3F1, FALSE, 0);
          return 0;
        }
      } else if (GetFocus() != hwnd) {
        SetFocus(hwnd);
      }
      if (InBar(*l, x)) {
        BarClick(*l, y);
        return 0;
      }
      int i = ItemAt(*l, y);
      if (i >= 0 && i < Count(*l)) Choose(*l, i);
      // A double-click on an item selects it, reports LBN_DBLCLK, and starts no drag.
      if (msg == WM_LBUTTONDBLCLK && i >= 0 && i < Count(*l)) {
        Tell(*l, LBN_DBLCLK);
        return 0;
      }
      l->tracking = true;
      // A plain list captures the mouse so a drag outside keeps sending moves; a dropped list
      // already has the capture from DropDown.
      if (!l->combo) SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (l->thumb) {
        ThumbTo(*l, y);
        return 0;
      }
      RECT rc = ItemsRect(*l);
      bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
      // A held button drags the selection (scrolling past the edges); a dropped list follows the pointer.
      if ((l->tracking && (wp & MK_LBUTTON)) || (l->combo && inside)) {
        int i = ItemAt(*l, y);
        if (i >= 0 && i < Count(*l)) Choose(*l, i);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (l->thumb) {
        l->thumb = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
      }
      if (l->combo) {
        RECT rc = ItemsRect(*l);
        POINT p{x, y};
        // The press that dropped the list went to the combo, so tracking is still false and that
        // release leaves the list open; only a press and release inside the list accept.
        if (l->tracking && PtInRect(&rc, p)) SendMessageA(l->combo, WM_USER + 0x3F1, TRUE, 0);
        l->tracking = false;
        return 0;
      }
      l->tracking = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      l->thumb = false;
      // A dropped list keeps its tracking flag when the capture changes; a plain list ends the
      // drag.
      if (!l->combo) l->tracking = false;
      return 0;
    case WM_MOUSEWHEEL:
      // Three rows per WHEEL_DELTA, scaled before dividing; a delta of +120 moves top up 3 rows,
      // and +40 moves it 1.
      ScrollTo(*l, l->top - 3 * static_cast<short>(HIWORD(wp)) / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL:
      switch (LOWORD(wp)) {
        case SB_LINEUP:
          ScrollTo(*l, l->top - 1);
          break;
        case SB_LINEDOWN:
          ScrollTo(*l, l->top + 1);
          break;
        case SB_PAGEUP:
          ScrollTo(*l, l->top - PageSize(*l));
          break;
        case SB_PAGEDOWN:
          ScrollTo(*l, l->top + PageSize(*l));
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          // The thumb position is taken in item units.
          ScrollTo(*l, static_cast<short>(HIWORD(wp)));
          break;
        case SB_TOP:
          ScrollTo(*l, 0);
          break;
        case SB_BOTTOM:
          ScrollTo(*l, MaxTop(*l));
          break;
        default:
          break;
      }
      return 0;
    case WM_KEYDOWN:
      MoveKey(*l, wp);
      return 0;
    case WM_CHAR:
      // Control characters and DEL are not added to the search.
      if (wp >= 0x20 && wp != 0x7F) Search(*l, static_cast<char>(wp), GetTickCount());
      return 0;
    case LB_ADDSTRING:
      return Insert(*l, (StyleOf(hwnd) & LBS_SORT) ? SortedPlace(*l, reinterpret_cast<const char*>(lp)) : Count(*l),
                    reinterpret_cast<const char*>(lp));
    case LB_INSERTSTRING: {
      auto at = static_cast<int>(wp);
      // A negative index passes this test and appends the item, as Insert does with any index out
      // of range.
      if (at > Count(*l)) return LB_ERR;
      return Insert(*l, at, reinterpret_cast<const char*>(lp));
    }
    case LB_DELETESTRING: {
      auto at = static_cast<int>(wp);
      if (at < 0 || at >= Count(*l)) return LB_ERR;
      l->items.erase(l->items.begin() + at);
      // Deleting the selected item leaves nothing selected; a selection after it moves down one
      // index.
      if (l->sel == at)
        l->sel = LB_ERR;
      else if (l->sel > at)
        --l->sel;
      if (l->caret > at) --l->caret;
      // The caret is kept on a real item, or 0 when the list is empty.
      l->caret = std::max(0, std::min(l->caret, Count(*l) - 1));
      UpdateBar(*l);
      return Count(*l);
    }
    case LB_RESETCONTENT:
      l->items.clear();
      l->sel = LB_ERR;
      l->caret = 0;
      l->top = 0;
      UpdateBar(*l);
      return 0;
    case LB_GETCOUNT:
      return Count(*l);
    case LB_GETCURSEL:
      return l->sel;
    case LB_SETCURSEL: {
      auto at = static_cast<int>(wp);
      // -1 clears the selection and still answers LB_ERR. No LBN_SELCHANGE is sent for a selection
      // the program sets.
      if (at < -1 || at >= Count(*l)) return LB_ERR;
      l->sel = at;
      if (at >= 0) l->caret = at;
      Show(*l, at);
      InvalidateRect(hwnd, nullptr, TRUE);
      return at < 0 ? LB_ERR : at;
    }
    case LB_GETCARETINDEX:
      return l->caret;
    case LB_SETCARETINDEX: {
      // Moves the focus rectangle (and where the keys go on from) without selecting; a single
      // selection list takes it only while nothing is selected, as the caret is the selection then.
      auto at = static_cast<int>(wp);
      if (at < 0 || at >= Count(*l) || l->sel != LB_ERR) return LB_ERR;
      l->caret = at;
      Show(*l, at);
      return LB_OKAY;
    }
    case LB_GETTEXT: {
      auto at = static_cast<int>(wp);
      if (at < 0 || at >= Count(*l)) return LB_ERR;
      const std::string& t = l->items[static_cast<size_t>(at)].text;
      // No buffer size is given, so the caller's buffer must hold LB_GETTEXTLEN + 1 bytes.
      if (lp) std::memcpy(reinterpret_cast<char*>(lp), t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case LB_GETTEXTLEN: {
      auto at = static_cast<int>(wp);
      if (at < 0 || at >= Count(*l)) return LB_ERR;
      return static_cast<LRESULT>(l->items[static_cast<size_t>(at)].text.size());
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      const char* text = reinterpret_cast<const char*>(lp);
      // wp is the index to search after, -1 meaning from the top; only LB_FINDSTRINGEXACT asks for
      // whole-text equality.
      int found = Find(*l, static_cast<int>(wp), text ? text : "", msg == LB_FINDSTRINGEXACT);
      if (msg == LB_SELECTSTRING && found != LB_ERR) {
        // Selects and moves the caret without any notification.
        l->sel = l->caret = found;
        Show(*l, found);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return found;
    }
    case LB_GETITEMDATA: {
      auto at = static_cast<int>(wp);
      if (at < 0 || at >= Count(*l)) return LB_ERR;
      return l->items[static_cast<size_t>(at)].data;
    }
    case LB_SETITEMDATA: {
      auto at = static_cast<int>(wp);
      if (at < 0 || at >= Count(*l)) return LB_ERR;
      l->items[static_cast<size_t>(at)].data = lp;
      return TRUE;
    }
    case LB_GETTOPINDEX:
      return l->top;
    case LB_SETTOPINDEX: {
      auto at = static_cast<int>(wp);
      // Index 0 is accepted even on an empty list; ScrollTo clamps the result.
      if (at < 0 || at >= std::max(1, Count(*l))) return LB_ERR;
      ScrollTo(*l, at);
      return 0;
    }
    case LB_GETITEMHEIGHT:
      return ItemHeight(*l);
    case LB_GETITEMRECT: {
      auto at = static_cast<int>(wp);
      if (at < 0 || at >= Count(*l) || !lp) return LB_ERR;
      RECT rc = ItemsRect(*l);
      int h = ItemHeight(*l);
      *reinterpret_cast<RECT*>(lp) =
          RECT{rc.left, rc.top + (at - l->top) * h, rc.right, rc.top + (at - l->top + 1) * h};
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      int i = ItemAt(*l, y);
      RECT rc = ItemsRect(*l);
      POINT p{x, y};
      bool outside = !PtInRect(&rc, p) || i < 0 || i >= Count(*l);
      // The index is clamped into range, to 0 on an empty list, while the high word is 1 whenever
      // the point misses an item.
      i = std::max(0, std::min(i, Count(*l) - 1));
      return MAKELONG(static_cast<WORD>(i), outside ? 1 : 0);
    }
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// --- Combo box ---------------------------------------------------------------------------------

struct Combo {
  HWND hwnd = nullptr;
  HWND list = nullptr;
  // Maximum height of the dropped list: the creation height minus the field, set in WM_CREATE.
  int listHeight = 100;
  HFONT font = nullptr;
  bool focused = false;
  bool dropped = false;
  // Put back into the list when a drop ends in a cancel.
  int selBeforeDrop = CB_ERR;
  int told = CB_ERR;  // the selection the parent last heard of with CBN_SELCHANGE while dropped
};

Combo* ComboOf(HWND hwnd) { return reinterpret_cast<Combo*>(GetWindowLongPtrA(hwnd, 0)); }

// One text line plus 6 pixels for the frame and padding.
int FieldHeight(const Combo& c) { return LineHeight(c.font) + 6; }

LRESULT ToList(const Combo& c, UINT msg, WPARAM wp, LPARAM lp) { return SendMessageA(c.list, msg, wp, lp); }
int ComboSel(const Combo& c) { return static_cast<int>(ToList(c, LB_GETCURSEL, 0, 0)); }

// Does nothing unless dropped. It hides the list and restores the old selection on a cancel, then
// sends CBN_SELENDOK or CBN_SELENDCANCEL and CBN_CLOSEUP. Say the list dropped on 2 and keys moved
// it to 4 (told 4): Escape restores 2, and since 2 differs from 4, CBN_SELCHANGE follows. A click
// on item 5 leaves told at 2, so CBN_SELCHANGE comes after CBN_CLOSEUP.
void CloseUp(Combo& c, bool accept) {
  if (!c.dropped) return;
  c.dropped = false;
  if (GetCapture() == c.list) ReleaseCapture();
  ShowWindow(c.list, SW_HIDE);
  if (!accept && ComboSel(c) != c.selBeforeDrop) ToList(c, LB_SETCURSEL, static_cast<WPARAM>(c.selBeforeDrop), 0);
  InvalidateRect(c.hwnd, nullptr, TRUE);
  Notify(c.hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Notify(c.hwnd, CBN_CLOSEUP);
  // A choice made with the mouse (or undone by a cancel) is told once the list is closed.
  if (ComboSel(c) != c.told) Notify(c.hwnd, CBN_SELCHANGE);
}

// Keys and letters for the dropped list: its selection follows, told at once with CBN_SELCHANGE.
void DroppedKey(Combo& c, UINT msg, WPARAM wp, LPARAM lp) {
  int before = ComboSel(c);
  SendMessageA(c.list, msg, wp, lp);
  if (ComboSel(c) != before) {
    // Recording what was told keeps CloseUp from repeating the notice.
    c.told = ComboSel(c);
    Notify(c.hwnd, CBN_SELCHANGE);
  }
}

void DropDown(Combo& c) {
  if (c.dropped) return;
  // The count is read after CBN_DROPDOWN, so items the parent adds in answer are measured.
  Notify(c.hwnd, CBN_DROPDOWN);
  RECT rc;
  GetWindowRect(c.hwnd, &rc);
  int items = static_cast<int>(ToList(c, LB_GETCOUNT, 0, 0));
  int itemH = LineHeight(c.font);
  // With listHeight 100, 3 items and 16-pixel lines the list is 50 pixels high; an empty list gets
  // 18.
  int height = std::min(c.listHeight, std::max(1, items) * itemH + 2);
  height = std::max(height, itemH + 2);
  // Screen coordinates: rc.bottom is reused as the popup's y, so when there is no room below it
  // becomes the y that ends the list at the field's top.
  if (rc.bottom + height > GetSystemMetrics(SM_CYSCREEN)) rc.bottom = rc.top - height;  // no room below: above
  SetWindowPos(c.list, HWND_TOPMOST, rc.left, rc.bottom, rc.right - rc.left, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  c.selBeforeDrop = c.told = ComboSel(c);
  // Scrolls the selection to the top row, or item 0 when nothing is selected.
  SendMessageA(c.list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, c.selBeforeDrop)), 0);
  c.dropped = true;
  // The capture sends every click, even outside, to ListProc, which closes the list on a press
  // outside it.
  SetCapture(c.list);
  InvalidateRect(c.hwnd, nullptr, TRUE);
}

void PaintCombo(const Combo& c, HDC dc) {
  RECT rc;
  GetClientRect(c.hwnd, &rc);
  bool enabled = IsWindowEnabled(c.hwnd) != FALSE;
  FillRect(dc, &rc, Background(c.hwnd, dc, WM_CTLCOLORSTATIC, COLOR_WINDOW));
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
  // The button is 16 pixels wide, or half the width of a narrower box.
  int arrowW = std::min(16, static_cast<int>(rc.right - rc.left) / 2);
  RECT button{rc.right - arrowW - 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  HBRUSH dark = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
  for (int i = 0; i < 4; ++i) {
    // Four rows narrowing from 7 pixels to 1 draw the down arrow.
    RECT line{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1};
    FillRect(dc, &line, dark);
  }
  RECT field{rc.left + 2, rc.top + 2, button.left - 1, rc.bottom - 2};
  int sel = ComboSel(c);
  if (c.focused && !c.dropped) {
    FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    DrawFocusRect(dc, &field);
  }
  if (sel >= 0) {
    auto n = static_cast<int>(ToList(c, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
    // One byte more than the length, for the terminating NUL that LB_GETTEXT writes; the resize
    // then drops it.
    std::string text(static_cast<size_t>(std::max(0, n)) + 1, '\0');
    ToList(c, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max(0, n)));
    HGDIOBJ old = SelectObject(dc, FontOr(c.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled                    ? COLOR_GRAYTEXT
                                 : (c.focused && !c.dropped) ? COLOR_HIGHLIGHTTEXT
                                                             : COLOR_WINDOWTEXT));
    RECT text_rc = field;
    text_rc.left += 2;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &text_rc,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
}

// The list messages a combo box passes on: its own message and the list box's.
UINT ListMessage(UINT msg) {
  switch (msg) {
    case CB_ADDSTRING:
      return LB_ADDSTRING;
    case CB_INSERTSTRING:
      return LB_INSERTSTRING;
    case CB_DELETESTRING:
      return LB_DELETESTRING;
    case CB_RESETCONTENT:
      return LB_RESETCONTENT;
    case CB_GETCOUNT:
      return LB_GETCOUNT;
    case CB_GETCURSEL:
      return LB_GETCURSEL;
    case CB_GETLBTEXT:
      return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
      return LB_GETTEXTLEN;
    case CB_FINDSTRING:
      return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT:
      return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA:
      return LB_GETITEMDATA;
    case CB_SETITEMDATA:
      return LB_SETITEMDATA;
    default:
      return 0;
  }
}

// The state is created on WM_NCCREATE; the popup list is made in WM_CREATE.
LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Combo* c = ComboOf(hwnd);
  if (!c) {
    if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
    c = new Combo;
    c->hwnd = hwnd;
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(c));
    return TRUE;
  }
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      // LineHeight(nullptr) is used because no font has been set yet; the list gets at least one
      // row plus 2 pixels.
      c->listHeight = std::max(LineHeight(nullptr) + 2, cs->cy - FieldHeight(*c));
      DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | ((cs->style & CBS_SORT) ? LBS_SORT : 0);
      // Passing hwnd as the creation parameter is how ListProc learns the list's combo.
      c->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "ComboLBox", "", listStyle, 0, 0, 10, 10, hwnd,
                                nullptr, cs->hInstance, hwnd);
      // -1 makes the creation of the combo box fail.
      if (!c->list) return -1;
      // The window shrinks to one field's height; the height it was created with now belongs to
      // the list.
      SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, FieldHeight(*c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCDESTROY:
      if (c->list && IsWindow(c->list)) DestroyWindow(c->list);
      SetWindowLongPtrA(hwnd, 0, 0);
      delete c;
      return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) PaintCombo(*c, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFOCUS:
      c->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus cancels an open list before the focus notice.
      CloseUp(*c, false);
      c->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      c->font = reinterpret_cast<HFONT>(wp);
      SendMessageA(c->list, WM_SETFONT, wp, lp);
      {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Refits the field to the new font's line height and keeps the width.
        SetWindowPos(hwnd, nullptr, 0, 0, rc.right, FieldHeight(*c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(c->font);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      const auto* m = reinterpret_cast<const MSG*>(lp);
      if (c->dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // A click on the field toggles the list, and closing this way is a cancel.
      if (c->dropped)
        CloseUp(*c, false);
      else
        DropDown(*c);
      return 0;
    case WM_USER + 0x3F0:  // from the dropped list: the selection moved under the pointer or keys
      // Repaints the field so it shows the item now under the pointer or keys.
      if (static_cast<int>(wp) == LBN_SELCHANGE) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_USER + 0x3F1:  // from the dropped list: closed by a click inside (TRUE) or outside
      CloseUp(*c, wp != 0);
      return 0;
    case WM_KEYDOWN: {
      bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
      // F4 or Alt with an arrow toggles the list, and closing this way accepts.
      if (wp == VK_F4 || (alt && (wp == VK_DOWN || wp == VK_UP))) {
        if (c->dropped)
          CloseUp(*c, true);
        else
          DropDown(*c);
        return 0;
      }
      if (c->dropped && (wp == VK_RETURN || wp == VK_ESCAPE)) {
        CloseUp(*c, wp == VK_RETURN);
        return 0;
      }
      if (c->dropped) {
        DroppedKey(*c, msg, wp, lp);
        return 0;
      }
      // With the list closed, a key that moves the selection sends CBN_SELENDOK and CBN_SELCHANGE
      // at once.
      int before = ComboSel(*c);
      SendMessageA(c->list, WM_KEYDOWN, wp, lp);
      if (ComboSel(*c) != before) {
        Notify(hwnd, CBN_SELENDOK);
        Notify(hwnd, CBN_SELCHANGE);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt+arrow arrives as a system key.
      if (wp == VK_DOWN || wp == VK_UP) {
        if (c->dropped)
          CloseUp(*c, true);
        else
          DropDown(*c);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_CHAR: {
      if (c->dropped) {
        DroppedKey(*c, msg, wp, lp);
        return 0;
      }
      int before = ComboSel(*c);
      SendMessageA(c->list, WM_CHAR, wp, lp);
      if (ComboSel(*c) != before) {
        Notify(hwnd, CBN_SELENDOK);
        Notify(hwnd, CBN_SELCHANGE);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (!c->dropped) {
        int before = ComboSel(*c);
        // A wheel notch on the closed box acts as Up or Down; while dropped the wheel is ignored.
        SendMessageA(c->list, WM_KEYDOWN, static_cast<short>(HIWORD(wp)) > 0 ? VK_UP : VK_DOWN, 0);
        if (ComboSel(*c) != before) {
          Notify(hwnd, CBN_SELENDOK);
          Notify(hwnd, CBN_SELCHANGE);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char*>(lp);
      if (!out || wp == 0) return 0;
      out[0] = 0;
      int sel = ComboSel(*c);
      if (sel < 0) return 0;
      auto n = static_cast<size_t>(ToList(*c, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
      std::string text(n + 1, '\0');
      ToList(*c, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
      // At most wp-1 bytes are copied; with wp 4 and the text "Banana" the result is "Ban" and the
      // answer 3.
      size_t k = std::min(n, static_cast<size_t>(wp) - 1);
      std::memcpy(out, text.data(), k);
      out[k] = 0;
      return static_cast<LRESULT>(k);
    }
    case WM_GETTEXTLENGTH: {
      int sel = ComboSel(*c);
      return sel < 0 ? 0 : ToList(*c, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    }
    case WM_SETTEXT:
      return CB_ERR;  // a drop-down list shows only its items
    case WM_ENABLE:
      // Disabling the box closes an open list as a cancel.
      if (!wp) CloseUp(*c, false);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case CB_SETCURSEL: {
      // A selection set by the program sends no notification; only the field is repainted.
      LRESULT r = ToList(*c, LB_SETCURSEL, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = ToList(*c, LB_SELECTSTRING, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case CB_SHOWDROPDOWN:
      if (wp)
        DropDown(*c);
      else
        CloseUp(*c, false);  // closed by the program: a cancel, as Escape
      // Answers TRUE whether or not the state changed.
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lp) return CB_ERR;
      RECT rc;
      GetWindowRect(hwnd, &rc);
      // Spans the field plus the full listHeight, whatever the dropped list's real height and
      // place.
      rc.bottom = rc.top + FieldHeight(*c) + c->listHeight;
      *reinterpret_cast<RECT*>(lp) = rc;
      return TRUE;
    }
    case CB_LIMITTEXT:
      // Accepted and ignored, since there is no edit field.
      return TRUE;
    default:
      if (UINT lbMsg = ListMessage(msg)) {
        LRESULT r = ToList(*c, lbMsg, wp, lp);
        // After a delete or a reset the selected text may be gone, so the field is repainted.
        if (msg == CB_DELETESTRING || msg == CB_RESETCONTENT) InvalidateRect(hwnd, nullptr, TRUE);
        return r;
      }
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// Registers three classes: "ListBox" and "ComboLBox" share ListProc, and only the popup differs,
// with CS_SAVEBITS; "ComboBox" uses ComboProc. Each class has one pointer-sized extra slot for its
// state.
struct Registration {
  Registration() {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpfnWndProc = ListProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = "ListBox";
    RegisterClassA(&wc);
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpszClassName = "ComboLBox";
    RegisterClassA(&wc);
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = ComboProc;
    wc.lpszClassName = "ComboBox";
    RegisterClassA(&wc);
  }
};

// Constructed during static initialization, so the classes exist before any window of them is
// created.
const Registration g_registration;

}  // namespace
