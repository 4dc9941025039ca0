// The standard EDIT, LISTBOX and COMBOBOX controls, written against Win32 only so that the same
// cases run on the Windows build. Keys and mouse go through the input queue
// (Q7Plat_InjectKey/InjectMouse), as a user's would.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "q7plat.h"
#include "q7test.h"
#include "win32.h"

namespace {

struct Note {
  int id;
  int code;
};
std::vector<Note> g_notes;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && lp) g_notes.push_back({LOWORD(wp), HIWORD(wp)});
  return DefWindowProcA(hwnd, msg, wp, lp);
}

using q7test::Pump;

// Pumps until the thread has taken a key's (or button's) press and release from its queue:
// injected input arrives asynchronously on Windows. Bounded, so a lost key fails the test instead
// of hanging it.
void Settle(UINT vk, SHORT before) {
  for (int i = 0; i < 300; ++i) {
    Pump();
    SHORT now = GetKeyState(static_cast<int>(vk));
    if ((now & 1) != (before & 1) && !(now & 0x8000)) return;
    Sleep(10);
  }
}

// A key or typed letters sent straight to a control, as its window procedure gets them from the
// queue (no shift state involved).
void Press(HWND to, UINT vk) {
  SendMessageA(to, WM_KEYDOWN, vk, 1);
  SendMessageA(to, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
  Pump();
}
void Chars(HWND to, const char* letters) {
  for (const char* p = letters; *p; ++p) SendMessageA(to, WM_CHAR, static_cast<unsigned char>(*p), 1);
  Pump();
}

std::string TextOf(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

std::vector<int> Codes(int id) {
  std::vector<int> out;
  for (const Note& n : g_notes)
    if (n.id == id) out.push_back(n.code);
  return out;
}

class TextControls : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notes.clear();
    Q7Plat_FreezeClock(TRUE);
    className_ = "Q7TextHost" + std::to_string(GetCurrentProcessId());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    host_ = CreateWindowExA(0, className_.c_str(), "host", WS_OVERLAPPED | WS_VISIBLE, 100, 100, 500, 400, nullptr,
                            nullptr, wc.hInstance, nullptr);
    ASSERT_NE(host_, nullptr);
    Pump();
  }
  void TearDown() override {
    DestroyWindow(host_);
    Pump();
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
    Q7Plat_FreezeClock(FALSE);
  }
  HWND Child(const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(c, nullptr) << cls;
    if (c) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return c;
  }
  // A key pressed and released, with Shift or Control held when asked.
  void Key(UINT vk, UINT modifier = 0) {
    UINT last = modifier ? modifier : vk;
    SHORT before = GetKeyState(static_cast<int>(last));
    if (modifier) Q7Plat_InjectKey(modifier, TRUE);
    Q7Plat_InjectKey(vk, TRUE);
    Q7Plat_InjectKey(vk, FALSE);
    if (modifier) Q7Plat_InjectKey(modifier, FALSE);
    Settle(last, before);
  }
  void Type(const char* letters) {
    for (const char* p = letters; *p; ++p) {
      char c = *p;
      if (c >= 'a' && c <= 'z')
        Key(static_cast<UINT>(c - 'a' + 'A'));
      else if (c >= 'A' && c <= 'Z')
        Key(static_cast<UINT>(c), VK_SHIFT);
      else if (c == ' ')
        Key(VK_SPACE);
      else
        Key(static_cast<UINT>(c));  // digits
    }
  }
  void Click(HWND hwnd, int x, int y, bool shift = false) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    Q7Plat_AdvanceClock(1000);  // no double click
    UINT last = shift ? VK_SHIFT : VK_LBUTTON;
    SHORT before = GetKeyState(static_cast<int>(last));
    if (shift) Q7Plat_InjectKey(VK_SHIFT, TRUE);
    Q7Plat_InjectMouse(WM_MOUSEMOVE, p.x, p.y, 0);
    Q7Plat_InjectMouse(WM_LBUTTONDOWN, p.x, p.y, 0);
    Q7Plat_InjectMouse(WM_LBUTTONUP, p.x, p.y, 0);
    if (shift) Q7Plat_InjectKey(VK_SHIFT, FALSE);
    Settle(last, before);
  }
  static std::pair<DWORD, DWORD> Sel(HWND edit) {
    DWORD a = 0, b = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  HWND host_ = nullptr;
  std::string className_;
};

