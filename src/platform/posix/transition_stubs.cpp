// Weak defaults for the contracts between the parts of the subset, so that each part builds and
// links while the others are being written. Each strong definition replaces its default.
#include "q7w_internal.h"

namespace q7w {
__attribute__((weak)) cairo_surface_t* WindowSurface(HWND) { return nullptr; }
__attribute__((weak)) bool WindowClientSize(HWND, int*, int*) { return false; }
__attribute__((weak)) bool WindowClientOrigin(HWND, POINT*) { return false; }
__attribute__((weak)) HDC CreateWindowDC(HWND, const RECT*) { return nullptr; }
__attribute__((weak)) void ReleaseWindowDC(HDC) {}
__attribute__((weak)) void ForgetWindowDCs(HWND) {}
}  // namespace q7w

namespace q7w {
__attribute__((weak)) bool BitmapPixels(HBITMAP, int*, int*, std::vector<uint32_t>*) { return false; }
__attribute__((weak)) HBITMAP BitmapFromPixels(int, int, const uint32_t*) { return nullptr; }
}  // namespace q7w
