// Timers: fired only by the pump of their thread, as the clock passes their due time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "q7test.h"
#include "win32.h"

namespace {

// Holds the wParam of every WM_TIMER that reaches the window procedure, in arrival order; SetUp
// clears it, so each test sees only its own ticks.
std::vector<UINT_PTR> g_ticks;
// Holds the ids passed to OnTimer; it is kept apart from g_ticks so that callback timers are
// checked separately from window timers.
std::vector<UINT_PTR> g_procTicks;

LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    g_ticks.push_back(wp);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// DispatchMessageA calls this procedure for a WM_TIMER whose lParam carries it, so these ticks
// never reach TimerWindowProc.
void CALLBACK OnTimer(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER) g_procTicks.push_back(id);
}

// Drains this thread's queue without blocking; the null window filter also takes thread timer
// messages.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ticks.clear();
    g_procTicks.clear();
    // The tests count due times only from Q7Plat_AdvanceClock steps, so the clock is frozen here
    // and released in TearDown.
    Q7Plat_FreezeClock(TRUE);
    className_ = "Q7Timers" + std::to_string(GetCurrentProcessId());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TimerWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    hwnd_ = CreateWindowExA(0, className_.c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd_, nullptr);
    // Drains any creation traffic, so the first check in a test sees only timer messages.
    Pump();
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
    Q7Plat_FreezeClock(FALSE);
  }
  std::string className_;
  HWND hwnd_ = nullptr;
};

TEST_F(Timers, FireFromThePumpInClockOrderAtMostOncePerTimer) {
  ASSERT_EQ(SetTimer(hwnd_, 1, 300, nullptr), 1u);
  ASSERT_EQ(SetTimer(hwnd_, 2, 100, nullptr), 2u);
  Pump();
  EXPECT_TRUE(g_ticks.empty());

  // At 150 ms, timer 2 (100 ms period) is due and timer 1 (300 ms period) is not.
  Q7Plat_AdvanceClock(150);
  EXPECT_TRUE(g_ticks.empty());  // nothing happens outside the pump
  Pump();
  EXPECT_EQ(g_ticks, (std::vector<UINT_PTR>{2}));

  // Timer 2 fell due three times meanwhile, timer 1 once: one message each, no catch-up.
  g_ticks.clear();
  Q7Plat_AdvanceClock(350);
  Pump();
  // Both timers are due in the same pump and the test does not fix their order, so the ids are
  // sorted first.
  std::sort(g_ticks.begin(), g_ticks.end());
  EXPECT_EQ(g_ticks, (std::vector<UINT_PTR>{1, 2}));
}

TEST_F(Timers, KillTimerStopsAndSettingAgainReplaces) {
  SetTimer(hwnd_, 1, 100, nullptr);
  SetTimer(hwnd_, 2, 100, nullptr);
  EXPECT_TRUE(KillTimer(hwnd_, 2));
  // A second kill of the same id reports failure.
  EXPECT_FALSE(KillTimer(hwnd_, 2));
  ASSERT_EQ(SetTimer(hwnd_, 1, 1000, nullptr), 1u);  // same id: new period, counted from now
  Q7Plat_AdvanceClock(500);
  Pump();
  // The new 1000 ms period counts from 0, so at 500 ms nothing is due; at 1100 ms it is, once.
  EXPECT_TRUE(g_ticks.empty());
  Q7Plat_AdvanceClock(600);
  Pump();
  EXPECT_EQ(g_ticks, (std::vector<UINT_PTR>{1}));
  KillTimer(hwnd_, 1);
}

TEST_F(Timers, PostedMessagesComeBeforeDueTimers) {
  SetTimer(hwnd_, 5, 50, nullptr);
  Q7Plat_AdvanceClock(100);
  PostMessageA(hwnd_, WM_USER, 0, 0);
  MSG msg = {};
  // Peeking directly shows the queue order: the posted message comes out before the due timer.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 5u);
  KillTimer(hwnd_, 5);
}

TEST_F(Timers, ThreadTimerWithProcedureGetsItsOwnId) {
  // With a null window, the id argument is ignored and a fresh nonzero id is returned.
  UINT_PTR id = SetTimer(nullptr, 0, 100, OnTimer);
  ASSERT_NE(id, 0u);
  UINT_PTR other = SetTimer(nullptr, 0, 100, OnTimer);
  EXPECT_NE(other, id);
  // Only the other timer is killed, so at 150 ms just the first one fires.
  KillTimer(nullptr, other);
  Q7Plat_AdvanceClock(150);
  Pump();
  EXPECT_EQ(g_procTicks, (std::vector<UINT_PTR>{id}));
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(Timers, TickCountFollowsTheClock) {
  // The unsigned subtraction still gives the right difference if the tick count wraps.
  DWORD before = GetTickCount();
  Q7Plat_AdvanceClock(250);
  EXPECT_GE(GetTickCount() - before, 250u);
}

TEST_F(Timers, BlockingGetMessageWakesWhenTheClockIsAdvancedElsewhere) {
  SetTimer(hwnd_, 9, 100, nullptr);
  std::thread advancer([] {
    // The delay gives the main thread time to block in GetMessageA; the 200 ms step then makes
    // timer 9 (100 ms period) due.
    Sleep(20);
    Q7Plat_AdvanceClock(200);
  });
  MSG msg = {};
  // GetMessageA returns TRUE for any message other than WM_QUIT.
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  advancer.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 9u);
  KillTimer(hwnd_, 9);
}

}  // namespace
