// Message boxes never show nor block: each is recorded and answered by the automation hook, or
// else by its default button, as if the user had pressed Enter.
#include <windows.h>

#include "display.h"
#include "q7plat.h"

#include <mutex>
#include <string>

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
  // On the desktop display the box really shows and waits for the user.
  if (int answer = q7w::DisplayMessageBox(hWnd, lpText, lpCaption, uType); answer > 0) return answer;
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
