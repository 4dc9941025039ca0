// Menus: structure and state queries, accelerator tables, the menu bar outside the client area, and
// (where the menu loop can be driven by injected input) choosing items with the mouse and the keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "q7test.h"
#include "win32.h"

namespace {

enum : UINT { kNew = 100, kExit = 101, kAll = 200, kGrid = 201, kFind = 202 };

struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> g_seen;
// Called each time a menu loop runs out of input: a test feeds its next step here.
std::function<void(HWND)> g_onIdle;
int g_idleCount = 0;
int g_forcedEnds = 0;  // menus closed by the safety below rather than by the input a test gave

LRESULT CALLBACK MenuHostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND || msg == WM_SIZE || msg == WM_INITMENUPOPUP) g_seen.push_back({msg, wp, lp});
  if (msg == WM_ENTERIDLE && wp == MSGF_MENU) {
    // A menu that a broken step leaves open is closed, so that a failure never hangs the run.
    if (++g_idleCount > 20 || !g_onIdle) {
      ++g_forcedEnds;
      EndMenu();
      return 0;
    }
    auto step = g_onIdle;
    g_onIdle = nullptr;
    step(hwnd);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

using q7test::Pump;

std::vector<Seen> Only(UINT msg) {
  std::vector<Seen> out;
  for (const Seen& s : g_seen)
    if (s.msg == msg) out.push_back(s);
  return out;
}

POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A bar "&File | &Edit", File: New, separator, Exit (grayed); Edit: Select all (checked), a View
// submenu holding Grid, Find.
struct Bar {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU edit = CreatePopupMenu();
  HMENU view = CreatePopupMenu();
  Bar() {
    AppendMenuA(file, MF_STRING, kNew, "&New\tCtrl+N");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_GRAYED, kExit, "E&xit");
    AppendMenuA(edit, MF_STRING | MF_CHECKED, kAll, "Select &all\tCtrl+A");
    AppendMenuA(view, MF_STRING, kGrid, "&Grid");
    AppendMenuA(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    AppendMenuA(edit, MF_STRING, kFind, "&Find...");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  }
};

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_onIdle = nullptr;
    g_idleCount = 0;
    g_forcedEnds = 0;
    className_ = "Q7Menus" + std::to_string(GetCurrentProcessId());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MenuHostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    hwnd_ = CreateWindowExA(0, className_.c_str(), "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd_, nullptr);
    SetFocus(hwnd_);
    Pump();
    g_seen.clear();
  }
  void TearDown() override {
    EXPECT_EQ(g_forcedEnds, 0) << "a menu stayed open after the input meant to close it";
    g_onIdle = nullptr;
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    Pump();
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
  }
  std::string className_;
  HWND hwnd_ = nullptr;
};

