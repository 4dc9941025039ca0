// Test support: child processes of the test program itself, for behaviour that must cross
// processes (shared memory, clipboard, windows of another process).
#pragma once

#include "win32.h"

#include <memory>
#include <string>
#include <vector>

namespace q7test {

// Dispatches every message waiting for the calling thread, keys translated to characters.
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

using ChildMain = int (*)(const std::vector<std::string>& args);

// Registers a child entry point; the test program runs it when started as a child.
struct ChildRegistrar {
  ChildRegistrar(const char* name, ChildMain main);
};

#define Q7TEST_CHILD(name)                                                          \
  static int name##_child_main(const std::vector<std::string>& args);               \
  static ::q7test::ChildRegistrar name##_child_registrar(#name, name##_child_main); \
  static int name##_child_main([[maybe_unused]] const std::vector<std::string>& args)

// A child process running one registered child entry point of this test program.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Start(const std::string& name, const std::vector<std::string>& args = {});
  // Exit code of the child, or -1 when it did not end within the time (it is then killed).
  int Wait(int timeoutMs = 20000);

 private:
#ifdef _WIN32
  void* process_ = nullptr;
#else
  int pid_ = -1;
#endif
};

// Starts the child, waits for it and returns its exit code (-1 on failure or time-out).
int RunChild(const std::string& name, const std::vector<std::string>& args = {}, int timeoutMs = 20000);

// Folder of the test program (ends with the path separator).
std::string BinDir();
// A fresh empty folder for one test, removed by nobody: under the system temp folder.
std::string MakeTempDir(const std::string& tag);

// True when the Windows build runs under Wine rather than on Windows.
bool UnderWine();

// Checks that fail under Wine for a known shortcoming of Wine (not of Windows, not of our layer) are
// marked where they stand, as Wine's own conformance tests mark theirs:
//   Q7_TODO_WINE("Wine <what it does otherwise>") { EXPECT_...; }
//   Q7_TODO_WINE_IF(condition, "Wine <...>") { EXPECT_...; }   // marked only where the condition holds
// Elsewhere the checks are ordinary checks. Under Wine they still run, their failures are reported as
// expected, and the test fails when none of them failed: a mark that Wine no longer needs shows itself.
// A check whose outcome under Wine changes from run to run is marked Q7_FLAKY_WINE: under Wine its
// failures are reported and do not count, and a pass says nothing.
class WineMark {
 public:
  enum Kind { kTodo, kFlaky };
  // active: under Wine and marked here (the macros ask UnderWine()).
  WineMark(Kind kind, bool active, const char* why, const char* file, int line);
  ~WineMark();
  WineMark(const WineMark&) = delete;
  WineMark& operator=(const WineMark&) = delete;
  // True once, so that the marked block runs once in the loop of the macros.
  bool Once() {
    if (ran_) return false;
    ran_ = true;
    return true;
  }

 private:
  struct Capture;
  Kind kind_;
  const char* why_;
  const char* file_;
  int line_;
  bool ran_ = false;
  std::unique_ptr<Capture> capture_;  // set while the failures of the block are captured (under Wine only)
};

#define Q7_WINE_MARK_(kind, condition, why)                                                                            \
  for (::q7test::WineMark q7_wine_mark_(::q7test::WineMark::kind, (condition) && ::q7test::UnderWine(), why, __FILE__, \
                                        __LINE__);                                                                     \
       q7_wine_mark_.Once();)
#define Q7_TODO_WINE_IF(condition, why) Q7_WINE_MARK_(kTodo, condition, why)
#define Q7_TODO_WINE(why) Q7_WINE_MARK_(kTodo, true, why)
#define Q7_FLAKY_WINE(why) Q7_WINE_MARK_(kFlaky, true, why)

}  // namespace q7test
