// Window classes. One namespace of class names for the process (case-insensitive); the module
// handle is recorded but does not separate classes, which is all our hosts need.
#include <cstring>

#include "window_impl.h"

using namespace q7w::win;

namespace {

void CopyName(const std::string& name, LPSTR out, int max, int* written) {
  int n = static_cast<int>(name.size());
  if (n > max - 1) n = max - 1;
  std::memcpy(out, name.data(), static_cast<size_t>(n));
  out[n] = 0;
  *written = n;
}

}  // namespace

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName || wc->cbClsExtra < 0 ||
      wc->cbWndExtra < 0 || wc->cbClsExtra > 40000 || wc->cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  std::string key = Upper(wc->lpszClassName);
  if (s.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->wc = *wc;
  cls->wc.lpszClassName = nullptr;  // the caller's text need not outlive the call
  cls->wc.lpszMenuName = nullptr;
  cls->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  cls->atom = s.nextAtom++;
  s.classes[key] = cls;
  return cls->atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  auto cls = FindClassLocked(name);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (cls->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  s.classes.erase(Upper(cls->name.c_str()));
  return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR name, LPWNDCLASSA out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(S().mu);
  auto cls = FindClassLocked(name);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = cls->wc;
  // The returned name points at storage that lives as long as the class record.
  out->lpszClassName = cls->name.c_str();
  return TRUE;
}

int WINAPI GetClassNameA(HWND hwnd, LPSTR out, int max) {
  if (!out || max <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    if (Window* w = FindLocked(hwnd)) name = w->cls->name;
  }
  if (name.empty()) {
    std::string title;
    if (!IsLocalHandle(hwnd) && ForeignClassName(hwnd, &name, &title)) {
    } else {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  int written = 0;
  CopyName(name, out, max, &written);
  return written;
}

}  // extern "C"
