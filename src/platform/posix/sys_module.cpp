// Run-time libraries on the dynamic loader. A module handle is the loader's handle of the object
// (its link map), so LoadLibraryA, GetModuleHandleA and the loader agree on one value per
// library. Windows names map to ours: "Name.dll" is loaded as "Name.so", a name without extension
// gets ".so", and files are matched without regard to case, as Windows file systems do.
#include "sys_common.h"

#include "q7plat.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

using namespace q7w::sys;

std::mutex g_mutex;  // serialises our walks over the loader's list with our own loads and frees

link_map* MainMap() {
  static link_map* main = [] {
    void* self = dlopen(nullptr, RTLD_LAZY);
    link_map* map = nullptr;
    if (self) dlinfo(self, RTLD_DI_LINKMAP, &map);
    return map;
  }();
  return main;
}

bool IsLoaded(const void* handle) {
  if (!handle) return false;
  for (link_map* m = MainMap(); m; m = m->l_next)
    if (m == handle) return true;
  return false;
}

std::string ExePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string FolderOf(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut ? cut : 1);
}

std::string BaseName(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string ModulePath(link_map* m) {
  if (m == MainMap() || !m->l_name || !*m->l_name) return ExePath();
  char buf[PATH_MAX];
  if (realpath(m->l_name, buf)) return buf;
  return m->l_name;
}

// The file name we look for: '\\' becomes '/', ".dll" becomes ".so", a name without extension
// gets ".so" and a trailing '.' (Windows' "no extension" mark) is dropped.
std::string MapName(const char* name) {
  std::string s(name);
  for (char& c : s)
    if (c == '\\') c = '/';
  size_t slash = s.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (s.size() > nameStart && s.back() == '.') {
    s.pop_back();
    return s;
  }
  size_t dot = s.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return s + ".so";
  if (EqualNoCase(std::string_view(s).substr(dot), ".dll")) return s.substr(0, dot) + ".so";
  return s;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file of that name in the folder, matched without regard to case; empty when none.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  std::string exact = folder + "/" + name;
  if (IsFile(exact)) return exact;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* e = readdir(dir)) {
    if (EqualNoCase(e->d_name, name) && IsFile(folder + "/" + e->d_name)) {
      found = folder + "/" + e->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

link_map* FindLoaded(const std::string& fileName) {
  for (link_map* m = MainMap(); m; m = m->l_next) {
    if (m != MainMap() && m->l_name && *m->l_name && EqualNoCase(BaseName(m->l_name), fileName)) return m;
  }
  return nullptr;
}

// The loader's reason for the last failed load of this thread, for Q7Plat_LastLoadError.
thread_local std::string t_loadError;

HMODULE Open(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    t_loadError = why ? why : path + ": cannot be loaded";
  }
  return static_cast<HMODULE>(h);
}

HMODULE Load(const char* name, const void* caller) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string mapped = MapName(name);
  std::lock_guard lock(g_mutex);
  t_loadError.clear();
  HMODULE h = nullptr;
  if (mapped.find('/') != std::string::npos) {
    std::string path = FindInFolder(FolderOf(mapped), BaseName(mapped));
    // Not found: the loader is asked anyway, so that its reason is what the caller reads.
    h = Open(path.empty() ? mapped : path);
  } else if (link_map* loaded = FindLoaded(mapped)) {
    // As on Windows, a library of that name already in the process is the one returned.
    h = Open(loaded->l_name);
  } else {
    std::string folders[3];
    Dl_info info;
    if (caller && dladdr(caller, &info) && info.dli_fname && *info.dli_fname) {
      char buf[PATH_MAX];
      folders[0] = FolderOf(realpath(info.dli_fname, buf) ? buf : info.dli_fname);
    }
    folders[1] = FolderOf(ExePath());
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd))) folders[2] = cwd;
    for (const std::string& folder : folders) {
      if (folder.empty()) continue;
      std::string path = FindInFolder(folder, mapped);
      if (!path.empty() && (h = Open(path))) break;
    }
    if (!h) h = Open(mapped);
  }
  if (!h) SetLastError(ERROR_MOD_NOT_FOUND);
  if (h) t_loadError.clear();
  return h;
}

}  // namespace

extern "C" Q7PLAT_API const char* Q7Plat_LastLoadError(void) { return t_loadError.c_str(); }

extern "C" {

__attribute__((noinline)) HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
  try {
    return Load(lpLibFileName, __builtin_return_address(0));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  std::lock_guard lock(g_mutex);
  if (!IsLoaded(hModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!lpProcName || IS_INTRESOURCE(lpProcName)) {
    // Export ordinals do not exist here.
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* sym = dlsym(hModule, lpProcName);
  if (!sym) dlerror();
  // The loader also searches the library's dependencies; Windows looks at its own exports only.
  Dl_info info;
  void* owner = nullptr;
  if (sym && (!dladdr1(sym, &info, &owner, RTLD_DL_LINKMAP) || owner != hModule)) sym = nullptr;
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  std::lock_guard lock(g_mutex);
  if (!IsLoaded(hLibModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (hLibModule != reinterpret_cast<HMODULE>(MainMap())) dlclose(hLibModule);
  return TRUE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (!lpModuleName) return reinterpret_cast<HMODULE>(MainMap());
  try {
    const std::string mapped = MapName(lpModuleName);
    std::lock_guard lock(g_mutex);
    for (link_map* m = MainMap(); m; m = m->l_next) {
      if (m == MainMap() || !m->l_name || !*m->l_name) continue;
      bool match = mapped.find('/') != std::string::npos ? EqualNoCase(ModulePath(m), mapped)
                                                         : EqualNoCase(BaseName(m->l_name), mapped);
      if (match) return reinterpret_cast<HMODULE>(m);
    }
  } catch (...) {
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  try {
    std::string path;
    {
      std::lock_guard lock(g_mutex);
      if (hModule && !IsLoaded(hModule)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
      }
      path = ModulePath(hModule ? reinterpret_cast<link_map*>(hModule) : MainMap());
    }
    if (!lpFilename || nSize == 0) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    if (path.size() + 1 > nSize) {
      // Windows cuts the name to the buffer, terminator included, and answers the buffer size.
      std::memcpy(lpFilename, path.data(), nSize - 1);
      lpFilename[nSize - 1] = 0;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

}  // extern "C"
