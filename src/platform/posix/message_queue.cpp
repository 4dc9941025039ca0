// Sending, posting and retrieving messages.
//
// Retrieval order, as on Windows: incoming sent messages are handled first, then posted messages
// (FIFO), then input (FIFO), then WM_QUIT, then WM_PAINT for a window with an update region, then
// WM_TIMER for the timer due first. WM_PAINT and WM_TIMER are made on demand, never queued.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "display.h"
#include "window_impl.h"

using namespace q7w::win;

namespace {

// Moves messages between threads and hands them to GetMessageA and PeekMessageA. Sending to a
// window of the calling thread calls its procedure at once. Sending to another thread queues a
// SentMessage on the target's queue and waits, handling messages sent to the waiting thread
// meanwhile. Posting appends to the target queue, and Retrieve drains the thread's queue in the
// order given above, recording the position and time of each message it returns in these
// per-thread values. TranslateMessage turns key-down messages into posted WM_CHAR or WM_SYSCHAR
// through a fixed US layout.
thread_local DWORD t_messagePos = 0;
thread_local LONG t_messageTime = 0;

// Passed as the window filter, this handle selects only thread messages, those with no window.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// A range of 0 to 0 matches every message.
bool InRange(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

bool MatchesLocked(const MSG& m, HWND filter, UINT min, UINT max) {
  if (!InRange(m.message, min, max)) return false;
  if (!filter) return true;
  if (filter == kThreadOnly) return m.hwnd == nullptr;
  // A window filter also accepts messages for that window's descendants.
  return m.hwnd == filter || IsDescendantLocked(filter, m.hwnd);
}

void Remember(const MSG& m) {
  // Packs x into the low word and y into the high word, each cut to 16 bits.
  t_messagePos = static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
  t_messageTime = static_cast<LONG>(m.time);
}

MSG Make(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = static_cast<DWORD>(NowMs());
  m.pt = S().cursorPos;
  return m;
}

// 1: a message, 0: none (only when not waiting), -1: bad window filter.
int Retrieve(MSG* out, HWND filter, UINT min, UINT max, UINT flags, bool wait) {
  // A window filter must name a live window owned by this thread; anything else fails with -1
  // before any waiting.
  if (filter && filter != kThreadOnly) {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(filter);
    if (!w || w->queue->tid != CurrentThreadId()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
  }
  bool remove = (flags & PM_REMOVE) != 0;
  auto q = CurrentQueue();
  for (;;) {
    q7w::DisplayPump();
    ProcessIncomingSent();
    std::unique_lock<std::mutex> lock(S().mu);
    // A message sent after ProcessIncomingSent ran is handled before anything queued, by going
    // round again.
    if (!q->sent.empty()) continue;
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
      if (!MatchesLocked(*it, filter, min, max)) continue;
      *out = *it;
      // Without PM_REMOVE the message is only copied and stays first in line.
      if (remove) q->posted.erase(it);
      Remember(*out);
      return 1;
    }
    bool retry = false;
    for (auto it = q->input.begin(); it != q->input.end(); ++it) {
      if (!MatchesLocked(it->msg, filter, min, max)) continue;
      *out = it->msg;
      if (!remove) {
        Remember(*out);
        return 1;
      }
      // Removing an input message applies the key state stored with it before it is delivered.
      SetThreadKeyState(it->keys);
      q->input.erase(it);
      // The lock is dropped before BeforeDeliveringInput runs. If that call rejects the message,
      // the loop starts over with a fresh lock, since the queue may have changed in between.
      lock.unlock();
      if (BeforeDeliveringInput(*out)) {
        Remember(*out);
        return 1;
      }
      retry = true;  // eaten by WM_MOUSEACTIVATE
      break;
    }
    if (retry) continue;
    if (q->quit && InRange(WM_QUIT, min, max)) {
      *out = Make(nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0);
      // WM_QUIT is a flag rather than a queued message, so it comes only after all posted and
      // input messages, and a peek leaves it set.
      if (remove) q->quit = false;
      Remember(*out);
      return 1;
    }
    // WM_PAINT is never removed here; it keeps coming until the update region is validated. A
    // thread-only filter cannot match it, since it names a window.
    if (InRange(WM_PAINT, min, max) && filter != kThreadOnly) {
      if (HWND paint = FindPaintWindowLocked(*q, filter)) {
        *out = Make(paint, WM_PAINT, 0, 0);
        Remember(*out);
        return 1;
      }
    }
    if (TakeDueTimerLocked(*q, filter, min, max, remove, out)) {
      Remember(*out);
      return 1;
    }
    if (!wait) return 0;
    // Waits on the queue, then checks everything again from the top.
    WaitForWork(lock, *q);
  }
}

// US keyboard layout: the character a key gives with the current shift, caps lock and control state.
int CharacterOf(UINT vk, const BYTE* keys) {
  bool shift = (keys[VK_SHIFT] & 0x80) != 0;
  bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
  bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
  bool alt = (keys[VK_MENU] & 0x80) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Control with a letter gives its position in the alphabet, as in Ctrl+C giving 3.
    if (ctrl && !alt) return static_cast<int>(vk - 'A' + 1);
    // Shift and caps lock cancel out: A with both gives a.
    return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  }
  if (ctrl && !alt) {
    if (vk == VK_RETURN) return '\n';
    if (vk == VK_BACK) return 0x7F;
    if (vk == VK_ESCAPE || vk == VK_OEM_4) return 0x1B;
    return -1;
  }
  // Shifted digits follow the US top row: shift with 1 gives !.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + (vk - VK_NUMPAD0));
  struct Oem {
    UINT vk;
    char plain, shifted;
  };
  static const Oem kOem[] = {{VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
                             {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                             {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
                             {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_MULTIPLY, '*', '*'},
                             {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},
                             {VK_DIVIDE, '/', '/'},    {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},
                             {VK_BACK, '\b', '\b'},    {VK_TAB, '\t', '\t'},      {VK_ESCAPE, 0x1B, 0x1B}};
  for (const Oem& o : kOem)
    if (o.vk == vk) return shift ? o.shifted : o.plain;
  return -1;
}

}  // namespace

extern "C" {

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (hwnd && hwnd != DesktopWindow() && !IsLocalHandle(hwnd)) return ForeignSend(hwnd, msg, wp, lp);
  auto me = CurrentQueue();
  std::shared_ptr<ThreadQueue> target;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    target = w->queue;
  }
  // On the window's own thread the procedure is called directly, with no queueing.
  if (target == me) return CallProc(hwnd, msg, wp, lp);
  // Another thread: queue it there and wait, handling messages sent to us meanwhile so that two
  // threads sending to each other do not lock up.
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->msg = msg;
  sent->wParam = wp;
  sent->lParam = lp;
  // Storing the sender's condition variable lets the target wake this thread once the result is
  // in.
  sent->wake = &me->cv;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    // If the target thread has gone, the call returns 0 without queueing.
    if (!target->alive) return 0;
    target->sent.push_back(sent);
    target->cv.notify_all();
  }
  for (;;) {
    ProcessIncomingSent();
    std::unique_lock<std::mutex> lock(S().mu);
    if (sent->done) return sent->result;
    if (!target->alive) return 0;
    // The thread does not sleep while a message sent to it is waiting, so that message gets
    // handled at the top of the loop.
    if (!me->sent.empty()) continue;
    me->cv.wait(lock);
  }
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!hwnd) return PostThreadMessageA(CurrentThreadId(), msg, wp, lp);
  if (hwnd != DesktopWindow() && !IsLocalHandle(hwnd)) return ForeignPost(hwnd, msg, wp, lp);
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PostLocked(*w->queue, hwnd, msg, wp, lp, false);
  return TRUE;
}

