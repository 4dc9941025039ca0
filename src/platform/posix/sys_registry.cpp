// The registry on one small text file (see winreg.h for its form). Every call reads the file
// afresh under a flock, so processes share it and the file may be edited by hand; an open key
// handle is only the key's full path.
#include "sys_common.h"
#include "sys_ini.h"

#include <errno.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

using namespace q7w::sys;

struct Key {
  std::string path;  // e.g. "HKEY_LOCAL_MACHINE\SOFTWARE\Vendor"
  REGSAM access;     // the rights the key was opened with
};

std::mutex g_mutex;
std::unordered_set<Key*>& liveKeys() {
  static auto* keys = new std::unordered_set<Key*>;
  return *keys;
}

const char* RootName(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (key == HKEY_USERS) return "HKEY_USERS";
  return nullptr;
}

// The full path of an open key and the rights it was opened with (all for the root keys); false for
// a handle that is not one.
bool KeyPath(HKEY key, std::string* path, REGSAM* access = nullptr) {
  if (const char* root = RootName(key)) {
    *path = root;
    if (access) *access = KEY_ALL_ACCESS;
    return true;
  }
  std::lock_guard lock(g_mutex);
  Key* k = reinterpret_cast<Key*>(key);
  if (!liveKeys().count(k)) return false;
  *path = k->path;
  if (access) *access = k->access;
  return true;
}