TEST_F(TextControls, EditTypingSelectionAndNotifications) {
  HWND edit = Child("EDIT", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 10, 200, 24);
  SetFocus(edit);
  EXPECT_EQ(Codes(10), std::vector<int>{EN_SETFOCUS});
  g_notes.clear();
  Type("Motor");
  EXPECT_EQ(TextOf(edit), "Motor");
  EXPECT_EQ(GetWindowTextLengthA(edit), 5);
  // Every change tells EN_UPDATE, then EN_CHANGE.
  std::vector<int> codes = Codes(10);
  ASSERT_EQ(codes.size(), 10u);
  EXPECT_EQ(codes[0], EN_UPDATE);
  EXPECT_EQ(codes[1], EN_CHANGE);
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{5}, DWORD{5}));
  // Shift+Left twice selects the last two; typing replaces them.
  Key(VK_LEFT, VK_SHIFT);
  Key(VK_LEFT, VK_SHIFT);
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{3}, DWORD{5}));
  Type("ZZ");
  EXPECT_EQ(TextOf(edit), "MotZZ");
  Key(VK_HOME);
  Key(VK_END, VK_SHIFT);
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{0}, DWORD{5}));
  Key(VK_DELETE);
  EXPECT_EQ(TextOf(edit), "");
  Type("ab");
  Key(VK_BACK);
  EXPECT_EQ(TextOf(edit), "a");

  // Programmatic selection and replacement.
  SetWindowTextA(edit, "Pump 12");
  SendMessageA(edit, EM_SETSEL, 0, 4);
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Valve"));
  EXPECT_EQ(TextOf(edit), "Valve 12");
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{5}, DWORD{5}));
  SendMessageA(edit, EM_SETSEL, 2, -1);  // -1: to the end
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{2}, DWORD{8}));
  SendMessageA(edit, EM_SETSEL, 100, 3);  // beyond the end is the end; either order
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{3}, DWORD{8}));
  g_notes.clear();
  SetFocus(host_);
  EXPECT_EQ(Codes(10), std::vector<int>{EN_KILLFOCUS});
}

TEST_F(TextControls, EditLimitReadOnlyAndNumbers) {
  HWND edit = Child("EDIT", "", ES_AUTOHSCROLL, 11, 10, 10, 200, 24);
  SetFocus(edit);
  SendMessageA(edit, EM_LIMITTEXT, 4, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 4);
  g_notes.clear();
  Type("abcdef");
  EXPECT_EQ(TextOf(edit), "abcd");
  std::vector<int> codes = Codes(11);
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("xyz"));  // the limit holds here too
  EXPECT_EQ(TextOf(edit), "abcd");
  SetWindowTextA(edit, "longer than four");  // but not for WM_SETTEXT
  EXPECT_EQ(TextOf(edit), "longer than four");

  HWND ro = Child("EDIT", "fixed", ES_READONLY | ES_AUTOHSCROLL, 12, 10, 40, 200, 24);
  SetFocus(ro);
  Type("x");
  SendMessageA(ro, EM_SETSEL, 0, -1);
  SendMessageA(ro, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(ro), "fixed");
  SendMessageA(ro, EM_SETREADONLY, FALSE, 0);
  EXPECT_EQ(GetWindowLongA(ro, GWL_STYLE) & ES_READONLY, 0);
  Key(VK_END);
  Type("d");
  EXPECT_EQ(TextOf(ro), "fixedd");

  HWND number = Child("EDIT", "", ES_NUMBER | ES_AUTOHSCROLL, 13, 10, 70, 200, 24);
  SetFocus(number);
  Type("4a2");
  EXPECT_EQ(TextOf(number), "42");
}

