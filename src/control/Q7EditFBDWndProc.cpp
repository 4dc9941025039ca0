// The window procedures of the editor and tooltip classes: they bind an editor object to each
// editor window and hand every message to it in a fixed order.
#include "CQ7EditFBDApp.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7EditTooltip.h"
#include "binders/CZ8GDIApi.h"
#include "q7raii.h"

namespace {

CQ7EditFBDWnd* BoundEditor(HWND hwnd) { return reinterpret_cast<CQ7EditFBDWnd*>(GetWindowLongPtrA(hwnd, 0)); }

void ReleaseDrag() {
  ReleaseCapture();
  CQ7EditFBDApp::CaptureFlag() = 0;
}

LRESULT EditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CQ7EditFBDWnd* editor = BoundEditor(hwnd);
  LRESULT result = 0;
  if (editor) {
    if (editor->HandleMessage(hwnd, msg, wParam, lParam, &result)) return result;
    if (editor->IsEnable()) {
      if (editor->HandleFBDMessage(hwnd, msg, wParam, lParam, &result)) return result;
      // Notifications of the graphic controls hosted in comments; they are answered here.
      if (msg >= q7msg::kMsgGraphicFirst && msg <= q7msg::kMsgGraphicLast) return 0;
    }
  }
  LONG& capture = CQ7EditFBDApp::CaptureFlag();
  switch (msg) {
    case WM_CREATE: {
      auto* created = new CQ7EditFBDWnd();
      SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(created));
      created->CreateFBD(hwnd, reinterpret_cast<LPCREATESTRUCTA>(lParam), CQ7EditFBDApp::Instance());
      return 0;
    }
    case WM_DESTROY:
      // A window that goes while it holds the mouse gives the process-wide drag back.
      if (capture && (GetCapture() == hwnd || GetCapture() == nullptr)) ReleaseDrag();
      if (editor) {
        SetWindowLongPtrA(hwnd, 0, 0);
        delete editor;
      }
      return 0;
    case WM_ERASEBKGND:
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the drag of this one is over.
      if (capture && reinterpret_cast<HWND>(lParam) != hwnd) capture = 0;
      return 0;
    case WM_MOUSEACTIVATE:
      if (editor) editor->SetActive(TRUE);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
      break;
  }
  if (editor) {
    switch (msg) {
      case WM_LBUTTONDOWN:
        if (!capture && editor->IsEnable()) {
          SetCapture(hwnd);
          capture = 1;
          editor->OnButtonDown(wParam, lParam);
        }
        return 0;
      case WM_LBUTTONUP:
        if (capture) {
          // The drag ends before the capture goes, so losing it does not cancel the drag.
          if (GetCapture() == hwnd) editor->OnButtonUp(wParam, lParam);
          ReleaseDrag();
        }
        return 0;
      case WM_MOUSEMOVE:
        if (capture) {
          if (CQ7EditTooltip* tooltip = editor->GetTooltip()) tooltip->Hide();
        }
        if (editor->IsEnable()) editor->OnMouseMove(wParam, lParam, capture && GetCapture() == hwnd);
        return 0;
      case WM_RBUTTONUP:
        if (CQ7EditTooltip* tooltip = editor->GetTooltip()) tooltip->Hide();
        if (editor->IsEnable()) editor->OnRightButtonUp(wParam, lParam);
        return 0;
      case WM_MBUTTONDOWN:
        editor->Check(0);
        if (!capture && editor->IsEnable()) {
          SetCapture(hwnd);
          capture = 1;
          // The pan cursor shows while the middle button holds the capture.
          SetCursor(editor->GetMiddleCursor());
        }
        return 0;
      case WM_MBUTTONUP:
        if (capture) ReleaseDrag();
        return 0;
      case WM_MOUSEWHEEL: {
        const short delta = GET_WHEEL_DELTA_WPARAM(wParam);
        if (GetAsyncKeyState(VK_CONTROL) < 0) {
          if (delta > 0) editor->SetZoom(1, 0);
          if (delta < 0) editor->SetZoom(-1, 0);
        } else if (delta != 0) {
          const UINT bar = GetAsyncKeyState(VK_SHIFT) < 0 ? WM_HSCROLL : WM_VSCROLL;
          SendMessageA(hwnd, bar, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        }
        return 0;
      }
      default:
        break;
    }
    if (editor->HandleHostMessage(hwnd, msg, wParam, lParam, &result)) return result;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK Q7EditFBDWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Nothing thrown by an editor may reach the caller of the window procedure.
  return q7::NoThrow<LRESULT>(0, [&] { return EditorProc(hwnd, msg, wParam, lParam); });
}

LRESULT CALLBACK Q7EditFBDTooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    auto* tooltip = reinterpret_cast<CQ7EditTooltip*>(GetWindowLongPtrA(hwnd, 0));
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      {
        // The drawing-resource library is held for this paint only: its brushes belong to it.
        CZ8GDIApi gdi;
        HBRUSH brush = gdi.Z8GDI_GetBrush ? gdi.Z8GDI_GetBrush(q7role::kRoleOrderTag) : nullptr;
        if (!brush) brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, brush);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        if (tooltip) tooltip->Paint(dc);
        SetBkMode(dc, oldMode);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    if (msg == q7msg::kMsgLiveValue) {
      if (tooltip) tooltip->OnLiveValue(wParam, lParam);
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  } catch (...) {
    return 0;
  }
}
