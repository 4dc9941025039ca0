// Z8Caps: the product's capability switches and command states. The control binds "Z8CAPS.DLL" at
// run time (services/binders); the library defines these entry points with Z8CAPS_BUILD set, which
// exports them. A missing library or entry leaves every capability off.
#pragma once

#include "win32.h"

#if defined(Z8CAPS_BUILD)
#if defined(_WIN32)
#define Z8CAPS_API extern "C" __declspec(dllexport)
#else
#define Z8CAPS_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8CAPS_API extern "C"
#endif

// Command state that disables a command.
#define Z8CAPS_STATE_DISABLED 2
// Size of the buffer Z8CAPS_ExtDLL fills, terminator included.
#define Z8CAPS_EXTDLL_BUFFER MAX_PATH

// Nonzero when the product has the capability. Numbers the editor asks: 0 at start-up; 10 to 14,
// 211 and 213 (offered languages); 31 (a name holding ":" is used as written); 164 (variable type
// check); 41 (group lists sorted).
Z8CAPS_API BOOL Z8CAPS_GetCaps(DWORD number);
// The state of a command by name (any case); Z8CAPS_STATE_DISABLED when disabled, 0 when enabled.
Z8CAPS_API int Z8CAPS_CommandState(const char* commandName);
// Copies the file name of extension library `which` (2: the comment boxes' diagnostic-communication
// library) into buffer (Z8CAPS_EXTDLL_BUFFER bytes). Nonzero when there is one; buffer untouched
// otherwise.
Z8CAPS_API BOOL Z8CAPS_ExtDLL(int which, char* buffer);

typedef BOOL (*PFN_Z8CAPS_GetCaps)(DWORD number);
typedef int (*PFN_Z8CAPS_CommandState)(const char* commandName);
typedef BOOL (*PFN_Z8CAPS_ExtDLL)(int which, char* buffer);