TEST_F(TextControls, EditClipboardAndUndo) {
  HWND a = Child("EDIT", "Set point", ES_AUTOHSCROLL, 20, 10, 10, 200, 24);
  HWND b = Child("EDIT", "", ES_AUTOHSCROLL, 21, 10, 40, 200, 24);
  HWND multi = Child("EDIT", "", ES_MULTILINE | ES_AUTOVSCROLL, 22, 10, 70, 200, 80);
  HWND secret = Child("EDIT", "hidden", ES_PASSWORD | ES_AUTOHSCROLL, 23, 10, 160, 200, 24);
  SendMessageA(a, EM_SETSEL, 4, -1);
  SendMessageA(a, WM_COPY, 0, 0);
  SendMessageA(b, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(b), "point");
  SendMessageA(a, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(a), "Set ");
  EXPECT_TRUE(SendMessageA(a, EM_CANUNDO, 0, 0));
  SendMessageA(a, WM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(a), "Set point");
  SendMessageA(a, WM_UNDO, 0, 0);  // a second undo undoes the undo
  EXPECT_EQ(TextOf(a), "Set ");

  // Text with line breaks: a single-line edit takes the first line, a multi-line one all of it.
  SetWindowTextA(multi, "line one\r\nline two");
  SendMessageA(multi, EM_SETSEL, 0, -1);
  SendMessageA(multi, WM_COPY, 0, 0);
  SetWindowTextA(b, "");
  SendMessageA(b, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(b), "line one");
  // A password edit shows stars and copies nothing.
  EXPECT_EQ(SendMessageA(secret, EM_GETPASSWORDCHAR, 0, 0), '*');
  Q7_TODO_WINE("Wine copies the text of a password edit") {
    SendMessageA(secret, EM_SETSEL, 0, -1);
    SendMessageA(secret, WM_COPY, 0, 0);
    SendMessageA(multi, EM_SETSEL, 0, -1);
    SendMessageA(multi, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(multi), "line one\r\nline two");
  }
  // WM_CLEAR removes the selection without touching the clipboard.
  SendMessageA(a, EM_SETSEL, 0, -1);
  SendMessageA(a, WM_CLEAR, 0, 0);
  EXPECT_EQ(TextOf(a), "");
}

TEST_F(TextControls, MultiLineEditTakesEnterAndMovesByLines) {
  HWND edit = Child("EDIT", "", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 30, 10, 10, 200, 60);
  SetFocus(edit);
  Type("ab");
  Key(VK_RETURN);
  Type("cd");
  Key(VK_RETURN);
  Type("e");
  EXPECT_EQ(TextOf(edit), "ab\r\ncd\r\ne");
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 1, 0), 4);
  EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 4, 0), 2);
  EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, 9, 0), 2);
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 0);
  Key(VK_END);
  Key(VK_RIGHT, VK_SHIFT);  // the line break counts as one step
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{2}, DWORD{4}));
  // Many lines scroll to keep the caret in view.
  for (int i = 0; i < 20; ++i) SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("more\r\n"));
  EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
}

TEST_F(TextControls, EditScrollsLongTextOnlyWithAutoHScroll) {
  HWND scrolling = Child("EDIT", "", ES_AUTOHSCROLL, 40, 10, 10, 120, 24);
  SetFocus(scrolling);
  Type("abcdefghijklmnopqrstuvwxyzabcdefghij");
  EXPECT_EQ(GetWindowTextLengthA(scrolling), 36);
  // The caret stays inside; the start has scrolled out to the left.
  LRESULT caret = SendMessageA(scrolling, EM_POSFROMCHAR, 36, 0);
  LRESULT start = SendMessageA(scrolling, EM_POSFROMCHAR, 0, 0);
  EXPECT_LE(static_cast<short>(LOWORD(caret)), 120);
  EXPECT_LT(static_cast<short>(LOWORD(start)), 0);

  HWND fixed = Child("EDIT", "", 0, 41, 10, 40, 60, 24);
  SetFocus(fixed);
  g_notes.clear();
  Type("abcdefghijklmnopqrstuvwxyz");
  int kept = GetWindowTextLengthA(fixed);
  EXPECT_GT(kept, 3);
  EXPECT_LT(kept, 26);  // what does not fit is refused
  std::vector<int> codes = Codes(41);
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());

  // An over-long text is taken, moved through and drawn without trouble.
  std::string huge(200000, 'x');
  SetWindowTextA(scrolling, huge.c_str());
  SetFocus(scrolling);
  Key(VK_END);
  EXPECT_EQ(Sel(scrolling), std::make_pair(DWORD{200000}, DWORD{200000}));
  UpdateWindow(scrolling);
}

