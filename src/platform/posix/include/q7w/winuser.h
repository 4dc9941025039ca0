// Windows, messages, timers, input, focus, capture, scroll bars and painting of the Win32 subset.
// Drawing itself (GetDC, FillRect, DrawTextA, ...) is declared in wingdi.h.
#pragma once
#include "winbase_core.h"
#include "wintypes.h"

// --- Procedures and records ----------------------------------------------------------------------
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

// cbClsExtra and cbWndExtra ask for that many extra bytes per class and per window, which the
// window-long functions address with indexes of zero and up; lpszClassName is the name
// RegisterClassA files the class under and CreateWindowExA looks it up by.
typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;

// Under Win32 rules time is a tick count in the units of GetTickCount and pt the cursor position
// in screen coordinates when the message was queued.
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;

// The fields run cy, cx, y, x, the reverse of CreateWindowExA's argument order, matching the Win32
// layout; lpCreateParams carries that call's lpParam to WM_NCCREATE and WM_CREATE.
typedef struct tagCREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

// BeginPaint fills this record and EndPaint takes the same record back, so the two calls are made
// as a pair within one WM_PAINT; rcPaint bounds the area to redraw.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

// cbSize is set to sizeof(SCROLLINFO), and fMask names with SIF_ flags which of the other fields a
// call reads or fills.
typedef struct tagSCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// Carried by WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED; flags holds the SWP_ bits of the
// change.
typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

// Errors of the window functions that the base list lacks.
#ifndef ERROR_INVALID_INDEX
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
// The guard tests only ERROR_INVALID_INDEX, so if another header already defines it, every code in
// this group is skipped with it.
#define ERROR_INVALID_INDEX 1413L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_NO_SCROLLBARS 1447L
#define ERROR_INVALID_SCROLLBAR_RANGE 1448L
#define ERROR_TIMEOUT 1460L
#define ERROR_INVALID_CURSOR_HANDLE 1402L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// Lets the ATOM returned by RegisterClassA stand in for a class name wherever an LPCSTR is
// expected.
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

// --- Messages -------------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_QUERYENDSESSION 0x0011
#define WM_ENDSESSION 0x0016
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
// WM_KEYFIRST to WM_KEYLAST, and WM_MOUSEFIRST to WM_MOUSELAST below, are ranges to pass as
// wMsgFilterMin and wMsgFilterMax to GetMessageA or PeekMessageA; 0x0100 to 0x0109 covers every
// keyboard message listed here.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSEHWHEEL 0x020E
// The range ends at WM_MOUSEHWHEEL, so a mouse filter takes in the horizontal wheel as well as
// WM_MOUSEWHEEL.
#define WM_MOUSELAST 0x020E
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_DPICHANGED 0x02E0
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
// Codes from WM_USER up are for messages private to a window class, and those from WM_APP up for
// messages private to the application, so neither collides with the codes above.
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_SIZE wParam
#define SIZE_RESTORED 0
// WM_SIZE carries one of these in wParam, with the new client width in LOWORD and the height in
// HIWORD of lParam.
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
// WM_ACTIVATE wParam
#define WA_INACTIVE 0
// WM_ACTIVATE carries one of these in LOWORD of wParam.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_MOUSEACTIVATE results
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
// Hit-test codes (the whole window is client area here)
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
// WM_GETDLGCODE results
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// DLGC_WANTALLKEYS and DLGC_WANTMESSAGE are the same bit, so a test for one is also a test for the
// other.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// --- Styles ---------------------------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// WS_CAPTION is WS_BORDER | WS_DLGFRAME, so (style & WS_CAPTION) is nonzero for a window with only
// a border; compare the masked value with WS_CAPTION to test for a caption.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// WS_MINIMIZEBOX shares its bit with WS_GROUP and WS_MAXIMIZEBOX with WS_TABSTOP, so the bit alone
// does not tell which meaning a style word carries.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_CHILDWINDOW WS_CHILD
// Evaluates to 0x00CF0000: caption 0x00C00000, system menu 0x00080000, thick frame 0x00040000 and
// the two box bits 0x00030000.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_NOACTIVATE 0x08000000L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// The value is INT_MIN, -2147483648, passed to CreateWindowExA as X or nWidth to ask for a default
// position or size.
#define CW_USEDEFAULT ((int)0x80000000)

