// Message boxes: each is recorded, then answered by the automation hook when there is one. On the
// desktop display the box shows and waits for the user (the desktop's own box, or where the desktop
// has none, a dialog of the layer); headless it never shows nor blocks and answers its default
// button, as if the user had pressed Enter.
#include <windows.h>

#include "display.h"
#include "q7dlgtemplate.h"
#include "q7plat.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Record {
  std::mutex mutex;
  Q7PlatMessageBoxHook hook = nullptr;
  int count = 0;
  std::string text;
  std::string caption;
  UINT type = 0;
};

Record& record() {
  static auto* r = new Record;
  return *r;
}

int DefaultAnswer(UINT type) {
  static const int kButtons[][3] = {
      {IDOK, 0, 0},                        // MB_OK
      {IDOK, IDCANCEL, 0},                 // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},        // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},             // MB_YESNOCANCEL
      {IDYES, IDNO, 0},                    // MB_YESNO
      {IDRETRY, IDCANCEL, 0},              // MB_RETRYCANCEL
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
  };
  UINT set = type & MB_TYPEMASK;
  if (set >= sizeof(kButtons) / sizeof(kButtons[0])) set = 0;
  UINT index = (type & MB_DEFMASK) >> 8;
  // A default button that the set does not have falls back to the first, as on Windows.
  if (index > 2 || kButtons[set][index] == 0) index = 0;
  return kButtons[set][index];
}

// The buttons of a box's set, left to right.
std::vector<std::pair<int, const char*> > Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE:
      return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default:
      return {{IDOK, "OK"}};
  }
}

struct BoxState {
  std::vector<std::pair<int, const char*> > buttons;
};

// Escape and the close box answer Cancel where the box has it, OK in a box of OK alone, and do
// nothing otherwise, as Windows' boxes do.
INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(dlg, DWLP_USER, lp);
    // Over the middle of the window it belongs to, kept on the screen.
    RECT box, over;
    if (HWND owner = GetWindow(dlg, GW_OWNER); owner && GetWindowRect(owner, &over) && GetWindowRect(dlg, &box)) {
      int w = box.right - box.left, h = box.bottom - box.top;
      int x = std::max<int>(0, over.left + (over.right - over.left - w) / 2);
      int y = std::max<int>(0, over.top + (over.bottom - over.top - h) / 2);
      SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  const auto* state = reinterpret_cast<const BoxState*>(GetWindowLongPtrA(dlg, DWLP_USER));
  if (!state) return FALSE;
  int id = LOWORD(wp);
  bool hasId = false, hasCancel = false;
  for (const auto& b : state->buttons) {
    hasId |= b.first == id;
    hasCancel |= b.first == IDCANCEL;
  }
  if (id == IDCANCEL && !hasCancel && state->buttons.size() == 1 && state->buttons[0].first == IDOK)
    id = IDOK;
  else if (!hasId)
    return TRUE;
  EndDialog(dlg, id);
  return TRUE;
}

// The box as a modal dialog of the layer, sized in dialog units from its text: 0 when it cannot show.
int LayerMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  BoxState state{Buttons(type)};
  const short margin = 7, buttonW = 50, buttonH = 14, gap = 4;
  // A dialog unit across is a quarter of the font's mean character width, so a line takes about
  // four units a character; lines longer than 60 characters are wrapped by the static control.
  int lines = 0, longest = 0, column = 0, wrapped = 0;
  for (const char* c = text;; ++c) {
    if (*c == '\n' || *c == '\0') {
      longest = std::max(longest, std::min(column, 60));
      wrapped += column > 60 ? (column - 1) / 60 : 0;
      ++lines;
      column = 0;
      if (*c == '\0') break;
    } else if (*c != '\r') {
      ++column;
    }
  }
  lines = std::min(lines + wrapped, 40);
  short buttonsW = static_cast<short>(state.buttons.size() * buttonW + (state.buttons.size() - 1) * gap);
  short textW = static_cast<short>(std::max<int>(longest * 4 + 4, 80));
  short width = static_cast<short>(std::max(textW, buttonsW) + 2 * margin);
  short textH = static_cast<short>(lines * 8 + 2);
  short height = static_cast<short>(margin + textH + margin + buttonH + margin);
  q7::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, width, height,
                              caption, 8, "MS Shell Dlg");
  t.Item(q7::kStaticAtom, text, SS_LEFT, margin, margin, textW, textH, static_cast<DWORD>(-1));
  UINT def = (type & MB_DEFMASK) >> 8;
  if (def >= state.buttons.size()) def = 0;
  short x = static_cast<short>(width - margin - buttonsW), y = static_cast<short>(margin + textH + margin);
  for (size_t i = 0; i < state.buttons.size(); ++i) {
    DWORD style = (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
    t.Item(q7::kButtonAtom, state.buttons[i].second, style, x, y, buttonW, buttonH,
           static_cast<DWORD>(state.buttons[i].first));
    x = static_cast<short>(x + buttonW + gap);
  }
  INT_PTR answer =
      DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), owner, BoxProc, reinterpret_cast<LPARAM>(&state));
  return answer > 0 ? static_cast<int>(answer) : 0;
}

}  // namespace

extern "C" {

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  Q7PlatMessageBoxHook hook;
  try {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    r.count++;
    r.text = lpText ? lpText : "";
    r.caption = lpCaption ? lpCaption : "Error";
    r.type = uType;
    hook = r.hook;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // The hook runs without our lock: it may show another box.
  if (hook) return hook(hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType);
  // On the desktop display the box really shows and waits for the user: the desktop's own box, or
  // where it has none (an X server without core fonts, a Wayland session), a dialog of the layer.
  if (q7w::DisplayOnThisThread()) {
    if (int answer = q7w::DisplayMessageBox(hWnd, lpText, lpCaption, uType); answer > 0) return answer;
    try {
      if (int answer = LayerMessageBox(hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType); answer > 0)
        return answer;
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  return DefaultAnswer(uType);
}

void Q7Plat_SetMessageBoxHook(Q7PlatMessageBoxHook hook) {
  Record& r = record();
  std::lock_guard lock(r.mutex);
  r.hook = hook;
}

int Q7Plat_MessageBoxCount(void) {
  Record& r = record();
  std::lock_guard lock(r.mutex);
  return r.count;
}

const char* Q7Plat_LastMessageBoxText(void) {
  Record& r = record();
  std::lock_guard lock(r.mutex);
  return r.text.c_str();
}

const char* Q7Plat_LastMessageBoxCaption(void) {
  Record& r = record();
  std::lock_guard lock(r.mutex);
  return r.caption.c_str();
}

UINT Q7Plat_LastMessageBoxType(void) {
  Record& r = record();
  std::lock_guard lock(r.mutex);
  return r.type;
}

void Q7Plat_ResetMessageBoxes(void) {
  Record& r = record();
  std::lock_guard lock(r.mutex);
  r.count = 0;
  r.text.clear();
  r.caption.clear();
  r.type = 0;
}

}  // extern "C"