TEST_F(TextControls, EditSelectsWithTheMouse) {
  HWND edit = Child("EDIT", "alpha beta gamma", ES_AUTOHSCROLL, 50, 10, 10, 300, 24);
  LRESULT at6 = SendMessageA(edit, EM_POSFROMCHAR, 6, 0), at10 = SendMessageA(edit, EM_POSFROMCHAR, 10, 0);
  int y = static_cast<short>(HIWORD(at6)) + 4;
  Click(edit, static_cast<short>(LOWORD(at6)), y);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{6}, DWORD{6}));
  Click(edit, static_cast<short>(LOWORD(at10)), y, true);  // Shift+click extends
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{6}, DWORD{10}));
  // A drag selects from the press to the release.
  POINT from{static_cast<short>(LOWORD(at10)), y}, to{static_cast<short>(LOWORD(at6)), y};
  ClientToScreen(edit, &from);
  ClientToScreen(edit, &to);
  Q7Plat_AdvanceClock(1000);
  Q7Plat_InjectMouse(WM_MOUSEMOVE, from.x, from.y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONDOWN, from.x, from.y, 0);
  Q7Plat_InjectMouse(WM_MOUSEMOVE, to.x, to.y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONUP, to.x, to.y, 0);
  Pump();
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{6}, DWORD{10}));
  DWORD caretAt = 0;
  SendMessageA(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caretAt));
  EXPECT_EQ(caretAt, 10u);
}

TEST_F(TextControls, ListBoxItemsSearchAndSelection) {
  HWND list = Child("LISTBOX", "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER, 60, 10, 10, 150, 100);
  for (const char* s : {"Motor", "pump", "Valve", "Mixer", "Pressure"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);
  char text[32];
  SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Mixer");  // sorted without regard to case
  SendMessageA(list, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "pump");
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 4, 0), 5);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);

  struct Find {
    UINT msg;
    int start;
    const char* text;
    LRESULT expect;
  };
  const Find finds[] = {
      {LB_FINDSTRING, -1, "p", 2},          {LB_FINDSTRING, 2, "p", 3},
      {LB_FINDSTRING, 3, "p", 2},  // wraps
      {LB_FINDSTRING, -1, "MOT", 1},        {LB_FINDSTRING, -1, "x", LB_ERR},
      {LB_FINDSTRINGEXACT, -1, "pump", 3},  {LB_FINDSTRINGEXACT, -1, "pum", LB_ERR},
      {LB_FINDSTRINGEXACT, -1, "VALVE", 4},
  };
  for (const Find& f : finds)
    EXPECT_EQ(SendMessageA(list, f.msg, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(f.text)), f.expect)
        << f.text << " from " << f.start;

  EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, 1, 77), TRUE);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("pr")), 2);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Alarm")), 0);  // no sorting here
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);  // the selection moves with its item
  EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 3, 0), 5);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(g_notes.empty());  // what the program does is not notified

  // The user: keys and typed first letters select and notify. Items now: Alarm Mixer Motor pump Valve.
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  g_notes.clear();
  SetFocus(list);
  Press(list, VK_HOME);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
  Press(list, VK_DOWN);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  Chars(list, "v");
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4);  // Valve
  Q7Plat_AdvanceClock(2000);
  Chars(list, "M");  // the next item with the letter, from the top again
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  Q7Plat_AdvanceClock(2000);
  Chars(list, "m");  // the same letter again steps on
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
  Chars(list, "z");  // no item begins with it: nothing changes
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Codes(60), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE,
                                         LBN_SELCHANGE}));
  // Letters typed together make a prefix.
  Q7_TODO_WINE("Wine searches by each letter alone") {
    Q7Plat_AdvanceClock(2000);
    Chars(list, "mo");  // "m" steps on to Mixer, "mo" goes back to Motor
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
  }
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(TextControls, ListBoxClicksScrollingAndDoubleClicks) {
  HWND list = Child("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 61, 10, 10, 150, 100);
  for (int i = 0; i < 50; ++i)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Item " + std::to_string(i)).c_str()));
  RECT item{};
  ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)), 1);
  Click(list, item.left + 5, (item.top + item.bottom) / 2);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), list);
  // A second click at once is a double click.
  POINT p{item.left + 5, (item.top + item.bottom) / 2};
  ClientToScreen(list, &p);
  Q7Plat_InjectMouse(WM_LBUTTONDOWN, p.x, p.y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONUP, p.x, p.y, 0);
  Pump();
  EXPECT_EQ(Codes(61).back(), LBN_DBLCLK);
  // The end key scrolls the last item into view.
  Key(VK_END);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 49);
  int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  int perPage = 100 / static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_GT(top, 49 - perPage - 1);
  EXPECT_LE(top, 49);
  SendMessageA(list, LB_SETTOPINDEX, 0, 0);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
}

