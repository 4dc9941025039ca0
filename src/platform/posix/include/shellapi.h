// Dropped file lists (CF_HDROP), kept apart from <windows.h> as on Windows.
#pragma once

#include <windows.h>

// --- Dropped files -------------------------------------------------------------------------------
DECLARE_HANDLE(HDROP);

// Header of a CF_HDROP block: the file names follow at pFiles, each 0-terminated, ending with an
// empty name; fWide selects UTF-16 names.
typedef struct _DROPFILES {
  DWORD pFiles;
  POINT pt;
  BOOL fNC;
  BOOL fWide;
} DROPFILES, *LPDROPFILES;

Q7W_BEGIN_C
Q7W_API UINT WINAPI DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
Q7W_API BOOL WINAPI DragQueryPoint(HDROP hDrop, POINT* ppt);
Q7W_API void WINAPI DragFinish(HDROP hDrop);
Q7W_END_C

#ifndef UNICODE
#define DragQueryFile DragQueryFileA
#endif
