// The standard BUTTON and STATIC controls and the dialog item helpers, written against Win32 only
// so that the same cases run on the Windows build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "q7plat.h"
#include "q7test.h"
#include "win32.h"

namespace {

// One WM_COMMAND as the host received it: the control id from the low word of wParam, the
// notification code from the high word, and the sending control from lParam.
struct Notification {
  int id;
  int code;
  HWND from;
};
// Shared by every test and filled only by HostProc; SetUp empties it, and a test that makes
// several controls empties it again for each one.
std::vector<Notification> g_notes;

// Each WM_COMMAND is recorded before default processing, which is how the tests see BN_CLICKED and
// STN_CLICKED from the controls.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) g_notes.push_back({LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)});
  return DefWindowProcA(hwnd, msg, wp, lp);
}

using q7test::Pump;

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notes.clear();
    // The class is registered in SetUp and unregistered in TearDown, so each test registers it
    // anew and the ASSERT on RegisterClassA holds for every test.
    className_ = "Q7CtlHost" + std::to_string(GetCurrentProcessId());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    host_ = CreateWindowExA(0, className_.c_str(), "host", WS_OVERLAPPED | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                            nullptr, wc.hInstance, nullptr);
    ASSERT_NE(host_, nullptr);
    Pump();
  }
  void TearDown() override {
    DestroyWindow(host_);
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
  }
  // The id travels in the HMENU argument, as child windows require; the default rectangle (10,10,
  // 120x24) is in host client coordinates. EXPECT rather than ASSERT lets the caller go on with a
  // null handle.
  HWND Child(const char* cls, const char* text, DWORD style, int id, int x = 10, int y = 10, int w = 120, int h = 24) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(c, nullptr) << cls;
    return c;
  }
  HWND host_ = nullptr;
  std::string className_;
};

TEST_F(Controls, CheckBoxesFollowTheirKind) {
  struct Case {
    DWORD style;
    std::vector<LRESULT> afterClicks;  // BM_GETCHECK after each BM_CLICK
  };
  // An auto check box toggles between checked and unchecked; an auto three-state one cycles
  // checked, indeterminate, unchecked; a plain BS_CHECKBOX never changes its own state.
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},  // the owner sets the state itself
  };
  // ++id runs before each Child call, so the boxes get 101, 102 and 103, and id matches the
  // current box when g_notes[0] is checked.
  int id = 100;
  for (const Case& c : cases) {
    HWND box = Child("BUTTON", "Check", c.style, ++id);
    g_notes.clear();
    for (size_t i = 0; i < c.afterClicks.size(); ++i) {
      SendMessageA(box, BM_CLICK, 0, 0);
      EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), c.afterClicks[i]) << "style " << c.style << " click " << i;
    }
    // Every BM_CLICK yields one BN_CLICKED, even for BS_CHECKBOX, whose state does not move.
    ASSERT_EQ(g_notes.size(), c.afterClicks.size());
    EXPECT_EQ(g_notes[0].id, id);
    EXPECT_EQ(g_notes[0].code, BN_CLICKED);
    EXPECT_EQ(g_notes[0].from, box);
    DestroyWindow(box);
  }
}