// Setting and deleting values needs a key opened with KEY_SET_VALUE, as on Windows.
LSTATUS WritableKeyPath(HKEY key, std::string* path) {
  REGSAM access = 0;
  if (!KeyPath(key, path, &access)) return ERROR_INVALID_HANDLE;
  return (access & KEY_SET_VALUE) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

HKEY NewKey(const std::string& path, REGSAM access) {
  auto* k = new Key{path, access};
  std::lock_guard lock(g_mutex);
  liveKeys().insert(k);
  return reinterpret_cast<HKEY>(k);
}

// Joins a sub-key path to a key path; empty parts ("a\\\\b", leading or trailing '\\') vanish.
std::string Join(const std::string& base, LPCSTR sub) {
  std::string path = base;
  if (!sub) return path;
  std::string part;
  for (const char* p = sub;; p++) {
    if (*p == '\\' || *p == 0) {
      if (!part.empty()) path += "\\" + part;
      part.clear();
      if (!*p) break;
    } else {
      part += *p;
    }
  }
  return path;
}

std::string RegistryPath() {
  const char* own = getenv("Q7W_REGISTRY");
  if (own && *own) return own;
  return WindowsDir() + "/registry.ini";
}

bool LoadRegistry(IniText* ini) {
  LockedFile file;
  std::string data;
  if (!file.Open(RegistryPath(), false, false) || !file.ReadAll(&data, 16u << 20)) return false;
  ini->Parse(data);
  return true;
}

// What an edit answers when it changed nothing and the file need not be written.
constexpr LSTATUS kUnchanged = -1;

template <typename Edit>
LSTATUS ModifyRegistry(Edit edit) {
  LockedFile file;
  if (!file.Open(RegistryPath(), true, true)) return static_cast<LSTATUS>(ErrorFromErrno(errno));
  std::string data;
  if (!file.ReadAll(&data, 16u << 20)) return ERROR_INVALID_DATA;
  IniText ini;
  ini.Parse(data);
  LSTATUS status = edit(ini);
  if (status == kUnchanged) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  return file.WriteAll(ini.Serialize()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// A key exists when its section does, or a section of a key below it: the file lists only the
// keys that hold values or were created.
bool KeyExists(const IniText& ini, const std::string& path) {
  if (path.find('\\') == std::string::npos) return true;  // a root key
  const std::string prefix = UpperAscii(path) + "\\";
  for (const std::string& name : ini.SectionNames()) {
    if (EqualNoCase(name, path)) return true;
    if (UpperAscii(name).compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

std::string ValueName(LPCSTR name) { return name && *name ? name : "@"; }

// A text that the file would read back differently is written in quotes.
std::string EncodeText(const std::string& text) {
  bool quote = text.compare(0, 6, "dword:") == 0 || (!text.empty() && (text.front() == '"' || text.front() == '\'')) ||
               Trim(text) != text;
  return quote ? "\"" + text + "\"" : text;
}

}  // namespace

extern "C" {

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  try {
    std::string base;
    if (!KeyPath(hKey, &base)) return ERROR_INVALID_HANDLE;
    std::string path = Join(base, lpSubKey);
    IniText ini;
    LoadRegistry(&ini);
    if (!KeyExists(ini, path)) return ERROR_FILE_NOT_FOUND;
    *phkResult = NewKey(path, samDesired);
    return ERROR_SUCCESS;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                               const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult || !lpSubKey) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  try {
    std::string base;
    if (!KeyPath(hKey, &base)) return ERROR_INVALID_HANDLE;
    std::string path = Join(base, lpSubKey);
    bool created = false;
    LSTATUS status = ModifyRegistry([&](IniText& ini) -> LSTATUS {
      if (KeyExists(ini, path)) return kUnchanged;
      ini.AddSection(path);
      created = true;
      return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) return status;
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = NewKey(path, samDesired);
    return ERROR_SUCCESS;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  try {
    std::string path;
    if (!KeyPath(hKey, &path)) return ERROR_INVALID_HANDLE;
    IniText ini;
    LoadRegistry(&ini);
    std::string text;
    if (!ini.Find(path, ValueName(lpValueName), &text)) return ERROR_FILE_NOT_FOUND;
    DWORD type = REG_SZ;
    std::string bytes;
    if (text.compare(0, 6, "dword:") == 0) {
      type = REG_DWORD;
      DWORD v = static_cast<DWORD>(std::strtoul(text.c_str() + 6, nullptr, 16));
      bytes.assign(reinterpret_cast<const char*>(&v), sizeof(v));
    } else {
      bytes = Unquote(text);
      bytes += '\0';
    }
    if (lpType) *lpType = type;
    if (!lpcbData) return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(bytes.size());
    if (lpData && *lpcbData < needed) {
      *lpcbData = needed;
      return ERROR_MORE_DATA;
    }
    if (lpData) std::memcpy(lpData, bytes.data(), needed);
    *lpcbData = needed;
    return ERROR_SUCCESS;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  try {
    std::string path;
    if (LSTATUS status = WritableKeyPath(hKey, &path); status != ERROR_SUCCESS) return status;
    std::string text;
    if (dwType == REG_SZ || dwType == REG_EXPAND_SZ) {
      const char* s = reinterpret_cast<const char*>(lpData);
      text.assign(s ? s : "", s ? strnlen(s, cbData) : 0);
      if (text.find_first_of("\r\n") != std::string::npos) return ERROR_INVALID_PARAMETER;
      text = EncodeText(text);
    } else if (dwType == REG_DWORD) {
      if (cbData != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
      DWORD v;
      std::memcpy(&v, lpData, sizeof(v));
      char buf[32];
      std::snprintf(buf, sizeof(buf), "dword:%08x", v);
      text = buf;
    } else {
      return ERROR_INVALID_PARAMETER;
    }
    const std::string name = ValueName(lpValueName);
    if (name.find_first_of("=\r\n[") != std::string::npos) return ERROR_INVALID_PARAMETER;
    return ModifyRegistry([&](IniText& ini) -> LSTATUS {
      ini.Set(path, name, text);
      return ERROR_SUCCESS;
    });
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  try {
    std::string path;
    if (LSTATUS status = WritableKeyPath(hKey, &path); status != ERROR_SUCCESS) return status;
    return ModifyRegistry([&](IniText& ini) -> LSTATUS {
      return ini.DeleteKey(path, ValueName(lpValueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
  if (RootName(hKey)) return ERROR_SUCCESS;
  Key* k = reinterpret_cast<Key*>(hKey);
  {
    std::lock_guard lock(g_mutex);
    if (!liveKeys().erase(k)) return ERROR_INVALID_HANDLE;
  }
  delete k;
  return ERROR_SUCCESS;
}

}  // extern "C"
