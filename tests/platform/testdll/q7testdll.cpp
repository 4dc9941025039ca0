// A run-time library that the LoadLibraryA tests load for real.
#include "win32.h"

#ifdef _WIN32
#define Q7TEST_EXPORT extern "C" __declspec(dllexport)
#else
#define Q7TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

Q7TEST_EXPORT int Q7TestDll_Answer(void) { return 42; }
Q7TEST_EXPORT int Q7TestDll_Add(int a, int b) { return a + b; }
