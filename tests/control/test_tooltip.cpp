// The editor's creation step: its cursors and its tooltip window, through the real control library.
#include "CQ7EditTooltip.h"
#include "binders/CZ8GDIApi.h"
#include "control_fixture.h"
#include "q7plat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace q7ctl {
namespace {

constexpr const char* kTooltipClass = "Q7EditFBDTooltip";

// Tooltip windows owned by the editor. The tooltip is a popup: Windows gives it the editor's
// top-level window as owner, our layer the editor itself.
std::vector<HWND> TooltipsOf(HWND editor) {
  std::vector<HWND> found;
  const HWND root = GetAncestor(editor, GA_ROOT);
  for (HWND w = FindWindowExA(nullptr, nullptr, kTooltipClass, nullptr); w;
       w = FindWindowExA(nullptr, w, kTooltipClass, nullptr)) {
    const HWND owner = GetWindow(w, GW_OWNER);
    if (owner == editor || owner == root) found.push_back(w);
  }
  return found;
}

std::string WindowText(HWND w) {
  char buf[512] = {};
  GetWindowTextA(w, buf, sizeof(buf));
  return buf;
}

bool IsDark(COLORREF c) { return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96; }

class TooltipTest : public EditorTest {
 protected:
  HWND Tooltip() {
    auto tips = TooltipsOf(editor_);
    return tips.size() == 1 ? tips[0] : nullptr;
  }
};

TEST_F(TooltipTest, CreationMakesOneHiddenTooltipBoundToAnObject) {
  auto tips = TooltipsOf(editor_);
  ASSERT_EQ(tips.size(), 1u);
  const HWND tip = tips[0];
  EXPECT_NE(GetWindowLongPtrA(tip, 0), 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(GetWindowLongA(tip, GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP);

  // A second editor gets a tooltip of its own.
  HWND other = NewEditor();
  ASSERT_NE(other, nullptr);
  auto all = TooltipsOf(other);
  const HWND root = GetAncestor(editor_, GA_ROOT);
  if (GetWindow(tips[0], GW_OWNER) == root) {
    // Both editors share the frame as owner here: two tooltips, two objects.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(GetWindowLongPtrA(all[0], 0), GetWindowLongPtrA(all[1], 0));
  } else {
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0], tip);
    EXPECT_NE(GetWindowLongPtrA(all[0], 0), GetWindowLongPtrA(tip, 0));
  }
}

TEST_F(TooltipTest, DestroyingTheEditorDestroysItsTooltip) {
  const HWND tip = Tooltip();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(DestroyWindow(editor_));
  EXPECT_FALSE(IsWindow(tip));

  // A host that destroys the tooltip window first leaves an editor that still works and goes cleanly.
  HWND second = NewEditor();
  ASSERT_NE(second, nullptr);
  auto tips = TooltipsOf(second);
  ASSERT_EQ(tips.size(), 1u);
  ASSERT_TRUE(DestroyWindow(tips[0]));
  EXPECT_EQ(Run({"SETZOOM", "0", "50"}, second), 0u);
  EXPECT_EQ(Run({"GETZOOM"}, second), 50u);
  EXPECT_TRUE(DestroyWindow(second));
  EXPECT_TRUE(TooltipsOf(second).empty());
}

// Paints the tooltip over black and answers the colour of three of its pixels, or false.
bool PaintedColours(HWND tip, COLORREF out[3]) {
  ShowWindow(tip, SW_SHOWNOACTIVATE);
  UpdateWindow(tip);
  RECT rc;
  GetClientRect(tip, &rc);
  if (rc.right < 2 || rc.bottom < 2) return false;
  HDC dc = GetDC(tip);
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(tip, dc);
  InvalidateRect(tip, nullptr, TRUE);
  UpdateWindow(tip);
  dc = GetDC(tip);
  int i = 0;
  for (POINT p : {POINT{0, 0}, POINT{rc.right / 2, rc.bottom / 2}, POINT{rc.right - 1, rc.bottom - 1}})
    out[i++] = GetPixel(dc, p.x, p.y);
  ReleaseDC(tip, dc);
  return true;
}

// Runs in a copy of this test program that lies in a folder holding the control and every library
// of the bin folder except the drawing-resource library, so no search can find that one.
Q7TEST_CHILD(TooltipPaintWithoutGdi) {
  // The current folder is searched too: make it the copy's own.
  SetCurrentDirectoryA(q7test::BinDir().c_str());
  HMODULE gdi = LoadLibraryA("Z8GDI.dll");
  if (gdi) {
    FreeLibrary(gdi);
    return 10;  // the library is still reachable: the check would prove nothing
  }
  if (!Library().execute) return 11;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Q7CtlTestFrameNoGdi";
  if (!RegisterClassA(&wc)) return 12;
  HWND frame = CreateWindowExA(0, wc.lpszClassName, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
  HWND editor = CreateWindowExA(0, Library().className(), "", WS_CHILD | WS_VISIBLE, 0, 0, 320, 200, frame,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
  const auto tips = editor ? TooltipsOf(editor) : std::vector<HWND>{};
  if (tips.size() != 1) return 13;
  COLORREF c[3];
  if (!PaintedColours(tips[0], c)) return 14;
  DestroyWindow(frame);
  for (COLORREF v : c)
    if (v != RGB(255, 255, 255)) return 15;
  return 0;
}

// Starts a program with the child flag of a registered child and answers its exit code, -1 on failure.
int RunProgramChild(const std::string& program, const std::string& child, int timeoutMs = 20000) {
  const std::string flag = "--q7-child=" + child;
#ifdef _WIN32
  std::string cmd = "\"" + program + "\" \"" + flag + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  CloseHandle(pi.hThread);
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0)
    GetExitCodeProcess(pi.hProcess, &code);
  else
    TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
#else
  std::vector<std::string> words = {program, flag};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  for (int waited = 0;; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (waited >= timeoutMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(10000);
  }
#endif
}

TEST(TooltipPaint, WithoutTheDrawingLibraryFillsWhite) {
  namespace fs = std::filesystem;
  char self[MAX_PATH * 4] = {};
  GetModuleFileNameA(nullptr, self, sizeof(self));
  const fs::path program(self);
  const std::string folder = q7test::MakeTempDir("tooltip_nogdi");
  for (const auto& entry : fs::directory_iterator(program.parent_path())) {
    const fs::path& p = entry.path();
    std::string ext = p.extension().string(), stem = p.stem().string();
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : stem) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if ((ext == ".so" || ext == ".dll") && stem != "z8gdi") fs::copy_file(p, folder + p.filename().string());
  }
  const std::string copy = folder + program.filename().string();
  fs::copy_file(program, copy);
  EXPECT_EQ(RunProgramChild(copy, "TooltipPaintWithoutGdi"), 0);
}

TEST_F(TooltipTest, PaintUsesTheBrushOfRoleThirtyThree) {
  CZ8GDIApi gdi(q7test::BinDir().c_str());
  ASSERT_TRUE(gdi.IsLoaded()) << "Z8GDI not found beside the test program";
  ASSERT_NE(gdi.Z8GDI_GetBrush, nullptr);
  LOGBRUSH lb = {};
  ASSERT_TRUE(GetObjectA(gdi.Z8GDI_GetBrush(33), sizeof(lb), &lb));
  // The role's colour is no accident of the fallback: it is neither white nor black.
  ASSERT_NE(lb.lbColor, RGB(255, 255, 255));
  ASSERT_NE(lb.lbColor, RGB(0, 0, 0));
  const HWND tip = Tooltip();
  ASSERT_NE(tip, nullptr);
  COLORREF c[3];
  ASSERT_TRUE(PaintedColours(tip, c));
  for (COLORREF v : c) EXPECT_EQ(v, lb.lbColor);
}

TEST_F(TooltipTest, LiveValueMessageWithoutAConnectionChangesNothing) {
  const HWND tip = Tooltip();
  ASSERT_NE(tip, nullptr);
  struct Case {
    WPARAM w;
    LPARAM l;
  };
  for (bool shown : {false, true}) {
    ShowWindow(tip, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    for (Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{2, 7}}) {
      EXPECT_EQ(SendMessageA(tip, 1025, c.w, c.l), 0);
      EXPECT_EQ(IsWindowVisible(tip) != FALSE, shown) << c.w << "," << c.l;
    }
  }
}

TEST_F(TooltipTest, EditorHidesTheTooltipOnRightClickAndWhileDragging) {
  const HWND tip = Tooltip();
  ASSERT_NE(tip, nullptr);
  ShowWindow(tip, SW_SHOWNOACTIVATE);
  SendMessageA(editor_, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(IsWindowVisible(tip));

  // A plain mouse move leaves it alone; a move while a drag holds the capture hides it.
  ShowWindow(tip, SW_SHOWNOACTIVATE);
  SendMessageA(editor_, WM_MOUSEMOVE, 0, MAKELPARAM(12, 12));
  EXPECT_TRUE(IsWindowVisible(tip));
  SendMessageA(editor_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
  SendMessageA(editor_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(14, 12));
  EXPECT_FALSE(IsWindowVisible(tip));
  SendMessageA(editor_, WM_LBUTTONUP, 0, MAKELPARAM(14, 12));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(ControlCursors, TheModuleHoldsItsNamedCursorsAndNoOthers) {
  HMODULE module = q7ctl::Library().module;
  ASSERT_NE(module, nullptr);
  const char* const names[] = {"IDC_LINKPOSSIBLE", "IDC_ARROW", "IDC_MIDDLE",  "IDC_ARCNO", "IDC_SELECT",
                               "IDC_FB",           "IDC_VAR",   "IDC_COMMENT", "IDC_ARC",   "IDC_CORNER",
                               "IDC_BREAK",        "IDC_LABEL", "IDC_JUMP",    "IDC_LRAIL", "IDC_CONTACT",
                               "IDC_OR",           "IDC_COIL",  "IDC_RRAIL",   "IDC_PASTE"};
  std::vector<HCURSOR> seen;
  for (const char* name : names) {
    const HCURSOR c = LoadCursorA(module, name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), c), 0) << name;
    EXPECT_EQ(LoadCursorA(module, name), c) << name << ": one shared handle";
    seen.push_back(c);
  }
  EXPECT_EQ(LoadCursorA(module, "IDC_NOSUCHCURSOR"), nullptr);
  EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), "IDC_ARCNO"), nullptr) << "the program has no cursors";
}

