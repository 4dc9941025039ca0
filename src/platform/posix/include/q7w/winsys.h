// Shell and user services of the subset that are not windows: the clipboard shared by every
// process of the user, dropped file lists, and message boxes (recorded, never shown; see q7plat.h).
#pragma once
#include "winbase_core.h"
#include "wintypes.h"

// --- Clipboard -----------------------------------------------------------------------------------
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_UNICODETEXT 13
#define CF_HDROP 15
#define CF_LOCALE 16

Q7W_BEGIN_C
Q7W_API BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
Q7W_API BOOL WINAPI CloseClipboard(void);
Q7W_API BOOL WINAPI EmptyClipboard(void);
// The clipboard takes the memory (or, for CF_BITMAP, the bitmap): the caller must not free it.
Q7W_API HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
// The handle belongs to the clipboard and stays valid until the clipboard content changes.
Q7W_API HANDLE WINAPI GetClipboardData(UINT uFormat);
Q7W_API BOOL WINAPI IsClipboardFormatAvailable(UINT format);
Q7W_API int WINAPI CountClipboardFormats(void);
Q7W_API UINT WINAPI EnumClipboardFormats(UINT format);
Q7W_API DWORD WINAPI GetClipboardSequenceNumber(void);
Q7W_API UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat);
Q7W_API int WINAPI GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount);
Q7W_END_C

// --- Message boxes -------------------------------------------------------------------------------
#ifndef MB_OK
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_USERICON 0x00000080L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define MB_MODEMASK 0x00003000L
#define MB_MISCMASK 0x0000C000L
#endif

#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif
#ifndef IDCLOSE
#define IDCLOSE 8
#define IDHELP 9
#endif
#ifndef IDTRYAGAIN
#define IDTRYAGAIN 10
#define IDCONTINUE 11
#endif

Q7W_BEGIN_C
Q7W_API int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
Q7W_END_C

#ifndef UNICODE
#define RegisterClipboardFormat RegisterClipboardFormatA
#define GetClipboardFormatName GetClipboardFormatNameA
#define MessageBox MessageBoxA
#endif
