// Structure layouts: the same assertions compile against the real <windows.h> in the Windows cross
// build, so a layout of ours that drifted from Windows x64 breaks one of the two builds.
#include <gtest/gtest.h>

#include <cstddef>

#include "win32.h"

// These are Windows x64 sizes: LONG, DWORD, BOOL and UINT stay 32-bit, while handles and message
// parameters are 64-bit.
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(BOOL) == 4 && sizeof(UINT) == 4);
static_assert(sizeof(WPARAM) == 8 && sizeof(LPARAM) == 8 && sizeof(LRESULT) == 8 && sizeof(HWND) == 8);
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8 && sizeof(SIZE) == 8);
// message sits at 8, followed by 4 padding bytes before the 8-byte-aligned wParam at 16. time is
// at 32, the 8-byte pt at 36, and padding rounds the size up to 48.
static_assert(sizeof(MSG) == 48 && offsetof(MSG, message) == 8 && offsetof(MSG, wParam) == 16 &&
              offsetof(MSG, lParam) == 24 && offsetof(MSG, time) == 32 && offsetof(MSG, pt) == 36);
// style takes 4 bytes plus padding before the pointer at 8. The two int fields share one 8-byte
// slot at 16 and 20.
static_assert(sizeof(WNDCLASSA) == 72 && offsetof(WNDCLASSA, lpfnWndProc) == 8 &&
              offsetof(WNDCLASSA, cbClsExtra) == 16 && offsetof(WNDCLASSA, cbWndExtra) == 20 &&
              offsetof(WNDCLASSA, hInstance) == 24 && offsetof(WNDCLASSA, lpszClassName) == 64);
static_assert(sizeof(CREATESTRUCTA) == 80 && offsetof(CREATESTRUCTA, hwndParent) == 24 &&
              offsetof(CREATESTRUCTA, cy) == 32 && offsetof(CREATESTRUCTA, style) == 48 &&
              offsetof(CREATESTRUCTA, lpszName) == 56 && offsetof(CREATESTRUCTA, dwExStyle) == 72);
// rcPaint needs only 4-byte alignment, so it follows fErase at 12 with no padding.
static_assert(sizeof(PAINTSTRUCT) == 72 && offsetof(PAINTSTRUCT, fErase) == 8 && offsetof(PAINTSTRUCT, rcPaint) == 12);
static_assert(sizeof(SCROLLINFO) == 28 && offsetof(SCROLLINFO, nPage) == 16 && offsetof(SCROLLINFO, nTrackPos) == 24);
static_assert(sizeof(LOGFONTA) == 60 && offsetof(LOGFONTA, lfWeight) == 16 && offsetof(LOGFONTA, lfFaceName) == 28);
static_assert(sizeof(LOGPEN) == 16 && sizeof(LOGBRUSH) == 16);
static_assert(sizeof(BITMAP) == 32 && offsetof(BITMAP, bmBits) == 24);
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4);
static_assert(sizeof(TEXTMETRICA) == 56);
static_assert(sizeof(TRIVERTEX) == 16 && sizeof(GRADIENT_RECT) == 8);
static_assert(sizeof(SECURITY_ATTRIBUTES) == 24);

namespace {

// The message-parameter macros pack and unpack as on Windows, including negative coordinates.
TEST(Layout, ParameterMacrosPackAsOnWindows) {
  // MAKELPARAM keeps the low 16 bits of -5, 0xFFFB, and puts 300 (0x12C) in the high word. The
  // short cast restores -5.
  LPARAM lp = MAKELPARAM(-5, 300);
  EXPECT_EQ(static_cast<short>(LOWORD(lp)), -5);
  EXPECT_EQ(HIWORD(lp), 300);
  EXPECT_EQ(lp, 0x012CFFFB);
  // RGB stores red in the lowest byte and blue in the third.
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(GetRValue(RGB(10, 20, 30)), 10);
  EXPECT_EQ(GetBValue(RGB(10, 20, 30)), 30);
  // The wheel delta is the signed high word of wParam.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(MK_CONTROL, -120)), -120);
}

}  // namespace
