// The dialog item helpers: texts, numbers, messages and check states of a window's child by id.
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {

// Returns FALSE when the dialog has no child with that id.
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR out, int max) {
  // The buffer is emptied first, so callers see an empty string even when the id is missing.
  if (out && max > 0) out[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  if (!item || !out || max <= 0) return 0;
  return static_cast<UINT>(GetWindowTextA(item, out, max));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // 16 bytes hold the longest values, "-2147483648" and "4294967295".
  char text[16];
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

// Leading and trailing blanks are allowed; anything else, or a value out of range, is refused.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  int n = GetWindowTextLengthA(item);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(item, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return 0;
  const char* begin = text.c_str() + at;
  // A minus sign is refused for unsigned input because strtoll would accept it; a leading plus
  // sign passes.
  if (!isSigned && *begin == '-') return 0;
  char* end = nullptr;
  // errno is reset so that ERANGE can only come from this call.
  errno = 0;
  long long v = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return 0;
  // Example: "4294967296" is refused as unsigned, and signed "-5" returns the bits of -5.
  if (isSigned ? (v < INT_MIN || v > INT_MAX) : (v < 0 || v > static_cast<long long>(UINT_MAX))) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(v);
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, msg, wp, lp) : 0;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int checked) {
  // Nothing changes if the checked id has no control. Ids in the range without a control are
  // skipped.
  if (!GetDlgItem(dialog, checked)) return FALSE;
  for (int id = first; id <= last; ++id)
    if (GetDlgItem(dialog, id))
      SendDlgItemMessageA(dialog, id, BM_SETCHECK, id == checked ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

}  // extern "C"
