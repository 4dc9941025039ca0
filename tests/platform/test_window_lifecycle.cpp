// Window classes, creation, destruction, window longs, texts and geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "q7test.h"
#include "win32.h"

namespace {

// A copy of one call to RecordingProc.
struct Event {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message RecordingProc receives, for all windows of the fixture class, kept in the order of
// receipt.
std::vector<Event> g_events;
// Messages the recording procedure answers itself instead of the default procedure.
LRESULT g_createResult = 0;
// The lpCreateParams seen in the latest WM_CREATE.
void* g_createParam = nullptr;

// The message is logged before it is handled, so messages sent from inside the default procedure
// appear after the message that caused them. WM_CREATE is answered with g_createResult instead of
// going to DefWindowProcA.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  g_events.push_back({hwnd, msg, wp, lp});
  if (msg == WM_CREATE) {
    g_createParam = reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams;
    return g_createResult;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Filters g_events to one window and a set of message codes, keeping order and duplicates. For
// example, {WM_NCCREATE, WM_CREATE} yields the two codes in the order they were sent.
std::vector<UINT> MessagesOf(HWND hwnd, std::initializer_list<UINT> wanted) {
  std::vector<UINT> out;
  for (const Event& e : g_events)
    if (e.hwnd == hwnd && std::find(wanted.begin(), wanted.end(), e.msg) != wanted.end()) out.push_back(e.msg);
  return out;
}

class WindowLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    g_createResult = 0;
    // The test name is added so that each test registers and unregisters a class of its own.
    className_ = "Q7WinLife" + std::to_string(GetCurrentProcessId()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    // Sixteen extra bytes give two pointer-sized slots, at offsets 0 and 8, which
    // ExtraBytesAndWindowLongs uses.
    wc.cbWndExtra = 16;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void TearDown() override {
    // Tests may destroy windows themselves, and destroying a parent removes its children too, so
    // each handle is checked before it is destroyed.
    for (HWND h : created_)
      if (IsWindow(h)) DestroyWindow(h);
    // The class is unregistered only after its windows are gone; while they exist, this fails with
    // ERROR_CLASS_HAS_WINDOWS.
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
  }
  // Creates a window of the fixture class titled "title". The id is passed as the menu handle,
  // which becomes the control id of a child window. Each success is recorded for TearDown.
  HWND Make(HWND parent, DWORD style, int x, int y, int w, int h, int id = 0, void* param = nullptr) {
    HWND hwnd = CreateWindowExA(0, className_.c_str(), "title", style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), param);
    if (hwnd) created_.push_back(hwnd);
    return hwnd;
  }
  std::string className_;
  std::vector<HWND> created_;
};

TEST_F(WindowLifecycle, ClassRegistrationRefusesBadAndDuplicateClasses) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className_.c_str();
  // The error is cleared before each failing call, so the code checked afterwards comes from that
  // call.
  SetLastError(0);
  // SetUp has already registered this name.
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  WNDCLASSA info = {};
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), className_.c_str(), &info));
  EXPECT_EQ(info.lpfnWndProc, &RecordingProc);
  EXPECT_EQ(info.cbWndExtra, 16);

  SetLastError(0);
  EXPECT_EQ(CreateWindowExA(0, "Q7NoSuchClassAnywhere", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr),
            nullptr);
  // Windows answers ERROR_CANNOT_FIND_WND_CLASS; Wine 8 answers ERROR_CLASS_DOES_NOT_EXIST.
  EXPECT_EQ(GetLastError(),
            static_cast<DWORD>(q7test::UnderWine() ? ERROR_CLASS_DOES_NOT_EXIST : ERROR_CANNOT_FIND_WND_CLASS));

  HWND hwnd = Make(nullptr, WS_POPUP, 0, 0, 10, 10);
  ASSERT_NE(hwnd, nullptr);
  char name[64] = {};
  // The length returned does not count the terminator.
  EXPECT_EQ(GetClassNameA(hwnd, name, sizeof(name)), static_cast<int>(className_.size()));
  EXPECT_EQ(className_, name);
  SetLastError(0);
  EXPECT_FALSE(UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(hwnd);
  EXPECT_TRUE(UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr)));
  SetLastError(0);
  // The class is gone now, so a second unregister fails.
  EXPECT_FALSE(UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(WindowLifecycle, CreationSendsNcCreateThenCreateWithTheParameter) {
  int param = 7;
  HWND hwnd = Make(nullptr, WS_POPUP, 0, 0, 10, 10, 0, &param);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(MessagesOf(hwnd, {WM_NCCREATE, WM_CREATE}), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  // The last argument of CreateWindowExA arrives as lpCreateParams in WM_CREATE.
  EXPECT_EQ(g_createParam, &param);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  HWND visible = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  ASSERT_NE(visible, nullptr);
  EXPECT_TRUE(IsWindowVisible(visible));
  // Creating the window with WS_VISIBLE sends exactly one WM_SHOWWINDOW.
  EXPECT_EQ(MessagesOf(visible, {WM_SHOWWINDOW}).size(), 1u);
}

TEST_F(WindowLifecycle, MinusOneFromCreateDestroysTheWindow) {
  // Answering WM_CREATE with -1 makes CreateWindowExA fail and return null.
  g_createResult = -1;
  HWND hwnd = Make(nullptr, WS_POPUP, 0, 0, 10, 10);
  EXPECT_EQ(hwnd, nullptr);
  ASSERT_FALSE(g_events.empty());
  // With no handle returned, the attempted window is taken from the first recorded message.
  HWND attempted = g_events.front().hwnd;
  // Windows destroys the window as DestroyWindow does, WM_DESTROY first; Wine 8 sends only
  // WM_NCDESTROY.
  const std::vector<UINT> expected = q7test::UnderWine() ? std::vector<UINT>{WM_CREATE, WM_NCDESTROY}
                                                         : std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(MessagesOf(attempted, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}), expected);
  EXPECT_FALSE(IsWindow(attempted));
}

TEST_F(WindowLifecycle, DestroyGoesParentFirstThenNcDestroyChildrenFirst) {
  HWND parent = Make(nullptr, WS_POPUP, 0, 0, 100, 100);
  HWND c1 = Make(parent, WS_CHILD, 0, 0, 10, 10, 1);
  HWND c2 = Make(parent, WS_CHILD, 20, 0, 10, 10, 2);
  HWND grand = Make(c1, WS_CHILD, 0, 0, 5, 5, 3);
  ASSERT_TRUE(parent && c1 && c2 && grand);
  // For each destroy message, records whether all four windows still pass IsWindow at that moment.
  struct Seen {
    HWND hwnd;
    UINT msg;
    bool allAlive;
  };
  // These are static because the static procedure of a local class cannot capture locals.
  static std::vector<Seen> seen;
  static HWND all[4];
  seen.clear();
  all[0] = parent, all[1] = c1, all[2] = c2, all[3] = grand;
  struct Local {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_DESTROY || m == WM_NCDESTROY)
        seen.push_back({h, m, std::all_of(std::begin(all), std::end(all), [](HWND x) { return IsWindow(x) != 0; })});
      return DefWindowProcA(h, m, w, l);
    }
  };
  // All four procedures are replaced, so from here on RecordingProc sees none of these windows.
  for (HWND h : all) SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Local::Proc));
  ASSERT_TRUE(DestroyWindow(parent));

  auto index = [](HWND h, UINT m) {
    auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.hwnd == h && s.msg == m; });
    return it == seen.end() ? -1 : static_cast<int>(it - seen.begin());
  };
  // Four windows times two messages gives eight.
  ASSERT_EQ(seen.size(), 8u);
  for (HWND h : all) {
    EXPECT_GE(index(h, WM_DESTROY), 0);
    EXPECT_GE(index(h, WM_NCDESTROY), 0);
    EXPECT_FALSE(IsWindow(h));
  }
  EXPECT_EQ(index(parent, WM_DESTROY), 0);
  // WM_DESTROY goes down the tree, from parent to child; WM_NCDESTROY goes up, from child to
  // parent.
  EXPECT_LT(index(c1, WM_DESTROY), index(grand, WM_DESTROY));
  EXPECT_LT(index(grand, WM_NCDESTROY), index(c1, WM_NCDESTROY));
  EXPECT_LT(index(c1, WM_NCDESTROY), index(parent, WM_NCDESTROY));
  EXPECT_LT(index(c2, WM_NCDESTROY), index(parent, WM_NCDESTROY));
  // Every WM_DESTROY comes while the whole tree still exists.
  for (const Seen& s : seen) {
    if (s.msg == WM_DESTROY) {
      EXPECT_TRUE(s.allAlive);
    }
  }
  // The handle is already destroyed, so a second destroy fails.
  EXPECT_FALSE(DestroyWindow(parent));
  // Windows answers ERROR_INVALID_WINDOW_HANDLE for a handle that is gone; Wine 8 ERROR_ACCESS_DENIED.
  EXPECT_EQ(GetLastError(),
            static_cast<DWORD>(q7test::UnderWine() ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowLifecycle, ExtraBytesAndWindowLongs) {
  HWND parent = Make(nullptr, WS_POPUP, 0, 0, 100, 100);
  HWND child = Make(parent, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, 1234);
  ASSERT_TRUE(parent && child);

  // Extra bytes start at zero, so the first set returns 0 as the previous value.
  EXPECT_EQ(SetWindowLongPtrA(child, 0, 0x1122334455667788LL), 0);
  EXPECT_EQ(SetWindowLongPtrA(child, 0, 0x0102030405060708LL), 0x1122334455667788LL);
  EXPECT_EQ(GetWindowLongPtrA(child, 0), 0x0102030405060708LL);
  EXPECT_EQ(SetWindowLongPtrA(child, 8, -5), 0);
  EXPECT_EQ(GetWindowLongPtrA(child, 8), -5);
  // Offset 12 reads the upper four bytes of the eight-byte value at 8. In two's complement, -5 has
  // all of those bits set, which reads as -1.
  EXPECT_EQ(GetWindowLongA(child, 12), -1);  // the high half of -5
  // Offset 9 would read past the 16 bytes (9 + 8 = 17), 16 starts at the end, and -100 is no
  // defined index.
  for (int bad : {9, 16, -100}) {
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrA(child, bad), 0) << bad;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << bad;
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrA(child, bad, 1), 0) << bad;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << bad;
  }

  // The id passed through the menu handle at creation comes back as GWLP_ID and from GetDlgCtrlID.
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 1234);
  EXPECT_EQ(GetDlgCtrlID(child), 1234);
  EXPECT_EQ(GetDlgItem(parent, 1234), child);
  EXPECT_EQ(GetDlgItem(parent, 99), nullptr);
  LONG style = GetWindowLongA(child, GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), static_cast<LONG>(WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(SetWindowLongPtrA(child, GWLP_USERDATA, 99), 0);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 99);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_TRUE(IsChild(parent, child));
  EXPECT_FALSE(IsChild(child, parent));
  EXPECT_EQ(GetWindow(parent, GW_CHILD), child);
}

