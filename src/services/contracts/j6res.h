// J6Res: resources of the graphic controls (the combo and text-input controls). Loaded from the
// control's own folder; when it cannot be loaded the control shows J6RES_LOAD_FAILED.
#pragma once

#include "win32.h"

#if defined(J6RES_BUILD)
#if defined(_WIN32)
#define J6RES_API extern "C" __declspec(dllexport)
#else
#define J6RES_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define J6RES_API extern "C"
#endif

#define J6RES_FILE_NAME "J6Res.dll"
#define J6RES_LOAD_FAILED "Failed to load resource J6Res.dll"

// A text of the controls' resources, null when the id has none. The caller copies it at once.
J6RES_API const char* J6RES_LoadString(UINT id);

typedef const char* (*PFN_J6RES_LoadString)(UINT id);
