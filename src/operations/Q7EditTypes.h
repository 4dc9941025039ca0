// Types that the editor family's operations take besides the plain Win32 ones: tree item handles
// and the records that hosts pass by address.
#pragma once

#include "win32.h"

#ifdef _WIN32
#include <commctrl.h>
#else
struct _TREEITEM;
typedef struct _TREEITEM* HTREEITEM;
#endif

// Find-and-replace request, built by FINDREPLACE and passed by address with SEARCHIN and message 1061.
struct str_Q7FindReplace {
  LPCSTR szFind;
  LPCSTR szReplace;
  DWORD dwCommand;
  DWORD dwFlags;
  HWND hListBox;
  BYTE reserved[16];
};

// Records owned by later parts of the editor; the command interface only forwards their address.
struct str_Q7PrintFolioSetup;
struct str_Q7SFCSettings;
struct str_Q7TooltipInfos;
