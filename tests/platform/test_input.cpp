// Injected input: mouse routing and capture, double clicks, focus, key state and characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "q7test.h"
#include "win32.h"

#include <windowsx.h>

namespace {

// One message as the window procedure received it. Tests compare hwnd and the raw parameters.
struct Event {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Shared by every window of the class, and cleared after setup and before each checked step.
std::vector<Event> g_events;
// Negative when Ctrl counted as down for the WM_LBUTTONDOWN being handled.
SHORT g_ctrlAtButtonDown = 0;

// Covers every mouse message plus capture, focus and key messages. Paint, activation and other
// traffic are left out, so the counts in the tests stay exact.
bool Interesting(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_CAPTURECHANGED || msg == WM_SETFOCUS ||
         msg == WM_KILLFOCUS || msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR;
}

// Recording happens before DefWindowProcA, so messages that default handling sends come after the
// one that caused them.
LRESULT CALLBACK InputProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (Interesting(msg)) g_events.push_back({hwnd, msg, wp, lp});
  if (msg == WM_LBUTTONDOWN) g_ctrlAtButtonDown = GetKeyState(VK_CONTROL);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

using q7test::Pump;

// Keeps the recorded order.
std::vector<Event> Only(UINT msg) {
  std::vector<Event> out;
  std::copy_if(g_events.begin(), g_events.end(), std::back_inserter(out), [&](const Event& e) { return e.msg == msg; });
  return out;
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    className_ = "Q7Input" + std::to_string(GetCurrentProcessId());
    WNDCLASSA wc = {};
    // Without CS_DBLCLKS a quick second click would arrive as WM_LBUTTONDOWN, not
    // WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = InputProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Two windows side by side: a at screen (100,100), b at (300,100), 100x100 each.
    a_ = Make(nullptr, 100, 100);
    b_ = Make(nullptr, 300, 100);
    ASSERT_TRUE(a_ && b_);
    // Creating and showing the windows produces messages of their own. Pumping and clearing leaves
    // only the test's events.
    Pump();
    g_events.clear();
  }
  void TearDown() override {
    // Capture is released first, so a failed test leaves none behind.
    ReleaseCapture();
    // IsWindow skips windows a test has already destroyed.
    for (HWND h : {a_, b_})
      if (IsWindow(h)) DestroyWindow(h);
    Pump();
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
  }
  // A child is placed in the parent's client coordinates and a popup in screen coordinates. Both
  // are 100 by 100.
  HWND Make(HWND parent, int x, int y) {
    DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
    return CreateWindowExA(0, className_.c_str(), "", style, x, y, 100, 100, parent, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
  }
  std::string className_;
  HWND a_ = nullptr;
  HWND b_ = nullptr;
};

TEST_F(Input, MouseGoesUnderThePointerOrToTheCaptureInItsClientCoordinates) {
  // Screen (350,160) lies in b_, which spans 300 to 400 by 100 to 200, so b_ receives the move at
  // client (50,60).
  Q7Plat_InjectMouse(WM_MOUSEMOVE, 350, 160, 0);
  Pump();
  auto moves = Only(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, b_);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 50);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 60);
  POINT cursor = {};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 350);
  EXPECT_EQ(cursor.y, 160);

  g_events.clear();
  // SetCapture returns the previous capture window, and there is none yet.
  EXPECT_EQ(SetCapture(a_), nullptr);
  EXPECT_EQ(GetCapture(), a_);
  // Each move goes somewhere new (Windows makes no WM_MOUSEMOVE for a pointer that stays put) and
  // is taken before the next (Windows merges moves waiting in the queue into the last one).
  Q7Plat_InjectMouse(WM_MOUSEMOVE, 360, 170, 0);
  Pump();
  Q7Plat_InjectMouse(WM_MOUSEMOVE, 50, 40, 0);  // outside both windows
  Pump();
  moves = Only(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].hwnd, a_);
  // With a_ capturing, screen (360,170) maps to a_'s client (260,70), past its right edge. Screen
  // (50,40) maps to (-50,-60), so GET_X_LPARAM and GET_Y_LPARAM must sign-extend.
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 260);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 70);
  EXPECT_EQ(moves[1].hwnd, a_);
  EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), -50);
  EXPECT_EQ(GET_Y_LPARAM(moves[1].lParam), -60);

  g_events.clear();
  // ReleaseCapture sends WM_CAPTURECHANGED to the old capture at once, with lParam 0 as the new
  // capture, so no pump is needed.
  EXPECT_TRUE(ReleaseCapture());
  auto changed = Only(WM_CAPTURECHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].hwnd, a_);
  EXPECT_EQ(changed[0].lParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  Q7Plat_InjectMouse(WM_MOUSEMOVE, 350, 160, 0);
  Pump();
  moves = Only(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, b_);
}

TEST_F(Input, ButtonsSetKeyFlagsAndASecondQuickClickIsADoubleClick) {
  // (150,150) is inside a_. The async state turns negative as soon as the button is injected,
  // before any pump.
  Q7Plat_InjectMouse(WM_LBUTTONDOWN, 150, 150, 0);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
  Q7Plat_InjectMouse(WM_LBUTTONUP, 150, 150, 0);
  EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0);
  // One pixel away and right after the first click, so the second press arrives as
  // WM_LBUTTONDBLCLK.
  Q7Plat_InjectMouse(WM_LBUTTONDOWN, 151, 150, 0);
  Q7Plat_InjectMouse(WM_LBUTTONUP, 151, 150, 0);
  Pump();
  std::vector<UINT> buttons;
  for (const Event& e : g_events)
    if (e.msg >= WM_LBUTTONDOWN && e.msg <= WM_MBUTTONDBLCLK) buttons.push_back(e.msg);
  EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  auto down = Only(WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_TRUE(down[0].wParam & MK_LBUTTON);
  EXPECT_EQ(down[0].hwnd, a_);
}

