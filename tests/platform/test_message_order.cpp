// Order of sent and posted messages, the pump, painting and the quit message.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "q7test.h"
#include "win32.h"

namespace {

struct Event {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  RECT paint;
};

std::vector<Event> g_events;

constexpr UINT kOuter = WM_USER + 1;  // sent: posts kLater, then sends kInner to itself
constexpr UINT kLater = WM_USER + 2;
constexpr UINT kInner = WM_USER + 3;
constexpr UINT kFirst = WM_USER + 10;
constexpr UINT kExit = WM_USER + 11;  // marks the end of the outer handler

// Logs every message it handles. Messages at WM_USER or above return wParam + lParam, so WM_USER +
// 60 sent back with 3 and 4 returns 7. kOuter returns 42. Messages below WM_USER that are not
// listed in the switch go to DefWindowProcA and are not logged.
LRESULT CALLBACK OrderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Event e{hwnd, msg, wp, lp, {}};
  switch (msg) {
    case kOuter:
      g_events.push_back(e);
      // The posted kLater waits in the queue. The nested send below runs this procedure again at
      // once, so the log reads kOuter, kInner, kExit, and kLater is not logged until a pump
      // dispatches it.
      PostMessageA(hwnd, kLater, 0, 0);
      SendMessageA(hwnd, kInner, 0, 0);
      g_events.push_back({hwnd, kExit, 0, 0, {}});
      return 42;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint sends WM_ERASEBKGND when an erase is pending, and the event is pushed only
      // after BeginPaint returns, so an erase is always logged before its paint.
      BeginPaint(hwnd, &ps);
      e.paint = ps.rcPaint;
      g_events.push_back(e);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      g_events.push_back(e);
      // Returning 1 reports the background as erased.
      return 1;
    default:
      if (msg >= WM_USER) {
        g_events.push_back(e);
        return static_cast<LRESULT>(wp + lp);
      }
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

using q7test::Pump;

// Keeps the log's order but drops messages not asked for. For example, a log of kOuter, WM_PAINT,
// kInner filtered by {kOuter, kInner} gives kOuter, kInner.
std::vector<UINT> Messages(std::initializer_list<UINT> wanted) {
  std::vector<UINT> out;
  for (const Event& e : g_events)
    if (std::find(wanted.begin(), wanted.end(), e.msg) != wanted.end()) out.push_back(e.msg);
  return out;
}

class MessageOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id makes the class name differ between test processes.
    className_ = "Q7MsgOrder" + std::to_string(GetCurrentProcessId());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OrderProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    hwnd_ = CreateWindowExA(0, className_.c_str(), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd_, nullptr);
    // The log is cleared after this pump, so each test sees only its own events.
    Pump();  // the first paint of a new window
    g_events.clear();
  }
  void TearDown() override {
    // The window is destroyed before UnregisterClassA, because a class that still has windows
    // cannot be unregistered, and the next SetUp registers the same name again.
    DestroyWindow(hwnd_);
    Pump();
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
  }
  std::string className_;
  HWND hwnd_ = nullptr;
};

TEST_F(MessageOrder, SentIsHandledAtOnceAndReentrantPostedWaitsForThePumpInOrder) {
  ASSERT_TRUE(PostMessageA(hwnd_, kFirst, 0, 0));
  EXPECT_EQ(SendMessageA(hwnd_, kOuter, 0, 0), 42);
  // kFirst was posted before the send but is absent, because sent messages skip the queue.
  EXPECT_EQ(Messages({kOuter, kInner, kExit, kFirst, kLater}), (std::vector<UINT>{kOuter, kInner, kExit}));

  MSG peeked = {};
  // PM_NOREMOVE leaves kFirst in place for Pump. It heads the queue because kLater was posted
  // after it.
  ASSERT_TRUE(PeekMessageA(&peeked, hwnd_, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(peeked.message, kFirst);
  Pump();
  EXPECT_EQ(Messages({kOuter, kInner, kExit, kFirst, kLater}),
            (std::vector<UINT>{kOuter, kInner, kExit, kFirst, kLater}));
  EXPECT_FALSE(PeekMessageA(&peeked, hwnd_, kFirst, kLater, PM_REMOVE));
}

TEST_F(MessageOrder, PeekFiltersByRange) {
  PostMessageA(hwnd_, WM_USER + 20, 0, 0);
  PostMessageA(hwnd_, WM_USER + 30, 0, 0);
  MSG msg = {};
  // The range WM_USER + 25 to WM_USER + 35 skips the earlier WM_USER + 20 and takes WM_USER + 30.
  // A null window with a 0, 0 range then takes what is left.
  ASSERT_TRUE(PeekMessageA(&msg, hwnd_, WM_USER + 25, WM_USER + 35, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 30));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 20));
}

