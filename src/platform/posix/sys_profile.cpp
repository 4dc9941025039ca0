// The profile functions on INI files. Every call reads the file afresh under a shared flock, and
// every write reads, edits and rewrites it under an exclusive one, so processes never see or make
// half-written files. A file that cannot be read counts as empty.
#include "sys_common.h"
#include "sys_ini.h"

#include <errno.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace q7w::sys;

constexpr size_t kMaxFile = 16u << 20;

std::string ProfilePath(LPCSTR fileName) {
  std::string name = fileName ? fileName : "win.ini";
  if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos) return WindowsDir() + "/" + name;
  return name;
}

bool Load(LPCSTR fileName, IniText* ini) {
  LockedFile file;
  std::string data;
  if (!file.Open(ProfilePath(fileName), false, false) || !file.ReadAll(&data, kMaxFile)) return false;
  ini->Parse(data);
  return true;
}

// Reads, edits and writes back the file; edit answers whether anything changed. A file that does
// not exist is created only when edit changes something.
template <typename Edit>
BOOL Modify(LPCSTR fileName, bool mayCreate, Edit edit) {
  const std::string path = ProfilePath(fileName);
  LockedFile file;
  if (!file.Open(path, mayCreate, true)) {
    if (errno == ENOENT && !mayCreate) return TRUE;
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  std::string data;
  if (!file.ReadAll(&data, kMaxFile)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  IniText ini;
  ini.Parse(data);
  if (!edit(ini)) return TRUE;
  if (!file.WriteAll(ini.Serialize())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

DWORD CopyValue(const std::string& value, LPSTR buffer, DWORD size) {
  size_t n = value.size() < size - 1 ? value.size() : size - 1;
  std::memcpy(buffer, value.data(), n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

// Names one after the other, each with its terminator, and one more terminator at the end. When
// they do not fit, the buffer is filled and ends with two terminators, and the answer is size - 2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
  std::string all;
  for (const std::string& item : items) {
    all += item;
    all += '\0';
  }
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  if (all.size() + 1 <= size) {
    std::memcpy(buffer, all.data(), all.size());
    buffer[all.size()] = 0;
    if (all.empty() && size > 1) buffer[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  std::memcpy(buffer, all.data(), size - 2);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

bool HasLineBreak(LPCSTR s) { return s && std::strpbrk(s, "\r\n"); }

}  // namespace

extern "C" {

DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                      DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  try {
    IniText ini;
    Load(lpFileName, &ini);
    if (!lpAppName) return CopyList(ini.SectionNames(), lpReturnedString, nSize);
    if (!lpKeyName) {
      std::vector<std::string> keys;
      for (const IniText::Entry& e : ini.Entries(lpAppName))
        if (e.hasEquals && !e.key.empty()) keys.push_back(e.key);
      return CopyList(keys, lpReturnedString, nSize);
    }
    std::string value;
    if (ini.Find(lpAppName, lpKeyName, &value)) {
      SetLastError(ERROR_SUCCESS);
      return CopyValue(Unquote(value), lpReturnedString, nSize);
    }
    // The default loses its trailing blanks, as on Windows.
    std::string def = lpDefault ? lpDefault : "";
    while (!def.empty() && (def.back() == ' ' || def.back() == '\t')) def.pop_back();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyValue(def, lpReturnedString, nSize);
  } catch (...) {
    lpReturnedString[0] = 0;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  try {
    IniText ini;
    Load(lpFileName, &ini);
    std::string value;
    if (!ini.Find(lpAppName, lpKeyName, &value)) return static_cast<UINT>(nDefault);
    value = Unquote(value);
    if (value.empty()) return static_cast<UINT>(nDefault);
    // The leading decimal digits count, with an optional sign; anything else reads as 0.
    size_t i = 0;
    bool negative = false;
    if (value[0] == '-' || value[0] == '+') {
      negative = value[0] == '-';
      i = 1;
    }
    uint32_t n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; i++)
      n = n * 10 + static_cast<uint32_t>(value[i] - '0');
    return negative ? 0u - n : n;
  } catch (...) {
    return static_cast<UINT>(nDefault);
  }
}

DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  if (!lpAppName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    lpReturnedString[0] = 0;
    return 0;
  }
  try {
    IniText ini;
    Load(lpFileName, &ini);
    std::vector<std::string> lines;
    for (const IniText::Entry& e : ini.Entries(lpAppName))
      lines.push_back(e.hasEquals ? e.key + "=" + e.value : e.line);
    return CopyList(lines, lpReturnedString, nSize);
  } catch (...) {
    lpReturnedString[0] = 0;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName && !lpKeyName && !lpString) return TRUE;  // "flush the cache": nothing is cached
  if (!lpAppName || HasLineBreak(lpAppName) || HasLineBreak(lpKeyName) || HasLineBreak(lpString) ||
      (lpKeyName && !*lpKeyName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    if (!lpKeyName) return Modify(lpFileName, false, [&](IniText& ini) { return ini.DeleteSection(lpAppName); });
    if (!lpString) return Modify(lpFileName, false, [&](IniText& ini) { return ini.DeleteKey(lpAppName, lpKeyName); });
    return Modify(lpFileName, true, [&](IniText& ini) {
      ini.Set(lpAppName, lpKeyName, lpString);
      return true;
    });
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName || HasLineBreak(lpAppName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    if (!lpString) return Modify(lpFileName, false, [&](IniText& ini) { return ini.DeleteSection(lpAppName); });
    std::vector<std::string> lines;
    for (const char* p = lpString; *p; p += std::strlen(p) + 1) {
      if (HasLineBreak(p)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      lines.emplace_back(p);
    }
    return Modify(lpFileName, true, [&](IniText& ini) {
      ini.ReplaceSection(lpAppName, lines);
      return true;
    });
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

}  // extern "C"
