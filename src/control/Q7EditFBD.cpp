// The control library's exported functions and its global objects, built in this order when the
// library loads and destroyed in reverse order when it unloads.
#include "CQ7EditFBDApp.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7MapCommand.h"

#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#ifdef _WIN32
#define Q7EDITFBD_API extern "C" __declspec(dllexport)
#else
#define Q7EDITFBD_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

std::string g_className = CQ7EditFBDApp::kEditorClass;
CQ7EditFBDApp g_app;
CQ7MapCommand g_commandMap;

#ifndef _WIN32
// The module handle of this library, as LoadLibraryA answers it: resources (cursors) are looked up
// in the library's own module, not in the program's.
HINSTANCE OwnModule() {
  Dl_info info;
  void* map = nullptr;
  static const int anchor = 0;
  if (dladdr1(&anchor, &info, &map, RTLD_DL_LINKMAP) && map) return static_cast<HINSTANCE>(map);
  return GetModuleHandleA(nullptr);
}

// Without DllMain the classes are registered by the last global built, and unregistered first of
// all when the library is unloaded.
struct LibraryLifetime {
  LibraryLifetime() { g_app.InitInstance(OwnModule()); }
  ~LibraryLifetime() { g_app.ExitInstance(); }
};
LibraryLifetime g_lifetime;
#endif

}  // namespace

#ifdef _WIN32
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) return g_app.InitInstance(instance) ? TRUE : FALSE;
  if (reason == DLL_PROCESS_DETACH) g_app.ExitInstance();
  return TRUE;
}
#endif

Q7EDITFBD_API const char* Z8GetClassName() { return g_className.c_str(); }

Q7EDITFBD_API ULONG_PTR Z8ExecuteCommand(HWND hwnd, unsigned argc, char** argv) {
  try {
    if (!hwnd || !IsWindow(hwnd)) return 0;
    // Only windows of our class carry an editor in their extra bytes.
    char cls[64] = {};
    if (!GetClassNameA(hwnd, cls, sizeof(cls)) || lstrcmpiA(cls, CQ7EditFBDApp::kEditorClass) != 0) return 0;
    auto* editor = reinterpret_cast<CQ7EditFBDWnd*>(GetWindowLongPtrA(hwnd, 0));
    if (!editor) return 0;
    return static_cast<ULONG_PTR>(editor->ExecuteCommand(argc, argv));
  } catch (...) {
    return 0;
  }
}