TEST_F(Input, DestroyingTheCaptureOrFocusWindowReleasesThem) {
  HWND child = Make(a_, 10, 10);
  ASSERT_NE(child, nullptr);
  SetFocus(child);
  SetCapture(child);
  // Capture must be gone afterwards. Focus must only have left the child; the test does not fix
  // where it goes.
  DestroyWindow(child);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_NE(GetFocus(), child);
}

TEST_F(Input, FocusMessagesNameTheOtherWindow) {
  HWND c1 = Make(a_, 0, 0);
  HWND c2 = Make(a_, 0, 0);
  ASSERT_TRUE(c1 && c2);
  SetFocus(c1);
  Pump();
  g_events.clear();
  EXPECT_EQ(SetFocus(c2), c1);
  EXPECT_EQ(GetFocus(), c2);
  // Exactly two messages: WM_KILLFOCUS to the old window naming the new one in wParam, then
  // WM_SETFOCUS to the new window naming the old one.
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].hwnd, c1);
  EXPECT_EQ(g_events[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(g_events[0].wParam), c2);
  EXPECT_EQ(g_events[1].hwnd, c2);
  EXPECT_EQ(g_events[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(g_events[1].wParam), c1);
  g_events.clear();
  EXPECT_EQ(SetFocus(c2), c2);  // already there: no messages
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Input, KeysGoToTheFocusWindowAndTranslateToCharacters) {
  HWND edit = Make(a_, 0, 0);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  Pump();
  g_events.clear();
  struct Case {
    std::vector<UINT> keys;  // pressed in order, released in reverse
    int expected;
  };
  const Case cases[] = {
      {{'A'}, 'a'},      {{VK_SHIFT, 'A'}, 'A'}, {{VK_SHIFT, '1'}, '!'}, {{'7'}, '7'},
      {{VK_SPACE}, ' '}, {{VK_RETURN}, '\r'},    {{VK_CONTROL, 'C'}, 3}, {{VK_OEM_MINUS}, '-'},
  };
  for (const Case& c : cases) {
    g_events.clear();
    // Keys are pressed in order and released in reverse, so modifiers surround the main key.
    for (UINT k : c.keys) Q7Plat_InjectKey(k, TRUE);
    Q7_FLAKY_WINE(
        "Wine, with its windows left to no window manager (as the test run sets it), may report a key "
        "injected a moment ago as pressed since the last call but not yet as down") {
      EXPECT_LT(GetAsyncKeyState(static_cast<int>(c.keys.back())), 0);
    }
    for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it) Q7Plat_InjectKey(*it, FALSE);
    // After the release the key no longer reads as down, even before pumping.
    EXPECT_GE(GetAsyncKeyState(static_cast<int>(c.keys.back())), 0);
    Pump();
    auto chars = Only(WM_CHAR);
    // Each case must yield exactly one WM_CHAR, and it must go to the focused child.
    ASSERT_EQ(chars.size(), 1u) << c.expected;
    EXPECT_EQ(chars[0].hwnd, edit);
    EXPECT_EQ(static_cast<int>(chars[0].wParam), c.expected);
    auto downs = Only(WM_KEYDOWN);
    // There is one WM_KEYDOWN per pressed key, and the last is the main key.
    ASSERT_EQ(downs.size(), c.keys.size());
    EXPECT_EQ(downs.back().wParam, c.keys.back());
  }
  // Keys without a character give none.
  g_events.clear();
  // An arrow key has no character, so only its down and up messages should arrive.
  Q7Plat_InjectKey(VK_LEFT, TRUE);
  Q7Plat_InjectKey(VK_LEFT, FALSE);
  Pump();
  EXPECT_TRUE(Only(WM_CHAR).empty());
  EXPECT_EQ(Only(WM_KEYUP).size(), 1u);
}

// GetKeyState answers the state of the message being handled; GetAsyncKeyState the live one.
TEST_F(Input, KeyStateDuringHandling) {
  HWND edit = Make(a_, 0, 0);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  // Ctrl is held across both mouse events and released before the pump, so the live state and the
  // handled-message state differ when checked.
  Q7Plat_InjectKey(VK_CONTROL, TRUE);
  Q7_FLAKY_WINE("Wine may report a key injected a moment ago as not yet down") {
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  }
  Q7Plat_InjectMouse(WM_LBUTTONDOWN, 120, 120, 0);
  Q7Plat_InjectMouse(WM_LBUTTONUP, 120, 120, 0);
  Q7Plat_InjectKey(VK_CONTROL, FALSE);
  Pump();
  auto down = Only(WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  Q7_FLAKY_WINE(
      "under Wine a pointer event takes the keyboard state of the real X keyboard, which may not yet "
      "hold the injected Ctrl") {
    EXPECT_TRUE(down[0].wParam & MK_CONTROL);
  }
  EXPECT_LT(g_ctrlAtButtonDown, 0);  // released since, but not when the click happened
  // Once the pump has handled the key release, GetKeyState no longer reports Ctrl down.
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

}  // namespace