TEST_F(Menus, StructureQueriesAnswerByPositionAndByCommandThroughSubmenus) {
  Bar m;
  EXPECT_EQ(GetMenuItemCount(m.bar), 2);
  EXPECT_EQ(GetMenuItemCount(m.file), 3);
  EXPECT_EQ(GetSubMenu(m.bar, 0), m.file);
  EXPECT_EQ(GetSubMenu(m.bar, 1), m.edit);
  EXPECT_EQ(GetSubMenu(m.file, 0), nullptr);
  EXPECT_EQ(GetSubMenu(m.bar, 5), nullptr);
  EXPECT_EQ(GetMenuItemID(m.file, 0), static_cast<UINT>(kNew));
  EXPECT_EQ(GetMenuItemID(m.file, 1), 0u);                     // separator
  EXPECT_EQ(GetMenuItemID(m.bar, 0), static_cast<UINT>(-1));   // popup
  EXPECT_EQ(GetMenuItemID(m.file, 9), static_cast<UINT>(-1));  // no such item

  char text[64] = {};
  EXPECT_EQ(GetMenuStringA(m.file, kNew, text, sizeof(text), MF_BYCOMMAND), 11);
  EXPECT_STREQ(text, "&New\tCtrl+N");
  EXPECT_EQ(GetMenuStringA(m.bar, kGrid, text, sizeof(text), MF_BYCOMMAND), 5);  // found in a submenu's submenu
  EXPECT_STREQ(text, "&Grid");
  EXPECT_EQ(GetMenuStringA(m.bar, 1, text, 3, MF_BYPOSITION), 2);  // cut to fit, terminated
  Q7_TODO_WINE("Wine leaves the cut text unterminated") { EXPECT_STREQ(text, "&E"); }
  EXPECT_EQ(GetMenuStringA(m.bar, 999, text, sizeof(text), MF_BYCOMMAND), 0);

  // A popup's state carries its item count in the high byte.
  EXPECT_EQ(GetMenuState(m.bar, 1, MF_BYPOSITION), (3u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(m.file, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(m.bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

  // Inserting before an item, by position and by command; deleting takes a submenu with it.
  EXPECT_TRUE(InsertMenuA(m.file, 0, MF_BYPOSITION | MF_STRING, 300, "First"));
  EXPECT_TRUE(InsertMenuA(m.bar, kExit, MF_BYCOMMAND | MF_STRING, 301, "Before exit"));
  EXPECT_EQ(GetMenuItemID(m.file, 0), 300u);
  EXPECT_EQ(GetMenuItemID(m.file, 3), 301u);
  EXPECT_EQ(GetMenuItemID(m.file, 4), static_cast<UINT>(kExit));
  EXPECT_TRUE(DeleteMenu(m.edit, 1, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(m.view));
  EXPECT_EQ(GetMenuItemCount(m.edit), 2);
  EXPECT_FALSE(DeleteMenu(m.edit, 999, MF_BYCOMMAND));
  EXPECT_TRUE(DestroyMenu(m.bar));
  EXPECT_FALSE(IsMenu(m.file));
  EXPECT_FALSE(IsMenu(m.edit));
  EXPECT_EQ(GetMenuItemCount(m.bar), -1);
}

TEST_F(Menus, EnableAndCheckReturnThePreviousState) {
  Bar m;
  EXPECT_EQ(GetMenuState(m.bar, kExit, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(m.bar, kExit, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(m.file, 2, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u);
  EXPECT_EQ(EnableMenuItem(m.bar, kExit, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(m.bar, 999, MF_BYCOMMAND | MF_GRAYED), -1);

  EXPECT_EQ(CheckMenuItem(m.edit, kAll, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(m.edit, kAll, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(CheckMenuItem(m.bar, kGrid, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(m.view, 0, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(m.bar, 999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
  DestroyMenu(m.bar);
}

TEST_F(Menus, AcceleratorsTurnMatchingKeysIntoCommandsFromAnAccelerator) {
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'S', 10},
                  {FVIRTKEY | FCONTROL | FSHIFT, 'S', 11},
                  {FVIRTKEY, VK_DELETE, 12},
                  {FVIRTKEY | FCONTROL, VK_OEM_PLUS, 13}};
  HACCEL table = CreateAcceleratorTableA(keys, 4);
  ASSERT_NE(table, nullptr);
  struct Case {
    std::vector<UINT> held;
    UINT key;
    int command;  // 0: not an accelerator
  } cases[] = {
      {{VK_CONTROL}, 'S', 10},      {{VK_CONTROL, VK_SHIFT}, 'S', 11}, {{}, 'S', 0},         {{}, VK_DELETE, 12},
      {{VK_CONTROL}, VK_DELETE, 0}, {{VK_CONTROL}, VK_OEM_PLUS, 13},   {{VK_SHIFT}, 'S', 0},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    for (UINT k : c.held) Q7Plat_InjectKey(k, TRUE);
    Q7Plat_InjectKey(c.key, TRUE);
    int translated = 0, keyDowns = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_KEYDOWN && msg.wParam == c.key) {
        ++keyDowns;
        if (TranslateAcceleratorA(hwnd_, table, &msg)) {
          ++translated;
          continue;
        }
      }
      DispatchMessageA(&msg);
    }
    Q7Plat_InjectKey(c.key, FALSE);
    for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) Q7Plat_InjectKey(*it, FALSE);
    Pump();
    SCOPED_TRACE("key " + std::to_string(c.key) + " with " + std::to_string(c.held.size()) + " held");
    ASSERT_EQ(keyDowns, 1);
    auto commands = Only(WM_COMMAND);
    if (c.command) {
      EXPECT_EQ(translated, 1);
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].wParam, MAKEWPARAM(c.command, 1));
      EXPECT_EQ(commands[0].lParam, 0);
    } else {
      EXPECT_EQ(translated, 0);
      EXPECT_TRUE(commands.empty());
    }
  }
  MSG up{};
  up.hwnd = hwnd_;
  up.message = WM_KEYUP;
  up.wParam = 'S';
  EXPECT_EQ(TranslateAcceleratorA(hwnd_, table, &up), 0);  // only key presses are translated
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_EQ(CreateAcceleratorTableA(keys, 0), nullptr);
}

TEST_F(Menus, TheMenuBarTakesItsHeightFromTheClientArea) {
  Bar m;
  RECT before{};
  GetClientRect(hwnd_, &before);
  EXPECT_EQ(before.bottom, 200);
  ASSERT_TRUE(SetMenu(hwnd_, m.bar));
  EXPECT_EQ(GetMenu(hwnd_), m.bar);
  RECT client{}, window{};
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &window);
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  const int bar = origin.y - window.top;
  EXPECT_GT(bar, 0);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 200 - bar);
  EXPECT_EQ(window.bottom - window.top, 200);
  // The window lays itself out again for its smaller client area.
  auto sizes = Only(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(HIWORD(sizes.back().lParam), 200 - bar);
  // The bar's entries lie in the strip above the client area, left to right.
  RECT file{}, edit{};
  ASSERT_TRUE(GetMenuItemRect(hwnd_, m.bar, 0, &file));
  ASSERT_TRUE(GetMenuItemRect(hwnd_, m.bar, 1, &edit));
  EXPECT_GE(file.top, window.top);
  EXPECT_LE(file.bottom, origin.y);
  EXPECT_LE(file.right, edit.left);
  // A point on the bar belongs to the window but not to its client area.
  EXPECT_EQ(WindowFromPoint(Center(file)), hwnd_);

  ASSERT_TRUE(SetMenu(hwnd_, nullptr));
  GetClientRect(hwnd_, &client);
  EXPECT_EQ(client.bottom, 200);
  DestroyMenu(m.bar);

  HWND child = CreateWindowExA(0, className_.c_str(), "", WS_CHILD, 0, 0, 10, 10, hwnd_, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  HMENU other = CreateMenu();
  EXPECT_FALSE(SetMenu(child, other));  // child windows have no menu bar
  DestroyMenu(other);
}

#ifndef _WIN32
// Windows runs its menu loop on input from the real pointer and keyboard; these drive the
// layer's loop with injected input.

void Click(POINT p) {
  Q7Plat_InjectMouse(WM_MOUSEMOVE, p.x, p.y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONDOWN, p.x, p.y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONUP, p.x, p.y, 0);
}

void Press(UINT vk) {
  Q7Plat_InjectKey(vk, TRUE);
  Q7Plat_InjectKey(vk, FALSE);
}

TEST_F(Menus, ClickingABarEntryThenAnItemSendsItsCommand) {
  Bar m;
  ASSERT_TRUE(SetMenu(hwnd_, m.bar));
  RECT file{};
  ASSERT_TRUE(GetMenuItemRect(hwnd_, m.bar, 0, &file));
  std::vector<RECT> seenRects;
  // 1: File is open (its popup was announced): hover to Edit, which opens instead.
  g_onIdle = [&](HWND) {
    RECT edit{};
    GetMenuItemRect(hwnd_, m.bar, 1, &edit);
    Q7Plat_InjectMouse(WM_MOUSEMOVE, Center(edit).x, Center(edit).y, 0);
    // 2: click Find (position 2 of Edit).
    g_onIdle = [&](HWND) {
      RECT find{};
      if (GetMenuItemRect(hwnd_, m.edit, 2, &find)) {
        seenRects.push_back(find);
        Click(Center(find));
      }
    };
  };
  Click(Center(file));
  Pump();
  std::vector<HMENU> opened;
  for (const Seen& s : Only(WM_INITMENUPOPUP)) opened.push_back(reinterpret_cast<HMENU>(s.wParam));
  EXPECT_EQ(opened, (std::vector<HMENU>{m.file, m.edit}));
  ASSERT_EQ(seenRects.size(), 1u);
  EXPECT_GE(seenRects[0].top, file.bottom);  // the popup opens below the bar
  auto commands = Only(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kFind, 0));
  EXPECT_EQ(commands[0].lParam, 0);
  // The window keeps the activation and the keyboard while its menu is used.
  EXPECT_EQ(GetActiveWindow(), hwnd_);
  EXPECT_EQ(GetFocus(), hwnd_);
}

TEST_F(Menus, GrayedItemsDoNothingAndEscapeOrAClickOutsideCloses) {
  Bar m;
  ASSERT_TRUE(SetMenu(hwnd_, m.bar));
  RECT file{};
  ASSERT_TRUE(GetMenuItemRect(hwnd_, m.bar, 0, &file));
  bool stillOpen = false;
  g_onIdle = [&](HWND) {
    RECT exitItem{};
    GetMenuItemRect(hwnd_, m.file, 2, &exitItem);
    Click(Center(exitItem));  // grayed: the menu stays open
    g_onIdle = [&](HWND) {
      stillOpen = true;
      Press(VK_ESCAPE);
    };
  };
  Click(Center(file));
  Pump();
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(Only(WM_COMMAND).empty());

  // A popup menu: a click outside every menu closes it with no command.
  g_seen.clear();
  g_onIdle = [&](HWND) { Click(POINT{480, 290}); };  // on the window, away from the popup
  EXPECT_EQ(TrackPopupMenu(m.edit, TPM_RETURNCMD, 150, 150, 0, hwnd_, nullptr), 0);
  Pump();
  EXPECT_TRUE(Only(WM_COMMAND).empty());
}

TEST_F(Menus, KeysMoveThroughAPopupMenuAndIntoSubmenus) {
  Bar m;
  struct Case {
    std::vector<UINT> keys;
    UINT expected;
  } cases[] = {
      {{VK_DOWN, VK_RETURN}, kAll},                                        // first item
      {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, kGrid},                    // into the View submenu
      {{VK_UP, VK_RETURN}, kFind},                                         // wraps to the last item
      {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, kFind},  // back out of the submenu
      {{'F'}, kFind},                                                      // the mnemonic letter
      {{VK_DOWN, VK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    g_idleCount = 0;
    g_onIdle = [&](HWND) {
      for (UINT k : c.keys) Press(k);
    };
    UINT got = static_cast<UINT>(TrackPopupMenuEx(m.edit, TPM_RETURNCMD, 150, 150, hwnd_, nullptr));
    EXPECT_EQ(got, c.expected) << "case ending in key " << c.keys.back();
  }
  // Without TPM_RETURNCMD the choice comes as a posted WM_COMMAND.
  g_seen.clear();
  g_idleCount = 0;
  g_onIdle = [&](HWND) {
    Press(VK_DOWN);
    Press(VK_RETURN);
  };
  EXPECT_TRUE(TrackPopupMenu(m.edit, 0, 150, 150, 0, hwnd_, nullptr));
  Pump();
  auto commands = Only(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kAll, 0));
  DestroyMenu(m.bar);
}
#endif

}  // namespace
