// Dialog boxes of the subset: in-memory templates, the dialog manager and its keyboard interface.
#pragma once

#include "wintypes.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Templates are packed to 2 bytes: strings and further records follow them directly.
#pragma pack(push, 2)
typedef struct {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
} DLGTEMPLATE;
typedef DLGTEMPLATE* LPDLGTEMPLATEA;
typedef DLGTEMPLATE* LPDLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;

typedef struct {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
} DLGITEMTEMPLATE;
typedef DLGITEMTEMPLATE* LPDLGITEMTEMPLATE;
#pragma pack(pop)

// Dialog styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Extra window bytes of a dialog and what they hold.
#define DLGWINDOWEXTRA 30
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC (DWLP_MSGRESULT + sizeof(LRESULT))
#define DWLP_USER (DWLP_DLGPROC + sizeof(DLGPROC))

// Dialog messages.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

// The dialog class, and the code of WM_ENTERIDLE sent to the owner of a modal dialog.
#define WC_DIALOG (MAKEINTATOM(0x8002))
#define MSGF_DIALOGBOX 0

Q7W_BEGIN_C

Q7W_API HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
Q7W_API INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent,
                                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define CreateDialogIndirectA(instance, tmpl, parent, proc) CreateDialogIndirectParamA(instance, tmpl, parent, proc, 0L)
#define DialogBoxIndirectA(instance, tmpl, parent, proc) DialogBoxIndirectParamA(instance, tmpl, parent, proc, 0L)
Q7W_API BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
Q7W_API LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
Q7W_API BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg);
Q7W_API BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
Q7W_API LONG WINAPI GetDialogBaseUnits(void);
// a * b / c rounded to the nearest integer (-1 when c is 0), as dialog units are scaled.
Q7W_API int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);
Q7W_API HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
Q7W_API HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

Q7W_END_C
