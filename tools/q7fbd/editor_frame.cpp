// q7fbd --edit: a frame window holding one control window, a menu bar, a tool palette (buttons
// drawn by this program), an accelerator table, a title with the file name and a modified mark, a
// status line, and a one-line prompt for file names, item names and find texts.
// The control is driven only through its exported command function and its notifications, as
// any host does.
#include "editor_frame.h"
#include "render.h"

#include "q7plat.h"
#include "win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace q7fbd {
namespace {

using ExecuteFn = ULONG_PTR (*)(HWND, unsigned, char**);
using ClassNameFn = const char* (*)();

// Menu and accelerator IDs go in tens per menu. The palette buttons use kTool0 + t for t in 0 to
// 16, so OnCommand gets the tool index back by subtraction.
enum Command : int {
  kNew = 100,
  kOpen,
  kSave,
  kSaveAs,
  kUndo = 110,
  kRedo,
  kCut = 120,
  kCopy,
  kPaste,
  kDelete,
  kSelectAll,
  kFind = 130,
  kZoomIn = 140,
  kZoomOut,
  kZoomFit,
  kGrid,
  kQuit = 150,
  kTool0 = 200,
};
// Must equal the number of names in kTools, which is declared with this size.
constexpr int kToolCount = 17;
// Child ID of the control window inside the frame.
constexpr int kControlId = 1;
// Codes the control sends in the high word of WM_COMMAND's wParam, with its own window in lParam.
// FrameMessage and ExecUnlessReported compare against these.
constexpr int kNotifySelection = 3, kNotifyEditName = 6, kNotifyChanged = 20, kNotifyLoadFailed = 41,
              kNotifySaveFailed = 42;
// Fires every 100 ms so Refresh can poll the control for title, cursor, zoom and tool changes.
constexpr UINT_PTR kStatusTimer = 1;
// Pixel sizes: the tool row at the top, the status line at the bottom; the control fills the space
// between them.
constexpr int kRowHeight = 26, kStatusHeight = 22, kToolWidth = 58;

struct MenuEntry {
  int id;  // 0: a separator
  const char* text;
};

struct MenuColumn {
  const char* title;
  std::vector<MenuEntry> entries;
};

// CreateMenus builds one popup per column in this order. The text after a tab is only a label; the
// keys themselves come from kAccelerators.
const MenuColumn kMenus[] = {
    {"&File",
     {{kNew, "&New\tCtrl+N"},
      {kOpen, "&Open...\tCtrl+O"},
      {kSave, "&Save\tCtrl+S"},
      {kSaveAs, "Save &As...\tCtrl+Shift+S"},
      {0, nullptr},
      {kQuit, "E&xit\tCtrl+Q"}}},
    {"&Edit",
     {{kUndo, "&Undo\tCtrl+Z"},
      {kRedo, "&Redo\tCtrl+Y"},
      {0, nullptr},
      {kCut, "Cu&t\tCtrl+X"},
      {kCopy, "&Copy\tCtrl+C"},
      {kPaste, "&Paste\tCtrl+V"},
      {kDelete, "&Delete\tDel"},
      {0, nullptr},
      {kSelectAll, "Select &all\tCtrl+A"},
      {kFind, "&Find...\tCtrl+F"}}},
    {"&View",
     {{kZoomIn, "Zoom &in\tCtrl++"},
      {kZoomOut, "Zoom &out\tCtrl+-"},
      {kZoomFit, "&Fit\tCtrl+0"},
      {0, nullptr},
      {kGrid, "&Grid\tCtrl+G"}}},
};

// Edit commands and the control's question whether each can run now.
constexpr std::pair<int, const char*> kEditChecks[] = {
    {kUndo, "CANUNDO"},    {kRedo, "CANREDO"},          {kCut, "CANCUT"}, {kCopy, "CANCOPY"}, {kPaste, "CANPASTE"},
    {kDelete, "CANCLEAR"}, {kSelectAll, "CANSELECTALL"}};

// The control's tools 0 to 16, in its own order.
constexpr const char* kTools[kToolCount] = {"Select", "Block",  "Variable", "Comment", "Link",    "Corner",
                                            "Break",  "Label",  "Jump",     "L rail",  "Contact", "OR",
                                            "Coil",   "R rail", "Paste",    "Rule",    "ST"};

// Both tables use virtual-key codes; kCtrlShift adds Shift for Save As and the second redo key.
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL, kCtrlShift = FVIRTKEY | FCONTROL | FSHIFT;
// Redo, zoom in and zoom out each have two keys, main keyboard and numeric pad. The table is not
// const because CreateAcceleratorTableA takes a non-const pointer.
ACCEL kAccelerators[] = {
    {kCtrl, 'N', kNew},
    {kCtrl, 'O', kOpen},
    {kCtrl, 'S', kSave},
    {kCtrlShift, 'S', kSaveAs},
    {kCtrl, 'Z', kUndo},
    {kCtrl, 'Y', kRedo},
    {kCtrlShift, 'Z', kRedo},
    {kCtrl, 'X', kCut},
    {kCtrl, 'C', kCopy},
    {kCtrl, 'V', kPaste},
    {FVIRTKEY, VK_DELETE, kDelete},
    {kCtrl, 'A', kSelectAll},
    {kCtrl, 'F', kFind},
    {kCtrl, VK_OEM_PLUS, kZoomIn},
    {kCtrl, VK_ADD, kZoomIn},
    {kCtrl, VK_OEM_MINUS, kZoomOut},
    {kCtrl, VK_SUBTRACT, kZoomOut},
    {kCtrl, '0', kZoomFit},
    {kCtrl, 'G', kGrid},
    {kCtrl, 'Q', kQuit},
};

// Classes registered in Start; the control's own class name comes from the library.
const char kFrameClass[] = "Q7FBDEditorFrame";
const char kButtonClass[] = "Q7FBDEditorButton";
const char kLineClass[] = "Q7FBDEditorLine";

// Created on the first call and kept for the life of the process; the buttons and the status line
// share it, so it is never deleted.
HFONT UiFont() {
  static HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  return font;
}

// --- A push button of the palette; GWLP_USERDATA holds 1 while it shows "on" (the current tool) ----

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      // Capture makes sure the button-up arrives even if the mouse is released outside the button.
      SetCapture(hwnd);
      return 0;
    case WM_LBUTTONUP: {
      // Ignores a button-up whose press did not start on this button.
      if (GetCapture() != hwnd) return 0;
      ReleaseCapture();
      RECT rc;
      GetClientRect(hwnd, &rc);
      // Coordinates are read as signed shorts because, while captured, a release left of or above
      // the button gives negative values.
      POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      // Only a release inside the button counts as a click. It reaches FrameMessage as a
      // WM_COMMAND carrying the button's ID, which OnCommand turns into a tool choice.
      if (PtInRect(&rc, p))
        SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), 0), reinterpret_cast<LPARAM>(hwnd));
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // the focus stays in the diagram
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      // Refresh sets this flag when it changes and invalidates the button so the new colour shows.
      bool on = GetWindowLongPtrA(hwnd, GWLP_USERDATA) != 0;
      HBRUSH fill = CreateSolidBrush(on ? RGB(160, 190, 230) : RGB(236, 236, 236));
      FillRect(dc, &rc, fill);
      DeleteObject(fill);
      FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
      // Labels longer than 63 characters are cut; the tool names are far shorter.
      char text[64] = {};
      GetWindowTextA(hwnd, text, sizeof(text));
      HGDIOBJ old = SelectObject(dc, UiFont());
      SetBkMode(dc, TRANSPARENT);
      DrawTextA(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// --- The status line, which is also the one-line prompt ----------------------------------------------

struct Prompt {
  // While active, the status line shows label and text; done runs with the typed text only when
  // Enter confirms it.
  bool active = false;
  std::string label, text;
  std::function<void(const std::string&)> done;
};

class Editor;
// The window procedures reach the Editor through this pointer. Messages that arrive while it is
// null fall through to DefWindowProcA.
Editor* g_editor = nullptr;

// Owns the control library, the frame, the palette buttons, the status line and one control
// window. The diagram lives inside the control and is read and changed only through Exec.
class Editor {
 public:
  bool Start(const std::string& file, const std::string& project);
  int Run();

  LRESULT FrameMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT LineMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 private:
  ULONG_PTR Exec(std::vector<std::string> words);
  // Runs a command that has no answer and tells whether the control reported `failure` for it.
  bool ExecUnlessReported(std::vector<std::string> words, int failure);
  bool CreateControl();
  void Layout();
  void OnCommand(int id);
  void CreateMenus();
  void InitMenu(HMENU menu);
  void Refresh();
  void SetMessage(const std::string& text);
  void Ask(const std::string& label, const std::string& initial, std::function<void(const std::string&)> done);
  void EndPrompt(bool confirmed);
  bool ConfirmDiscard();
  bool Save();
  bool SaveTo(const std::string& path);
  bool Open(const std::string& path);
  std::string DisplayName() const { return file_.empty() ? "untitled.fbd" : fs::path(file_).filename().string(); }

  HMODULE library_ = nullptr;
  ExecuteFn execute_ = nullptr;
  // The control's window class from Z8GetClassName, reused each time CreateControl makes a fresh
  // control.
  std::string class_;
  // An empty file_ means an untitled diagram. project_ is handed to every new control.
  std::string file_, project_;
  HWND frame_ = nullptr, control_ = nullptr, line_ = nullptr;
  // Index t holds the button of tool t.
  std::vector<HWND> tools_;
  HACCEL accelerators_ = nullptr;
  Prompt prompt_;
  // lastTitle_ and lastStatus_ keep the last shown texts so that repainting happens only on a
  // change; lastStatus_ is also the text LineMessage paints.
  std::string message_, lastTitle_, lastStatus_;
};

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return g_editor ? g_editor->FrameMessage(hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK LineProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return g_editor ? g_editor->LineMessage(hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

// words is taken by value, so the char pointers into it stay valid for the whole call; argv ends
// with a null entry. With no control it returns 0, so every question reads as false.
// Exec({"CHECK", "3"}) passes 2 and {"CHECK", "3", nullptr}.
ULONG_PTR Editor::Exec(std::vector<std::string> words) {
  if (!control_ || !execute_) return 0;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return execute_(control_, static_cast<unsigned>(words.size()), argv.data());
}

bool Editor::ExecUnlessReported(std::vector<std::string> words, int failure) {
  Exec(std::move(words));
  // The control posts its notifications: they wait in the queue of the frame, read here at once.
  bool failed = false;
  MSG m;
  // The filter takes only WM_COMMAND messages for the frame, so other input stays queued. Each
  // taken message is still dispatched, so FrameMessage handles it as usual.
  while (PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    if (reinterpret_cast<HWND>(m.lParam) == control_ && HIWORD(m.wParam) == failure) failed = true;
    DispatchMessageA(&m);
  }
  return !failed;
}

// The order matters: the library and its class name come first, the frame before its children, the
// control before LOAD, and Layout after all children exist. Each failure prints to stderr and
// returns false.
bool Editor::Start(const std::string& file, const std::string& project) {
  file_ = file;
  project_ = project;
  const std::string lib = (ProgramFolder() / "Q7EditFBD.dll").string();
  library_ = LoadLibraryA(lib.c_str());
  if (!library_) {
    std::fprintf(stderr, "q7fbd: cannot load the control library '%s'\n", lib.c_str());
    return false;
  }
  // GetProcAddress results are cast through void* to the typed function pointers.
  auto className = reinterpret_cast<ClassNameFn>(reinterpret_cast<void*>(GetProcAddress(library_, "Z8GetClassName")));
  execute_ = reinterpret_cast<ExecuteFn>(reinterpret_cast<void*>(GetProcAddress(library_, "Z8ExecuteCommand")));
  if (!className || !execute_) {
    std::fprintf(stderr, "q7fbd: '%s' is not a control library\n", lib.c_str());
    return false;
  }
  class_ = className();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // One WNDCLASSA serves all three classes, changing only the procedure and name in between. The
  // I-beam cursor is set last, so only the line class gets it.
  WNDCLASSA wc{};
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = kFrameClass;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  RegisterClassA(&wc);
  wc.lpfnWndProc = ButtonProc;
  wc.lpszClassName = kButtonClass;
  RegisterClassA(&wc);
  wc.lpfnWndProc = LineProc;
  wc.lpszClassName = kLineClass;
  wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  RegisterClassA(&wc);

  // WS_CLIPCHILDREN keeps the frame's gray background from being painted over its children.
  frame_ = CreateWindowExA(0, kFrameClass, "q7fbd", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1040, 720, nullptr,
                           nullptr, instance, nullptr);
  if (!frame_) {
    std::fprintf(stderr, "q7fbd: cannot create the editor window\n");
    return false;
  }
  // The ID is passed in the menu slot as a child ID, and clicks come back as WM_COMMAND with it.
  auto button = [&](int id, const char* label) {
    return CreateWindowExA(0, kButtonClass, label, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  CreateMenus();
  for (int t = 0; t < kToolCount; ++t) tools_.push_back(button(kTool0 + t, kTools[t]));
  // The line has no ID; it reports nothing through WM_COMMAND.
  line_ = CreateWindowExA(0, kLineClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame_, nullptr, instance, nullptr);
  if (!CreateControl()) return false;
  if (!file_.empty()) {
    std::error_code ec;
    // An existing file is loaded, any other existing path is refused, and a missing path becomes a
    // new file written by the first save.
    if (fs::is_regular_file(file_, ec)) {
      // An empty editor must not be saved over a file it could not read.
      if (!ExecUnlessReported({"LOAD", file_}, kNotifyLoadFailed)) {
        std::fprintf(stderr, "q7fbd: cannot read '%s'\n", file_.c_str());
        return false;
      }
    } else if (fs::exists(file_, ec)) {
      std::fprintf(stderr, "q7fbd: '%s' is not a file\n", file_.c_str());
      return false;
    } else {
      SetMessage("New file: " + file_);
    }
  }
  // Children were created 10 by 10 pixels; Layout gives them their real places.
  Layout();
  ShowWindow(frame_, SW_SHOW);
  SetFocus(control_);
  SetTimer(frame_, kStatusTimer, 100, nullptr);
  Refresh();
  return true;
}

// Any previous control is destroyed and a fresh one made, which is how New and Open throw the old
// diagram away. The project path and the naming setting are sent again to each new control.
bool Editor::CreateControl() {
  if (control_) DestroyWindow(control_);
  control_ = CreateWindowExA(0, class_.c_str(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL,
                             0, 0, 100, 100, frame_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)),
                             GetModuleHandleA(nullptr), nullptr);
  if (!control_) {
    std::fprintf(stderr, "q7fbd: cannot create a window of class '%s'\n", class_.c_str());
    return false;
  }
  if (!project_.empty()) Exec({"SETPROJECTPATH", project_});
  // A variable, contact or coil asks for its name when it is placed.
  Exec({"PROMPTVARNAME", "1"});
  Layout();
  return true;
}

void Editor::Layout() {
  if (!frame_) return;
  RECT rc;
  GetClientRect(frame_, &rc);
  // Tool buttons all have the same width, so tool t sits at x = 2 + t * (kToolWidth + 2).
  for (size_t t = 0; t < tools_.size(); ++t)
    MoveWindow(tools_[t], 2 + static_cast<int>(t) * (kToolWidth + 2), 2, kToolWidth, kRowHeight - 4, TRUE);
  // Example: tool 16 lands at x = 2 + 16 * 60 = 962 with width 58. The control gets the client
  // height minus 26 and 22, clamped at 0 for a very small frame.
  int top = kRowHeight;
  if (control_)
    MoveWindow(control_, 0, top, rc.right, std::max(0, static_cast<int>(rc.bottom) - top - kStatusHeight), TRUE);
  MoveWindow(line_, 0, std::max(0, static_cast<int>(rc.bottom) - kStatusHeight), rc.right, kStatusHeight, TRUE);
}

void Editor::SetMessage(const std::string& text) {
  message_ = text;
  Refresh();
}

// Title, status line and the "on" state of the tool buttons, from the control's answers.
void Editor::Refresh() {
  if (!control_) return;
  // The title is rebuilt from the control's own modified flag, so the mark follows undo as well as
  // edits.
  bool modified = Exec({"ISMODIFIED"}) != 0;
  std::string title = DisplayName() + (modified ? " *" : "") + " - q7fbd";
  if (title != lastTitle_) {
    lastTitle_ = title;
    SetWindowTextA(frame_, title.c_str());
  }
  // The low 16 bits hold the first value and bits 16 to 31 the second, so 0x00050003 shows "Cell
  // 3, 5".
  auto cell = static_cast<long>(Exec({"GETCURPOS"}));
  int tool = 0;
  // Every tool is asked; the last one that answers on names the tool in the status, and tool 0 is
  // used when none does. A button repaints only when its state changes.
  for (int t = 0; t < kToolCount; ++t) {
    bool on = Exec({"ISCHECK", std::to_string(t)}) != 0;
    if (on) tool = t;
    if ((GetWindowLongPtrA(tools_[t], GWLP_USERDATA) != 0) != on) {
      SetWindowLongPtrA(tools_[t], GWLP_USERDATA, on);
      InvalidateRect(tools_[t], nullptr, TRUE);
    }
  }
  char status[512];
  std::snprintf(status, sizeof(status), "Cell %ld, %ld   Zoom %d%%   Tool: %s   %s", cell & 0xFFFF,
                (cell >> 16) & 0xFFFF, static_cast<int>(Exec({"GETZOOM"})), kTools[tool], message_.c_str());
  // While the prompt is open lastStatus_ is left alone so the line keeps the question; EndPrompt
  // clears it so the next Refresh repaints.
  if (status != lastStatus_ && !prompt_.active) {
    lastStatus_ = status;
    InvalidateRect(line_, nullptr, TRUE);
  }
}

// A new question replaces any open one and drops its callback. Focus moves to the line so typed
// characters arrive there as WM_CHAR.
void Editor::Ask(const std::string& label, const std::string& initial, std::function<void(const std::string&)> done) {
  prompt_ = Prompt{true, label, initial, std::move(done)};
  InvalidateRect(line_, nullptr, TRUE);
  SetFocus(line_);
}

void Editor::EndPrompt(bool confirmed) {
  // The prompt is moved out and reset before done runs, so a callback that calls Ask again keeps
  // its new prompt. Because prompt_ is already inactive, the line's WM_KILLFOCUS from SetFocus
  // posts no cancel.
  Prompt p = std::move(prompt_);
  prompt_ = Prompt{};
  lastStatus_.clear();
  SetFocus(control_);
  if (confirmed && p.done) p.done(p.text);
  Refresh();
  InvalidateRect(line_, nullptr, TRUE);
}

LRESULT Editor::LineMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      HBRUSH fill = CreateSolidBrush(prompt_.active ? RGB(255, 255, 225) : RGB(224, 224, 224));
      FillRect(dc, &rc, fill);
      DeleteObject(fill);
      HGDIOBJ old = SelectObject(dc, UiFont());
      SetBkMode(dc, TRANSPARENT);
      // The underscore after the typed text stands for the cursor.
      std::string text =
          prompt_.active ? prompt_.label + " " + prompt_.text + "_   (Enter: OK, Esc: cancel)" : lastStatus_;
      rc.left += 6;
      DrawTextA(dc, text.c_str(), -1, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CHAR:
      if (!prompt_.active) return 0;
      if (wp == '\r') {
        EndPrompt(true);
      } else if (wp == 0x1B) {
        EndPrompt(false);
      } else if (wp == '\b') {
        if (!prompt_.text.empty()) prompt_.text.pop_back();
      } else if (wp >= 0x20 && prompt_.text.size() < 1024) {
        prompt_.text += static_cast<char>(wp);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      // Clicking elsewhere cancels the question.
      if (prompt_.active) PostMessageA(hwnd, WM_CHAR, 0x1B, 0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

bool Editor::SaveTo(const std::string& path) {
  // The control replaces the file only with a complete new one, and answers 0 (keeping the modified
  // flag) when it could not.
  if (!ExecUnlessReported({"SAVE", path}, kNotifySaveFailed)) {
    MessageBoxA(frame_, ("Cannot write " + path + ". The diagram was not saved.").c_str(), "q7fbd",
                MB_OK | MB_ICONERROR);
    return false;
  }
  // file_ changes only after a successful save, so a failed Save As keeps the old name.
  file_ = path;
  SetMessage("Saved " + path);
  return true;
}

// Returns false both on failure and while the name is still being asked for.
bool Editor::Save() {
  if (file_.empty()) {
    Ask("Save as:", "", [this](const std::string& path) {
      if (!path.empty()) SaveTo(path);
    });
    return false;  // saved later, when the name is given
  }
  return SaveTo(file_);
}

// True when the diagram may be replaced: unchanged, saved now, or the user let the changes go.
bool Editor::ConfirmDiscard() {
  // A Yes on an untitled diagram returns false without asking for a name, so the caller's action
  // is dropped.
  if (!Exec({"ISMODIFIED"})) return true;
  int answer = MessageBoxA(frame_, ("Save the changes to " + DisplayName() + "?").c_str(), "q7fbd",
                           MB_YESNOCANCEL | MB_ICONWARNING);
  if (answer == IDNO) return true;
  if (answer == IDYES) return !file_.empty() && SaveTo(file_);
  return false;
}

bool Editor::Open(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    MessageBoxA(frame_, ("There is no file " + path + ".").c_str(), "q7fbd", MB_OK | MB_ICONERROR);
    return false;
  }
  // The old diagram is discarded before the load; ConfirmDiscard was answered before the path was
  // asked for.
  if (!CreateControl()) return false;
  if (!ExecUnlessReported({"LOAD", path}, kNotifyLoadFailed)) {
    // The new control is empty: it must not be saved over the file it could not read.
    file_.clear();
    MessageBoxA(frame_, ("Cannot read " + path + ".").c_str(), "q7fbd", MB_OK | MB_ICONERROR);
    Refresh();
    return false;
  }
  file_ = path;
  SetFocus(control_);
  SetMessage("Opened " + path);
  return true;
}

void Editor::OnCommand(int id) {
  // Palette buttons choose the control's tool and give the focus back to the diagram.
  if (id >= kTool0 && id < kTool0 + kToolCount) {
    Exec({"CHECK", std::to_string(id - kTool0)});
    SetFocus(control_);
    Refresh();
    return;
  }
  // Runs a command only when its CAN question answers nonzero, so a shortcut key obeys the same
  // rule that grays the menu item.
  auto when = [this](const char* can, const char* what) {
    if (Exec({can})) Exec({what});
  };
  switch (id) {
    case kNew:
      if (ConfirmDiscard() && CreateControl()) {
        file_.clear();
        SetFocus(control_);
        SetMessage("New diagram");
      }
      break;
    case kOpen:
      if (ConfirmDiscard())
        Ask("Open:", "", [this](const std::string& path) {
          if (!path.empty()) Open(path);
        });
      break;
    case kSave:
      Save();
      break;
    case kSaveAs:
      Ask("Save as:", file_, [this](const std::string& path) {
        if (!path.empty()) SaveTo(path);
      });
      break;
    case kUndo:
      when("CANUNDO", "UNDO");
      break;
    case kRedo:
      when("CANREDO", "REDO");
      break;
    case kCut:
      when("CANCUT", "CUT");
      break;
    case kCopy:
      when("CANCOPY", "COPY");
      break;
    case kPaste:
      when("CANPASTE", "PASTE");
      break;
    case kDelete:
      when("CANCLEAR", "CLEAR");
      break;
    case kSelectAll:
      when("CANSELECTALL", "SELECTALL");
      break;
    case kFind:
      Ask("Find:", "", [this](const std::string& text) {
        if (text.empty()) return;
        // Only bit 0 of the answer is read, as found or not found.
        auto found = Exec({"FINDREPLACE", text, "", "1", "0"});
        SetMessage((found & 1) ? "Found '" + text + "'" : "'" + text + "' not found");
      });
      break;
    case kQuit:
      // Returns without Refresh; WM_CLOSE then asks about unsaved changes.
      PostMessageA(frame_, WM_CLOSE, 0, 0);
      return;
    case kZoomIn:
      Exec({"SETZOOM", "1", "0"});
      break;
    case kZoomOut:
      Exec({"SETZOOM", "-1", "0"});
      break;
    case kZoomFit:
      Exec({"SETZOOM", "2", "0"});
      break;
    case kGrid:
      // Toggles by sending the opposite of the control's current answer.
      Exec({"SETGRID", Exec({"ISGRIDVISIBLE"}) ? "0" : "1"});
      break;
    default:
      break;
  }
  // A command that opened a prompt leaves the focus on the line.
  if (!prompt_.active) SetFocus(control_);
  Refresh();
}

void Editor::CreateMenus() {
  HMENU bar = CreateMenu();
  for (const MenuColumn& column : kMenus) {
    HMENU popup = CreatePopupMenu();
    for (const MenuEntry& e : column.entries)
      AppendMenuA(popup, e.id ? MF_STRING : MF_SEPARATOR, static_cast<UINT_PTR>(e.id), e.text);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), column.title);
  }
  SetMenu(frame_, bar);
  // The table is destroyed in WM_DESTROY.
  accelerators_ =
      CreateAcceleratorTableA(kAccelerators, static_cast<int>(sizeof(kAccelerators) / sizeof(kAccelerators[0])));
}

// Before a menu opens: its edit commands are grayed unless the control can run them now, and Grid
// is checked while the grid shows.
void Editor::InitMenu(HMENU menu) {
  // Asked each time a popup opens, so the state always matches the control at that moment.
  for (const auto& [id, question] : kEditChecks)
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (Exec({question}) ? MF_ENABLED : MF_GRAYED));
  CheckMenuItem(menu, kGrid, MF_BYCOMMAND | (Exec({"ISGRIDVISIBLE"}) ? MF_CHECKED : MF_UNCHECKED));
}

LRESULT Editor::FrameMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_COMMAND:
      // Notifications are recognised by the control's handle in lParam. The control_ test keeps a
      // menu or accelerator command (lParam 0) from matching while no control exists. Everything
      // else goes to OnCommand.
      if (reinterpret_cast<HWND>(lp) == control_ && control_) {
        int code = HIWORD(wp);
        if (code == kNotifyEditName)
          Ask("Name:", "", [this](const std::string& name) {
            if (!name.empty() && Exec({"CANINSERTSYMBOL"})) Exec({"INSERTSYMBOL", name});
          });
        if (code == kNotifyChanged || code == kNotifySelection) Refresh();
        return 0;
      }
      OnCommand(LOWORD(wp));
      return 0;
    case WM_INITMENUPOPUP:
      InitMenu(reinterpret_cast<HMENU>(wp));
      return 0;
    case WM_TIMER:
      if (wp == kStatusTimer) Refresh();
      return 0;
    case WM_SETFOCUS:
      // Focus given to the frame passes on to whichever child should type.
      SetFocus(prompt_.active ? line_ : control_);
      return 0;
    case WM_CLOSE:
      // An open question is cancelled first, so its callback cannot run once the window is gone.
      if (prompt_.active) EndPrompt(false);
      if (ConfirmDiscard()) DestroyWindow(hwnd);
      return 0;
    case WM_ENDSESSION:
      // The session (or the display) ends now: unsaved work goes to a copy beside the file.
      if (wp && control_ && Exec({"ISMODIFIED"})) {
        // "plant.fbd" is written to "plant.fbd.recovered"; an untitled diagram goes to
        // "untitled.fbd.recovered" in the current directory.
        std::string copy = (file_.empty() ? std::string("untitled.fbd") : file_) + ".recovered";
        Exec({"SAVE", copy});
        std::fprintf(stderr, "q7fbd: unsaved changes were written to %s\n", copy.c_str());
      }
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd, kStatusTimer);
      if (accelerators_) DestroyAcceleratorTable(accelerators_);
      accelerators_ = nullptr;
      // The control is destroyed with the frame; clearing the handle makes later Exec and Refresh
      // calls do nothing.
      control_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

int Editor::Run() {
  MSG msg;
  // GetMessageA returns 0 for the WM_QUIT from WM_DESTROY and -1 on error; both end the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Keys may be commands, except while the prompt line asks: it keeps its own keys.
    if (!prompt_.active && accelerators_ && msg.hwnd != line_ && TranslateAcceleratorA(frame_, accelerators_, &msg))
      continue;
    // TranslateMessage produces the WM_CHAR messages the prompt line reads.
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

void Usage(FILE* f) {
  std::fputs(
      "usage: q7fbd --edit [FILE.fbd] [--project DIR [--program NAME]]\n"
      "  Opens an editor window on the desktop (the program NAME of the project in DIR is DIR/NAME.fbd).\n"
      "  A FILE that does not exist yet is created by the first save.\n",
      f);
}

}  // namespace

// Finds --edit in any position, so the caller can choose the editor before full parsing.
bool IsEditRequest(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--edit") == 0) return true;
  return false;
}

int RunEditor(int argc, char** argv) {
  std::string file, project, program;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--edit") {
      // FILE after --edit is optional; a following argument that starts with '-' is read as the
      // next option.
      if (hasValue && argv[i + 1][0] != '-') file = argv[++i];
    } else if (a == "--project" && hasValue) {
      project = argv[++i];
    } else if (a == "--program" && hasValue) {
      program = argv[++i];
    } else if (a == "-h" || a == "--help") {
      Usage(stdout);
      return 0;
    } else {
      Usage(stderr);
      return 2;
    }
  }
  // --program needs --project and cannot go with FILE; --project /p --program MAIN opens
  // /p/MAIN.fbd.
  if (!program.empty()) {
    if (project.empty() || !file.empty()) {
      Usage(stderr);
      return 2;
    }
    file = (fs::path(project) / (program + ".fbd")).string();
  }
  if (!Q7Plat_UseDesktopDisplay()) {
    std::fprintf(stderr,
                 "q7fbd: --edit needs a desktop display (DISPLAY or WAYLAND_DISPLAY, and SDL2); "
                 "use --render for pictures without one\n");
    return 1;
  }
  Editor editor;
  // Set before Start because the window procedures need the editor while the windows are being
  // made; cleared because editor goes out of scope after Run.
  g_editor = &editor;
  int rc = editor.Start(file, project) ? editor.Run() : 1;
  g_editor = nullptr;
  return rc;
}

}  // namespace q7fbd
