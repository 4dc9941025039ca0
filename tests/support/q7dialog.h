// Tests of modal dialogs: a script drives the dialog from its owner's WM_ENTERIDLE, which the modal
// loop sends on each idle turn.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "win32.h"

namespace q7test {

class DialogScript {
 public:
  // For the owner's window procedure: hands an idle turn of a dialog's modal loop to the running
  // script and answers true, or answers false for any other message. A script that never ends its
  // dialog is stopped (the dialog cancelled) after 100 turns instead of hanging the test.
  static bool OnIdle(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_ENTERIDLE || wp != MSGF_DIALOGBOX || !script_) return false;
    const auto dlg = reinterpret_cast<HWND>(lp);
    if (++turns_ > kMaxTurns) {
      EndDialog(dlg, IDCANCEL);
      return true;
    }
    if ((*script_)(dlg)) PostMessageA(dlg, WM_NULL, 0, 0);
    return true;
  }

  // Runs `call` while `script` drives the dialog it opens and answers what `call` answers; the script
  // answers false once it has ended the dialog. Fails when no dialog opened or the script had to be
  // stopped.
  template <typename Call>
  static auto Drive(Call call, std::function<bool(HWND)> script) {
    bool opened = false;
    std::function<bool(HWND)> wrapped = [&](HWND dlg) {
      opened = true;
      return script(dlg);
    };
    script_ = &wrapped;
    turns_ = 0;
    const auto check = [&] {
      script_ = nullptr;
      EXPECT_TRUE(opened) << "no dialog opened";
      EXPECT_LE(turns_, kMaxTurns) << "the dialog did not end";
    };
    if constexpr (std::is_void_v<decltype(call())>) {
      call();
      check();
    } else {
      auto result = call();
      check();
      return result;
    }
  }

  // Forgets the script (a test that ended half-way leaves none behind).
  static void Stop() { script_ = nullptr; }

 private:
  static constexpr int kMaxTurns = 100;
  static inline std::function<bool(HWND)>* script_ = nullptr;
  static inline int turns_ = 0;
};

}  // namespace q7test
