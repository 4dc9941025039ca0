// In-place name editing ("SETAUTOEDIT" bits 0 and 1) and the new-variable dialog ("DLGCREATEVAR")
// through the real control: the edit child laid over the name is driven with key messages, the
// diagram text and the undo step checked afterwards.
#include "CQ7InPlaceEdit.h"
#include "contracts/q7editres.h"
#include "control_fixture.h"
#include "db/CZ8DBWrapRW.h"
#include "q7plat.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Wraps record lines between the header line and the end marker that SETTEXT accepts.
std::string Diagram(const std::string& records) { return "#info=WSED1EDT\r\n" + records + "#endinfo\r\n"; }

// A variable Level, and a TON block with its instance row at 2 and its title row at 3.
const std::string kRecords =
    "@VAR:1,Y=N,P=(1,3),S=(6,1),C=(1,1),X=Level\r\n"
    "@BOX:2,Y=N,P=(12,2),S=(4,4),C=(2,2),X=T1:TON\r\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Returns at most 511 characters of the window text.
std::string Text(HWND w) {
  char buf[512] = {};
  GetWindowTextA(w, buf, sizeof(buf));
  return buf;
}

class InPlaceEditTest : public q7ctl::EditorTest {
 protected:
  // Loads the fixed diagram and keeps its text in before_, so each case can prove that an undo or
  // a refusal restored it exactly.
  void SetUp() override {
    EditorTest::SetUp();
    ShowWindow(frame_, SW_SHOW);
    Run({"SETTEXT", Diagram(kRecords)});
    before_ = RunText({"GETTEXT"});
  }
  // Dispatches every pending message without TranslateMessage, so key-down messages sent here
  // never become WM_CHAR.
  void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // The in-place edit is found by its control id, so a null handle means no edit is open.
  HWND Edit() { return GetDlgItem(editor_, CQ7InPlaceEdit::kControlId); }
  // Cells are 16 pixels, and the +8 aims at the cell's centre; for example, cell (2,3) becomes
  // client point (40,56).
  void DoubleClick(int x, int y) { SendMessageA(editor_, WM_LBUTTONDBLCLK, 0, MAKELPARAM(x * 16 + 8, y * 16 + 8)); }
  void Key(HWND w, UINT vk) {
    SendMessageA(w, WM_KEYDOWN, vk, 0);
    Drain();
  }
  // Replaces the edit's text and presses Enter.
  void Enter(const std::string& text) {
    // A failed ASSERT here returns only from Enter; the calling test goes on.
    ASSERT_NE(Edit(), nullptr) << "no in-place edit";
    SetWindowTextA(Edit(), text.c_str());
    Key(Edit(), VK_RETURN);
  }
  std::string before_;
};

TEST_F(InPlaceEditTest, EachTriggerOpensTheEditAndEnterRenamesAsOneUndoStep) {
  Run({"SETAUTOEDIT", "1"});
  struct Case {
    const char* what;
    std::function<void()> open;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"double-click", [&] { DoubleClick(2, 3); }, "Level"},
      {"Enter",
       [&] {
         // The comma operator runs GOTOXY first and then presses Enter on the control.
         Run({"GOTOXY", "2", "3"}), Key(editor_, VK_RETURN);
       },
       "Level"},
      {"typing",
       [&] {
         // Typing a character opens the edit with just that character instead of the current name.
         Run({"GOTOXY", "2", "3"}), SendMessageA(editor_, WM_CHAR, 'P', 0);
       },
       "P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Text(Edit()), c.shown);
    EXPECT_EQ(GetFocus(), Edit());
    // Laid over the variable's cells.
    RECT rc;
    GetWindowRect(Edit(), &rc);
    // The variable starts at cell (1,3), that is pixels (16,48). It is converted to screen
    // coordinates because GetWindowRect reports screen coordinates.
    POINT at{1 * 16, 3 * 16};
    ClientToScreen(editor_, &at);
    EXPECT_EQ(rc.left, at.x);
    EXPECT_EQ(rc.top, at.y);
    Enter("Pressure");
    EXPECT_EQ(Edit(), nullptr) << "the edit closes once the name is applied";
    EXPECT_EQ(GetFocus(), editor_);
    EXPECT_TRUE(Has(RunText({"GETTEXT"}), "P=(1,3),S=(6,1),C=(1,1),X=Pressure")) << RunText({"GETTEXT"});
    Run({"UNDO"});
    EXPECT_EQ(RunText({"GETTEXT"}), before_);
    // CANUNDO must be 0 after a single UNDO, which shows the rename was recorded as exactly one
    // step.
    EXPECT_EQ(Run({"CANUNDO"}), 0u) << "one undo step";
  }
}

