// Shared state of the window part of the subset: classes, windows, per-thread queues and timers.
// One mutex guards all of it; window procedures and other parts' calls always run without it.
#pragma once

#include <windows.h>

#include <cairo.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace q7w::win {

struct WindowClass {
  std::string name;
  WNDCLASSA wc{};
  ATOM atom = 0;
  std::vector<uint8_t> extra;
  int windows = 0;
};

// A message sent to a window of another thread (or process): the sender waits until done.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  // The thread queue that waits for the reply (null for the cross-process listener).
  std::condition_variable* wake = nullptr;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT period = 0;
  uint64_t due = 0;
  uint64_t order = 0;
  TIMERPROC proc = nullptr;
};

// Input waiting in a queue, with the key state of the moment it happened: GetKeyState answers
// that state while the message is handled, as on Windows.
struct InputMsg {
  MSG msg;
  BYTE keys[256];
};

// The message queue of one thread: posted messages, input, incoming sent messages, timers.
struct ThreadQueue {
  DWORD tid = 0;
  std::condition_variable cv;
  std::deque<MSG> posted;
  std::deque<InputMsg> input;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
};

struct ScrollBar {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool exists = false;  // has been set up by a style or a call
  bool visible = false;
  UINT disabled = 0;
};

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;       // for WS_CHILD windows
  HWND owner = nullptr;        // for owned top-level windows
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect{};                 // in the parent's client coordinates, or screen coordinates for top-level windows
  std::string text;
  LONG_PTR id = 0;
  LONG_PTR userdata = 0;
  HINSTANCE instance = nullptr;
  std::vector<uint8_t> extra;
  std::shared_ptr<ThreadQueue> queue;
  bool destroying = false;
  bool hasUpdate = false;
  bool erase = false;
  RECT update{};
  cairo_surface_t* surface = nullptr;
  ScrollBar bars[2];
  // Menu bar of a top-level window: a strip of menuBar pixels at the top of the window rectangle,
  // outside the client area; its pixels are kept apart from the client's surface.
  HMENU menu = nullptr;
  int menuBar = 0;
  cairo_surface_t* barSurface = nullptr;
};

// Client size of a window: its rectangle less the menu bar.
inline int ClientWidth(const Window* w) { return w->rect.right - w->rect.left; }
inline int ClientHeight(const Window* w) {
  int h = w->rect.bottom - w->rect.top - w->menuBar;
  return h > 0 ? h : 0;
}

struct State {
  std::mutex mu;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::vector<HWND> topLevels;                                  // z-order, topmost first
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // by upper-cased name
  ATOM nextAtom = 0xC000;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  uint32_t counter = 0;
  uint64_t timerOrder = 0;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  HCURSOR cursor = nullptr;
  POINT cursorPos{};
  BYTE keys[256] = {};
  // Last button press, for double clicks.
  UINT lastClickMsg = 0;
  HWND lastClickWnd = nullptr;
  POINT lastClickPt{};
  uint64_t lastClickTime = 0;
};

// The one state of the process, never destroyed (threads may still run at exit).
State& S();

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr UINT kDoubleClickTime = 500;
constexpr int kDoubleClickArea = 4;

// --- Helpers; "Locked" ones expect S().mu held ---------------------------------------------------
DWORD CurrentThreadId();
std::shared_ptr<ThreadQueue> CurrentQueue();  // creates the calling thread's queue
std::shared_ptr<ThreadQueue> QueueOfLocked(DWORD tid);
Window* FindLocked(HWND hwnd);  // live window of this process, or null
bool IsLocalHandle(HWND hwnd);  // the handle was made by this process
long OwnPid();                  // getpid(), asked once per process
HWND DesktopWindow();
HWND NewHandleLocked();
std::string Upper(const char* text);
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name);
// Client origin of a window in screen coordinates (below the menu bar of a window that has one).
POINT ScreenOriginLocked(const Window* w);
bool VisibleLocked(const Window* w);
// Deepest visible window of this process containing the screen point.
HWND WindowFromPointLocked(POINT screen);
bool IsDescendantLocked(HWND ancestor, HWND hwnd);
void PostLocked(ThreadQueue& q, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool input);

// Calls the procedure of a window on the calling thread; exceptions stop here.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Handles every sent message waiting in the calling thread's queue.
void ProcessIncomingSent();
// Lets the sender of the message being handled go on.
void Reply(const std::shared_ptr<SentMessage>& sent, LRESULT result);

// --- Clock and timers (timer.cpp) ---------------------------------------------------------------
uint64_t NowMs();
// Waits on the queue's condition until notified or the next timer of the queue is due.
void WaitForWork(std::unique_lock<std::mutex>& lock, ThreadQueue& q);
// Makes a WM_TIMER for a due timer matching the filter; false when none is due.
bool TakeDueTimerLocked(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove, MSG* out);
void KillWindowTimersLocked(HWND hwnd);

// --- Painting (paint.cpp) -----------------------------------------------------------------------
// A window of the thread with a pending update region matching the filter, or null.
HWND FindPaintWindowLocked(const ThreadQueue& q, HWND filter);
void InvalidateLocked(Window* w, const RECT* rect, bool erase);
void ResizeSurfaceLocked(Window* w);

// --- Input (input.cpp) --------------------------------------------------------------------------
// Called when an input message is removed from the queue: activation and cursor messages.
// Returns false when the message must be dropped (eaten by WM_MOUSEACTIVATE).
bool BeforeDeliveringInput(const MSG& msg);
// The key state seen by GetKeyState on the calling thread, set when it takes an input message.
void SetThreadKeyState(const BYTE* keys);
// Releases focus and capture held by a window that is being destroyed.
void ForgetFocusAndCapture(HWND hwnd);

// --- Menus (menu.cpp) ---------------------------------------------------------------------------
// Runs the menu bar of a top-level window from a click at a screen point until it closes.
void TrackMenuBar(HWND hwnd, POINT screen);
// Draws the menu bar of a window that has one (nothing for other windows).
void PaintMenuBar(HWND hwnd);

// --- Windows of other processes (xproc.cpp) -----------------------------------------------------
void PublishTopLevelWindows();
void StartListener();
LRESULT ForeignSend(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL ForeignPost(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
bool ForeignIsWindow(HWND hwnd);
// Top-level windows of other live processes that match class and title (null matches any).
std::vector<HWND> ForeignFind(const char* cls, const char* title);
bool ForeignClassName(HWND hwnd, std::string* name, std::string* title);

}  // namespace q7w::win
