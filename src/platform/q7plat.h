// What Win32 itself lacks but our hosts and tests need on both targets: a clock that tests can
// move, injected input, writing a window or bitmap to PNG, and recorded message boxes.
// On POSIX these live in the platform library; on Windows in a small static library over Win32.
#pragma once

#include "win32.h"

#ifdef _WIN32
#define Q7PLAT_API
#else
#define Q7PLAT_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// --- Clock -------------------------------------------------------------------------------------
// POSIX: the clock behind GetTickCount and the timers is real monotonic time plus every advance;
// a frozen clock moves only by Q7Plat_AdvanceClock. Windows: advancing sleeps until GetTickCount,
// which moves in steps of the system timer (10 to 16 ms), has moved by at least that much; freezing
// does nothing. On both, GetTickCount has moved by at least `milliseconds` when the call returns.
Q7PLAT_API void Q7Plat_FreezeClock(BOOL frozen);
Q7PLAT_API void Q7Plat_AdvanceClock(DWORD milliseconds);

// --- Input -------------------------------------------------------------------------------------
// Mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ..., WM_MOUSEWHEEL) at a point in screen
// coordinates: moves the cursor, updates the button key state and queues the message for the
// capture window, or else for the deepest visible window under the point, in its client
// coordinates (WM_MOUSEWHEEL keeps screen coordinates and goes to the focus window, as on
// Windows). wheelDelta is used by WM_MOUSEWHEEL only.
Q7PLAT_API void Q7Plat_InjectMouse(UINT msg, int screenX, int screenY, int wheelDelta);
// Key press or release: updates the key state read by GetKeyState/GetAsyncKeyState and queues
// WM_KEYDOWN/WM_KEYUP for the focus window (TranslateMessage makes WM_CHAR from them).
Q7PLAT_API void Q7Plat_InjectKey(UINT virtualKey, BOOL down);

// --- Desktop display ---------------------------------------------------------------------------
// Asks for the program's windows to be shown on the desktop. POSIX: starts the SDL2 display when
// DISPLAY or WAYLAND_DISPLAY is set (Q7W_BACKEND=sdl|headless overrides); FALSE means the windows
// stay headless. Windows: always TRUE.
Q7PLAT_API BOOL Q7Plat_UseDesktopDisplay(void);

// --- Images ------------------------------------------------------------------------------------
// Paints what is pending (WM_PAINT) and writes the window with its visible children as PNG.
Q7PLAT_API BOOL Q7Plat_WriteWindowPng(HWND hwnd, const char* path);
Q7PLAT_API BOOL Q7Plat_WriteBitmapPng(HBITMAP bitmap, const char* path);

// --- Message boxes -----------------------------------------------------------------------------
// POSIX: MessageBoxA never blocks. It records the box and answers the hook's result, or without a
// hook the default button (IDOK, IDYES, IDABORT or IDRETRY by the button set). Windows: the real
// box shows and nothing is recorded.
typedef int (*Q7PlatMessageBoxHook)(HWND owner, const char* text, const char* caption, UINT type);
Q7PLAT_API void Q7Plat_SetMessageBoxHook(Q7PlatMessageBoxHook hook);
Q7PLAT_API int Q7Plat_MessageBoxCount(void);
Q7PLAT_API const char* Q7Plat_LastMessageBoxText(void);
Q7PLAT_API const char* Q7Plat_LastMessageBoxCaption(void);
Q7PLAT_API UINT Q7Plat_LastMessageBoxType(void);
Q7PLAT_API void Q7Plat_ResetMessageBoxes(void);

// --- Libraries ---------------------------------------------------------------------------------
// Why the last LoadLibraryA of this thread failed, as the system says it (POSIX: dlerror of the
// last file tried; Windows: the text of GetLastError); empty when it did not fail.
Q7PLAT_API const char* Q7Plat_LastLoadError(void);

// --- Drag data between processes ---------------------------------------------------------------
// A drag whose drop may land in a window of another process of the user offers its data here, as
// formats with their bytes (like the clipboard's), and the windows that take drops from other
// processes list themselves here. POSIX: files in the user's runtime folder (mode 0700), locked
// while read or written; Windows: files in the user's temporary folder under a named mutex. The
// data of a drag is readable only while the process that offered it runs.
typedef struct Q7PlatDragFormat {
  UINT format;
  const char* data;
  SIZE_T size;
} Q7PlatDragFormat;
// Offers the data of a drag, replacing any earlier drag of any process; answers the drag's number
// (never 0), or 0 when the data cannot be stored (too large: more than 512 MiB in all).
Q7PLAT_API DWORD Q7Plat_OfferDragData(const Q7PlatDragFormat* formats, UINT count);
// Withdraws the data of drag `drag` when it is still the current one.
Q7PLAT_API void Q7Plat_WithdrawDragData(DWORD drag);
// A copy of the bytes of one format of drag `drag` (GlobalAlloc'ed, the caller frees it with
// GlobalFree; GlobalSize is the byte count); null when that drag is no longer current, its process
// has ended, or it lacks the format.
Q7PLAT_API HGLOBAL Q7Plat_GetDragData(DWORD drag, UINT format);
// Lists or delists a window of this process as one that takes drops from other processes.
Q7PLAT_API BOOL Q7Plat_RegisterDropWindow(HWND hwnd, BOOL take);
// The listed windows of other processes that still run, the latest listed first; answers how many
// there are (at most `max` are copied).
Q7PLAT_API UINT Q7Plat_DropWindows(HWND* windows, UINT max);

#ifdef __cplusplus
}
#endif
