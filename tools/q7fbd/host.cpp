/*
 * Runs scripts against a control loaded from a library, in a frame window. Start registers and
 * creates the frame, registered as "main". RunScript passes each line to RunLine, which splits it
 * and dispatches on its first word: create named windows, call the control's commands, send or
 * post messages, pump the queue, move, show, focus, write a window to a PNG file, or destroy one.
 * Windows are found by name in windows_, and a name whose window is gone counts as absent. The
 * control's commands go through the execute_ entry point that load takes from the library, and
 * FrameProc records the children's notification codes for Reported.
 */
#include "host.h"

#include "demo_window.h"
#include "script.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace q7fbd {
namespace {

// Registered at most once per process: Start reuses an existing registration found by
// GetClassInfoA.
constexpr const char kFrameClassName[] = "Q7FBDHostFrame";

struct NamedMessage {
  const char* name;
  UINT msg;
};

// Names a script may use in send and post; ParseMessage tries a number first, so only text that is
// no number is looked up here.
constexpr NamedMessage kMessages[] = {
    {"WM_NULL", WM_NULL},
    {"WM_SIZE", WM_SIZE},
    {"WM_PAINT", WM_PAINT},
    {"WM_CLOSE", WM_CLOSE},
    {"WM_KEYDOWN", WM_KEYDOWN},
    {"WM_KEYUP", WM_KEYUP},
    {"WM_CHAR", WM_CHAR},
    {"WM_COMMAND", WM_COMMAND},
    {"WM_TIMER", WM_TIMER},
    {"WM_HSCROLL", WM_HSCROLL},
    {"WM_VSCROLL", WM_VSCROLL},
    {"WM_MOUSEMOVE", WM_MOUSEMOVE},
    {"WM_LBUTTONDOWN", WM_LBUTTONDOWN},
    {"WM_LBUTTONUP", WM_LBUTTONUP},
    {"WM_LBUTTONDBLCLK", WM_LBUTTONDBLCLK},
    {"WM_RBUTTONDOWN", WM_RBUTTONDOWN},
    {"WM_RBUTTONUP", WM_RBUTTONUP},
    {"WM_MBUTTONDOWN", WM_MBUTTONDOWN},
    {"WM_MBUTTONUP", WM_MBUTTONUP},
    {"WM_MOUSEWHEEL", WM_MOUSEWHEEL},
    {"WM_COPY", WM_COPY},
    {"WM_CUT", WM_CUT},
    {"WM_PASTE", WM_PASTE},
    {"WM_CLEAR", WM_CLEAR},
    {"WM_UNDO", WM_UNDO},
    {"WM_USER", WM_USER},
};

}  // namespace

// Results of echo, load, cmd, send and png go to out, and Fail's messages go to err; neither
// stream is opened or closed here.
Host::Host(FILE* out, FILE* err) : out_(out), err_(err) {}

