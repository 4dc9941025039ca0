// The item editors of the FBD window through the real control: each opened by its real trigger
// (double-click, Enter, typing), its controls driven with window messages from the owner's
// WM_ENTERIDLE while the modal loop runs, the diagram text and the undo step checked afterwards.
#include "CQ7ItemDialogs.h"
#include "dialog_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using q7ctl::Diagram;
using q7ctl::Has;
using q7ctl::WindowText;

const std::string kRecords =
    "@TXT:1,Y=N,P=(2,1),S=(8,3),C=(1,1),X={\r\nNote\r\n}\r\n"
    "@JMP:2,Y=N,P=(2,6),S=(5,1),C=(1,1),X=L1\r\n"
    "@LAB:3,Y=N,P=(12,6),S=(5,1),C=(1,1),X=L2\r\n"
    "@LAB:4,Y=N,P=(12,8),S=(5,1),C=(1,1),X=L1\r\n"
    "@LAB:5,Y=N,P=(12,10),S=(5,1),C=(1,1),X=L2\r\n";

std::vector<std::string> ListEntries(HWND list) {
  std::vector<std::string> entries;
  const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char buf[256] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    entries.push_back(buf);
  }
  return entries;
}

class ItemDialogTest : public q7ctl::DialogTest {
 protected:
  ItemDialogTest() : DialogTest(kRecords) {}
  void DoubleClick(int x, int y) { SendMessageA(editor_, WM_LBUTTONDBLCLK, 0, MAKELPARAM(x * 16 + 8, y * 16 + 8)); }
  static void Ok(HWND dlg) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
};

TEST_F(ItemDialogTest, CommentEditorAppliesOneUndoStepAndCancelChangesNothing) {
  Drive([&] { DoubleClick(3, 2); },
        [&](HWND dlg) {
          EXPECT_EQ(WindowText(GetDlgItem(dlg, q7dlg::kIdEdit)), "Note");
          // Placed on the item: right of its top-left cell, 10 pixels lower.
          RECT rc;
          GetWindowRect(dlg, &rc);
          POINT at{3 * 16, 1 * 16 + 10};
          ClientToScreen(editor_, &at);
          EXPECT_EQ(rc.left, at.x);
          EXPECT_EQ(rc.top, at.y);
          SetDlgItemTextA(dlg, q7dlg::kIdEdit, "Pump check");
          Ok(dlg);
          return false;
        });
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "X={\r\nPump check\r\n}")) << RunText({"GETTEXT"});
  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), before_);
  EXPECT_EQ(Run({"CANUNDO"}), 0u) << "one undo step";

  // Typing "x" on the comment starts from "x" with the caret after it; Cancel, Escape and the
  // dialog closed change nothing.
  const std::vector<std::function<void(HWND)>> enders = {
      [](HWND dlg) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },
      [](HWND dlg) { PostMessageA(GetDlgItem(dlg, q7dlg::kIdEdit), WM_KEYDOWN, VK_ESCAPE, 0); },
      [](HWND dlg) { SendMessageA(dlg, WM_CLOSE, 0, 0); }};
  for (size_t i = 0; i < enders.size(); ++i) {
    Run({"GOTOXY", "3", "2"});
    bool sent = false;
    Drive([&] { SendMessageA(editor_, WM_CHAR, 'x', 0); },
          [&](HWND dlg) {
            if (sent) return true;  // waiting for the posted key
            const HWND edit = GetDlgItem(dlg, q7dlg::kIdEdit);
            EXPECT_EQ(WindowText(edit), "x");
            DWORD from = 0, to = 0;
            SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            EXPECT_EQ(from, 1u);
            EXPECT_EQ(to, 1u);
            SetWindowTextA(edit, "changed");
            enders[i](dlg);
            sent = true;
            return true;
          });
    EXPECT_EQ(RunText({"GETTEXT"}), before_) << "ender " << i;
    EXPECT_EQ(Run({"CANUNDO"}), 0u) << "ender " << i;
  }
}

TEST_F(ItemDialogTest, JumpEditorListsReturnAndEachLabelOnceAndTakesTheChosenEntry) {
  Run({"GOTOXY", "3", "6"});
  Drive([&] { SendMessageA(editor_, WM_KEYDOWN, VK_RETURN, 0); },
        [&](HWND dlg) {
          const HWND list = GetDlgItem(dlg, q7dlg::kIdList);
          EXPECT_EQ(ListEntries(list), (std::vector<std::string>{"<RETURN>", "L2", "L1"}));
          EXPECT_EQ(WindowText(GetDlgItem(dlg, q7dlg::kIdEdit)), "L1");
          SendMessageA(list, LB_SETCURSEL, 1, 0);
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(q7dlg::kIdList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
          return false;
        });
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "P=(2,6),S=(5,1),C=(1,1),X=L2")) << RunText({"GETTEXT"});
  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), before_);

  // A label's own text typed in the edit and confirmed.
  Drive([&] { DoubleClick(13, 8); },
        [&](HWND dlg) {
          SetDlgItemTextA(dlg, q7dlg::kIdEdit, "Again");
          Ok(dlg);
          return false;
        });
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "P=(12,8),S=(5,1),C=(1,1),X=Again"));
}

