// Z8RTC: the target configuration. The database wrappers bind "Z8RTC.DLL" at run time; a missing
// library or entry leaves the feature off (every block and type counts as supported).
#pragma once

#include "win32.h"

#if defined(Z8RTC_BUILD)
#if defined(_WIN32)
#define Z8RTC_API extern "C" __declspec(dllexport)
#else
#define Z8RTC_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8RTC_API extern "C"
#endif

// A configuration handle for the project, 0 on failure.
Z8RTC_API DWORD Z8RTC_OpenProject(const char* projectPath);
Z8RTC_API void Z8RTC_CloseProject(DWORD config);
// Opens the configuration dialog; nonzero when the configuration changed.
Z8RTC_API BOOL Z8RTC_EditConfig(HWND window, DWORD config);
// Copies the active configuration's name into buffer (size bytes); nonzero when there is one.
Z8RTC_API BOOL Z8RTC_GetActiveConfig(DWORD config, char* buffer, DWORD size);
// Nonzero when the active target supports the block, when the block is a standard one, when the
// target supports the data type.
Z8RTC_API BOOL Z8RTC_IsBlockSupported(DWORD config, const char* blockName);
Z8RTC_API BOOL Z8RTC_IsBlockIEC(DWORD config, const char* blockName);
Z8RTC_API BOOL Z8RTC_IsTypeSupported(DWORD config, const char* typeName);

typedef DWORD (*PFN_Z8RTC_OpenProject)(const char* projectPath);
typedef void (*PFN_Z8RTC_CloseProject)(DWORD config);
typedef BOOL (*PFN_Z8RTC_EditConfig)(HWND window, DWORD config);
typedef BOOL (*PFN_Z8RTC_GetActiveConfig)(DWORD config, char* buffer, DWORD size);
typedef BOOL (*PFN_Z8RTC_IsBlockSupported)(DWORD config, const char* blockName);
typedef BOOL (*PFN_Z8RTC_IsBlockIEC)(DWORD config, const char* blockName);
typedef BOOL (*PFN_Z8RTC_IsTypeSupported)(DWORD config, const char* typeName);
