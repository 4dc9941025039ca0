// Windows of another process: found by class and title, sent and posted to, and sending back.
#include <gtest/gtest.h>

#include <string>

#include "q7test.h"
#include "win32.h"

namespace {

constexpr UINT kAdd = WM_USER + 1;       // answers wParam + lParam
constexpr UINT kCallBack = WM_USER + 2;  // sends kDouble(lParam) to the window wParam, answers that + 1
constexpr UINT kDouble = WM_USER + 3;    // answers wParam * 2

std::string ClassFor(const std::string& tag) { return "Q7XProc" + tag; }

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kAdd:
      return static_cast<LRESULT>(wp) + lp;
    case kCallBack:
      return SendMessageA(reinterpret_cast<HWND>(wp), kDouble, static_cast<WPARAM>(lp), 0) + 1;
    case WM_TIMER:
      PostQuitMessage(3);
      return 0;  // nobody came: give up
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// A process with one top-level window of the class named by args[0], pumping until closed.
Q7TEST_CHILD(xproc_window) {
  if (args.empty()) return 10;
  std::string cls = ClassFor(args[0]);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ChildProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = cls.c_str();
  if (!RegisterClassA(&wc)) return 11;
  std::string title = "child of " + args[0];
  HWND hwnd = CreateWindowExA(0, cls.c_str(), title.c_str(), WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) return 12;
  SetTimer(hwnd, 1, 30000, nullptr);
  MSG msg;
  int rc = 0;
  while ((rc = GetMessageA(&msg, nullptr, 0, 0)) > 0) DispatchMessageA(&msg);
  return rc < 0 ? 13 : static_cast<int>(msg.wParam);
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kDouble) return static_cast<LRESULT>(wp) * 2;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND WaitForWindow(const char* cls) {
  for (int i = 0; i < 1000; ++i) {
    if (HWND h = FindWindowExA(nullptr, nullptr, cls, nullptr)) return h;
    Sleep(10);
  }
  return nullptr;
}

TEST(XProcWindows, FindSendAndPostToAWindowOfAnotherProcess) {
  std::string tag = std::to_string(GetCurrentProcessId());
  std::string cls = ClassFor(tag);
  q7test::ChildProcess child;
  ASSERT_TRUE(child.Start("xproc_window", {tag}));
  HWND remote = WaitForWindow(cls.c_str());
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(IsWindow(remote));
  EXPECT_EQ(FindWindowA(nullptr, ("child of " + tag).c_str()), remote);
  EXPECT_EQ(FindWindowA(cls.c_str(), "another title"), nullptr);
  char name[128] = {};
  EXPECT_GT(GetClassNameA(remote, name, sizeof(name)), 0);
  EXPECT_EQ(cls, name);

  EXPECT_EQ(SendMessageA(remote, kAdd, 40, 2), 42);

  // The other way round, while this thread waits for the reply.
  std::string own = cls + "Parent";
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ParentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = own.c_str();
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND local =
      CreateWindowExA(0, own.c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(SendMessageA(remote, kCallBack, reinterpret_cast<WPARAM>(local), 21), 43);

  EXPECT_TRUE(PostMessageA(remote, WM_CLOSE, 0, 0));
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_FALSE(IsWindow(remote));
  EXPECT_EQ(FindWindowExA(nullptr, nullptr, cls.c_str(), nullptr), nullptr);
  EXPECT_EQ(SendMessageA(remote, kAdd, 1, 2), 0);

  DestroyWindow(local);
  UnregisterClassA(own.c_str(), GetModuleHandleA(nullptr));
}

TEST(XProcWindows, AProcessThatDiedLeavesNoFindableWindow) {
  std::string tag = std::to_string(GetCurrentProcessId()) + "k";
  std::string cls = ClassFor(tag);
  {
    q7test::ChildProcess child;
    ASSERT_TRUE(child.Start("xproc_window", {tag}));
    ASSERT_NE(WaitForWindow(cls.c_str()), nullptr);
    // Killed without any chance to clean up: the destructor of a running child ends it.
    EXPECT_EQ(child.Wait(0), -1);
  }
  EXPECT_EQ(FindWindowExA(nullptr, nullptr, cls.c_str(), nullptr), nullptr);
}

}  // namespace

#ifndef _WIN32
#include <sys/stat.h>

#include <cstdlib>

namespace {

// A process whose runtime folder is the one given: it lists a top-level window there.
Q7TEST_CHILD(RuntimeFolderUser) {
  setenv("Q7W_RUNTIME_DIR", args.at(0).c_str(), 1);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Q7RuntimeFolderUser";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  struct stat st;
  const bool listed = stat((args.at(0) + "/windows").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  DestroyWindow(w);
  return listed ? 0 : 1;
}

}  // namespace

// The window directory and the other shared state belong to one user: a runtime folder that others
// may enter is closed to them (mode 0700) before anything is put into it.
TEST(XProcWindows, RuntimeFolderIsClosedToOtherUsers) {
  const std::string dir = q7test::MakeTempDir("runtime") + "open";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  ASSERT_EQ(q7test::RunChild("RuntimeFolderUser", {dir}), 0);
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((dir + "/windows").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}
#endif
