// Test support: child processes of the test program itself, for behaviour that must cross
// processes (shared memory, clipboard, windows of another process).
#pragma once

#include "win32.h"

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

// True when the Windows build runs under Wine rather than on Windows. A test that meets a known
// shortcoming of Wine (not of Windows, not of our layer) says so where it stands, as Wine's own
// conformance tests mark theirs:
//   if (q7test::UnderWine()) GTEST_SKIP() << "Wine: <what it does not do>";
bool UnderWine();

}  // namespace q7test
