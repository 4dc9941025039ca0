#include "CQ7EditTooltip.h"

#include "q7raii.h"

#include <algorithm>
#include <vector>

namespace {

// The work area of the monitor that holds the point: the tooltip never extends past it.
RECT WorkAreaAt(POINT pt) {
#ifdef _WIN32
  MONITORINFO mi = {};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfoA(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi)) return mi.rcWork;
#else
  (void)pt;
#endif
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Constants written in the diagram get no live value.
bool IsLiteral(const std::string& word) {
  if (word.empty()) return false;
  const char c = word[0];
  return (c >= '0' && c <= '9') || c == '\'' || c == '"' || c == '+' || c == '-';
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

CQ7EditTooltip::CQ7EditTooltip() {
  m_font = CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
}

CQ7EditTooltip::~CQ7EditTooltip() {
  Destroy();
  if (m_font) DeleteObject(m_font);
}

bool CQ7EditTooltip::Create(HWND editorWindow, HINSTANCE instance) {
  m_editorWnd = editorWindow;
  m_hWnd = CreateWindowExA(0, kWindowClass, "", WS_POPUP | WS_BORDER, 20, 20, 100, 20, editorWindow, nullptr, instance,
                           nullptr);
  if (!m_hWnd) return false;
  SetWindowLongPtrA(m_hWnd, 0, reinterpret_cast<LONG_PTR>(this));
  m_timerId = SetTimer(editorWindow, kTimerId, kTimerPeriod, nullptr);
  return true;
}

void CQ7EditTooltip::Destroy() {
  m_projectPath.clear();
  m_id = 0;
  if (m_timerId && m_editorWnd && IsWindow(m_editorWnd)) KillTimer(m_editorWnd, kTimerId);
  m_timerId = 0;
  // The owner's destruction may already have taken the window; unbind first so that no message
  // reaches this object while the window goes.
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetWindowLongPtrA(m_hWnd, 0, 0);
    DestroyWindow(m_hWnd);
  }
  m_hWnd = nullptr;
}

void CQ7EditTooltip::RelayMessage(UINT msg, WPARAM, LPARAM) {
  const bool shown = m_hWnd && IsWindowVisible(m_hWnd);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
      // A click or a key hides what is shown and starts the count again.
      if (shown) Cancel();
      if (GetFocus() == m_editorWnd) {
        m_forced = FALSE;
        m_dwell = 0;
      }
      break;
    case WM_MOUSEMOVE:
      // A description shown by the dwell belongs to the point where the cursor rested: moving away
      // hides it at once rather than at the next tick.
      if (shown && !m_forced && m_dwell > kDwellTicks) {
        POINT cursor;
        GetCursorPos(&cursor);
        if (cursor.x != m_lastCursor.x || cursor.y != m_lastCursor.y) Cancel();
      }
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_CHAR:
      // The content moved under the cursor, or the user types: what was described is gone.
      if (shown && !m_forced) Cancel();
      break;
    default:
      break;
  }
}

