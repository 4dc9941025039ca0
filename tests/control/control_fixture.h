// Loads the built control library as a host does and creates editor windows of its class.
#pragma once

#include "q7test.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace q7ctl {

using ExecuteFn = ULONG_PTR (*)(HWND, unsigned, char**);
using ClassNameFn = const char* (*)();

// Holds the loaded library and its two exports, each null until Load finds it.
struct ControlLibrary {
  HMODULE module = nullptr;
  ExecuteFn execute = nullptr;
  ClassNameFn className = nullptr;

  bool Load() {
    module = LoadLibraryA("Q7EditFBD.dll");
    if (!module) return false;
    // The procedure address is cast through void* to reach the function pointer type.
    execute = reinterpret_cast<ExecuteFn>(reinterpret_cast<void*>(GetProcAddress(module, "Z8ExecuteCommand")));
    className = reinterpret_cast<ClassNameFn>(reinterpret_cast<void*>(GetProcAddress(module, "Z8GetClassName")));
    // Load succeeds only when both exports exist.
    return execute && className;
  }
};

// One library for the whole test program, as one host process holds it.
inline ControlLibrary& Library() {
  static ControlLibrary lib;
  // Load is retried only while the library itself is not loaded; a library missing an export stays
  // loaded with null pointers, which the SetUp assert reports.
  if (!lib.module) lib.Load();
  return lib;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Library().execute, nullptr) << "Q7EditFBD not found beside the test program";
    // The frame class is registered once per test program; if that fails, every test stops at the
    // assert below.
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "Q7CtlTestFrame";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    frame_ = CreateWindowExA(0, "Q7CtlTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    editor_ = NewEditor();
    ASSERT_NE(editor_, nullptr);
  }
  void TearDown() override {
    // Destroying the frame also destroys the editor, which is its child window.
    if (frame_) DestroyWindow(frame_);
  }
  HWND NewEditor() {
    // The control id 7 goes in the menu argument, as child windows take it.
    return CreateWindowExA(0, Library().className(), "", WS_CHILD | WS_VISIBLE, 0, 0, 320, 200, frame_,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
  }
  // Runs a command given as words: the first is the name.
  uint64_t Run(std::vector<std::string> words, HWND w = nullptr) {
    std::vector<char*> argv;
    // argv points into the buffers of words, a by-value parameter that lives until the call
    // returns, and ends with a null entry.
    for (auto& s : words) argv.push_back(s.data());
    argv.push_back(nullptr);
    return Library().execute(w ? w : editor_, static_cast<unsigned>(words.size()), argv.data());
  }
  std::string RunText(std::vector<std::string> words) {
    // The command's result is read as a text pointer; null becomes "<null>" so tests can compare
    // it as a string.
    auto p = reinterpret_cast<const char*>(static_cast<uintptr_t>(Run(std::move(words))));
    return p ? std::string(p) : std::string("<null>");
  }

  HWND frame_ = nullptr;
  HWND editor_ = nullptr;
};

}  // namespace q7ctl
