// Z8Cmp: the execution-order calculator. The FBD document loads "Z8Cmp.dll" when it is built and
// frees it with itself; without it the order is unavailable.
#pragma once

#include "win32.h"

#if defined(Z8CMP_BUILD)
#if defined(_WIN32)
#define Z8CMP_API extern "C" __declspec(dllexport)
#else
#define Z8CMP_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8CMP_API extern "C"
#endif

// Reads the diagram saved in the FBD text format at fbdFile (a program of projectPath named
// programName, empty when none) and writes the item ids in execution order to ids[0 ..]. Answers the
// number of ids written; 0, or more than itemCount, means no order.
Z8CMP_API DWORD Z8CmpGetFbdOrderEx(const char* projectPath, const char* programName, const char* fbdFile, DWORD* ids,
                                   DWORD itemCount);

typedef DWORD (*PFN_Z8CmpGetFbdOrderEx)(const char* projectPath, const char* programName, const char* fbdFile,
                                        DWORD* ids, DWORD itemCount);

// The evaluation plan of the same diagram as text (one step per line, format in libs/z8cmp/README.md),
// written zero-terminated into buffer[0 .. size-1] and cut to fit. Answers the plan's full length, 0 on
// an error.
Z8CMP_API DWORD Z8CmpGetFbdPlanEx(const char* projectPath, const char* programName, const char* fbdFile, char* buffer,
                                  DWORD size);
// The error of the calling thread's last call: 0 none, 1 bad arguments, 2 file not readable, 3 not an FBD
// file, 4 duplicate id, 5 more items than slots, 6 feedback too complex, 7 internal failure.
Z8CMP_API DWORD Z8CmpGetLastError();
