// The dialogs of the control through the real control: each opened by its real trigger while a
// script drives it from the owner's WM_ENTERIDLE as its modal loop runs; the diagram text (and
// what else the dialog changes) checked afterwards.
#pragma once

#include "control_fixture.h"
#include "q7dialog.h"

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
    q7test::DialogScript::Stop();
    EditorTest::TearDown();
  }
  // Runs `trigger` while `script` drives the dialog it opens (see q7test::DialogScript::Drive).
  void Drive(const std::function<void()>& trigger, std::function<bool(HWND)> script) {
    q7test::DialogScript::Drive(trigger, std::move(script));
  }

  std::string before_;  // the diagram text before the test changed anything

 private:
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (q7test::DialogScript::OnIdle(msg, wp, lp)) return 0;
    return CallWindowProcA(frameProc_, hwnd, msg, wp, lp);
  }

  static inline WNDPROC frameProc_ = nullptr;
  std::string records_;
};

}  // namespace q7ctl
