/*
 * Finds the file of the module that holds an address and returns that file's folder. On Windows
 * this uses GetModuleHandleEx and GetModuleFileName; elsewhere it uses dladdr and realpath.
 */
#include "Q7ModuleFolder.h"

#include "win32.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#endif

std::string Q7ModuleFolder(const void* addressInModule) {
  std::string path;
#ifdef _WIN32
  HMODULE module = nullptr;
  // FROM_ADDRESS takes the pointer as an address inside the module, and UNCHANGED_REFCOUNT means
  // no FreeLibrary is owed for the handle.
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(addressInModule), &module)) {
    char buf[MAX_PATH];
    const DWORD n = GetModuleFileNameA(module, buf, sizeof(buf));
    // n equal to the buffer size means the name was truncated, so path stays empty.
    if (n > 0 && n < sizeof(buf)) path.assign(buf, n);
  }
#else
  Dl_info info;
  if (dladdr(addressInModule, &info) && info.dli_fname) {
    char buf[PATH_MAX];
    // When realpath fails, the name exactly as dladdr gave it is used.
    path = realpath(info.dli_fname, buf) ? buf : info.dli_fname;
  }
#endif
  const size_t cut = path.find_last_of("/\\");
  // Both separators are accepted; a path with neither gives an empty result.
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}