TEST_F(WindowLifecycle, SubclassingThroughTheWindowProcedure) {
  HWND hwnd = Make(nullptr, WS_POPUP, 0, 0, 10, 10);
  ASSERT_NE(hwnd, nullptr);
  // Static so the static Local::Proc can reach the procedure it replaced.
  static WNDPROC previous = nullptr;
  struct Local {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      // RecordingProc passes WM_USER + 5 to DefWindowProcA, which answers 0, so the result here is
      // 500.
      if (m == WM_USER + 5) return 500 + CallWindowProcA(previous, h, m, w, l);
      return CallWindowProcA(previous, h, m, w, l);
    }
  };
  // SetWindowLongPtrA returns the previous procedure, which is needed to chain calls to it.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Local::Proc)));
  EXPECT_EQ(previous, &RecordingProc);
  g_events.clear();
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 5, 1, 2), 500);
  ASSERT_EQ(g_events.size(), 1u);  // the old procedure still saw it
  EXPECT_EQ(g_events[0].msg, static_cast<UINT>(WM_USER + 5));
}

TEST_F(WindowLifecycle, WindowTextGoesThroughTheDefaultProcedure) {
  HWND hwnd = Make(nullptr, WS_POPUP, 0, 0, 10, 10);
  ASSERT_NE(hwnd, nullptr);
  char text[32] = {};
  // The count excludes the terminator: "title" gives 5.
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof(text)), 5);
  EXPECT_STREQ(text, "title");
  g_events.clear();
  // The text is stored through WM_SETTEXT, which RecordingProc hands to DefWindowProcA.
  EXPECT_TRUE(SetWindowTextA(hwnd, "a longer title"));
  EXPECT_EQ(MessagesOf(hwnd, {WM_SETTEXT}).size(), 1u);
  EXPECT_EQ(GetWindowTextLengthA(hwnd), 14);
  char small[5] = {};
  // A 5-byte buffer holds four characters plus the terminator, so "a longer title" becomes "a lo"
  // and the call returns 4.
  EXPECT_EQ(GetWindowTextA(hwnd, small, sizeof(small)), 4);
  EXPECT_STREQ(small, "a lo");
}

