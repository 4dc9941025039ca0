/*
 * Lets one test program also serve as its own child processes. Static ChildRegistrar objects fill
 * a map of entry points by name; ChildProcess starts this same executable with
 * "--q7-child=<name>", and main then runs that entry instead of the tests, returning its result as
 * the exit code. Wait gives the child a time limit and kills it when the limit passes. WineMark
 * captures the failures of a marked block on the current thread and reports them when the mark is
 * destroyed. The file also makes per-test temp folders and, off Windows, gives each test program
 * its own runtime and Windows folders through the environment.
 */
#include "q7test.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#ifndef _WIN32
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace q7test {
namespace {

// A function-local static is built on first use, so registrars in other files running during
// static initialisation always find the map ready.
std::map<std::string, ChildMain>& Children() {
  static std::map<std::string, ChildMain> children;
  return children;
}

// Path of the running executable: the program that Start runs as a child and the folder that
// BinDir returns.
std::string SelfPath() {
  char path[MAX_PATH * 4] = {};
  GetModuleFileNameA(nullptr, path, sizeof(path));
  return path;
}

constexpr const char kChildFlag[] = "--q7-child=";

}  // namespace

// A second registration under the same name replaces the first.
ChildRegistrar::ChildRegistrar(const char* name, ChildMain main) { Children()[name] = main; }

bool UnderWine() {
#ifdef _WIN32
  // Wine's ntdll exports its version; Windows' does not.
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

// While it lives, the fake reporter collects this thread's results into results instead of the
// running test.
struct WineMark::Capture {
  testing::TestPartResultArray results;
  testing::ScopedFakeTestPartResultReporter reporter{
      testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results};
};

WineMark::WineMark(Kind kind, bool active, const char* why, const char* file, int line)
    : kind_(kind), why_(why), file_(file), line_(line) {
  // Inactive marks capture nothing, so their checks report as ordinary checks.
  if (active) capture_ = std::make_unique<Capture>();
}

WineMark::~WineMark() {
  if (!capture_) return;
  std::vector<testing::TestPartResult> failures;
  for (int i = 0; i < capture_->results.size(); ++i) {
    if (capture_->results.GetTestPartResult(i).failed()) failures.push_back(capture_->results.GetTestPartResult(i));
  }
  // The reporter goes first, so that what follows reaches the test again.
  capture_.reset();
  if (kind_ == kTodo && failures.empty()) {
    ADD_FAILURE_AT(file_, line_) << "marked to fail under Wine but passed (" << why_ << "): remove the mark";
    return;
  }
  if (failures.empty()) return;  // a flaky check that passed this time
  // Expected failures go to stdout only and do not count against the test.
  std::printf("%s:%d: %s under Wine (%s): %d failure(s), the first: %s\n", file_, line_,
              kind_ == kTodo ? "failed as marked" : "flaky", why_, static_cast<int>(failures.size()),
              failures.front().summary());
}

std::string BinDir() {
  std::string path = SelfPath();
  // For "/x/tests" this gives "/x/"; a bare name gives an empty string.
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string MakeTempDir(const std::string& tag) {
  char base[MAX_PATH] = {};
  GetTempPathA(sizeof(base), base);
  // Process id plus a counter keeps folders of concurrent programs and of repeated calls apart; a
  // failed creation retries with the next number.
  static int counter = 0;
  for (;;) {
    std::string dir = std::string(base) + "q7test-" + tag + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                      std::to_string(++counter);
#ifdef _WIN32
    if (CreateDirectoryA(dir.c_str(), nullptr)) return dir + "\\";
#else
    if (mkdir(dir.c_str(), 0700) == 0) return dir + "/";
#endif
  }
}

// A child still running when its object is destroyed is killed by the zero timeout.
ChildProcess::~ChildProcess() {
  if (
#ifdef _WIN32
      process_
#else
      pid_ > 0
#endif
  )
    Wait(0);
}

bool ChildProcess::Start(const std::string& name, const std::vector<std::string>& args) {
  std::string self = SelfPath();
  // argv[1] carries the child flag followed by the entry name, which main looks up.
  std::vector<std::string> argv = {self, kChildFlag + name};
  argv.insert(argv.end(), args.begin(), args.end());
#ifdef _WIN32
  // Quoted by the rules the C runtime parses with: backslashes double only before a quote, so an
  // argument ending in a backslash (every folder path) does not swallow its closing quote.
  std::string cmd;
  for (const auto& a : argv) {
    cmd += '"';
    size_t slashes = 0;
    for (char c : a) {
      if (c == '\\') {
        ++slashes;
        continue;
      }
      cmd.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
      slashes = 0;
      cmd += c;
    }
    cmd.append(slashes * 2, '\\');
    cmd += "\" ";
  }
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  // CreateProcessA may write into the command line, hence the mutable cmd.data(); handles are not
  // inherited.
  if (!CreateProcessA(self.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  return true;
#else
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = -1;
  // Passing environ hands the child the Q7W_* variables that main set.
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, raw.data(), environ) != 0) return false;
  pid_ = pid;
  return true;
#endif
}

int ChildProcess::Wait(int timeoutMs) {
#ifdef _WIN32
  if (!process_) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    // Waits until the killed process is gone before closing its handle.
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
    process_ = nullptr;
    return -1;
  }
  GetExitCodeProcess(process_, &code);
  CloseHandle(process_);
  process_ = nullptr;
  return static_cast<int>(code);
#else
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    // waitpid has no timeout, so it is polled every 2 ms until the deadline.
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    // A waitpid error is treated like a timeout; the blocking waitpid after the kill reaps the
    // child.
    if (r < 0 || std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  pid_ = -1;
  // A child ended by a signal reports -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

int RunChild(const std::string& name, const std::vector<std::string>& args, int timeoutMs) {
  ChildProcess child;
  if (!child.Start(name, args)) return -1;
  return child.Wait(timeoutMs);
}

}  // namespace q7test

int main(int argc, char** argv) {
  // Checked before InitGoogleTest so a child runs only its entry, never the tests; an unknown name
  // exits with 120.
  if (argc >= 2 && std::strncmp(argv[1], q7test::kChildFlag, std::strlen(q7test::kChildFlag)) == 0) {
    std::string name = argv[1] + std::strlen(q7test::kChildFlag);
    auto it = q7test::Children().find(name);
    if (it == q7test::Children().end()) {
      std::fprintf(stderr, "no child entry '%s'\n", name.c_str());
      return 120;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    return it->second(args);
  }
#ifndef _WIN32
  // Each test program gets its own per-user state (clipboard, window directory, Windows folder),
  // shared with its child processes through the environment: test programs that run at the same
  // time do not see each other's clipboard, and nothing leaks into the user's own.
  std::string state = q7test::MakeTempDir("state");
  // Set before any test starts a child, so each child inherits them.
  setenv("Q7W_RUNTIME_DIR", (state + "run").c_str(), 1);
  setenv("Q7W_WINDIR", (state + "windows").c_str(), 1);
  mkdir((state + "run").c_str(), 0700);
  mkdir((state + "windows").c_str(), 0700);
#endif
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
#ifndef _WIN32
  std::error_code ignored;
  // Errors are ignored so cleanup never changes the test result.
  std::filesystem::remove_all(state, ignored);
#endif
  return result;
}
