// Contracts between the parts of the POSIX subset (windows, GDI, system services).
// Not exported; nothing outside src/platform/posix includes this.
#pragma once

#include <windows.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

namespace q7w {

// --- Provided by the window part -----------------------------------------------------------------
// The backing store of a window of this process: an ARGB32 cairo image surface the size of its
// client area (at least 1x1), kept across paints and resized (content kept at the top left) when
// the window is resized. Null for a window that is not a live window of this process.
cairo_surface_t* WindowSurface(HWND hwnd);
// Client size of a live window of this process; false otherwise.
bool WindowClientSize(HWND hwnd, int* width, int* height);
// Client area origin of a window in screen coordinates.
bool WindowClientOrigin(HWND hwnd, POINT* origin);

// --- Provided by the GDI part ------------------------------------------------------------------
// A device context drawing on a window's backing store, clipped to clip (client coordinates) when
// it is not null. Released with ReleaseWindowDC. Used by GetDC and BeginPaint.
HDC CreateWindowDC(HWND hwnd, const RECT* clip);
void ReleaseWindowDC(HDC dc);
// Called when a window is destroyed: device contexts still open on it stop drawing.
void ForgetWindowDCs(HWND hwnd);

// --- Provided by the system part ---------------------------------------------------------------
// Folder for per-user shared state (clipboard store, window directory): $Q7W_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR/q7w, else /tmp/q7w-<uid>; created with mode 0700 on first use.
const char* RuntimeDir();

}  // namespace q7w

namespace q7w {
// --- Provided by the GDI part, for the clipboard (CF_BITMAP crosses processes as pixels) ------
// Top-down 0x00RRGGBB pixels of a bitmap; false for a handle that is not a bitmap.
bool BitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels);
HBITMAP BitmapFromPixels(int width, int height, const uint32_t* pixels);
}  // namespace q7w
