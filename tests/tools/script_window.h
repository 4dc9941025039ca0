// A fixture for end-to-end tests of the control through q7fbd's host: one host per test suite with
// the control library loaded, a fresh control window per test, the control's exported command entry
// and the diagram text it answers.
#pragma once

#include "host.h"
#include "q7plat.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace q7test {

// A whole diagram file around the records.
inline std::string Diagram(const std::string& records) {
  std::string text = "#info=WSED1EDT\r\n";
  text += records;
  text += "#endinfo\r\n";
  return text;
}

// Variables A and B on row 2 with room between them, C below A; a link from A to B.
inline const std::string kVars =
    "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n"
    "@VAR:2,Y=N,P=(14,2),S=(6,1),C=(1,1),X=B\r\n"
    "@VAR:3,Y=N,P=(2,5),S=(6,1),C=(1,1),X=C\r\n";
inline const std::string kLinkAB = "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n";

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Windows of a suite are named by its letter and a count; each suite calls StartHost with the stem of
// its temporary folder from its SetUpTestSuite.
template <char Letter>
class ScriptWindowTest : public ::testing::Test {
 protected:
  using ExecuteFn = ULONG_PTR (*)(HWND, unsigned, char**);

  static void StartHost(const char* dirStem) {
    out_ = std::tmpfile();
    host_ = new q7fbd::Host(out_, out_);
    ASSERT_TRUE(host_->Start(800, 600));
    ASSERT_TRUE(host_->RunLine("load Q7EditFBD.dll"));
    HMODULE lib = LoadLibraryA("Q7EditFBD.dll");
    execute_ = reinterpret_cast<ExecuteFn>(reinterpret_cast<void*>(GetProcAddress(lib, "Z8ExecuteCommand")));
    dir_ = MakeTempDir(dirStem);
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
    if (out_) std::fclose(out_);
    out_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(execute_, nullptr);
    OpenWindow();
  }
  void TearDown() override { Run("destroy " + name_); }

  // A new control window, named by the suite's letter and the next count.
  void OpenWindow() {
    // Appended piece by piece: GCC 12 at -O3 mistakes the concatenation of temporaries for
    // overlapping copies.
    name_ = std::string(1, Letter);
    name_ += std::to_string(++count_);
    ASSERT_TRUE(Run("window " + name_ + " control 0 0 640 480 7"));
    hwnd_ = host_->WindowNamed(name_);
    ASSERT_NE(hwnd_, nullptr);
  }

  static bool Run(const std::string& line) { return host_->RunLine(line); }
  uint64_t Cmd(std::vector<std::string> words) const {
    std::vector<char*> argv;
    for (auto& s : words) argv.push_back(s.data());
    argv.push_back(nullptr);
    return execute_(hwnd_, static_cast<unsigned>(words.size()), argv.data());
  }
  std::string Text() const {
    auto p = reinterpret_cast<const char*>(static_cast<uintptr_t>(Cmd({"GETTEXT"})));
    return p ? p : "";
  }
  // Writes the records as a diagram file in the suite's folder; its path.
  std::string WriteDiagram(const std::string& file, const std::string& records) const {
    const std::string path = dir_ + file;
    std::ofstream(path, std::ios::binary) << Diagram(records);
    return path;
  }
  // Loads the records as the window's diagram and answers its text.
  std::string Load(const std::string& records) {
    Cmd({"LOAD", WriteDiagram(name_ + ".fbd", records)});
    return Text();
  }

  static inline q7fbd::Host* host_ = nullptr;
  static inline FILE* out_ = nullptr;
  static inline ExecuteFn execute_ = nullptr;
  static inline std::string dir_;
  static inline int count_ = 0;
  std::string name_;
  HWND hwnd_ = nullptr;
};

}  // namespace q7test