// --- Window and class longs -----------------------------------------------------------------------
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWL_ID (-12)
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCLP_WNDPROC (-24)

// --- Window relations, placement and showing ------------------------------------------------------
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// These are markers, not windows: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST go into
// SetWindowPos's hWndInsertAfter, and HWND_DESKTOP and HWND_TOP are both the null handle.
#define HWND_DESKTOP ((HWND)0)
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)
#define HWND_BROADCAST ((HWND)0xffff)

// nCmdShow values for ShowWindow; SW_NORMAL and SW_SHOWNORMAL, and SW_MAXIMIZE and
// SW_SHOWMAXIMIZED, are the same numbers.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// The flags combine: SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER is 0x0007, the set that keeps
// position, size and stacking as they are.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400

// --- Message queue --------------------------------------------------------------------------------
#define PM_NOREMOVE 0x0000
// wRemoveMsg for PeekMessageA: with PM_NOREMOVE, value 0, the message stays in the queue for a
// later GetMessageA.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
// QS_ALLINPUT is 0x7F, every QS_ bit above.
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE)

#define ISMEX_NOSEND 0x00000000
#define ISMEX_SEND 0x00000001

// --- Input ----------------------------------------------------------------------------------------
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Divide the delta from GET_WHEEL_DELTA_WPARAM by this to count notches: -240 is two notches.
#define WHEEL_DELTA 120

// Letters and digits have no VK_ names; their codes are the ASCII codes of 'A' to 'Z' and '0' to
// '9'.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
// VK_SHIFT, VK_CONTROL and VK_MENU stand for either side; VK_LSHIFT through VK_RMENU name one side
// each.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// The keypad digits are consecutive, VK_NUMPAD0 + n for digit n, as are the function keys, VK_F1 +
// n - 1 for Fn; VK_F5 is 0x70 + 4 = 0x74.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// System cursors and icons (MAKEINTRESOURCE ids for LoadCursorA / LoadIconA with a null module).
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// --- Scroll bars ----------------------------------------------------------------------------------
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

// Requests carried in LOWORD of WM_HSCROLL and WM_VSCROLL wParam; the names for the two directions
// share numbers. For SB_THUMBPOSITION and SB_THUMBTRACK the HIWORD holds the position, which only
// 16 bits can carry, so larger ranges read nTrackPos through GetScrollInfo with SIF_TRACKPOS.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// SIF_ALL is 0x17 and leaves out SIF_DISABLENOSCROLL, which has to be added on its own.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_DOWN 0x0002

// Flags of ScrollWindowEx; they share the SW_ prefix and the numbers 1 and 2 with the ShowWindow
// commands but go into a different argument.
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004

// --- Painting -------------------------------------------------------------------------------------
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// Region results shared with GDI (ScrollWindowEx answers one of them).
#ifndef ERROR
#define ERROR 0
// The guard is on ERROR alone, so if a header defined ERROR first, these three are not defined
// here either.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#endif

// --- System metrics -------------------------------------------------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CMOUSEBUTTONS 43
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_MOUSEWHEELPRESENT 75
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

Q7W_BEGIN_C

// --- Classes --------------------------------------------------------------------------------------
Q7W_API ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass);
Q7W_API BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
Q7W_API BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass);
Q7W_API int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);

// --- Windows --------------------------------------------------------------------------------------
Q7W_API HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                                    int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                    LPVOID lpParam);
#define CreateWindowA(className, windowName, style, x, y, w, h, parent, menu, instance, param) \
  CreateWindowExA(0L, className, windowName, style, x, y, w, h, parent, menu, instance, param)