TEST_F(Controls, AutomaticRadioButtonsUncheckTheirGroupOnly) {
  // WS_GROUP on A and D makes A to C one group and D a group of its own. Clicking D, then A, then
  // C leaves only C checked in the first group, while D stays checked.
  HWND a = Child("Button", "A", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10);
  HWND b = Child("Button", "B", BS_AUTORADIOBUTTON, 2, 10, 40);
  HWND c = Child("Button", "C", BS_AUTORADIOBUTTON, 3, 10, 70);
  HWND d = Child("Button", "D", BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 100);  // a group of its own
  SendMessageA(d, BM_CLICK, 0, 0);
  SendMessageA(a, BM_CLICK, 0, 0);
  SendMessageA(c, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(host_, 1), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(host_, 2), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(host_, 3), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(host_, 4), static_cast<UINT>(BST_CHECKED));
  // CheckRadioButton checks id 2 and clears 1 and 3; id 4 is outside the range and is left alone.
  EXPECT_TRUE(CheckRadioButton(host_, 1, 3, 2));
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // WM_GETDLGCODE may report other bits besides DLGC_RADIOBUTTON, so only that bit is compared.
  EXPECT_EQ(SendMessageA(a, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
}

TEST_F(Controls, PushButtonClicksOnlyWhenReleasedInside) {
  Q7Plat_FreezeClock(TRUE);
  HWND button = Child("BUTTON", "OK", BS_DEFPUSHBUTTON, 7, 20, 20, 100, 30);
  // A default push button answers exactly these two flags and nothing else.
  EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // The inside point (50,35) lies within the button's 20..120 by 20..50 rectangle and the outside
  // point lies well away from it. Both are converted to screen coordinates before injection.
  POINT inside{50, 35}, outside{300, 250};
  ClientToScreen(host_, &inside);
  ClientToScreen(host_, &outside);
  // Press inside, release outside: no click.
  Q7Plat_InjectMouse(WM_MOUSEMOVE, inside.x, inside.y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONDOWN, inside.x, inside.y, 0);
  Pump();
  // After the press inside, the button shows as pushed; releasing it outside must clear this
  // without sending BN_CLICKED.
  EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  Q7Plat_InjectMouse(WM_MOUSEMOVE, outside.x, outside.y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONUP, outside.x, outside.y, 0);
  Pump();
  EXPECT_TRUE(g_notes.empty());
  EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  // Press and release inside: one BN_CLICKED; the button took the focus.
  Q7Plat_AdvanceClock(1000);
  Q7Plat_InjectMouse(WM_MOUSEMOVE, inside.x, inside.y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONDOWN, inside.x, inside.y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONUP, inside.x, inside.y, 0);
  Pump();
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(g_notes[0].id, 7);
  EXPECT_EQ(g_notes[0].code, BN_CLICKED);
  // The press inside gave the button the focus, which the space-bar step below relies on.
  EXPECT_EQ(GetFocus(), button);
  // The space bar clicks the focused button. Windows gives keys to the foreground window only.
#ifdef _WIN32
  SetForegroundWindow(host_);
#endif
  Q7Plat_InjectKey(VK_SPACE, TRUE);
  Q7Plat_InjectKey(VK_SPACE, FALSE);
  Pump();
  EXPECT_EQ(g_notes.size(), 2u);
  // A disabled button ignores BM_CLICK (which side Windows takes is not settled, so the check holds
  // for the subset).
  EnableWindow(button, FALSE);
  SendMessageA(button, BM_CLICK, 0, 0);
  Q7_TODO_WINE("Wine's disabled button clicks all the same") { EXPECT_EQ(g_notes.size(), 2u); }
  Q7Plat_FreezeClock(FALSE);
}

TEST_F(Controls, DialogItemTextsAndNumbers) {
  Child("STATIC", "label", SS_LEFT, 10);
  EXPECT_TRUE(SetDlgItemTextA(host_, 10, "Motor speed"));
  char text[8];
  // A short buffer gets the beginning, always terminated.
  EXPECT_EQ(GetDlgItemTextA(host_, 10, text, sizeof text), 7u);
  EXPECT_STREQ(text, "Motor s");
  // Id 99 names no control, so the result is 0 and the buffer is emptied.
  EXPECT_EQ(GetDlgItemTextA(host_, 99, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(SetDlgItemTextA(host_, 99, "x"));

  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  };
  // Leading blanks are allowed, and 4294967295 is the largest UINT. 4294967296 overflows an
  // unsigned value, and 2147483648 is one past INT_MAX for a signed one.
  const Case cases[] = {
      {"123", FALSE, TRUE, 123},
      {" 42", TRUE, TRUE, 42},
      {"-5", TRUE, TRUE, static_cast<UINT>(-5)},
      {"-5", FALSE, FALSE, 0},
      {"abc", TRUE, FALSE, 0},
      {"", TRUE, FALSE, 0},
      {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},
      {"2147483648", TRUE, FALSE, 0},
  };
  for (const Case& c : cases) {
    SetDlgItemTextA(host_, 10, c.text);
    // 2 is neither TRUE nor FALSE, so the check shows whether GetDlgItemInt wrote the flag at all.
    BOOL ok = 2;
    UINT v = GetDlgItemInt(host_, 10, &ok, c.isSigned);
    // Unsigned, a minus sign is not a digit.
    Q7_TODO_WINE_IF(!c.isSigned && c.text[0] == '-', "Wine reads \"-5\" as its unsigned wrap all the same") {
      EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
      // The value is compared only on success; on failure only the flag is checked.
      if (c.ok) {
        EXPECT_EQ(v, c.value) << "'" << c.text << "'";
      }
    }
  }
  // With bSigned TRUE, the wrapped UINT is written as -17.
  EXPECT_TRUE(SetDlgItemInt(host_, 10, static_cast<UINT>(-17), TRUE));
  GetDlgItemTextA(host_, 10, text, sizeof text);
  EXPECT_STREQ(text, "-17");
  EXPECT_EQ(SendDlgItemMessageA(host_, 10, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(Controls, StaticNotifiesClicksOnlyWithSsNotify) {
  Q7Plat_FreezeClock(TRUE);
  // The quiet label spans y 10..34 and the loud one y 50..74, so clicks at y 20 and 60 hit one
  // label each. Only the SS_NOTIFY label may report the click.
  HWND quiet = Child("STATIC", "quiet", SS_LEFT, 21, 10, 10);
  HWND loud = Child("STATIC", "loud", SS_LEFT | SS_NOTIFY, 22, 10, 50);
  (void)quiet;
  (void)loud;
  for (int y : {20, 60}) {
    POINT p{20, y};
    ClientToScreen(host_, &p);
    Q7Plat_AdvanceClock(1000);
    Q7Plat_InjectMouse(WM_MOUSEMOVE, p.x, p.y, 0);
    Q7Plat_InjectMouse(WM_LBUTTONDOWN, p.x, p.y, 0);
    Q7Plat_InjectMouse(WM_LBUTTONUP, p.x, p.y, 0);
    Pump();
  }
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(g_notes[0].id, 22);
  EXPECT_EQ(g_notes[0].code, STN_CLICKED);
  Q7Plat_FreezeClock(FALSE);
}

TEST_F(Controls, WindowDpiAgreesWithTheScreenDc) {
  HWND child = Child("STATIC", "dpi", SS_LEFT, 40);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int x = GetDeviceCaps(screen, LOGPIXELSX), y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(x, y);
  EXPECT_GE(x, 96);
  EXPECT_EQ(GetDpiForWindow(host_), static_cast<UINT>(x));
  EXPECT_EQ(GetDpiForWindow(child), static_cast<UINT>(x));  // a child is on its top-level window's display
#ifndef _WIN32
  EXPECT_EQ(x, 96);  // no desktop display in the tests
#endif
  DestroyWindow(child);
  // Once the window is destroyed its handle is invalid, and GetDpiForWindow gives 0.
  EXPECT_EQ(GetDpiForWindow(child), 0u);
}

TEST_F(Controls, CheckBoxPaintsItsMark) {
  HWND box = Child("BUTTON", "", BS_AUTOCHECKBOX, 30, 10, 10, 40, 24);
  HDC dc = GetDC(box);
  auto darkInMark = [&] {
    // UpdateWindow makes any pending paint happen before the pixels are read, so the count
    // reflects the current check state.
    UpdateWindow(box);
    int dark = 0;
    // Samples x 5..11 and y 8..15, 56 pixels in all, counting as dark each one whose red part is
    // below 64.
    for (int y = 8; y < 16; ++y)
      for (int x = 5; x < 12; ++x)
        if (GetRValue(GetPixel(dc, x, y)) < 64) ++dark;
    return dark;
  };
  int before = darkInMark();
  SendMessageA(box, BM_CLICK, 0, 0);
  int after = darkInMark();
  ReleaseDC(box, dc);
  // Checking the box must darken at least 4 more of the sampled pixels.
  EXPECT_GT(after, before + 3);
}

}  // namespace