// Texts far beyond what a user types: kept whole where the program sets them, refused where the
// user would pass the edit's limit.
TEST_F(TextControls, OverLongTextsAreKeptWhole) {
  std::string lines, line;
  for (int i = 0; i < 4000; ++i) lines += "Network " + std::to_string(i) + " of the program\r\n";
  for (int i = 0; i < 5000; ++i) line += static_cast<char>('a' + i % 26);
  ASSERT_GT(lines.size(), 100000u);

  HWND edit = Child("EDIT", "", ES_AUTOHSCROLL, 14, 10, 10, 200, 24);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 30000);                  // the default
  const std::string longLine = line + line + line + line + line + line + line;  // 35000 characters
  EXPECT_TRUE(SetWindowTextA(edit, longLine.c_str()));
  EXPECT_EQ(TextOf(edit), longLine);
  UpdateWindow(edit);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, 0);
  g_notes.clear();
  Chars(edit, "x");  // already past the limit: the user can add nothing
  EXPECT_EQ(GetWindowTextLengthA(edit), static_cast<int>(longLine.size()));
  std::vector<int> codes = Codes(14);
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());

  HWND multi = Child("EDIT", "", ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_VSCROLL, 15, 10, 40, 200, 80);
  EXPECT_TRUE(SetWindowTextA(multi, lines.c_str()));
  EXPECT_EQ(GetWindowTextLengthA(multi), static_cast<int>(lines.size()));
  EXPECT_EQ(SendMessageA(multi, EM_GETLINECOUNT, 0, 0), 4001);  // the last, empty line counts
  SendMessageA(multi, EM_SETSEL, static_cast<WPARAM>(lines.size()), static_cast<LPARAM>(lines.size()));
  SendMessageA(multi, EM_SCROLLCARET, 0, 0);
  UpdateWindow(multi);
  EXPECT_GT(SendMessageA(multi, EM_GETFIRSTVISIBLELINE, 0, 0), 3900);

  HWND list = Child("LISTBOX", "", WS_VSCROLL, 16, 10, 130, 150, 60);
  const std::string huge = lines + line;
  EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(huge.c_str())), 0);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 0, 0), static_cast<LRESULT>(huge.size()));
  std::string back(huge.size() + 1, '\0');
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(back.data())),
            static_cast<LRESULT>(huge.size()));
  back.resize(huge.size());
  EXPECT_EQ(back, huge);
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), 0);
  UpdateWindow(list);
}