// Asks the control itself for a command's one-line description (its return type tells whether
// the result is text), on a hidden editor of the host's own so that the user's editors keep their
// description format. A name without a description is no command of the control.
const Host::CommandInfo& Host::Describe(const std::string& command) {
  // The cache key is the upper-case name, so "getzoom" and "GETZOOM" share one entry and one probe
  // call.
  std::string key = command;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  auto it = commands_.find(key);
  if (it != commands_.end()) return it->second;
  // The probe is created on first use and again after its window was destroyed; cmd calls this
  // only after load, so controlClass_ names the control's class.
  if (!probe_ || !IsWindow(probe_))
    probe_ = CreateWindowExA(0, controlClass_.c_str(), "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  CommandInfo info;
  if (probe_) {
    std::string name = "HELPON";
    char* argv[] = {name.data(), key.data(), nullptr};
    // HELPON with the command name as its argument; the answer is read as a C string, and a null
    // or empty answer means the command is unknown.
    auto desc = reinterpret_cast<const char*>(execute_(probe_, 2, argv));
    info.known = desc && *desc;
    // "Function";"Return";... : text results are LPCSTR.
    const char* semi = desc ? std::strchr(desc, ';') : nullptr;
    // For a description such as Name;"LPCSTR";... the nine characters from the first semicolon
    // match, so the result is printed as text; any other return type prints as a number.
    info.text = semi && std::strncmp(semi, ";\"LPCSTR\"", 9) == 0;
  } else {
    // With no probe window, text stays false, so the result prints as a number.
    info.known = true;  // cannot ask: let the control decide
  }
  // Unknown names are cached too, so they are not probed again; the returned reference stays valid
  // because std::map never moves its elements on insert.
  return commands_[key] = info;
}

// Every window is destroyed before FreeLibrary, so none of the control's class outlives its
// library. "main" in windows_ is frame_, so the loop's IsWindow check skips it once the frame and
// its children are gone.
Host::~Host() {
  if (probe_ && IsWindow(probe_)) DestroyWindow(probe_);
  if (frame_ && IsWindow(frame_)) DestroyWindow(frame_);
  for (auto& [name, hwnd] : windows_)
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  windows_.clear();
  if (control_) FreeLibrary(control_);
}

LRESULT CALLBACK Host::FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The Host pointer lives in the frame's one extra window word; until WM_NCCREATE stores it from
  // CreateWindowExA's last argument, it reads as null, and messages fall through to
  // DefWindowProcA.
  Host* host = reinterpret_cast<Host*>(GetWindowLongPtrA(hwnd, 0));
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  } else if (msg == WM_COMMAND && host) {
    // Notifications of the child windows, as a host sees them: the child's id and the code.
    // Only the recent codes are asked for: a long script keeps no unbounded list.
    if (host->notified_.size() >= 4096) host->notified_.erase(host->notified_.begin(), host->notified_.begin() + 2048);
    // At 4096 held codes, the trim above drops the oldest 2048, so the list never exceeds 4096.
    // Only the code is kept; the id and sender are only printed, with watch on.
    host->notified_.push_back(HIWORD(wParam));
    if (host->watch_)
      std::fprintf(host->out_, "notify id=%u code=%u from=%p\n", static_cast<unsigned>(LOWORD(wParam)),
                   static_cast<unsigned>(HIWORD(wParam)), reinterpret_cast<void*>(lParam));
    // Notifications stop here and never reach DefWindowProcA.
    return 0;
  } else if (msg == WM_ERASEBKGND) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Returning 1 tells the system the background is erased; the light grey shows wherever no
    // child window covers the frame.
    FillRect(reinterpret_cast<HDC>(wParam), &rc, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool Host::Start(int width, int height) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc;
  std::memset(&wc, 0, sizeof(wc));
  wc.lpfnWndProc = FrameProc;
  // One window word for the Host pointer that FrameProc reads and WM_NCCREATE writes.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.lpszClassName = kFrameClassName;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  if (!GetClassInfoA(instance, kFrameClassName, &wc) && !RegisterClassA(&wc))
    return Fail("cannot register the frame class");
  if (!RegisterDemoClass(instance)) return Fail("cannot register the demo class");
  frame_ = CreateWindowExA(0, kFrameClassName, "q7fbd", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, width,
                           height, nullptr, nullptr, instance, this);
  if (!frame_) return Fail("cannot create the frame window");
  // The frame's client area gets the asked size whatever its border takes.
  RECT client, outer;
  GetClientRect(frame_, &client);
  GetWindowRect(frame_, &outer);
  // Example: asking for 800 by 600 gives a window of 800 by 600 whose client area is, say, 784 by
  // 561; the new window size is 800+800-784 = 816 by 600+600-561 = 639, so the client area becomes
  // 800 by 600.
  MoveWindow(frame_, 0, 0, width + (outer.right - outer.left) - client.right,
             height + (outer.bottom - outer.top) - client.bottom, FALSE);
  // The frame is named like a script's window so that cmd, send, png and the others can address
  // it; destroy refuses it.
  windows_["main"] = frame_;
  return true;
}