TEST_F(WindowLifecycle, FindWindowByClassAndTitle) {
  HWND a = Make(nullptr, WS_POPUP, 0, 0, 10, 10);
  HWND b = Make(nullptr, WS_POPUP, 0, 0, 10, 10);
  ASSERT_TRUE(a && b);
  SetWindowTextA(b, "second");
  EXPECT_EQ(FindWindowExA(nullptr, nullptr, className_.c_str(), "second"), b);
  EXPECT_EQ(FindWindowA(className_.c_str(), "SECOND"), b);  // titles compare without case
  // The enumeration order of the two windows is not fixed, so either may come first.
  HWND first = FindWindowExA(nullptr, nullptr, className_.c_str(), nullptr);
  ASSERT_TRUE(first == a || first == b);
  HWND next = FindWindowExA(nullptr, first, className_.c_str(), nullptr);
  EXPECT_EQ(next, first == a ? b : a);
  // After both windows have been returned, the search yields null.
  EXPECT_EQ(FindWindowExA(nullptr, next, className_.c_str(), nullptr), nullptr);
  EXPECT_EQ(FindWindowExA(nullptr, nullptr, className_.c_str(), "missing"), nullptr);
}

TEST_F(WindowLifecycle, GeometryMapsBetweenClientAndScreen) {
  HWND top = Make(nullptr, WS_POPUP, 100, 200, 300, 300);
  HWND child = Make(top, WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, 1);
  ASSERT_TRUE(top && child);
  RECT rc = {};
  // The client rectangle starts at 0,0, and for these borderless styles it has the window size, 30
  // by 40.
  ASSERT_TRUE(GetClientRect(child, &rc));
  EXPECT_EQ(rc.right, 30);
  EXPECT_EQ(rc.bottom, 40);
  ASSERT_TRUE(GetWindowRect(child, &rc));
  // The child at (10,20) inside the top window at (100,200) lands at (110,220) on screen.
  EXPECT_EQ(rc.left, 110);
  EXPECT_EQ(rc.top, 220);
  POINT pt = {1, 2};
  ASSERT_TRUE(ClientToScreen(child, &pt));
  // Adding the screen origin gives 1 + 110 = 111 and 2 + 220 = 222.
  EXPECT_EQ(pt.x, 111);
  EXPECT_EQ(pt.y, 222);
  ASSERT_TRUE(ScreenToClient(top, &pt));
  // Subtracting the top window's origin gives 111 - 100 = 11 and 222 - 200 = 22.
  EXPECT_EQ(pt.x, 11);
  EXPECT_EQ(pt.y, 22);
  POINT pts[1] = {{0, 0}};
  MapWindowPoints(child, top, pts, 1);
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[0].y, 20);

  g_events.clear();
  ASSERT_TRUE(MoveWindow(child, 5, 5, 50, 60, TRUE));
  auto it = std::find_if(g_events.begin(), g_events.end(),
                         [&](const Event& e) { return e.hwnd == child && e.msg == WM_SIZE; });
  ASSERT_NE(it, g_events.end());
  // WM_SIZE carries the new client width in the low word and the height in the high word.
  EXPECT_EQ(LOWORD(it->lParam), 50);
  EXPECT_EQ(HIWORD(it->lParam), 60);

  g_events.clear();
  // ShowWindow returns the previous visibility; the top window was created hidden.
  EXPECT_FALSE(ShowWindow(top, SW_SHOWNOACTIVATE));
  EXPECT_EQ(MessagesOf(top, {WM_SHOWWINDOW}).size(), 1u);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(top, SW_HIDE));
  // A child counts as visible only while its parent is visible.
  EXPECT_FALSE(IsWindowVisible(child));
  POINT inside = {120, 230};
  // After the move, the child covers screen x 105 to 155 and y 205 to 265, so (120,230) is inside
  // it; with the top window hidden, no hit falls on the child.
  EXPECT_NE(WindowFromPoint(inside), child);
  ShowWindow(top, SW_SHOWNOACTIVATE);
  EXPECT_EQ(WindowFromPoint(inside), child);
  POINT local = {12, 12};
  // In the top window's client coordinates, (12,12) lies inside the child's rectangle from (5,5)
  // to (55,65).
  EXPECT_EQ(ChildWindowFromPoint(top, local), child);
}

}  // namespace