TEST_F(TooltipTest, MiddleButtonShowsTheModulesPanCursor) {
  const HCURSOR expected = LoadCursorA(Library().module, "IDC_MIDDLE");
  ASSERT_NE(expected, nullptr);
  ASSERT_NE(expected, LoadCursorA(nullptr, IDC_ARROW));
  SetCursor(nullptr);
  SendMessageA(editor_, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(GetCursor(), expected);
  SendMessageA(editor_, WM_MBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(GetCapture(), nullptr);
}

// The tooltip object itself, on a window of the class the library registered.
class TooltipObjectTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(tooltip_.Create(editor_, nullptr));
  }
  RECT ShownAt(POINT at) {
    tooltip_.SetForced(TRUE, at);
    tooltip_.Show();
    RECT rc = {};
    GetWindowRect(tooltip_.GetWindow(), &rc);
    return rc;
  }
  CQ7EditTooltip tooltip_;
};

TEST_F(TooltipObjectTest, ShowPlacesTheDescriptionBelowRightOfTheAnchorWithinTheScreen) {
  ASSERT_EQ(GetWindowLongPtrA(tooltip_.GetWindow(), 0), reinterpret_cast<LONG_PTR>(&tooltip_));
  // Nothing to describe: the window stays hidden.
  tooltip_.SetForced(TRUE, POINT{100, 100});
  tooltip_.Show();
  EXPECT_FALSE(IsWindowVisible(tooltip_.GetWindow()));

  tooltip_.SetWord("Motor_On");
  tooltip_.SetSecondaryText("BOOL");
  RECT rc = ShownAt(POINT{100, 100});
  EXPECT_TRUE(IsWindowVisible(tooltip_.GetWindow()));
  EXPECT_EQ(WindowText(tooltip_.GetWindow()), "Motor_On\nBOOL");
  EXPECT_EQ(rc.left, 116);
  EXPECT_EQ(rc.top, 120);
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  EXPECT_GT(width, 6);
  EXPECT_GT(height, 4);

  // Near the screen's bottom-right corner it moves left and up by what would stick out.
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  rc = ShownAt(POINT{cx - 5, cy - 5});
  EXPECT_EQ(rc.right, cx);
  EXPECT_EQ(rc.bottom, cy);
  EXPECT_EQ(rc.right - rc.left, width);

  // Hide empties both texts and hides the window.
  tooltip_.Hide();
  EXPECT_FALSE(IsWindowVisible(tooltip_.GetWindow()));
  EXPECT_EQ(tooltip_.GetDescriptionText(), "");
}

