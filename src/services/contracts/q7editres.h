// Q7EditRes: texts, message boxes and property dialogs of the editor family. The control loads
// "Q7EditRes.dll" on demand into a table of entry points (Q7RES_ENTRY_POINTS order); the library
// defines them with Q7EDITRES_BUILD set, which exports them. Every caller tests its entry for null
// and takes its fallback: texts empty, errors through MessageBoxA, dialogs choose nothing.
#pragma once

#include "win32.h"

#if defined(Q7EDITRES_BUILD)
#if defined(_WIN32)
#define Q7EDITRES_API extern "C" __declspec(dllexport)
#else
#define Q7EDITRES_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Q7EDITRES_API extern "C"
#endif

// The entry-point table, in slot order (slot 0 is the module handle): X(name) per entry.
#define Q7RES_ENTRY_POINTS(X) \
  X(Q7RES_SelBlock)           \
  X(Q7RES_SelBlockEx)         \
  X(Q7RES_EditSpy)            \
  X(Q7RES_EditVarProps)       \
  X(Q7RES_EditComment)        \
  X(Q7RES_EditStructure)      \
  X(Q7RES_SetString)          \
  X(Q7RES_SetLangString)      \
  X(Q7RES_GetLangString)      \
  X(Q7RES_SelectLang)         \
  X(Q7RES_GetLang)            \
  X(Q7RES_LoadString)         \
  X(Q7RES_EditInitArray)      \
  X(Q7RES_EditGraProps)       \
  X(Q7RES_EditInPlace)        \
  X(Q7RES_EditValue)          \
  X(Q7RES_MessageBox)         \
  X(Q7RES_DisplayQuestion)    \
  X(Q7RES_DisplayQuestionAll) \
  X(Q7RES_DisplayError)       \
  X(Q7RES_DisplayRangeError)  \
  X(Q7RES_DisplayWarning)     \
  X(Q7RES_DisplayInformation) \
  X(Q7RES_EditIterate)        \
  X(Q7RES_EditVarPrefix)      \
  X(Q7RES_EditCreateFile)

// String ids the control asks for.
#define Q7RES_IDS_BUTTON1 0       // caption of dialog button id 1
#define Q7RES_IDS_BUTTON2 1       // caption of dialog button id 2
#define Q7RES_IDS_PINCOLUMN1 10   // first column title of the pin list
#define Q7RES_IDS_PINCOLUMN2 11   // second column title of the pin list
#define Q7RES_IDS_UDFBCREATE 320  // the item list could not create a user-defined block

// Size of the block name buffer of Q7RES_SelBlock, terminator included.
#define Q7RES_BLOCKNAME_BUFFER MAX_PATH

// Control ids of the library's dialogs (hosts and tests drive them by these).
#define Q7RES_IDC_MESSAGE 1003     // static: why OK was refused, empty otherwise
#define Q7RES_IDC_FILTER 1001      // block choice: the filter edit
#define Q7RES_IDC_BLOCKS 1002      // block choice: the list of blocks
#define Q7RES_IDC_VARLIST 1010     // variable properties: the variables edited (one entry each)
#define Q7RES_IDC_VARNAME 1011     // variable properties and new variable: name
#define Q7RES_IDC_VARTYPE 1012     // drop-down list of the project's types
#define Q7RES_IDC_VARINIT 1013     // initial value
#define Q7RES_IDC_VARCOMMENT 1014  // comment
#define Q7RES_IDC_VARRETAIN 1015   // check box: retained
#define Q7RES_IDC_VARCONST 1016    // check box: constant
#define Q7RES_IDC_VARSCOPE 1017    // new variable: drop-down list "Local" / "Global"

// A read-only text for a string id, null when the id has none. Callers copy it at once.
Q7EDITRES_API const char* Q7RES_LoadString(UINT id);
// Shows an error message; the caption may be null.
Q7EDITRES_API int Q7RES_DisplayError(HWND window, const char* text, const char* caption);
// Lets the user pick a block of the project's libraries; nameBuffer (Q7RES_BLOCKNAME_BUFFER bytes)
// holds the current name and receives the chosen one. Nonzero when a block was chosen.
Q7EDITRES_API int Q7RES_SelBlock(HWND window, const char* projectPath, char* nameBuffer);
// Edits the properties of `count` variables given by their database ids. Nonzero when changed.
Q7EDITRES_API int Q7RES_EditVarProps(DWORD project, const char* projectPath, DWORD count, const DWORD* ids);
// Declares a new variable in the project after asking for its name (prefilled with `name`, may be
// null), type (preselected: the type id `type`, 0 = the first), scope (the program's local group or
// the project's global group), initial value and comment. The new variable's id, 0 when cancelled.
// Not a slot of the entry table: the control binds it by name like the others.
Q7EDITRES_API DWORD Q7RES_CreateVar(HWND window, const char* projectPath, DWORD program, const char* name, DWORD type);
// Edits the text of a comment-like item. The id of the item to refresh, or 0.
Q7EDITRES_API DWORD Q7RES_EditComment(HWND window, DWORD itemId, const char* projectPath, const char* text,
                                      DWORD flags);
// Edits the properties of a graphic object held in a comment; answers the properties text to store
// (owned by the library or the caller's own text, valid until the next call).
Q7EDITRES_API const char* Q7RES_EditGraProps(HWND window, const char* projectPath, const char* objectName,
                                             const char* properties, DWORD flags);
// Opens the debug view's value editor for one variable. Nonzero when a value was entered.
Q7EDITRES_API int Q7RES_EditSpy(HWND window, DWORD position, const char* projectPath, const char* itemName,
                                const char* programName, const char* instanceName, const char* parentName);

typedef const char* (*PFN_Q7RES_LoadString)(UINT id);
typedef int (*PFN_Q7RES_DisplayError)(HWND window, const char* text, const char* caption);
typedef int (*PFN_Q7RES_SelBlock)(HWND window, const char* projectPath, char* nameBuffer);
typedef int (*PFN_Q7RES_EditVarProps)(DWORD project, const char* projectPath, DWORD count, const DWORD* ids);
typedef DWORD (*PFN_Q7RES_CreateVar)(HWND window, const char* projectPath, DWORD program, const char* name, DWORD type);
typedef DWORD (*PFN_Q7RES_EditComment)(HWND window, DWORD itemId, const char* projectPath, const char* text,
                                       DWORD flags);
typedef const char* (*PFN_Q7RES_EditGraProps)(HWND window, const char* projectPath, const char* objectName,
                                              const char* properties, DWORD flags);
typedef int (*PFN_Q7RES_EditSpy)(HWND window, DWORD position, const char* projectPath, const char* itemName,
                                 const char* programName, const char* instanceName, const char* parentName);