TEST_F(TextControls, ListBoxKeysMoveFromTheCaret) {
  HWND list = Child("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 62, 10, 10, 150, 100);
  for (int i = 0; i < 30; ++i)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Item " + std::to_string(i)).c_str()));
  RECT client{};
  GetClientRect(list, &client);
  const int page = static_cast<int>(client.bottom / SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(page, 2);
  SetFocus(list);
  g_notes.clear();
  // Without a selection the caret moves alone (the first key then selects the caret item); with
  // one, a single selection list refuses it.
  EXPECT_EQ(SendMessageA(list, LB_SETCARETINDEX, 12, FALSE), LB_OKAY);
  EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 12);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_SETCARETINDEX, 30, FALSE), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 12);

  struct Move {
    UINT vk;
    int to;
  };
  const Move moves[] = {
      {VK_DOWN, 12}, {VK_DOWN, 13}, {VK_UP, 12}, {VK_NEXT, 12 + page - 1}, {VK_PRIOR, 12}, {VK_END, 29}, {VK_HOME, 0},
  };
  for (const Move& m : moves) {
    Press(list, m.vk);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), m.to) << "key " << m.vk;
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), m.to) << "key " << m.vk;
  }
  EXPECT_EQ(Codes(62), std::vector<int>(std::size(moves), LBN_SELCHANGE));
  EXPECT_EQ(SendMessageA(list, LB_SETCARETINDEX, 5, FALSE), LB_ERR);
  // The program's selection moves the caret as well, without notifying.
  g_notes.clear();
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 20, 0), 20);
  EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 20);
  Press(list, VK_DOWN);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 21);
  EXPECT_EQ(Codes(62), std::vector<int>{LBN_SELCHANGE});
}

TEST_F(TextControls, DropDownListComboBox) {
  HWND combo = Child("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 70, 10, 10, 150, 120);
  RECT field{};
  GetWindowRect(combo, &field);
  EXPECT_LT(field.bottom - field.top, 60);  // the given height is the dropped list's
  for (const char* s : {"INT", "BOOL", "REAL", "TIME"})
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("real")), 2);
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(TextOf(combo), "BOOL");
  char text[16];
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "TIME");
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
  SendMessageA(combo, CB_SETITEMDATA, 2, 1234);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 2, 0), 1234);

  // Keys on the closed combo box move the selection (a final choice: CBN_SELENDOK first).
  std::vector<int> codes;
  SetFocus(combo);
  g_notes.clear();
  Press(combo, VK_DOWN);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Codes(70), (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE}));

  // Dropping, choosing with the keys (told at once) and Enter. The pointer stays away from where
  // the list drops, as a dropped list follows the pointer.
  POINT away{450, 350};
  ClientToScreen(host_, &away);
  Q7Plat_InjectMouse(WM_MOUSEMOVE, away.x, away.y, 0);
  Pump();
  g_notes.clear();
  Press(combo, VK_F4);
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  Press(combo, VK_DOWN);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
  Press(combo, VK_RETURN);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Codes(70), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // Escape closes the list as a cancel.
  g_notes.clear();
  EXPECT_EQ(SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  Press(combo, VK_UP);
  Press(combo, VK_ESCAPE);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  codes = Codes(70);
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 4),
            (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  // The layer also puts back the selection from before the list dropped, and tells it.
  Q7_TODO_WINE("Wine keeps the selection the keys moved to") {
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(codes, (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE}));
  }
  SendMessageA(combo, CB_SETCURSEL, 3, 0);
  // The program closing the list is a cancel too.
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  g_notes.clear();
  EXPECT_EQ(SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0), TRUE);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Codes(70), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));

  // A click on the field drops the list; a click on an item chooses it and closes the list.
  Click(combo, 20, 8);
  ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  RECT dropped{};
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_GT(dropped.bottom, field.bottom);
  g_notes.clear();
  GetWindowRect(combo, &field);
  POINT first{field.left + 20, field.bottom + 6};  // the first item of the list under the field
  ScreenToClient(combo, &first);
  Click(combo, first.x, first.y);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Codes(70), (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

}  // namespace