TEST_F(InPlaceEditTest, EscapeChangesNothingAndFocusLossApplies) {
  Run({"SETAUTOEDIT", "1"});
  DoubleClick(2, 3);
  SetWindowTextA(Edit(), "Changed");
  // Escape closes the edit and throws the typed text away.
  Key(Edit(), VK_ESCAPE);
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(RunText({"GETTEXT"}), before_);
  EXPECT_EQ(Run({"CANUNDO"}), 0u);

  DoubleClick(2, 3);
  SetWindowTextA(Edit(), "Flow");
  // Moving the focus back to the control applies the edit just as Enter does.
  SetFocus(editor_);
  Drain();
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "X=Flow"));

  // An empty name lost with the focus is dropped whole, without a message.
  Run({"UNDO"});
  DoubleClick(2, 3);
  SetWindowTextA(Edit(), "");
  // The box count is taken before the focus change, so any message box shown afterwards would be
  // detected.
  const int boxes = Q7Plat_MessageBoxCount();
  SetFocus(editor_);
  Drain();
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(RunText({"GETTEXT"}), before_);
  EXPECT_EQ(Q7Plat_MessageBoxCount(), boxes);
}

#ifndef _WIN32
// The refusal is a message box, recorded by the Win32 subset; a real one would wait for a user.
TEST_F(InPlaceEditTest, RefusedNamesKeepTheEditOpenWithAMessage) {
  Run({"SETAUTOEDIT", "1"});
  struct Case {
    int x, y;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {2, 3, "", "The name is empty."},
      {13, 3, "NOSUCHBLOCK", "There is no block \"NOSUCHBLOCK\"."},
      {13, 3, "T:ON", "\"T:ON\" is not a valid name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears the recorded boxes so the last text belongs to this case only.
    Q7Plat_ResetMessageBoxes();
    DoubleClick(c.x, c.y);
    Enter(c.text);
    EXPECT_NE(Edit(), nullptr) << "the edit stays open";
    EXPECT_STREQ(Q7Plat_LastMessageBoxText(), c.message);
    EXPECT_EQ(RunText({"GETTEXT"}), before_);
    // Escape closes the refused edit so the next case starts with none open.
    Key(Edit(), VK_ESCAPE);
    EXPECT_EQ(Edit(), nullptr);
  }
}
#endif

TEST_F(InPlaceEditTest, BlockTypeAndInstanceNamesFollowTheirBits) {
  // Bit 0 alone: the title row edits the type; the instance row is the host's.
  Run({"SETAUTOEDIT", "1"});
  // Cell (13,2) is the block's instance row, which bit 0 alone does not open.
  DoubleClick(13, 2);
  EXPECT_EQ(Edit(), nullptr);
  DoubleClick(13, 3);
  ASSERT_NE(Edit(), nullptr);
  EXPECT_EQ(Text(Edit()), "TON");
  Enter("TOF");
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "X=T1:TOF")) << RunText({"GETTEXT"});
  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), before_);

  // Bit 1: the instance row edits the instance name.
  Run({"SETAUTOEDIT", "2"});
  DoubleClick(13, 2);
  ASSERT_NE(Edit(), nullptr);
  EXPECT_EQ(Text(Edit()), "T1");
  Enter("Timer1");
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "X=Timer1:TON")) << RunText({"GETTEXT"});
  Run({"UNDO"});
  // The earlier undo already removed the type rename, so undoing the instance rename leaves
  // nothing to undo.
  EXPECT_EQ(Run({"CANUNDO"}), 0u);

  // Without the bits nothing opens in place; a read-only window opens nothing either.
  Run({"SETAUTOEDIT", "0"});
  DoubleClick(2, 3);
  DoubleClick(13, 3);
  EXPECT_EQ(Edit(), nullptr);
  Run({"SETAUTOEDIT", "3"});
  // Even with both bits set, a read-only window opens no edit.
  Run({"SETREADONLY", "1"});
  DoubleClick(2, 3);
  EXPECT_EQ(Edit(), nullptr);
}

TEST_F(InPlaceEditTest, AnEditOpenWhileTheDiagramIsReplacedAppliesNothing) {
  Run({"SETAUTOEDIT", "1"});
  DoubleClick(2, 3);
  ASSERT_NE(Edit(), nullptr);
  // The diagram is replaced while the edit is still open over the old variable.
  Run({"SETTEXT", Diagram("@VAR:9,Y=N,P=(1,8),S=(6,1),C=(1,1),X=Other\r\n")});
  const std::string replaced = RunText({"GETTEXT"});
  // Confirming now must leave the replaced diagram untouched.
  Enter("Pressure");
  EXPECT_EQ(RunText({"GETTEXT"}), replaced);
  // Destroying the window with the edit open leaves nothing behind to crash on.
  DoubleClick(2, 8);
  ASSERT_NE(Edit(), nullptr);
  DestroyWindow(editor_);
  Drain();
  // Cleared because the handle no longer names a window.
  editor_ = nullptr;
}

