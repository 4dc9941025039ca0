// Q7EditPrint: cross references printed beside variables. Loaded while a variable is drawn for
// printing and freed after; without it no reference is drawn.
#pragma once

#include "win32.h"

#if defined(Q7EDITPRINT_BUILD)
#if defined(_WIN32)
#define Q7EDITPRINT_API extern "C" __declspec(dllexport)
#else
#define Q7EDITPRINT_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Q7EDITPRINT_API extern "C"
#endif

// Forgets every reference of the project.
Q7EDITPRINT_API void Q7PRINT_ClearRef(const char* projectPath);
// Nonzero when the symbol has a reference.
Q7EDITPRINT_API BOOL Q7PRINT_IsRef(const char* projectPath, DWORD_PTR symbol);
// Sets the symbol's reference text.
Q7EDITPRINT_API BOOL Q7PRINT_SetRef(const char* projectPath, DWORD_PTR symbol, const char* text);
// The symbol's reference text (owned by the library), null when none.
Q7EDITPRINT_API const char* Q7PRINT_GetRef(const char* projectPath, DWORD_PTR symbol);

typedef void (*PFN_Q7PRINT_ClearRef)(const char* projectPath);
typedef BOOL (*PFN_Q7PRINT_IsRef)(const char* projectPath, DWORD_PTR symbol);
typedef BOOL (*PFN_Q7PRINT_SetRef)(const char* projectPath, DWORD_PTR symbol, const char* text);
typedef const char* (*PFN_Q7PRINT_GetRef)(const char* projectPath, DWORD_PTR symbol);
