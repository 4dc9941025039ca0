// The clock behind GetTickCount and the timers, and the timers themselves.
//
// The clock is real monotonic time plus every advance; frozen, it moves only by advances, which
// lets tests step timers deterministically. A timer fires only through the pump of its thread,
// when nothing is posted: at most one WM_TIMER per retrieval and no catch-up after a long wait.
#include <algorithm>
#include <chrono>

#include "display.h"
#include "win32.h"
#include "window_impl.h"

using namespace q7w::win;

namespace {

// Shorter periods, including 0, are raised to this.
constexpr UINT kMinimumPeriod = 10;  // USER_TIMER_MINIMUM

// While frozen, frozenAt is the reading; otherwise the reading is real time plus offset, which
// gathers every advance and every stretch spent frozen.
struct Clock {
  std::mutex mu;
  bool frozen = false;
  uint64_t frozenAt = 0;
  int64_t offset = 0;
};

Clock& TheClock() {
  // Allocated and never freed, so the clock stays usable during static destruction.
  static Clock* clock = new Clock;
  return *clock;
}

uint64_t RealMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Every waiting pump wakes and recomputes its deadline against the changed clock.
void WakeAllQueues() {
  std::lock_guard<std::mutex> lock(S().mu);
  for (auto& [tid, q] : S().queues) q->cv.notify_all();
}

// As a filter, this value selects only thread timers, those with no window.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

bool TimerMatchesLocked(const Timer& t, HWND filter) {
  if (!filter) return true;
  if (filter == kThreadOnly) return t.hwnd == nullptr;
  // A window filter also takes timers for which IsDescendantLocked relates their window to the
  // filter.
  return t.hwnd == filter || IsDescendantLocked(filter, t.hwnd);
}

}  // namespace

namespace q7w::win {

uint64_t NowMs() {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mu);
  // The sum is formed in signed arithmetic because offset may be negative.
  return c.frozen ? c.frozenAt : static_cast<uint64_t>(static_cast<int64_t>(RealMs()) + c.offset);
}

// Returns on a wake, on a timeout or at once when a timer is already due, so the caller must look
// for work again afterwards.
void WaitForWork(std::unique_lock<std::mutex>& lock, ThreadQueue& q) {
  uint64_t next = UINT64_MAX;
  for (const Timer& t : q.timers) next = std::min(next, t.due);
  bool frozen = false;
  {
    Clock& c = TheClock();
    std::lock_guard<std::mutex> clockLock(c.mu);
    frozen = c.frozen;
  }
  if (q7w::DisplayOnThisThread()) {
    // The desktop's events arrive outside our queues: look at them again soon.
    uint64_t now = NowMs();
    uint64_t slice = static_cast<uint64_t>(q7w::kDisplayPollMs);
    // With a display the wait is capped at the poll interval and shortened to the next due timer;
    // a frozen clock ignores timers, since only an advance can make one due.
    if (next != UINT64_MAX && !frozen) slice = std::min(slice, next > now ? next - now : 0);
    q.cv.wait_for(lock, std::chrono::milliseconds(slice));
    return;
  }
  if (next == UINT64_MAX || frozen) {
    q.cv.wait(lock);  // a frozen clock moves only by an advance, which wakes every queue
    return;
  }
  uint64_t now = NowMs();
  // A timer is already due.
  if (next <= now) return;
  q.cv.wait_for(lock, std::chrono::milliseconds(next - now));
}

bool TakeDueTimerLocked(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove, MSG* out) {
  // A 0, 0 range accepts any message; otherwise the range must include WM_TIMER.
  if (!((min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max))) return false;
  uint64_t now = NowMs();
  Timer* best = nullptr;
  for (Timer& t : q.timers) {
    if (t.due > now || !TimerMatchesLocked(t, filter)) continue;
    // The earliest due timer wins, and ties go to the one created first.
    if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
  }
  if (!best) return false;
  *out = MSG{};
  out->hwnd = best->hwnd;
  out->message = WM_TIMER;
  out->wParam = best->id;
  out->lParam = reinterpret_cast<LPARAM>(best->proc);
  out->time = static_cast<DWORD>(now);
  out->pt = S().cursorPos;
  // A peek without removal leaves the timer due. Removal reschedules from now, not from the old
  // due time, so there is no catch-up: due at 100 with period 50 and taken at 230, it is next due
  // at 280.
  if (remove) best->due = now + best->period;
  return true;
}

// Every queue is searched, and the caller must hold S().mu.
void KillWindowTimersLocked(HWND hwnd) {
  for (auto& [tid, q] : S().queues)
    q->timers.erase(
        std::remove_if(q->timers.begin(), q->timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
        q->timers.end());
}

}  // namespace q7w::win

extern "C" {

void Q7Plat_FreezeClock(BOOL frozen) {
  Clock& c = TheClock();
  {
    std::lock_guard<std::mutex> lock(c.mu);
    // The reading is computed inline because NowMs would lock c.mu again, and std::mutex cannot be
    // locked twice by one thread.
    uint64_t now = c.frozen ? c.frozenAt : static_cast<uint64_t>(static_cast<int64_t>(RealMs()) + c.offset);
    if (frozen && !c.frozen) {
      c.frozenAt = now;
    } else if (!frozen && c.frozen) {
      // Unfreezing continues from the frozen reading: frozen at 5000 with real time 9000 gives an
      // offset of -4000.
      c.offset = static_cast<int64_t>(now) - static_cast<int64_t>(RealMs());
    }
    c.frozen = frozen != FALSE;
  }
  WakeAllQueues();
}

void Q7Plat_AdvanceClock(DWORD milliseconds) {
  Clock& c = TheClock();
  {
    std::lock_guard<std::mutex> lock(c.mu);
    if (c.frozen)
      c.frozenAt += milliseconds;
    else
      c.offset += milliseconds;
  }
  WakeAllQueues();
}

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(NowMs()); }

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  auto me = CurrentQueue();
  uint64_t now = NowMs();
  // For example, an elapse of 0 gives a 10 ms period.
  UINT period = std::max(elapse, kMinimumPeriod);
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  std::shared_ptr<ThreadQueue> q = me;
  if (hwnd) {
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // Only the thread that owns the window may set its timers.
    if (w->queue != me) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  for (Timer& t : q->timers) {
    // A timer with the same window and id is rescheduled in place and keeps its order. A thread
    // timer with id 0 never matches, so it always gets a fresh id.
    if (t.hwnd == hwnd && t.id == id && (hwnd || id)) {
      t.period = period;
      t.due = now + period;
      t.proc = proc;
      q->cv.notify_all();
      return id ? id : 1;
    }
  }
  if (!hwnd) {
    // A thread timer gets a fresh id unless it replaced one of its own above.
    static UINT_PTR next = 0x7FFF0000;
    auto used = [&](UINT_PTR candidate) {
      return std::any_of(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return !t.hwnd && t.id == candidate; });
    };
    do {
      id = ++next;
    } while (used(id));
  }
  Timer t;
  t.hwnd = hwnd;
  t.id = id;
  t.period = period;
  t.due = now + period;
  // A global sequence number that breaks ties between timers due at the same moment.
  t.order = ++s.timerOrder;
  t.proc = proc;
  q->timers.push_back(t);
  q->cv.notify_all();
  return id ? id : 1;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  auto me = CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mu);
  std::shared_ptr<ThreadQueue> q = me;
  if (hwnd) {
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // A window timer is looked up in its window's queue, so any thread may kill it.
    q = w->queue;
  }
  auto it =
      std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q->timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  q->timers.erase(it);
  return TRUE;
}

}  // extern "C"
