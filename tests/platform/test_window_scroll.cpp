// Scroll bar state of a window and scrolling its content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "q7test.h"
#include "win32.h"

#include <windowsx.h>

namespace {

// Every window of the test class, the parent and the child alike, appends its WM_MOVE here, so the
// scroll test clears the list just before scrolling and then reads its last entry. The LPARAM
// holds the new client-area position relative to the parent's client area.
std::vector<std::pair<HWND, LPARAM>> g_moves;

// Logs each WM_MOVE and then hands every message, including that one, to the default procedure, so
// the windows otherwise behave as plain windows.
LRESULT CALLBACK ScrollProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MOVE) g_moves.push_back({hwnd, lp});
  return DefWindowProcA(hwnd, msg, wp, lp);
}

class WindowScroll : public ::testing::Test {
 protected:
  // The class name carries the process id. RegisterClassA returns 0 if the name is already
  // registered, and the assertion stops the test in that case.
  void SetUp() override {
    className_ = "Q7Scroll" + std::to_string(GetCurrentProcessId());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ScrollProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Both scroll bars are requested because the tests drive SB_VERT and SB_HORZ. The window stays
    // hidden unless a test shows it.
    hwnd_ = CreateWindowExA(0, className_.c_str(), "", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 200, 200, nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }
  // The window is destroyed before its class is unregistered, because a class cannot be
  // unregistered while windows of it exist. A child window created by a test goes with its parent.
  void TearDown() override {
    DestroyWindow(hwnd_);
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
  }
  std::string className_;
  HWND hwnd_ = nullptr;
};

TEST_F(WindowScroll, PositionIsClampedToTheLastFullPage) {
  struct Case {
    int min, max;
    UINT page;
    int pos, expected;
  };
  // The largest position is nMax - nPage + 1 when the page is nonzero, and nMax when it is 0. So
  // 0..100 with page 20 gives 81, and -20..20 with page 10 gives 11. A position below nMin becomes
  // nMin. In 0..10 with page 50, the page is cut to the 11 units of the range, which puts the
  // largest position at 0.
  const Case cases[] = {
      {0, 100, 20, 95, 81}, {0, 100, 0, 150, 100}, {0, 100, 20, -5, 0},   {10, 50, 1, 60, 50},
      {0, 100, 20, 40, 40}, {0, 10, 50, 5, 0},     {-20, 20, 10, 30, 11},
  };
  for (const Case& c : cases) {
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = c.min;
    si.nMax = c.max;
    si.nPage = c.page;
    si.nPos = c.pos;
    // SetScrollInfo returns the position after clamping. The streamed values name the failing
    // case.
    EXPECT_EQ(SetScrollInfo(hwnd_, SB_VERT, &si, TRUE), c.expected) << c.max << "/" << c.page << "/" << c.pos;
    SCROLLINFO out = {};
    out.cbSize = sizeof(out);
    out.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(hwnd_, SB_VERT, &out));
    EXPECT_EQ(out.nPos, c.expected);
    EXPECT_EQ(out.nMin, c.min);
    EXPECT_EQ(out.nMax, c.max);
    // The page may have been cut down to the size of the range, as in the 0..10 case, so only an
    // upper bound is checked.
    EXPECT_LE(out.nPage, static_cast<UINT>(c.max - c.min + 1));
    EXPECT_EQ(GetScrollPos(hwnd_, SB_VERT), c.expected);
  }
}

TEST_F(WindowScroll, PositionAndRangeCalls) {
  ASSERT_TRUE(SetScrollRange(hwnd_, SB_HORZ, 0, 500, FALSE));
  // SetScrollPos returns the previous position: 0 the first time and 120 the second. The 900 is
  // clamped to 500, since with no page the top of the range is reachable.
  EXPECT_EQ(SetScrollPos(hwnd_, SB_HORZ, 120, TRUE), 0);
  EXPECT_EQ(SetScrollPos(hwnd_, SB_HORZ, 900, TRUE), 120);
  EXPECT_EQ(GetScrollPos(hwnd_, SB_HORZ), 500);
  int lo = -1, hi = -1;
  ASSERT_TRUE(GetScrollRange(hwnd_, SB_HORZ, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 500);
  SCROLLINFO bad = {};
  // A cbSize that matches no SCROLLINFO layout is refused by both calls. SetScrollInfo then
  // reports position 0.
  bad.cbSize = 3;
  bad.fMask = SIF_POS;
  EXPECT_EQ(SetScrollInfo(hwnd_, SB_HORZ, &bad, TRUE), 0);
  EXPECT_FALSE(GetScrollInfo(hwnd_, SB_HORZ, &bad));
}

TEST_F(WindowScroll, ScrollingMovesChildrenAndInvalidatesTheUncoveredStrip) {
  // The child sits at (10, 50) in its parent's client area, so scrolling up by 30 should leave it
  // at (10, 20).
  HWND child = CreateWindowExA(0, className_.c_str(), "", WS_CHILD | WS_VISIBLE, 10, 50, 20, 20, hwnd_, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  // Windows scrolls only a window that is shown.
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  // Clearing both update regions means GetUpdateRect afterwards shows only what the scroll itself
  // invalidated.
  ValidateRect(hwnd_, nullptr);
  ValidateRect(child, nullptr);
  g_moves.clear();
  RECT update = {};
  // The strip uncovered at the bottom of the client area (Windows' scroll bars take their room).
  RECT client = {};
  GetClientRect(hwnd_, &client);
  // Null scroll and clip rectangles scroll the whole client area. Moving the content up by 30
  // uncovers a full-width strip from client.bottom - 30 to client.bottom. SW_INVALIDATE adds that
  // strip to the update region, and SW_SCROLLCHILDREN moves the child windows too.
  EXPECT_NE(ScrollWindowEx(hwnd_, 0, -30, nullptr, nullptr, nullptr, &update, SW_INVALIDATE | SW_SCROLLCHILDREN),
            ERROR);
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.top, client.bottom - 30);
  EXPECT_EQ(update.right, client.right);
  EXPECT_EQ(update.bottom, client.bottom);
  RECT pending = {};
  ASSERT_TRUE(GetUpdateRect(hwnd_, &pending, FALSE));
  EXPECT_EQ(pending.top, client.bottom - 30);
  RECT rc = {};
  // The child's screen rectangle minus the parent's client origin in screen coordinates gives its
  // client position: x stays 10, and y goes from 50 to 20.
  GetWindowRect(child, &rc);
  POINT origin = {0, 0};
  ClientToScreen(hwnd_, &origin);
  EXPECT_EQ(rc.left - origin.x, 10);
  EXPECT_EQ(rc.top - origin.y, 20);
  ASSERT_FALSE(g_moves.empty());
  EXPECT_EQ(g_moves.back().first, child);
  // GET_Y_LPARAM sign-extends the high word, so a negative y would also be read correctly.
  EXPECT_EQ(GET_Y_LPARAM(g_moves.back().second), 20);
}

}  // namespace