Q7W_API BOOL WINAPI DestroyWindow(HWND hWnd);
Q7W_API BOOL WINAPI IsWindow(HWND hWnd);
Q7W_API BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
Q7W_API BOOL WINAPI IsWindowEnabled(HWND hWnd);
Q7W_API UINT WINAPI GetDoubleClickTime(void);
Q7W_API BOOL WINAPI PtInRect(const RECT* lprc, POINT pt);
Q7W_API BOOL WINAPI IsWindowVisible(HWND hWnd);
Q7W_API BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd);
Q7W_API HWND WINAPI GetParent(HWND hWnd);
Q7W_API HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent);
Q7W_API HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags);
// The DPI of the display a window is on: 96 without a desktop display; 0 for an invalid window.
Q7W_API UINT WINAPI GetDpiForWindow(HWND hwnd);
Q7W_API HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
// The Ptr pair moves 64-bit values, while GetWindowLongA and SetWindowLongA move only 32 bits, too
// few for a WNDPROC or any other pointer.
Q7W_API LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex);
Q7W_API LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
Q7W_API LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex);
Q7W_API LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
Q7W_API int WINAPI GetDlgCtrlID(HWND hWnd);
Q7W_API HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
Q7W_API BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString);
Q7W_API int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
Q7W_API int WINAPI GetWindowTextLengthA(HWND hWnd);
Q7W_API HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
Q7W_API HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow);
Q7W_API BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
Q7W_API BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
Q7W_API BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint);
Q7W_API BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint);
Q7W_API int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
Q7W_API BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
Q7W_API BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
Q7W_API BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
Q7W_API HWND WINAPI WindowFromPoint(POINT Point);
Q7W_API HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point);

// --- Messages -------------------------------------------------------------------------------------
Q7W_API LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
Q7W_API BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
Q7W_API BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
Q7W_API void WINAPI PostQuitMessage(int nExitCode);
// A filter of 0 and 0 takes every message; under Win32 rules GetMessageA returns 0 for WM_QUIT, so
// a loop runs while it returns a positive value.
Q7W_API BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
Q7W_API BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
Q7W_API LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
// Called between GetMessageA and DispatchMessageA, it adds the WM_CHAR that a WM_KEYDOWN produces.
Q7W_API BOOL WINAPI TranslateMessage(const MSG* lpMsg);
Q7W_API LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
Q7W_API LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
Q7W_API BOOL WINAPI InSendMessage(void);

// --- Timers ---------------------------------------------------------------------------------------
Q7W_API UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
Q7W_API BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);
// A DWORD of milliseconds wraps after 2^32 ms, about 49.7 days; an elapsed time computed as the
// unsigned difference now - start stays right across the wrap.
Q7W_API DWORD WINAPI GetTickCount(void);

// --- Input, focus, capture, activation, cursors ---------------------------------------------------
Q7W_API SHORT WINAPI GetKeyState(int nVirtKey);
Q7W_API SHORT WINAPI GetAsyncKeyState(int vKey);
// lpKeyState receives one byte per virtual-key code, 256 bytes, each with the same high and low
// bits as GetKeyState.
Q7W_API BOOL WINAPI GetKeyboardState(PBYTE lpKeyState);
Q7W_API HWND WINAPI SetCapture(HWND hWnd);
Q7W_API BOOL WINAPI ReleaseCapture(void);
Q7W_API HWND WINAPI GetCapture(void);
Q7W_API HWND WINAPI SetFocus(HWND hWnd);
Q7W_API HWND WINAPI GetFocus(void);
Q7W_API HWND WINAPI GetActiveWindow(void);
Q7W_API HWND WINAPI SetActiveWindow(HWND hWnd);
Q7W_API BOOL WINAPI GetCursorPos(LPPOINT lpPoint);
Q7W_API BOOL WINAPI SetCursorPos(int X, int Y);
Q7W_API HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
Q7W_API HCURSOR WINAPI SetCursor(HCURSOR hCursor);
Q7W_API HCURSOR WINAPI GetCursor(void);
Q7W_API BOOL WINAPI DestroyIcon(HICON hIcon);
Q7W_API int WINAPI GetSystemMetrics(int nIndex);

