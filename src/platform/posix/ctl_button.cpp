// The standard "BUTTON" and "STATIC" window classes, drawn with the subset's own GDI.
//
// Buttons: push and default push buttons, check boxes (two and three states, automatic or not),
// radio buttons (automatic ones uncheck the automatic radio buttons of their group) and group boxes.
// A click (mouse press and release inside, the space bar, or BM_CLICK) sends BN_CLICKED to the
// parent. Both classes are registered when the library loads, as the system registers them.
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Extra bytes of a button: check state, pushed/focus state, font.
constexpr int kCheck = 0, kState = sizeof(LONG_PTR), kFont = 2 * sizeof(LONG_PTR);
// Total extra bytes of a button, one LONG_PTR slot for each of the three fields above. A Static
// window registers just one slot and keeps its font at offset 0.
constexpr int kExtra = 3 * sizeof(LONG_PTR);

// Get and Set read and write one slot of the window's extra bytes, addressed by byte offset.
LONG_PTR Get(HWND hwnd, int at) { return GetWindowLongPtrA(hwnd, at); }
void Set(HWND hwnd, int at, LONG_PTR v) { SetWindowLongPtrA(hwnd, at, v); }

// Masking with BS_TYPEMASK drops the alignment and other flag bits, so that, for example,
// BS_AUTORADIOBUTTON | WS_GROUP | BS_LEFT still compares equal to BS_AUTORADIOBUTTON.
DWORD Kind(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

// The buffer holds length + 1 bytes so GetWindowTextA has room for its terminator; the string is
// then trimmed back to the real length. An empty title gives an empty string.
std::string Text(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

// A null slot, meaning no WM_SETFONT yet or a null font was set, falls back to DEFAULT_GUI_FONT.
HFONT FontOf(HWND hwnd, int at) {
  auto f = reinterpret_cast<HFONT>(Get(hwnd, at));
  return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

// The automatic radio buttons of the group of a button: in z-order (creation order for children),
// a group starts at a WS_GROUP window and runs to the next one.
void UncheckGroup(HWND button) {
  HWND parent = GetParent(button);
  if (!parent) return;
  std::vector<HWND> group;
  bool mine = false;
  // Each WS_GROUP child restarts the collected group, unless the button was already seen, in which
  // case the group is complete. Example: children A(WS_GROUP), B, C(WS_GROUP), D, E; clicking D
  // gives [C, D, E], and clicking B stops at C and gives [A, B].
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLongA(c, GWL_STYLE) & WS_GROUP) {
      if (mine) break;
      group.clear();
    }
    if (c == button) mine = true;
    group.push_back(c);
  }
  for (HWND c : group) {
    char cls[16] = {};
    GetClassNameA(c, cls, sizeof(cls));
    // Only automatic radio buttons of the Button class are unchecked; the class name comparison
    // ignores case. Manual radio buttons and the clicked button itself keep their state.
    if (c != button && lstrcmpiA(cls, "Button") == 0 && Kind(c) == BS_AUTORADIOBUTTON)
      SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND hwnd) {
  // The check state changes before BN_CLICKED is sent, so a parent that reads BM_GETCHECK in its
  // handler sees the new value. Non-automatic kinds only notify; the parent must set their check
  // itself.
  switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX:
      SendMessageA(hwnd, BM_SETCHECK, Get(hwnd, kCheck) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // An automatic three-state box cycles 0 → 1 → 2 → 0, that is unchecked, checked,
      // indeterminate.
      SendMessageA(hwnd, BM_SETCHECK, (Get(hwnd, kCheck) + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      UncheckGroup(hwnd);
      break;
    default:
      break;
  }
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

void SetPushed(HWND hwnd, bool pushed) {
  LONG_PTR s = Get(hwnd, kState);
  LONG_PTR n = pushed ? (s | BST_PUSHED) : (s & ~static_cast<LONG_PTR>(BST_PUSHED));
  // Repaints only when the pushed bit actually flips, so repeated mouse moves inside the button
  // cost nothing.
  if (n != s) {
    Set(hwnd, kState, n);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

void PaintButton(HWND hwnd, HDC dc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  DWORD kind = Kind(hwnd);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  bool pushed = (Get(hwnd, kState) & BST_PUSHED) != 0;
  LONG_PTR check = Get(hwnd, kCheck);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // A non-null brush returned by the parent for WM_CTLCOLORBTN replaces the button face colour.
  if (HWND parent = GetParent(hwnd)) {
    auto b = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    if (b) face = b;
  }
  FillRect(dc, &rc, face);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd, kFont));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  std::string text = Text(hwnd);
  HBRUSH dark = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
  if (kind == BS_GROUPBOX) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The frame starts half a text height down, so the top line runs through the middle of the
    // label.
    RECT frame{rc.left, rc.top + size.cy / 2, rc.right, rc.bottom};
    FrameRect(dc, &frame, shadow);
    if (!text.empty()) {
      // The label rectangle starts 8 pixels in and is 4 pixels wider than the text. Filling it
      // with the face colour breaks the frame line, and the text is drawn 2 pixels inside it.
      RECT label{rc.left + 8, rc.top, rc.left + 12 + size.cx, rc.top + size.cy};
      FillRect(dc, &label, face);
      label.left += 2;
      DrawTextA(dc, text.c_str(), -1, &label, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
  } else if (IsCheck(kind) || IsRadio(kind)) {
    // A 13-pixel mark, centred vertically. Example: client height 20 gives top 3 and a mark from y
    // 3 to 16.
    int box = 13, top = (rc.bottom - rc.top - box) / 2;
    RECT mark{rc.left + 1, top, rc.left + 1 + box, top + box};
    FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOW));
    if (IsRadio(kind)) {
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
      SelectObject(dc, oldBrush);
      if (check == BST_CHECKED) {
        // Insetting by 4 on each side leaves a 5 × 5 dot.
        RECT dot{mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4};
        FillRect(dc, &dot, dark);
      }
    } else {
      FrameRect(dc, &mark, dark);
      if (check == BST_CHECKED) {
        // The tick is an X of single pixels along both diagonals, from i = 3 to 9, which is 7
        // pixels per diagonal.
        for (int i = 3; i < box - 3; ++i) {
          RECT a{mark.left + i, mark.top + i, mark.left + i + 1, mark.top + i + 1};
          RECT b{mark.right - 1 - i, mark.top + i, mark.right - i, mark.top + i + 1};
          FillRect(dc, &a, dark);
          FillRect(dc, &b, dark);
        }
      } else if (check == BST_INDETERMINATE) {
        RECT inner{mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3};
        FillRect(dc, &inner, shadow);
      }
    }
    RECT label{mark.right + 4, rc.top, rc.right, rc.bottom};
    DrawTextA(dc, text.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  } else {
    FrameRect(dc, &rc, dark);
    // A default push button gets a second black frame one pixel inside the first.
    if (kind == BS_DEFPUSHBUTTON) {
      RECT inner = rc;
      InflateRect(&inner, -1, -1);
      FrameRect(dc, &inner, dark);
    }
    RECT label = rc;
    // A pushed button shifts its label one pixel down and right.
    if (pushed) OffsetRect(&label, 1, 1);
    DrawTextA(dc, text.c_str(), -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == hwnd) {
      RECT focus = rc;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, &focus);
    }
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) PaintButton(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Returning 1 skips the erase, because the paint code fills the whole client area itself.
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Group boxes ignore the mouse. Capture makes the release arrive even when it happens
      // outside the button.
      if (Kind(hwnd) == BS_GROUPBOX) return 0;
      SetCapture(hwnd);
      SetFocus(hwnd);
      SetPushed(hwnd, true);
      return 0;
    case WM_LBUTTONUP: {
      // A release without capture belongs to a press that started elsewhere. The pushed bit is
      // read before it is cleared, because a click needs both a pushed state and a release inside
      // the client area. The casts through short keep negative coordinates left of or above the
      // button.
      if (GetCapture() != hwnd) return 0;
      bool pushed = (Get(hwnd, kState) & BST_PUSHED) != 0;
      SetPushed(hwnd, false);
      ReleaseCapture();
      RECT rc;
      GetClientRect(hwnd, &rc);
      POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (pushed && PtInRect(&rc, p)) Click(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      // While captured, the pushed look follows whether the pointer is inside, so dragging out and
      // releasing cancels the click.
      if (GetCapture() == hwnd) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        SetPushed(hwnd, PtInRect(&rc, p) != FALSE);
      }
      return 0;
    // Losing capture drops the pushed state without a click.
    case WM_CAPTURECHANGED:
      SetPushed(hwnd, false);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE) SetPushed(hwnd, true);
      return 0;
    case WM_KEYUP:
      // The space bar clicks only on release and only if it had pushed the button; auto-repeated
      // key-downs leave the state unchanged.
      if (wp == VK_SPACE && (Get(hwnd, kState) & BST_PUSHED)) {
        SetPushed(hwnd, false);
        Click(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus bit shares the state slot with the pushed bit; both are reported by BM_GETSTATE.
      Set(hwnd, kState, msg == WM_SETFOCUS ? (Get(hwnd, kState) | BST_FOCUS) : (Get(hwnd, kState) & ~BST_FOCUS));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      DWORD kind = Kind(hwnd);
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    }
    case BM_GETCHECK:
      // Kinds without a check state report 0.
      return (IsCheck(Kind(hwnd)) || IsRadio(Kind(hwnd))) ? Get(hwnd, kCheck) : 0;
    case BM_SETCHECK: {
      DWORD kind = Kind(hwnd);
      if (!IsCheck(kind) && !IsRadio(kind)) return 0;
      LONG_PTR v = static_cast<LONG_PTR>(wp);
      // Indeterminate on a two-state kind becomes checked, and any value outside 0 to 2 becomes
      // unchecked. Example: 2 sent to BS_AUTOCHECKBOX stores BST_CHECKED, and 5 stores
      // BST_UNCHECKED.
      if (v == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) v = BST_CHECKED;
      if (v != BST_UNCHECKED && v != BST_CHECKED && v != BST_INDETERMINATE) v = BST_UNCHECKED;
      if (Get(hwnd, kCheck) != v) {
        Set(hwnd, kCheck, v);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value (0 to 2) is ORed with the BST_PUSHED and BST_FOCUS bits, which do not
      // overlap those values.
      return Get(hwnd, kCheck) | Get(hwnd, kState);
    case BM_SETSTATE:
      SetPushed(hwnd, wp != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
      // Only the low 16 style bits, the button style, are replaced; the WS_* bits above them are
      // kept. A non-zero lp repaints.
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFUL) | (wp & 0xFFFF)));
      if (lp) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // BM_CLICK is ignored for group boxes and for disabled buttons.
      if (Kind(hwnd) != BS_GROUPBOX && IsWindowEnabled(hwnd)) Click(hwnd);
      return 0;
    case WM_SETFONT:
      // Only the handle is stored; the font stays owned by the sender.
      Set(hwnd, kFont, static_cast<LONG_PTR>(wp));
      if (lp) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return Get(hwnd, kFont);
    case WM_SETTEXT:
    case WM_ENABLE: {
      // Default handling stores the new text or enabled state, and the control is then repainted
      // to show it.
      LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// A static: a text (left, centred, right; word-wrapped unless simple), or a filled or framed rectangle.
LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The style is read on every message, so style changes take effect at once.
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (!dc) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      DWORD kind = style & SS_TYPEMASK;
      // The filled and framed kinds draw no text.
      if (kind == SS_BLACKRECT || kind == SS_GRAYRECT || kind == SS_WHITERECT) {
        FillRect(dc, &rc,
                 static_cast<HBRUSH>(GetStockObject(kind == SS_BLACKRECT  ? BLACK_BRUSH
                                                    : kind == SS_GRAYRECT ? GRAY_BRUSH
                                                                          : WHITE_BRUSH)));
      } else if (kind == SS_BLACKFRAME) {
        FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      } else {
        HBRUSH back = GetSysColorBrush(COLOR_BTNFACE);
        // The text colour is set before WM_CTLCOLORSTATIC is sent, so a parent handler can still
        // override it on the same DC.
        SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        if (HWND parent = GetParent(hwnd)) {
          auto b = reinterpret_cast<HBRUSH>(
              SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
          if (b) back = b;
        }
        FillRect(dc, &rc, back);
        // A static keeps its font in its single extra slot, at offset 0.
        HGDIOBJ old = SelectObject(dc, FontOf(hwnd, 0));
        SetBkMode(dc, TRANSPARENT);
        // Example: SS_CENTER gives DT_CENTER | DT_WORDBREAK, and SS_SIMPLE gives DT_LEFT |
        // DT_SINGLELINE.
        UINT format = (kind == SS_CENTER  ? DT_CENTER
                       : kind == SS_RIGHT ? DT_RIGHT
                                          : DT_LEFT) |
                      ((kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) ? DT_SINGLELINE : DT_WORDBREAK) |
                      ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        std::string text = Text(hwnd);
        DrawTextA(dc, text.c_str(), -1, &rc, format);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      // STN_CLICKED is sent only with SS_NOTIFY.
      if ((style & SS_NOTIFY) && GetParent(hwnd))
        SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), STN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETFONT:
      Set(hwnd, 0, static_cast<LONG_PTR>(wp));
      if (lp) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return Get(hwnd, 0);
    case WM_SETTEXT:
    case WM_ENABLE: {
      LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

struct Registration {
  // Runs at load as a static object. CS_GLOBALCLASS lets any module create these classes.
  // CS_DBLCLKS makes double-clicks arrive as WM_LBUTTONDBLCLK, which is handled like a press.
  Registration() {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_PARENTDC | CS_DBLCLKS;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpfnWndProc = ButtonProc;
    wc.cbWndExtra = kExtra;
    wc.lpszClassName = "Button";
    RegisterClassA(&wc);
    // wc is reused, so Static keeps the arrow cursor but does not get CS_DBLCLKS.
    wc.style = CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = StaticProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = "Static";
    RegisterClassA(&wc);
  }
};

const Registration g_registration;

}  // namespace
