// Z8IS: the intellisense service. The intellisense object binds "Z8IS.DLL" when built and resolves
// the entries in Z8IS_ENTRY_POINTS order; a missing library leaves every entry null and each call off.
#pragma once

#include "win32.h"

#if defined(Z8IS_BUILD)
#if defined(_WIN32)
#define Z8IS_API extern "C" __declspec(dllexport)
#else
#define Z8IS_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8IS_API extern "C"
#endif

#define Z8IS_ENTRY_POINTS(X) \
  X(Z8IS_Activate)           \
  X(Z8IS_TakeProgram)        \
  X(Z8IS_ChangeProgram)      \
  X(Z8IS_ReleaseProgram)     \
  X(Z8IS_IsMultiAssigned)    \
  X(Z8IS_IsUnknownSyb)       \
  X(Z8IS_IsUndef)            \
  X(Z8IS_Misc)               \
  X(Z8IS_CloseProject)

// Switches the service on or off for a project.
Z8IS_API BOOL Z8IS_Activate(DWORD project, BOOL on);
// Starts following a program with its current text.
Z8IS_API BOOL Z8IS_TakeProgram(DWORD programId, DWORD project, const char* text);
// The program's text changed; reserved is 0.
Z8IS_API BOOL Z8IS_ChangeProgram(DWORD programId, DWORD project, DWORD reserved, const char* text);
// Stops following the program.
Z8IS_API BOOL Z8IS_ReleaseProgram(DWORD programId, DWORD project, DWORD flag);
// Nonzero when the name is assigned more than once in the program; 0 when it cannot tell.
Z8IS_API int Z8IS_IsMultiAssigned(DWORD programId, DWORD project, const char* name);
// Nonzero when the symbol is unknown to the program: neither its own variables nor the project's
// global ones declare it (literals and direct addresses are known; "T1.Q" and "A[2]" ask for T1 and
// A). 0 when it is declared, and when the service cannot tell (the project's folder was not given
// with Z8IS_MISC_PROJECTPATH, or its database cannot be opened).
Z8IS_API int Z8IS_IsUnknownSyb(DWORD programId, DWORD project, const char* name);
// Nonzero when the program uses the name (a variable, contact or coil of its followed text) while
// its declarations do not hold it: an undefined variable of the program. 0 otherwise, and when the
// service cannot tell.
Z8IS_API int Z8IS_IsUndef(DWORD programId, DWORD project, const char* name);
// Requests of the service's own, by number: Z8IS_MISC_TEXT copies the text held for a program into
// a Z8ISTextRequest (cut to the buffer; project 0 looks in every project) and answers its full
// length, -1 when the program is not followed; Z8IS_MISC_COUNT answers how many programs of the
// project are followed.
#define Z8IS_MISC_TEXT 1
#define Z8IS_MISC_COUNT 2
// Z8IS_MISC_PROJECTPATH tells the folder of the project (argument: const char*, null or "" forgets
// it) from which the declarations are read; answers 0, -1 for a project handle 0.
#define Z8IS_MISC_PROJECTPATH 3
struct Z8ISTextRequest {
  DWORD program;
  char* buffer;
  DWORD size;
};
Z8IS_API int Z8IS_Misc(DWORD project, int request, void* argument);
Z8IS_API void Z8IS_CloseProject(DWORD project);

typedef BOOL (*PFN_Z8IS_Activate)(DWORD project, BOOL on);
typedef BOOL (*PFN_Z8IS_TakeProgram)(DWORD programId, DWORD project, const char* text);
typedef BOOL (*PFN_Z8IS_ChangeProgram)(DWORD programId, DWORD project, DWORD reserved, const char* text);
typedef BOOL (*PFN_Z8IS_ReleaseProgram)(DWORD programId, DWORD project, DWORD flag);
typedef int (*PFN_Z8IS_IsMultiAssigned)(DWORD programId, DWORD project, const char* name);
typedef int (*PFN_Z8IS_IsUnknownSyb)(DWORD programId, DWORD project, const char* name);
typedef int (*PFN_Z8IS_IsUndef)(DWORD programId, DWORD project, const char* name);
typedef int (*PFN_Z8IS_Misc)(DWORD project, int request, void* argument);
typedef void (*PFN_Z8IS_CloseProject)(DWORD project);
