// Z8Zipper: unpacking of graphics archives fetched from the target.
#pragma once

#include "win32.h"

#if defined(Z8ZIPPER_BUILD)
#if defined(_WIN32)
#define Z8ZIPPER_API extern "C" __declspec(dllexport)
#else
#define Z8ZIPPER_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8ZIPPER_API extern "C"
#endif

// Unpacks the archive into the folder. 0 on success; callers do not check it.
Z8ZIPPER_API int Z8ZIP_UnzipGraphics(const char* archivePath, const char* folder);

typedef int (*PFN_Z8ZIP_UnzipGraphics)(const char* archivePath, const char* folder);