TEST_F(ItemDialogTest, StatementEditorSplitsAndBuildsTheStatement) {
  Run({"SETTEXT", Diagram("@BRK:1,Y=N,P=(0,4),S=(1,1),C=(0,0),X=/ST/IF:a>b\r\n")});
  const std::string original = RunText({"GETTEXT"});
  ASSERT_TRUE(Has(original, "X=/ST/IF:a>b")) << original;
  struct Case {
    const char* keyword;  // chosen in the list; null keeps it
    const char* condition;
    const char* expected;
  };
  for (const Case& c : {Case{"END", nullptr, "X=/ST/END\r\n"}, Case{nullptr, "", "X=/ST/IF\r\n"},
                        Case{"WHILE", "n<10", "X=/ST/WHILE:n<10\r\n"}, Case{"ELSE", nullptr, "X=/ST/ELSE\r\n"}}) {
    Drive([&] { DoubleClick(0, 4); },
          [&](HWND dlg) {
            const HWND combo = GetDlgItem(dlg, q7dlg::kIdList);
            char keyword[64] = {};
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageA(combo, CB_GETCURSEL, 0, 0)),
                         reinterpret_cast<LPARAM>(keyword));
            EXPECT_STREQ(keyword, "IF");
            EXPECT_EQ(WindowText(GetDlgItem(dlg, q7dlg::kIdEdit)), "a>b");
            if (c.condition) SetDlgItemTextA(dlg, q7dlg::kIdEdit, c.condition);
            if (c.keyword) {
              SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.keyword));
              SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(q7dlg::kIdList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
            }
            // ELSE and END end the editor at once; the others wait for OK.
            const std::string chosen = c.keyword ? c.keyword : "";
            if (chosen != "ELSE" && chosen != "END") Ok(dlg);
            return false;
          });
    EXPECT_TRUE(Has(RunText({"GETTEXT"}), c.expected)) << c.expected << RunText({"GETTEXT"});
    Run({"UNDO"});
    EXPECT_EQ(RunText({"GETTEXT"}), original);
  }
}

TEST_F(ItemDialogTest, OwnerDestroyedWhileTheEditorIsOpenChangesNothingAndCrashesNothing) {
  const HWND frame = frame_;
  Drive([&] { DoubleClick(3, 2); },
        [&](HWND dlg) {
          SetDlgItemTextA(dlg, q7dlg::kIdEdit, "lost");
          DestroyWindow(frame);
          // Windows' modal loop sees that its dialog went with the owner only when the next message
          // arrives: one is posted to the thread so that the loop wakes up.
          PostMessageA(nullptr, WM_NULL, 0, 0);
          return false;
        });
  EXPECT_FALSE(IsWindow(editor_));
  EXPECT_FALSE(IsWindow(frame));
  frame_ = nullptr;
}

TEST(ItemDialogParts, StatementsAndJumpTargets) {
  struct Split {
    const char* text;
    const char* keyword;
    const char* condition;
  };
  for (Split c : {Split{"/ST/IF:a>b", "IF", "a>b"}, Split{"/ST/END", "END", ""}, Split{"WHILE", "WHILE", ""},
                  Split{"/ST/ELSIF:x:=1", "ELSIF", "x:=1"}}) {
    const q7dlg::Statement st = q7dlg::SplitStatement(c.text);
    EXPECT_EQ(st.keyword, c.keyword) << c.text;
    EXPECT_EQ(st.condition, c.condition) << c.text;
  }
  EXPECT_EQ(q7dlg::BuildStatement("IF", ""), "/ST/IF");
  EXPECT_EQ(q7dlg::BuildStatement("END", "x"), "/ST/END");
  EXPECT_EQ(q7dlg::BuildStatement("REPEAT UNTIL", "done"), "/ST/REPEAT UNTIL:done");
  EXPECT_EQ(q7dlg::JumpTargets({}), std::vector<std::string>{"<RETURN>"});
  EXPECT_EQ(q7dlg::JumpTargets({"A", "B", "A", "", "<RETURN>"}), (std::vector<std::string>{"<RETURN>", "A", "B"}));
}

}  // namespace
