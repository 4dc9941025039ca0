// q7itemdialogs: opens the editor's dialogs that embed a control of the family, through the real
// control library on a small diagram, to look at them and to take the screenshots of the
// documentation.
//
//   q7itemdialogs connect|pins|comment|jump|condition [--png FILE]
//
// "connect" selects a timer block and a variable and runs "CONNECT" (a link is drawn in the embedded
// editor); "pins" selects the block and runs "EDITPINS" (a value is typed in the list); "comment",
// "jump" and "condition" select a comment, a jump or a statement break and press Enter, which opens
// the editor's pop-up on the item. --png writes
// the dialog as the layer painted it and cancels it; without it the dialog waits for the user. The
// exit status is 0 when the dialog opened.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "q7plat.h"
#include "win32.h"

namespace {

using ExecuteFn = ULONG_PTR (*)(HWND, unsigned, char**);
using ClassNameFn = const char* (*)();

const char* const kDiagram =
    "#info=WSED1EDT\r\n"
    "@VAR:1,Y=N,P=(1,3),S=(6,1),C=(1,1),X=Level\r\n"
    "@BOX:2,Y=N,P=(12,2),S=(4,4),C=(2,2),X=T1:TON\r\n"
    "@VAR:3,Y=N,P=(1,9),S=(6,1),C=(1,1),X=Alarm\r\n"
    "@TXT:4,Y=N,P=(19,1),S=(10,2),C=(1,1),X={\r\n"
    "Tank level,\\r\\nchecked every cycle\r\n"
    "}\r\n"
    "@LAB:5,Y=N,P=(1,12),S=(6,1),C=(1,1),X=Retry\r\n"
    "@JMP:6,Y=N,P=(12,12),S=(6,1),C=(1,1),X=Retry\r\n"
    "@BRK:7,Y=N,P=(0,15),S=(30,1),C=(0,0),X=/ST/IF:Level > 100\r\n"
    "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
    "#endinfo\r\n";

// The cell of the item each mode opens its dialog on.
struct Mode {
  const char* name;
  int x, y;
};
const Mode kModes[] = {{"connect", 13, 3}, {"pins", 13, 3}, {"comment", 20, 1}, {"jump", 13, 12}, {"condition", 4, 15}};
const char* const kUsage = "usage: q7itemdialogs connect|pins|comment|jump|condition [--png FILE]\n";

std::string g_png;
bool g_pins = false, g_popup = false;
bool g_opened = false;
int g_turn = 0;
WNDPROC g_frameProc = nullptr;

LPARAM Cell(int x, int y, int dx = 8) { return MAKELPARAM(x * 16 + dx, y * 16 + 8); }

// Shows the dialog doing its work, then takes the picture on a later idle turn, once it is painted.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ENTERIDLE && wp == MSGF_DIALOGBOX) {
    const auto dlg = reinterpret_cast<HWND>(lp);
    const HWND inner = GetDlgItem(dlg, 1000);
    g_opened = true;
    ++g_turn;
    // The pop-ups are shown as they open; the two others at work.
    if (g_turn == 1 && inner && !g_popup && !g_pins) {
      // Q of the timer to Alarm.
      SendMessageA(inner, WM_LBUTTONDOWN, MK_LBUTTON, Cell(5, 3, 12));
      SendMessageA(inner, WM_MOUSEMOVE, MK_LBUTTON, Cell(10, 3));
      SendMessageA(inner, WM_LBUTTONUP, 0, Cell(10, 3));
    } else if (g_turn == 1 && inner && !g_popup) {
      // PT's value being typed.
      SendMessageA(inner, WM_KEYDOWN, VK_DOWN, 0);
      SendMessageA(inner, WM_KEYDOWN, VK_F2, 0);
      SetWindowTextA(GetFocus(), "T#5s");
    } else if (g_turn >= 20 && !g_png.empty()) {
      UpdateWindow(dlg);
      if (!Q7Plat_WriteWindowPng(dlg, g_png.c_str()))
        std::fprintf(stderr, "q7itemdialogs: cannot write %s\n", g_png.c_str());
      EndDialog(dlg, IDCANCEL);
      return 0;
    }
    // Keep the idle turns coming while the picture is pending.
    if (!g_png.empty()) PostMessageA(dlg, WM_NULL, 0, 0);
    return 0;
  }
  return CallWindowProcA(g_frameProc, hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  const Mode* mode = nullptr;
  for (const Mode& m : kModes)
    if (argc >= 2 && std::strcmp(argv[1], m.name) == 0) mode = &m;
  if (!mode) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  g_pins = std::strcmp(mode->name, "pins") == 0;
  const bool popup = g_popup = mode >= &kModes[2];
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      g_png = argv[++i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  Q7Plat_UseDesktopDisplay();
  const HMODULE control = LoadLibraryA("Q7EditFBD.dll");
  const auto execute =
      control ? reinterpret_cast<ExecuteFn>(reinterpret_cast<void*>(GetProcAddress(control, "Z8ExecuteCommand")))
              : nullptr;
  const auto className =
      control ? reinterpret_cast<ClassNameFn>(reinterpret_cast<void*>(GetProcAddress(control, "Z8GetClassName")))
              : nullptr;
  if (!execute || !className) {
    std::fprintf(stderr, "q7itemdialogs: the control library Q7EditFBD cannot be loaded\n");
    return 3;
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "Q7ItemDialogsFrame";
  RegisterClassA(&wc);
  const HWND frame = CreateWindowExA(0, wc.lpszClassName, "q7itemdialogs", WS_OVERLAPPEDWINDOW, 40, 40, 480, 320,
                                     nullptr, nullptr, wc.hInstance, nullptr);
  g_frameProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc)));
  const HWND editor = CreateWindowExA(0, className(), "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 320, frame,
                                      reinterpret_cast<HMENU>(7), wc.hInstance, nullptr);
  ShowWindow(frame, SW_SHOW);
  auto run = [&](std::vector<std::string> words) {
    std::vector<char*> args;
    for (auto& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    return execute(editor, static_cast<unsigned>(words.size()), args.data());
  };
  run({"SETTEXT", kDiagram});
  auto click = [&](LPARAM at, WPARAM keys) {
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    SendMessageA(editor, WM_LBUTTONUP, keys, at);
  };
  click(Cell(mode->x, mode->y), 0);
  if (popup) {
    SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
  } else if (g_pins) {
    run({"EDITPINS"});
  } else {
    click(Cell(2, 9), MK_CONTROL);
    run({"CONNECT"});
  }
  DestroyWindow(frame);
  if (!g_opened) {
    std::fprintf(stderr, "q7itemdialogs: the dialog did not open\n");
    return 1;
  }
  return 0;
}