BOOL WINAPI PostThreadMessageA(DWORD tid, UINT msg, WPARAM wp, LPARAM lp) {
  // CurrentQueue is fetched for the caller's own id before the lookup, so a thread posting to
  // itself has its queue in place for QueueOfLocked.
  if (tid == CurrentThreadId()) CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mu);
  auto q = QueueOfLocked(tid);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  PostLocked(*q, nullptr, msg, wp, lp, false);
  return TRUE;
}

void WINAPI PostQuitMessage(int code) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mu);
  // Repeated calls keep only the last code; the notify wakes a GetMessageA waiting on this thread.
  q->quit = true;
  q->quitCode = code;
  q->cv.notify_all();
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  int r = Retrieve(msg, hwnd, min, max, PM_REMOVE, true);
  // The BOOL carries -1 for a bad argument or window filter, FALSE for WM_QUIT and TRUE otherwise.
  if (r < 0) return -1;
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT flags) {
  MSG scratch{};
  // A null message gets a scratch copy so that PM_REMOVE still removes. A bad filter gives FALSE,
  // the same as no message.
  return Retrieve(msg ? msg : &scratch, hwnd, min, max, flags, false) > 0;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A WM_TIMER carrying a callback in lParam goes to that callback with the current tick count,
  // not to the window procedure. Any exception it throws is swallowed.
  if ((msg->message == WM_TIMER) && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    try {
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    } catch (...) {
    }
    return 0;
  }
  // Thread messages have no window procedure to go to.
  if (!msg->hwnd) return 0;
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return FALSE;
  BYTE keys[256];
  GetKeyboardState(keys);
  std::lock_guard<std::mutex> lock(S().mu);
  int ch = CharacterOf(static_cast<UINT>(msg->wParam), keys);
  // A key with no character is reported as translated without posting anything.
  if (ch < 0) return TRUE;
  // On the desktop, printable characters come from its text input (the user's keyboard layout).
  if (m == WM_KEYDOWN && ch >= 0x20 && ch != 0x7F && q7w::DisplayTypesCharacters()) return TRUE;
  Window* w = FindLocked(msg->hwnd);
  // The character goes to the queue of the window's thread, or of the calling thread for a thread
  // message.
  std::shared_ptr<ThreadQueue> q = w ? w->queue : QueueOfLocked(CurrentThreadId());
  if (q)
    PostLocked(*q, msg->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch & 0xFF), msg->lParam,
               false);
  return TRUE;
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!proc) return 0;
  try {
    return proc(hwnd, msg, wp, lp);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
