// A run-time library that the LoadLibraryA tests load for real.
#include "win32.h"

#ifdef _WIN32
#define Q7TEST_EXPORT extern "C" __declspec(dllexport)
#else
#define Q7TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

Q7TEST_EXPORT int Q7TestDll_Answer(void) { return 42; }
Q7TEST_EXPORT int Q7TestDll_Add(int a, int b) { return a + b; }
// Loads a library from inside this one: its own folder is searched first. The call must not be a
// tail call, or the loader would see this function's caller as the one asking.
static volatile int g_loads = 0;
Q7TEST_EXPORT HMODULE Q7TestDll_Load(const char* name) {
  HMODULE module = LoadLibraryA(name);
  g_loads = g_loads + 1;
  return module;
}
