// Z8HLP: the product's help. The control binds "Z8HLP.DLL" at run time; the library defines these
// entry points with Z8HLP_BUILD set, which exports them. Without the library the editor shows "No
// help available".
#pragma once

#include "win32.h"

#if defined(Z8HLP_BUILD)
#if defined(_WIN32)
#define Z8HLP_API extern "C" __declspec(dllexport)
#else
#define Z8HLP_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8HLP_API extern "C"
#endif

// Shows help topic `topic` of help section `section` ("Language" with a library block's name for
// block help; "FBD" with "Main" for the editor's own page). Nonzero when the help was shown.
Z8HLP_API BOOL Z8HLP_Call(HWND window, const char* section, const char* topic);
// Nonzero when the block (program organisation unit) has help of the product's OEM: the editor then
// builds no description of its own.
Z8HLP_API BOOL Z8HLP_IsPouOemDefined(const char* name);

typedef BOOL (*PFN_Z8HLP_Call)(HWND window, const char* section, const char* topic);
typedef BOOL (*PFN_Z8HLP_IsPouOemDefined)(const char* name);