// "DLGCREATEVAR": the resource library's dialog declares the variable in the program.
std::function<bool(HWND)>* g_script = nullptr;
WNDPROC g_frameProc = nullptr;
int g_turns = 0;

// Runs in place of the frame's window procedure. While a modal dialog owned by the frame waits for
// input, the frame receives WM_ENTERIDLE with MSGF_DIALOGBOX, and lParam is the dialog handle.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ENTERIDLE && wp == MSGF_DIALOGBOX && g_script) {
    const auto dlg = reinterpret_cast<HWND>(lp);
    // After 100 idle turns the dialog is cancelled, so a script that never closes it cannot hang
    // the test.
    if (++g_turns > 100) {
      EndDialog(dlg, IDCANCEL);
      return 0;
    }
    // A script that returns true asks to run again: the posted WM_NULL wakes the modal loop and
    // brings another idle turn.
    if ((*g_script)(dlg)) PostMessageA(dlg, WM_NULL, 0, 0);
    return 0;
  }
  return CallWindowProcA(g_frameProc, hwnd, msg, wp, lp);
}

TEST_F(InPlaceEditTest, DlgCreateVarDeclaresTheVariableInTheProgram) {
  CZ8DBWrapRW db;
  // The test is skipped when the database library is not available.
  if (db.Api() == nullptr) GTEST_SKIP() << "the project database library is not built here";
  const std::string project = (fs::path(q7test::MakeTempDir("dlgcreatevar")) / "project").string();
  ASSERT_TRUE(db.Create(project.c_str(), "tester"));
  const DWORD program = db.CreateProgram("Main", Z8DB_PK_PROGRAM, 4, 0);
  // The program's local group is where the dialog must declare the variable.
  const DWORD local = db.Api()->Z8DB_GetLocalGroup(db.ConnectionHandle(), db.ProjectHandle(), program);
  const DWORD integer = db.FindType("INT");
  // The project is closed before the control opens it and is reopened only after the dialogs, for
  // the checks.
  db.Close();
  // Without a project and program the command answers 0 and opens nothing.
  EXPECT_EQ(Run({"DLGCREATEVAR", "Speed"}), 0u);
  ASSERT_EQ(Run({"SETPROJECTPATH", project}), 1u);
  // SETID selects the program created above, which makes the dialog possible.
  Run({"SETID", std::to_string(program)});

  // Subclasses the frame so FrameProc sees the dialog's idle messages; the old procedure is kept
  // for the pass-through and for restoring.
  g_frameProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc)));
  // g_script points at this call's local script, so it is reset right after Run. A g_turns of 0
  // means no dialog ever went idle.
  auto drive = [&](std::vector<std::string> command, std::function<bool(HWND)> script) {
    g_script = &script;
    g_turns = 0;
    const uint64_t answer = Run(std::move(command));
    g_script = nullptr;
    EXPECT_GT(g_turns, 0) << "no dialog opened";
    return answer;
  };
  // Given a type id, the dialog opens with the name filled in and INT selected. OK with an initial
  // value of 12 makes the command answer 1.
  EXPECT_EQ(drive({"DLGCREATEVAR", "Speed", std::to_string(integer)},
                  [](HWND dlg) {
                    char name[64] = {}, type[64] = {};
                    GetDlgItemTextA(dlg, Q7RES_IDC_VARNAME, name, sizeof(name));
                    const HWND combo = GetDlgItem(dlg, Q7RES_IDC_VARTYPE);
                    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageA(combo, CB_GETCURSEL, 0, 0)),
                                 reinterpret_cast<LPARAM>(type));
                    EXPECT_STREQ(name, "Speed");
                    EXPECT_STREQ(type, "INT");
                    SetDlgItemTextA(dlg, Q7RES_IDC_VARINIT, "12");
                    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    return false;
                  }),
            1u);
  // Without a type argument the dialog still opens; Cancel makes the command answer 0 and declare
  // nothing.
  EXPECT_EQ(drive({"DLGCREATEVAR", "Valve"},
                  [](HWND dlg) {
                    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    return false;
                  }),
            0u);
  // The frame's own procedure is restored before the database is opened for the checks.
  SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
  ASSERT_TRUE(db.OpenLocal(project.c_str()));
  const DWORD speed = db.FindVarInGroup(local, "Speed");
  ASSERT_NE(speed, 0u);
  std::string type, init;
  EXPECT_TRUE(db.VarTypeName(speed, type));
  EXPECT_EQ(type, "INT");
  EXPECT_TRUE(db.VarInitValue(speed, init));
  EXPECT_EQ(init, "12");
  // The cancelled name must not exist in the local group.
  EXPECT_EQ(db.FindVarInGroup(local, "Valve"), 0u);
}

}  // namespace