void CQ7EditTooltip::Tick() {
  if (!m_hWnd || !m_editorWnd) return;
  RECT client;
  GetClientRect(m_editorWnd, &client);
  MapWindowPoints(m_editorWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  POINT cursor;
  GetCursorPos(&cursor);
  if (m_forced) {
    Show();
    ++m_dwell;
    return;
  }
  // While a drag holds the mouse nothing is described.
  const bool dragging = GetCapture() == m_editorWnd;
  if (m_dwell == 0 || !PtInRect(&client, cursor) || dragging || !IsWindowVisible(m_editorWnd)) {
    m_lastCursor = cursor;
    Cancel();
    return;
  }
  if (cursor.x != m_lastCursor.x || cursor.y != m_lastCursor.y) {
    m_dwell = 0;
    return;
  }
  if (m_dwell < kDwellTicks) {
    ++m_dwell;
    return;
  }
  if (m_dwell > kDwellTicks) return;
  Description found;
  POINT local = cursor;
  ScreenToClient(m_editorWnd, &local);
  if (m_describer && m_describer(local, &found)) {
    SetWord(found.word.c_str());
    SetSecondaryText(found.text.c_str());
    m_liveValue = found.liveValue;
  } else {
    SetWord("");
    m_liveValue.clear();
  }
  Show();
  ++m_dwell;
}

void CQ7EditTooltip::Paint(HDC dc) {
  if (!m_hWnd) return;
  RECT client;
  GetClientRect(m_hWnd, &client);
  const q7::SelectedObject font(dc, m_font ? static_cast<HGDIOBJ>(m_font) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  const int lineHeight = std::max<int>(1, tm.tmHeight);
  int y = 1;
  for (const std::string& line : SplitLines(GetDescriptionText())) {
    if (line == "IN" || line == "OUT") {
      MoveToEx(dc, client.left, y, nullptr);
      LineTo(dc, client.right, y);
    }
    RECT row = {client.left + 2, y, client.right - 1, y + lineHeight};
    DrawTextA(dc, line.c_str(), static_cast<int>(line.size()), &row, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE);
    y += lineHeight;
  }
}

void CQ7EditTooltip::SetWord(LPCSTR word) {
  m_title = word ? word : "";
  if (m_title.empty()) {
    m_text.clear();
    m_forced = FALSE;
  }
}

void CQ7EditTooltip::SetSecondaryText(LPCSTR text) { m_text = text ? text : ""; }

void CQ7EditTooltip::SetProjectPath(LPCSTR path) { m_projectPath = path ? path : ""; }

void CQ7EditTooltip::SetID(DWORD id) { m_id = id; }

void CQ7EditTooltip::SetDebug(BOOL debug) { m_debug = debug; }

void CQ7EditTooltip::SetMaxWidth(int width) { m_maxWidth = width < 0 ? -1 : width; }

void CQ7EditTooltip::SetForced(BOOL forced, POINT at) {
  m_forced = forced;
  m_forcedPoint = at;
}

void CQ7EditTooltip::Hide() {
  m_title.clear();
  m_text.clear();
  // Hiding only the texts would leave an empty box on screen until the cursor moves.
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
}

void CQ7EditTooltip::Show() {
  if (!m_hWnd) return;
  const std::string text = GetDescriptionText();
  if (text.empty()) {
    ShowWindow(m_hWnd, SW_HIDE);
    return;
  }
  SetWindowTextA(m_hWnd, text.c_str());
  POINT anchor = m_forcedPoint;
  if (!m_forced) GetCursorPos(&anchor);

  RECT rc = {anchor.x + 16, anchor.y + 20, anchor.x + 16, anchor.y + 20};
  if (HDC dc = GetDC(m_hWnd)) {
    {
      // Measured in the font that paints it: the wider fixed-pitch font measured as the GUI font
      // cut the end of every long line off.
      const q7::SelectedObject font(dc, m_font ? static_cast<HGDIOBJ>(m_font) : GetStockObject(DEFAULT_GUI_FONT));
      DrawTextA(dc, text.c_str(), -1, &rc, DT_CALCRECT | DT_NOPREFIX);
      if (m_maxWidth >= 0 && rc.right - rc.left > m_maxWidth) {
        rc.right = rc.left + m_maxWidth;
        DrawTextA(dc, text.c_str(), -1, &rc, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
      }
    }
    ReleaseDC(m_hWnd, dc);
  }
  rc.right += 6;
  rc.bottom += 4;
  const RECT work = WorkAreaAt(anchor);
  if (rc.right > work.right) OffsetRect(&rc, work.right - rc.right, 0);
  if (rc.bottom > work.bottom) OffsetRect(&rc, 0, work.bottom - rc.bottom);

  MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
  ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  UpdateWindow(m_hWnd);
}

void CQ7EditTooltip::OnLiveValue(WPARAM wParam, LPARAM lParam) {
  if (wParam != 1 || lParam != 1 || !m_liveOpen) return;
  Show();
}

void CQ7EditTooltip::Cancel() {
  m_text.clear();
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
  m_dwell = 1;
  m_forced = FALSE;
}

std::string CQ7EditTooltip::GetDescriptionText() {
  if (m_title.empty()) return {};
  std::string text = m_title;
  if (m_debug && !IsLiteral(m_title)) {
    text += " = ";
    text += m_liveValue.empty() ? "???" : m_liveValue;
  }
  if (!m_text.empty()) text += "\n" + m_text;
  return text;
}