// --- Scroll bars ----------------------------------------------------------------------------------
Q7W_API int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
Q7W_API BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);
Q7W_API int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
Q7W_API int WINAPI GetScrollPos(HWND hWnd, int nBar);
Q7W_API BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
Q7W_API BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
Q7W_API BOOL WINAPI ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);
Q7W_API int WINAPI ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                                  HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags);

// --- Painting -------------------------------------------------------------------------------------
Q7W_API BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
Q7W_API BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect);
Q7W_API BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
Q7W_API BOOL WINAPI UpdateWindow(HWND hWnd);
Q7W_API BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
// Under Win32 rules BeginPaint validates the update region, so a WM_PAINT handler that skips the
// BeginPaint and EndPaint pair keeps receiving WM_PAINT.
Q7W_API HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
Q7W_API BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);

// --- Rectangles -----------------------------------------------------------------------------------
Q7W_API BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
Q7W_API BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy);
Q7W_API BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy);
// IsRectEmpty is true when right <= left or bottom <= top, so {10, 10, 10, 20} is empty: width is
// right - left, and right and bottom lie outside the rectangle.
Q7W_API BOOL WINAPI IsRectEmpty(const RECT* lprc);
// Returns FALSE and sets lprcDst to an empty rectangle when the two do not overlap.
Q7W_API BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
Q7W_API BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
Q7W_API BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);

// --- Menus and accelerators -----------------------------------------------------------------------
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
// Hit-test code for the menu bar, reported with the WM_NC mouse messages above.
#define HTMENU 5
#define MSGF_MENU 2

// Several MF_ values share bits: MF_CHANGE and MF_HILITE are both 0x80, and MF_REMOVE and
// MF_DEFAULT both 0x1000, while MF_INSERT, MF_BYCOMMAND, MF_STRING, MF_ENABLED, MF_UNCHECKED and
// MF_UNHILITE are 0, so none of the zero ones can be tested with &.
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
// TPM_RETURNCMD makes TrackPopupMenu return the chosen command id instead of sending WM_COMMAND,
// and 0 when nothing was chosen.
#define TPM_RETURNCMD 0x0100L

typedef struct tagTPMPARAMS {
  // cbSize is set to sizeof(TPMPARAMS); rcExclude is the screen area the popup is kept out of.
  UINT cbSize;
  RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

// With FVIRTKEY, key is a VK_ code, otherwise a character code; FSHIFT, FCONTROL and FALT add
// modifiers that must be held.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// With natural alignment a padding byte follows fVirt, so each entry is 6 bytes and an array of
// cAccel entries spans 6 * cAccel bytes.
typedef struct tagACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
} ACCEL, *LPACCEL;

Q7W_API HMENU WINAPI CreateMenu(void);
Q7W_API HMENU WINAPI CreatePopupMenu(void);
Q7W_API BOOL WINAPI DestroyMenu(HMENU hMenu);
Q7W_API BOOL WINAPI IsMenu(HMENU hMenu);
Q7W_API BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
Q7W_API BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
Q7W_API BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
Q7W_API BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
Q7W_API BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
Q7W_API DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
Q7W_API UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
Q7W_API int WINAPI GetMenuItemCount(HMENU hMenu);
Q7W_API UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos);
Q7W_API HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
Q7W_API int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
Q7W_API BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu);
Q7W_API HMENU WINAPI GetMenu(HWND hWnd);
Q7W_API BOOL WINAPI DrawMenuBar(HWND hWnd);
Q7W_API BOOL WINAPI GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem);
Q7W_API BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                                   const RECT* prcRect);
Q7W_API BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm);
Q7W_API BOOL WINAPI EndMenu(void);
Q7W_API HACCEL WINAPI CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
Q7W_API BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel);
// Returns nonzero when lpMsg matched an entry and was turned into WM_COMMAND; such a message is
// then not passed on to TranslateMessage and DispatchMessageA.
Q7W_API int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

Q7W_END_C
