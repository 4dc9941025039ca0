// Small helpers shared by the standard controls of the subset (edit, list box, combo box).
#pragma once

#include <windows.h>

#include <string>

namespace q7w::ctl {

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// WM_COMMAND with a notification code to the parent, as controls tell their owner.
inline void Notify(HWND hwnd, int code) {
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

inline HFONT FontOr(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// The background brush the parent chooses with a WM_CTLCOLOR* message, else the system colour.
inline HBRUSH Background(HWND hwnd, HDC dc, UINT msg, int sysColor) {
  if (HWND parent = GetParent(hwnd)) {
    auto b = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    if (b) return b;
  }
  return GetSysColorBrush(sysColor);
}

// The border a control draws inside its client area (the layer has no non-client area):
// WS_EX_CLIENTEDGE a sunken two-pixel edge, WS_BORDER a one-pixel line. Returns the inner rectangle.
inline RECT DrawBorder(HWND hwnd, HDC dc, RECT rc) {
  DWORD ex = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  if (ex & WS_EX_CLIENTEDGE) {
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&rc, -1, -1);
    FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&rc, -1, -1);
  } else if (StyleOf(hwnd) & WS_BORDER) {
    FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&rc, -1, -1);
  }
  return rc;
}

inline int BorderWidth(HWND hwnd) {
  if (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) return 2;
  return (StyleOf(hwnd) & WS_BORDER) ? 1 : 0;
}

inline int LineHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 13;
}

}  // namespace q7w::ctl