TEST_F(MessageOrder, InvalidationPaintsFromThePumpAfterPostedMessages) {
  RECT a = {10, 10, 20, 20};
  RECT b = {30, 5, 40, 15};
  InvalidateRect(hwnd_, &a, FALSE);
  // The update region is the union of a and b: left 10, top 5, right 40, bottom 20. TRUE on the
  // second call makes the paint erase.
  InvalidateRect(hwnd_, &b, TRUE);
  PostMessageA(hwnd_, kFirst, 0, 0);
  // Invalidation sends nothing at once; painting waits for the pump.
  EXPECT_TRUE(g_events.empty());
  RECT update = {};
  EXPECT_TRUE(GetUpdateRect(hwnd_, &update, FALSE));
  Pump();
  // Paint comes only when the queue has no posted messages, so kFirst is first. Erase comes from
  // inside BeginPaint.
  EXPECT_EQ(Messages({kFirst, WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{kFirst, WM_ERASEBKGND, WM_PAINT}));
  auto paint = std::find_if(g_events.begin(), g_events.end(), [](const Event& e) { return e.msg == WM_PAINT; });
  ASSERT_NE(paint, g_events.end());
  EXPECT_EQ(paint->paint.left, 10);
  EXPECT_EQ(paint->paint.top, 5);
  EXPECT_EQ(paint->paint.right, 40);
  EXPECT_EQ(paint->paint.bottom, 20);
  EXPECT_FALSE(GetUpdateRect(hwnd_, &update, FALSE));

  // Without erase, validated, and painted synchronously by UpdateWindow.
  g_events.clear();
  InvalidateRect(hwnd_, nullptr, FALSE);
  // Validation empties the update region, so the pump finds nothing to paint.
  ValidateRect(hwnd_, nullptr);
  Pump();
  EXPECT_TRUE(Messages({WM_PAINT, WM_ERASEBKGND}).empty());
  InvalidateRect(hwnd_, nullptr, FALSE);
  // UpdateWindow sends WM_PAINT directly without a pump. FALSE means no erase, and the rectangle
  // is the whole 200 x 100 client area of the borderless popup.
  UpdateWindow(hwnd_);
  ASSERT_EQ(Messages({WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT}));
  EXPECT_EQ(g_events.back().paint.right, 200);
  EXPECT_EQ(g_events.back().paint.bottom, 100);
}

TEST_F(MessageOrder, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  PostMessageA(hwnd_, kFirst, 0, 0);
  PostQuitMessage(7);
  MSG msg = {};
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, kFirst);
  // GetMessageA returns FALSE only for WM_QUIT, whose wParam carries the code given to
  // PostQuitMessage.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(MessageOrder, BadWindowsAreRefused) {
  DestroyWindow(hwnd_);
  MSG msg = {};
  SetLastError(0);
  // A destroyed window handle makes GetMessageA return -1, not FALSE.
  EXPECT_EQ(GetMessageA(&msg, hwnd_, 0, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  SetLastError(0);
  EXPECT_FALSE(PostMessageA(hwnd_, kFirst, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessageA(hwnd_, kFirst, 1, 2), 0);
}

// A window of a worker thread: sending to it waits for that thread, which handles the message in
// its pump; while waiting, the sender still handles what the worker sends back to it.
TEST_F(MessageOrder, SendingToAnotherThreadWaitsAndHandlesMessagesSentBack) {
  // These are static because Local::Proc must be a plain function pointer and cannot capture
  // locals.
  static HWND mainWindow = nullptr;
  static DWORD handlerThread = 0;
  static BOOL inSend = FALSE;
  mainWindow = hwnd_;
  struct Local {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_USER + 50) {
        handlerThread = GetCurrentThreadId();
        // This is TRUE only when the message came from another thread's SendMessageA.
        inSend = InSendMessage();
        // Back to the main thread's window, which is blocked in SendMessageA right now.
        return SendMessageA(mainWindow, WM_USER + 60, w, l) * 10;
      }
      return DefWindowProcA(h, m, w, l);
    }
  };
  std::string cls = className_ + "Worker";
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Local::Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = cls.c_str();
  ASSERT_NE(RegisterClassA(&wc), 0);

  HWND worker = nullptr;
  DWORD workerThread = 0;
  std::promise<void> ready;
  // The window belongs to the thread that creates it, so the worker's GetMessageA loop is what
  // handles messages sent to it.
  std::thread thread([&] {
    workerThread = GetCurrentThreadId();
    worker = CreateWindowExA(0, cls.c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr),
                             nullptr);
    // This is signalled only after the window exists, so the main thread never sends to a null
    // handle.
    ready.set_value();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    DestroyWindow(worker);
  });
  ready.get_future().wait();
  ASSERT_NE(worker, nullptr);

  // 70 = (3 + 4) * 10: the main window's reply of 7, multiplied by the worker.
  EXPECT_EQ(SendMessageA(worker, WM_USER + 50, 3, 4), 70);
  EXPECT_EQ(handlerThread, workerThread);
  EXPECT_TRUE(inSend);
  // The send back was handled exactly once on the main thread while it waited inside SendMessageA.
  EXPECT_EQ(Messages({WM_USER + 60}).size(), 1u);
  EXPECT_FALSE(InSendMessage());

  // WM_QUIT ends the worker's loop, which then destroys its window. The class is unregistered only
  // after join, once no window of it is left.
  PostThreadMessageA(workerThread, WM_QUIT, 0, 0);
  thread.join();
  UnregisterClassA(cls.c_str(), GetModuleHandleA(nullptr));
}

}  // namespace
