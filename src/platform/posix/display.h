// The seam between the window part and the display backends.
//
// Headless (the default): windows live in memory only and nothing here does anything. Desktop
// (display_sdl.cpp): top-level windows are shown as SDL2 windows; SDL2 is loaded with dlopen, so
// the library runs headless on a machine without it. Every function is safe to call from any
// thread; the desktop work itself happens on the thread that first pumped (the UI thread).
#pragma once

#include <windows.h>

#include <string>

namespace q7w {

// Starts the desktop backend when it is wanted: Q7W_BACKEND=sdl always, Q7W_BACKEND=headless
// never, unset when askedByProgram and DISPLAY or WAYLAND_DISPLAY is set. True when it runs.
bool DisplayStart(bool askedByProgram);
// True when the desktop backend runs and the calling thread is the one that pumps it.
bool DisplayOnThisThread();
// Takes the desktop's events into the message queues as input, brings the desktop windows in
// line with the layer's top-level windows, and presents the windows that were drawn on.
// Called by message retrieval before it looks at the queue (outside every lock).
void DisplayPump();
// The longest time the UI thread may sleep before pumping again.
constexpr int kDisplayPollMs = 10;
// A device context on a window was released: its pixels may have changed.
void DisplayDrawn(HWND hwnd);
// With the desktop display, printable characters come from the desktop's text input (keyboard
// layout, compose, input methods) rather than from TranslateMessage.
bool DisplayTypesCharacters();
// Clipboard bridge: called after OpenClipboard succeeded (the desktop's newer text becomes CF_TEXT)
// and before CloseClipboard (a CF_TEXT set while open goes to the desktop).
void DisplayClipboardOpened();
void DisplayClipboardClosing();
// A modal desktop message box; -1 when there is no desktop display.
int DisplayMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// The DPI of the desktop display showing a top-level window (null: of the primary display, the
// system DPI); 0 when there is no desktop display.
int DisplayDpi(HWND topLevel);

}  // namespace q7w
