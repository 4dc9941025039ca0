// The dialogs of the control through the real control: each opened by its real trigger while a
// script drives it from the owner's WM_ENTERIDLE as its modal loop runs; the diagram text (and
// what else the dialog changes) checked afterwards.
#pragma once

#include "control_fixture.h"

#include <functional>
#include <string>
#include <utility>

namespace q7ctl {

inline std::string Diagram(const std::string& records) { return "#info=WSED1EDT\r\n" + records + "#endinfo\r\n"; }

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::string WindowText(HWND w) {
  char buf[512] = {};
  GetWindowTextA(w, buf, sizeof(buf));
  return buf;
}

// An editor showing the diagram of `records` in a shown frame whose idle turns run the script.
class DialogTest : public EditorTest {
 protected:
  explicit DialogTest(std::string records) : records_(std::move(records)) {}

  void SetUp() override {
    EditorTest::SetUp();
    frameProc_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc)));
    ShowWindow(frame_, SW_SHOW);
    Run({"SETTEXT", Diagram(records_)});
    before_ = RunText({"GETTEXT"});
  }
  void TearDown() override {
    script_ = nullptr;
    EditorTest::TearDown();
  }
  // Runs `trigger` while `script` drives the dialog it opens; the script answers false once it has
  // ended the dialog. Fails when no dialog opened or the script had to be stopped.
  void Drive(const std::function<void()>& trigger, std::function<bool(HWND)> script) {
    bool opened = false;
    std::function<bool(HWND)> wrapped = [&](HWND dlg) {
      opened = true;
      return script(dlg);
    };
    script_ = &wrapped;
    turns_ = 0;
    gaveUp_ = false;
    trigger();
    script_ = nullptr;
    EXPECT_TRUE(opened) << "no dialog opened";
    EXPECT_FALSE(gaveUp_) << "the dialog did not end";
  }

  std::string before_;  // the diagram text before the test changed anything

 private:
  // The dialog under test is handed to the running script on each idle turn of its modal loop.
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ENTERIDLE && wp == MSGF_DIALOGBOX && script_) {
      const auto dlg = reinterpret_cast<HWND>(lp);
      // A script that never ends its dialog fails the test instead of hanging it.
      if (++turns_ > 100) {
        gaveUp_ = true;
        EndDialog(dlg, IDCANCEL);
        return 0;
      }
      if ((*script_)(dlg)) PostMessageA(dlg, WM_NULL, 0, 0);
      return 0;
    }
    return CallWindowProcA(frameProc_, hwnd, msg, wp, lp);
  }

  static inline std::function<bool(HWND)>* script_ = nullptr;
  static inline int turns_ = 0;
  static inline bool gaveUp_ = false;
  static inline WNDPROC frameProc_ = nullptr;
  std::string records_;
};

}  // namespace q7ctl