// Always false, so callers can return Fail(...) directly.
bool Host::Fail(const std::string& message) {
  std::fprintf(err_, "q7fbd: %s\n", message.c_str());
  return false;
}

HWND Host::Window(const std::string& name) {
  auto it = windows_.find(name);
  // A window destroyed by other means reads as absent here but keeps its name in windows_, so
  // CreateNamed still refuses that name.
  if (it == windows_.end() || !IsWindow(it->second)) return nullptr;
  return it->second;
}

bool Host::ParseMessage(const std::string& text, UINT* msg) {
  long long v = 0;
  // A number is taken as the message itself, cut to UINT; any other text must match a table name
  // exactly, case included.
  if (ParseNumber(text, &v)) {
    *msg = static_cast<UINT>(v);
    return true;
  }
  for (const auto& m : kMessages)
    if (text == m.name) {
      *msg = m.msg;
      return true;
    }
  return false;
}

bool Host::CreateNamed(const std::vector<std::string>& w, bool child) {
  // window NAME CLASS [X Y W H [ID]]
  if (w.size() != 3 && w.size() != 7 && w.size() != 8) return Fail(w[0] + ": expected NAME CLASS [X Y W H [ID]]");
  if (windows_.count(w[1])) return Fail("a window named '" + w[1] + "' exists already");
  std::string cls = w[2];
  if (cls == "control") {
    if (controlClass_.empty()) return Fail("no control library is loaded (use: load LIBRARY)");
    cls = controlClass_;
  }
  long long x = 0, y = 0, cx = 0, cy = 0, id = 0;
  RECT rc;
  GetClientRect(frame_, &rc);
  // Without a rectangle, the window covers the frame's client area at 0,0.
  cx = rc.right;
  cy = rc.bottom;
  if (w.size() >= 7 &&
      !(ParseNumber(w[3], &x) && ParseNumber(w[4], &y) && ParseNumber(w[5], &cx) && ParseNumber(w[6], &cy)))
    return Fail(w[0] + ": X Y W H must be numbers");
  if (w.size() == 8 && !ParseNumber(w[7], &id)) return Fail(w[0] + ": ID must be a number");
  // Only the size is bounded, 0 to 30000; the id is used only for child windows, as their HMENU,
  // and comes back as id= in FrameProc's notification lines.
  if (cx < 0 || cy < 0 || cx > 30000 || cy > 30000) return Fail(w[0] + ": size out of range");
  DWORD style = child ? (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS) : (WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND hwnd = CreateWindowExA(0, cls.c_str(), w[1].c_str(), style, static_cast<int>(x), static_cast<int>(y),
                              static_cast<int>(cx), static_cast<int>(cy), child ? frame_ : nullptr,
                              child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  if (!hwnd)
    return Fail("cannot create a window of class '" + cls + "' (error " + std::to_string(GetLastError()) + ")");
  windows_[w[1]] = hwnd;
  // Tests w[2], not cls, so a window created with the class name spelled out does not become the
  // target.
  if (w[2] == "control") target_ = w[1];
  return true;
}

bool Host::RunLine(const std::string& line) {
  std::vector<std::string> w;
  std::string error;
  // A line SplitLine rejects fails with its error; a line with no words succeeds and does nothing.
  if (!SplitLine(line, &w, &error)) return Fail(error + ": " + line);
  if (w.empty()) return true;
  const std::string& op = w[0];

  if (op == "echo") {
    std::string text;
    for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
    std::fprintf(out_, "%s\n", text.c_str());
    return true;
  }
  if (op == "load") {
    if (w.size() != 2) return Fail("load: expected LIBRARY");
    // One library per host: execute_ and the class name stay those of the first load.
    if (control_) return Fail("load: a control library is loaded already");
    HMODULE lib = LoadLibraryA(w[1].c_str());
    if (!lib) {
      const std::string why = Q7Plat_LastLoadError();
      return Fail("load: cannot load '" + w[1] + "'" + (why.empty() ? std::string() : ": " + why));
    }
    // Both entry points are required; without them the library is freed again and nothing is kept.
    auto getName = reinterpret_cast<GetClassNameFn>(reinterpret_cast<void*>(GetProcAddress(lib, "Z8GetClassName")));
    auto execute = reinterpret_cast<ExecuteCommandFn>(reinterpret_cast<void*>(GetProcAddress(lib, "Z8ExecuteCommand")));
    if (!getName || !execute) {
      FreeLibrary(lib);
      return Fail("load: '" + w[1] + "' is not a control library (no Z8GetClassName/Z8ExecuteCommand)");
    }
    control_ = lib;
    execute_ = execute;
    const char* name = getName();
    // A null class name leaves controlClass_ empty, and then "window NAME control" fails as if no
    // library were loaded.
    controlClass_ = name ? name : "";
    std::fprintf(out_, "loaded %s class=%s\n", w[1].c_str(), controlClass_.c_str());
    return true;
  }
  if (op == "window" || op == "toplevel") return CreateNamed(w, op == "window");
  if (op == "cmd") {
    if (w.size() < 3) return Fail("cmd: expected NAME COMMAND [ARG...]");
    if (!execute_) return Fail("cmd: no control library is loaded");
    HWND hwnd = Window(w[1]);
    if (!hwnd) return Fail("cmd: no window named '" + w[1] + "'");
    // The control gets the command and its arguments, without the window name; for "cmd c
    // GETZOOM", argc is 1 and argv is {"GETZOOM", null}.
    std::vector<std::string> args(w.begin() + 2, w.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Describe runs before the command and may create the probe window the first time a name is
    // used.
    const CommandInfo& info = Describe(w[2]);
    if (!info.known) return Fail("cmd: the control has no command '" + w[2] + "'");
    const bool text = info.text;
    ULONG_PTR result = execute_(hwnd, static_cast<unsigned>(args.size()), argv.data());
    lastResult_ = result;
    if (!text) {
      std::fprintf(out_, "%s %s = %lld\n", w[1].c_str(), w[2].c_str(), static_cast<long long>(result));
    } else if (result == 0) {
      std::fprintf(out_, "%s %s = (null)\n", w[1].c_str(), w[2].c_str());
    } else {
      std::fprintf(out_, "%s %s = %s\n", w[1].c_str(), w[2].c_str(),
                   QuoteText(reinterpret_cast<const char*>(result)).c_str());
    }
    return true;
  }
  if (op == "send" || op == "post") {
    if (w.size() < 3 || w.size() > 5) return Fail(op + ": expected NAME MESSAGE [WPARAM [LPARAM]]");
    HWND hwnd = Window(w[1]);
    if (!hwnd) return Fail(op + ": no window named '" + w[1] + "'");
    UINT msg = 0;
    if (!ParseMessage(w[2], &msg)) return Fail(op + ": unknown message '" + w[2] + "'");
    long long wp = 0, lp = 0;
    if ((w.size() > 3 && !ParseNumber(w[3], &wp)) || (w.size() > 4 && !ParseNumber(w[4], &lp)))
      return Fail(op + ": WPARAM and LPARAM must be numbers");
    if (op == "send") {
      // send waits for the window's answer and prints it; post only queues the message, so its
      // effect shows after a pump.
      LRESULT r = SendMessageA(hwnd, msg, static_cast<WPARAM>(wp), static_cast<LPARAM>(lp));
      std::fprintf(out_, "%s %s = %lld\n", w[1].c_str(), w[2].c_str(), static_cast<long long>(r));
      return true;
    }
    if (!PostMessageA(hwnd, msg, static_cast<WPARAM>(wp), static_cast<LPARAM>(lp))) return Fail("post: failed");
    return true;
  }
  if (op == "pump") {
    long long ms = 0;
    // With no argument, ms stays 0 and the queue is emptied once.
    if (w.size() > 2 || (w.size() == 2 && (!ParseNumber(w[1], &ms) || ms < 0)))
      return Fail("pump: expected [MILLISECONDS]");
    Pump(static_cast<DWORD>(ms));
    return true;
  }
  if (op == "resize" || op == "move") {
    bool resize = op == "resize";
    if (w.size() != (resize ? 4u : 6u))
      return Fail(resize ? "resize: expected NAME W H" : "move: expected NAME X Y W H");
    HWND hwnd = Window(w[1]);
    if (!hwnd) return Fail(op + ": no window named '" + w[1] + "'");
    long long v[4] = {};
    for (size_t i = 2; i < w.size(); ++i)
      if (!ParseNumber(w[i], &v[i - 2])) return Fail(op + ": numbers expected");
    if (resize) {
      RECT rc;
      // Keeps the position: the window rectangle is in screen coordinates, so for a child it is
      // turned into the parent's client coordinates before MoveWindow.
      GetWindowRect(hwnd, &rc);
      POINT pt = {rc.left, rc.top};
      if (HWND parent = GetParent(hwnd)) ScreenToClient(parent, &pt);
      MoveWindow(hwnd, pt.x, pt.y, static_cast<int>(v[0]), static_cast<int>(v[1]), TRUE);
    } else {
      MoveWindow(hwnd, static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]),
                 TRUE);
    }
    return true;
  }
  if (op == "show" || op == "hide") {
    if (w.size() != 2) return Fail(op + ": expected NAME");
    HWND hwnd = Window(w[1]);
    if (!hwnd) return Fail(op + ": no window named '" + w[1] + "'");
    ShowWindow(hwnd, op == "show" ? SW_SHOW : SW_HIDE);
    return true;
  }
  if (op == "focus") {
    if (w.size() != 2) return Fail("focus: expected NAME");
    HWND hwnd = Window(w[1]);
    if (!hwnd) return Fail("focus: no window named '" + w[1] + "'");
    SetFocus(hwnd);
    return true;
  }
  if (op == "png") {
    if (w.size() != 3) return Fail("png: expected NAME FILE");
    HWND hwnd = Window(w[1]);
    if (!hwnd) return Fail("png: no window named '" + w[1] + "'");
    if (!Q7Plat_WriteWindowPng(hwnd, w[2].c_str())) return Fail("png: cannot write '" + w[2] + "'");
    std::fprintf(out_, "wrote %s\n", w[2].c_str());
    return true;
  }
  if (op == "destroy") {
    // The frame is refused because destroying it would take every child window with it.
    if (w.size() != 2 || w[1] == "main") return Fail("destroy: expected NAME (not main)");
    HWND hwnd = Window(w[1]);
    if (!hwnd) return Fail("destroy: no window named '" + w[1] + "'");
    DestroyWindow(hwnd);
    // Erasing the entry frees the name for a new window.
    windows_.erase(w[1]);
    return true;
  }
  if (op == "watch") {
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return Fail("watch: expected on or off");
    watch_ = w[1] == "on";
    return true;
  }
  // The remaining verbs are mouse, keyboard and target input at the target control.
  if (IsInputVerb(op)) return RunInputVerb(w);
  return Fail("unknown command '" + op + "'");
}

bool Host::RunScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read script '" + path + "'");
  std::string line;
  int number = 0;
  // Lines count from 1; a failing line writes its own message to err, then this one with the path
  // and line number.
  while (std::getline(in, line)) {
    ++number;
    if (!RunLine(line)) return Fail(path + ":" + std::to_string(number) + ": the line above failed");
  }
  return true;
}

bool Host::Reported(unsigned code) {
  // Pumping first records the notifications of messages still queued, such as posted ones.
  // Clearing afterwards forgets every code, seen or not.
  Pump(0);
  const bool seen = std::find(notified_.begin(), notified_.end(), code) != notified_.end();
  notified_.clear();
  return seen;
}

void Host::Pump(DWORD milliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Unsigned subtraction keeps the elapsed time right across a tick-count wrap. With 0 the loop
    // drains the queue once and stops; otherwise it drains and sleeps 1 ms per round until the
    // time has passed.
    if (GetTickCount() - start >= milliseconds) break;
    Sleep(1);
  }
}

}  // namespace q7fbd