TEST_F(TooltipObjectTest, TextWiderThanTheMaximumWraps) {
  tooltip_.SetWord("a rather long comment that keeps going well past any sensible width");
  RECT wide = ShownAt(POINT{50, 50});
  tooltip_.SetMaxWidth(80);
  RECT narrow = ShownAt(POINT{50, 50});
  EXPECT_GT(wide.right - wide.left, 86);
  EXPECT_LE(narrow.right - narrow.left, 86);
  EXPECT_GT(narrow.bottom - narrow.top, wide.bottom - wide.top);
}

TEST_F(TooltipObjectTest, DescriptionInDebugModeAndClearing) {
  struct Case {
    BOOL debug;
    const char* word;
    const char* text;
    const char* expected;
  };
  for (const Case& c : {Case{FALSE, "Counter", "", "Counter"}, Case{TRUE, "Counter", "", "Counter = ???"},
                        Case{TRUE, "Counter", "INT", "Counter = ???\nINT"}, Case{TRUE, "16#FF", "", "16#FF"},
                        Case{TRUE, "-5", "", "-5"}, Case{TRUE, "'abc'", "", "'abc'"}, Case{TRUE, "", "INT", ""}}) {
    tooltip_.SetDebug(c.debug);
    tooltip_.SetSecondaryText(c.text);
    tooltip_.SetWord(c.word);
    EXPECT_EQ(tooltip_.GetDescriptionText(), c.expected) << c.word;
  }
  // An empty word also leaves forced mode; cancel hides and restarts the dwell count.
  tooltip_.SetWord("X");
  tooltip_.SetForced(TRUE, POINT{10, 10});
  tooltip_.SetWord("");
  EXPECT_FALSE(tooltip_.IsForced());
  tooltip_.SetWord("X");
  ShownAt(POINT{10, 10});
  ASSERT_TRUE(IsWindowVisible(tooltip_.GetWindow()));
  tooltip_.Cancel();
  EXPECT_FALSE(IsWindowVisible(tooltip_.GetWindow()));
  EXPECT_FALSE(tooltip_.IsForced());
  EXPECT_EQ(tooltip_.GetDwellCount(), 1);
}

TEST_F(TooltipObjectTest, PaintDrawsTheTextAndRulesOffTheInAndOutSections) {
  tooltip_.SetWord("TON");
  tooltip_.SetSecondaryText("IN\nPT\nOUT\nQ");
  ShownAt(POINT{40, 40});
  const HWND tip = tooltip_.GetWindow();
  RECT before;
  GetWindowRect(tip, &before);
  MoveWindow(tip, before.left, before.top, 200, before.bottom - before.top, FALSE);
  InvalidateRect(tip, nullptr, TRUE);
  UpdateWindow(tip);
  RECT rc;
  GetClientRect(tip, &rc);
  HDC dc = GetDC(tip);
  // Far right of the text only the two section lines are dark.
  int lines = 0;
  for (int y = 0; y < rc.bottom; ++y) lines += IsDark(GetPixel(dc, rc.right - 5, y)) ? 1 : 0;
  EXPECT_EQ(lines, 2);
  // The word itself is drawn at the top left.
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 40; ++x) ink += IsDark(GetPixel(dc, x, y)) ? 1 : 0;
  EXPECT_GT(ink, 5);
  ReleaseDC(tip, dc);
}

}  // namespace
}  // namespace q7ctl
