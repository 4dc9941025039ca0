// The host: a frame window, the windows a script creates in it, an optional control library,
// and the script commands that drive them.
#pragma once

#include "win32.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace q7fbd {

class Host {
 public:
  Host(FILE* out, FILE* err);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Creates the top-level frame window "main" of the given client size.
  bool Start(int width, int height);
  // Runs one script line; false (with a message on err) when it fails.
  bool RunLine(const std::string& line);
  // Runs a script file line by line; stops at the first failing line.
  bool RunScript(const std::string& path);
  // Dispatches every queued message, then keeps pumping until the given time has passed.
  void Pump(DWORD milliseconds);
  // The window a script named; null when there is none.
  HWND WindowNamed(const std::string& name) { return Window(name); }
  // The result of the last "cmd" line.
  ULONG_PTR LastResult() const { return lastResult_; }
  // Dispatches the queued messages and tells whether a child window notified the frame with `code`
  // since the last question; forgets the codes seen so far.
  bool Reported(unsigned code);

 private:
  using ExecuteCommandFn = ULONG_PTR (*)(HWND, unsigned, char**);
  using GetClassNameFn = const char* (*)();

  bool Fail(const std::string& message);
  HWND Window(const std::string& name);
  bool CreateNamed(const std::vector<std::string>& w, bool child);
  bool ParseMessage(const std::string& text, UINT* msg);
  // The input verbs (input.cpp): clicks, drags, keys and typing at cells of the target control
  // window, as injected input through the message queue. False when `op` is none of them.
  bool IsInputVerb(const std::string& op) const;
  bool RunInputVerb(const std::vector<std::string>& w);
  // The screen pixel of a cell of the control window: its middle, or with `exact` its grid line.
  bool CellCentre(HWND hwnd, double x, double y, bool xExact, bool yExact, POINT* screen);
  struct CommandInfo {
    bool known = false;  // the control describes the command
    bool text = false;   // its result is a text
  };
  const CommandInfo& Describe(const std::string& command);

  FILE* out_;
  FILE* err_;
  HWND frame_ = nullptr;
  std::map<std::string, HWND> windows_;
  HMODULE control_ = nullptr;
  std::string controlClass_;
  ExecuteCommandFn execute_ = nullptr;
  bool watch_ = false;
  ULONG_PTR lastResult_ = 0;
  std::vector<unsigned> notified_;
  HWND probe_ = nullptr;
  // The control window that the input verbs act on: the last one created, or the one named by
  // "target".
  std::string target_;
  std::map<std::string, CommandInfo> commands_;

  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

}  // namespace q7fbd
