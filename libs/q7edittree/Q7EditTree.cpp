// The exported entry points of the tree-list control library: the class name of its windows and
// the text commands that build and read them. The window class is registered while the library is
// loaded.
#include "CQ7TreeList.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#ifdef _WIN32
#define Q7EDITTREE_API extern "C" __declspec(dllexport)
#else
#define Q7EDITTREE_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

#ifndef _WIN32
HINSTANCE OwnModule() {
  Dl_info info;
  void* map = nullptr;
  static const int anchor = 0;
  if (dladdr1(&anchor, &info, &map, RTLD_DL_LINKMAP) && map) return static_cast<HINSTANCE>(map);
  return GetModuleHandleA(nullptr);
}

// Without DllMain the class is registered when the library's globals are built and unregistered
// when it is unloaded.
struct LibraryLifetime {
  HINSTANCE module = OwnModule();
  LibraryLifetime() { CQ7TreeList::Register(module); }
  ~LibraryLifetime() { CQ7TreeList::Unregister(module); }
};
LibraryLifetime g_lifetime;
#endif

}  // namespace

#ifdef _WIN32
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) return CQ7TreeList::Register(instance) ? TRUE : FALSE;
  if (reason == DLL_PROCESS_DETACH) CQ7TreeList::Unregister(instance);
  return TRUE;
}
#endif

Q7EDITTREE_API const char* Z8GetClassName() { return CQ7TreeList::kClassName; }

Q7EDITTREE_API ULONG_PTR Z8ExecuteCommand(HWND hwnd, unsigned argc, char** argv) {
  try {
    if (!hwnd || !IsWindow(hwnd) || argc == 0 || !argv || !argv[0]) return 0;
    char cls[64] = {};
    if (!GetClassNameA(hwnd, cls, sizeof(cls)) || lstrcmpiA(cls, CQ7TreeList::kClassName) != 0) return 0;
    auto* tree = reinterpret_cast<CQ7TreeList*>(GetWindowLongPtrA(hwnd, 0));
    return tree ? tree->Execute(argc, argv) : 0;
  } catch (...) {
    return 0;
  }
}
