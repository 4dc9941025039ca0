#include "CQ7InPlaceEdit.h"

#include <algorithm>

namespace {
// Posted to the edit when it lost the focus: offered once the message loop comes back, so that a
// window being destroyed meanwhile takes its edit (and the message) with it.
constexpr UINT kMsgBlurred = WM_USER + 17;
}  // namespace

CQ7InPlaceEdit::~CQ7InPlaceEdit() { Cancel(); }

bool CQ7InPlaceEdit::Open(HWND parent, RECT rect, const std::string& text, bool typed, Commit commit) {
  Cancel();
  if (!parent || !IsWindow(parent)) return false;
  const HWND edit =
      CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect.left, rect.top,
                      std::max<LONG>(rect.right - rect.left, 24), std::max<LONG>(rect.bottom - rect.top, 16), parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)),
                      reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
  if (!edit) return false;
  m_edit = edit;
  m_commit = std::move(commit);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  SetFocus(edit);
  const auto length = static_cast<LPARAM>(text.size());
  SendMessageA(edit, EM_SETSEL, typed ? static_cast<WPARAM>(length) : 0, length);
  return true;
}

void CQ7InPlaceEdit::Cancel() {
  if (!m_edit) return;
  const HWND edit = m_edit;
  m_edit = nullptr;
  m_commit = nullptr;
  // The edit no longer answers to this object: its last messages go to the plain control.
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_editProc));
  SetWindowLongPtrA(edit, GWLP_USERDATA, 0);
  const HWND parent = GetParent(edit);
  const bool hadFocus = GetFocus() == edit;
  DestroyWindow(edit);
  if (hadFocus && parent && IsWindow(parent)) SetFocus(parent);
}

std::string CQ7InPlaceEdit::Text() const {
  const int length = m_edit ? GetWindowTextLengthA(m_edit) : 0;
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  if (m_edit) GetWindowTextA(m_edit, text.data(), static_cast<int>(text.size()));
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

void CQ7InPlaceEdit::Offer(bool closeAnyway) {
  if (!m_edit || m_offering || !m_commit) return;
  m_offering = true;
  const HWND edit = m_edit;
  // The owner may show a message (taking the focus) or close this edit itself.
  const Verdict verdict = m_commit(Text(), closeAnyway);
  m_offering = false;
  if (m_edit != edit) return;
  if (verdict == Verdict::kApplied || closeAnyway)
    Cancel();
  else
    SetFocus(m_edit);
}

LRESULT CALLBACK CQ7InPlaceEdit::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<CQ7InPlaceEdit*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self || self->m_edit != hwnd) return DefWindowProcA(hwnd, msg, wp, lp);  // never reached once detached
  const WNDPROC base = self->m_editProc;
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | CallWindowProcA(base, hwnd, msg, wp, lp);
    case WM_KEYDOWN:
      if (wp == VK_RETURN) {
        self->Offer(false);
        return 0;
      }
      if (wp == VK_ESCAPE) {
        self->Cancel();
        return 0;
      }
      break;
    case WM_CHAR:
      // Enter and Escape were handled as keys; the control would only beep at them.
      if (wp == '\r' || wp == 27) return 0;
      break;
    case WM_KILLFOCUS:
      if (!self->m_offering) PostMessageA(hwnd, kMsgBlurred, 0, 0);
      break;
    case kMsgBlurred:
      if (GetFocus() != hwnd) self->Offer(true);
      return 0;
    default:
      break;
  }
  return CallWindowProcA(base, hwnd, msg, wp, lp);
}
