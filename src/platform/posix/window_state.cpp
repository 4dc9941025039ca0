// The process-wide window state, handle values and the calling of window procedures.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>

#include <algorithm>
#include <cctype>

#include "window_impl.h"

namespace q7w::win {

State& S() {
  static State* state = new State;
  return *state;
}

DWORD CurrentThreadId() {
  static thread_local DWORD tid = static_cast<DWORD>(syscall(SYS_gettid));
  return tid;
}

namespace {

// Marks the thread's queue dead when the thread ends, so that senders waiting on it give up.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    queue->alive = false;
    for (auto& sent : queue->sent) {
      sent->done = true;
      if (sent->wake) sent->wake->notify_all();
    }
    queue->sent.clear();
    s.queues.erase(queue->tid);
  }
};

thread_local QueueHolder t_queue;

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_queue.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->tid = CurrentThreadId();
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    s.queues[q->tid] = q;
    t_queue.queue = q;
  }
  return t_queue.queue;
}

std::shared_ptr<ThreadQueue> QueueOfLocked(DWORD tid) {
  auto it = S().queues.find(tid);
  return it == S().queues.end() ? nullptr : it->second;
}

// A handle carries the id of the process that made it in its high 32 bits and a counter that
// never repeats in the low 32 bits, so values are unique across the processes of the machine.
namespace {
// The process id, asked of the system once (and again in a forked child): handles are compared with
// it on nearly every call, and a system call each time costs more than the rest of the call.
std::atomic<long> ownPid{0};
void RefreshPid() { ownPid.store(static_cast<long>(getpid()), std::memory_order_relaxed); }
}  // namespace

long OwnPid() {
  long pid = ownPid.load(std::memory_order_relaxed);
  if (pid == 0) {
    static const bool hooked = [] { return pthread_atfork(nullptr, nullptr, RefreshPid) == 0; }();
    (void)hooked;
    RefreshPid();
    pid = ownPid.load(std::memory_order_relaxed);
  }
  return pid;
}

bool IsLocalHandle(HWND hwnd) { return (reinterpret_cast<uintptr_t>(hwnd) >> 32) == static_cast<uintptr_t>(OwnPid()); }

HWND NewHandleLocked() {
  uintptr_t value = (static_cast<uintptr_t>(OwnPid()) << 32) | ++S().counter;
  return reinterpret_cast<HWND>(value);
}

// The desktop has one value in every process: no process id, counter 0x10010.
HWND DesktopWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010)); }

Window* FindLocked(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto it = S().windows.find(hwnd);
  return it == S().windows.end() ? nullptr : it->second.get();
}

std::string Upper(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name) {
  if (!name) return nullptr;
  State& s = S();
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& [key, cls] : s.classes)
      if (cls->atom == atom) return cls;
    return nullptr;
  }
  auto it = s.classes.find(Upper(name));
  return it == s.classes.end() ? nullptr : it->second;
}

POINT ScreenOriginLocked(const Window* w) {
  POINT p{0, 0};
  while (w) {
    p.x += w->rect.left;
    p.y += w->rect.top + w->menuBar;
    w = (w->style & WS_CHILD) ? FindLocked(w->parent) : nullptr;
  }
  return p;
}

bool VisibleLocked(const Window* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    w = (w->style & WS_CHILD) ? FindLocked(w->parent) : nullptr;
  }
  return true;
}

bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
  Window* w = FindLocked(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == ancestor) return true;
    w = FindLocked(w->parent);
  }
  return false;
}

namespace {

HWND DeepestLocked(Window* w, POINT local) {
  for (HWND child : w->children) {
    Window* c = FindLocked(child);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    const RECT& r = c->rect;
    if (local.x >= r.left && local.x < r.right && local.y >= r.top && local.y < r.bottom)
      return DeepestLocked(c, POINT{local.x - r.left, local.y - r.top});
  }
  return w->hwnd;
}

}  // namespace

HWND WindowFromPointLocked(POINT screen) {
  for (HWND top : S().topLevels) {
    Window* w = FindLocked(top);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    const RECT& r = w->rect;
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom)
      return screen.y - r.top < w->menuBar ? top
                                           : DeepestLocked(w, POINT{screen.x - r.left, screen.y - r.top - w->menuBar});
  }
  return nullptr;
}

void PostLocked(ThreadQueue& q, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool input) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = static_cast<DWORD>(NowMs());
  m.pt = S().cursorPos;
  if (input) {
    InputMsg in{};
    in.msg = m;
    std::copy(std::begin(S().keys), std::end(S().keys), in.keys);
    q.input.push_back(in);
  } else {
    q.posted.push_back(m);
  }
  q.cv.notify_all();
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->proc;
  }
  if (!proc) return 0;
  try {
    return proc(hwnd, msg, wp, lp);
  } catch (...) {
    return 0;
  }
}

namespace {
thread_local int t_inSend = 0;
thread_local std::shared_ptr<SentMessage> t_currentSent;
}  // namespace

void Reply(const std::shared_ptr<SentMessage>& sent, LRESULT result) {
  std::lock_guard<std::mutex> lock(S().mu);
  if (sent->done) return;
  sent->result = result;
  sent->done = true;
  if (sent->wake) sent->wake->notify_all();
}

void ProcessIncomingSent() {
  auto q = CurrentQueue();
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> lock(S().mu);
      if (q->sent.empty()) return;
      sent = q->sent.front();
      q->sent.pop_front();
    }
    ++t_inSend;
    auto outer = t_currentSent;
    t_currentSent = sent;
    LRESULT result = CallProc(sent->hwnd, sent->msg, sent->wParam, sent->lParam);
    t_currentSent = outer;
    --t_inSend;
    Reply(sent, result);
  }
}

}  // namespace q7w::win

using namespace q7w::win;

extern "C" {

BOOL WINAPI InSendMessage(void) { return t_inSend > 0; }

}  // extern "C"
