// The dialogs that embed a control of the family, through the real control: the connection dialog
// of "CONNECT" (a second FBD editor in which links are drawn with the mouse) and the pin dialog of
// "EDITPINS" (the tree-list library, its cells edited and its checks toggled with keys). Each is
// driven from the owner's WM_ENTERIDLE while its modal loop runs; the diagram text, the option file
// and the single undo step are checked afterwards. Without the embedded control's library the
// dialogs show no control and change nothing.
#include "CQ7DlgConnect.h"
#include "CQ7DlgEditPin.h"
#include "db/CZ8DBWrapRW.h"
#include "dialog_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using q7ctl::Diagram;
using q7ctl::Has;
using q7ctl::WindowText;

// Level -> TON (instance T1, inputs IN and PT) and a variable Alarm; a cell is 16 pixels.
const std::string kRecords =
    "@VAR:1,Y=N,P=(1,3),S=(6,1),C=(1,1),X=Level\r\n"
    "@BOX:2,Y=N,P=(12,2),S=(4,4),C=(2,2),X=T1:TON\r\n"
    "@VAR:3,Y=N,P=(1,9),S=(6,1),C=(1,1),X=Alarm\r\n"
    "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n";

// Commands of an embedded control, through the library that made its class.
uint64_t Command(const char* library, HWND w, std::vector<std::string> words) {
  const HMODULE module = GetModuleHandleA(library);
  const auto execute =
      module ? reinterpret_cast<q7ctl::ExecuteFn>(reinterpret_cast<void*>(GetProcAddress(module, "Z8ExecuteCommand")))
             : nullptr;
  if (!execute) return 0;
  std::vector<char*> argv;
  for (auto& s : words) argv.push_back(s.data());
  argv.push_back(nullptr);
  return execute(w, static_cast<unsigned>(words.size()), argv.data());
}
std::string CommandText(const char* library, HWND w, std::vector<std::string> words) {
  const auto p = reinterpret_cast<const char*>(static_cast<uintptr_t>(Command(library, w, std::move(words))));
  return p ? p : "<null>";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class EmbeddedDialogTest : public q7ctl::DialogTest {
 protected:
  EmbeddedDialogTest() : DialogTest(kRecords) {}
  static LPARAM Cell(int x, int y, int dx = 8) { return MAKELPARAM(x * 16 + dx, y * 16 + 8); }
  static void Click(HWND w, LPARAM at, WPARAM keys = 0) {
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    SendMessageA(w, WM_LBUTTONUP, keys, at);
  }
  // A press in the right half of an item's last cell, dragged to another cell: a link.
  static void DrawLink(HWND w, LPARAM from, LPARAM to) {
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, from);
    SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, to);
    SendMessageA(w, WM_LBUTTONUP, 0, to);
  }
  // The notification codes posted to the frame since the last call.
  std::vector<int> Posted() {
    std::vector<int> codes;
    MSG msg;
    while (PeekMessageA(&msg, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) codes.push_back(HIWORD(msg.wParam));
    return codes;
  }
  static void Press(HWND dlg, int id) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // T1 first, Alarm second.
  void SelectBlockAndAlarm() {
    Click(editor_, Cell(13, 3));
    Click(editor_, Cell(2, 9), MK_CONTROL);
    ASSERT_EQ(Run({"CANCONNECT"}), 1u);
  }
};

TEST_F(EmbeddedDialogTest, ConnectMakesTheLinksDrawnInItsEditorAsOneUndoStep) {
  SelectBlockAndAlarm();
  Posted();
  Drive([&] { EXPECT_EQ(Run({"CONNECT"}), 1u); },
        [&](HWND dlg) {
          EXPECT_EQ(WindowText(dlg), "TON <--> Alarm");
          EXPECT_EQ(WindowText(GetDlgItem(dlg, IDOK)), "OK");
          EXPECT_EQ(WindowText(GetDlgItem(dlg, IDCANCEL)), "Cancel");
          const HWND inner = GetDlgItem(dlg, 1000);
          EXPECT_NE(inner, nullptr);
          if (!inner) {
            Press(dlg, IDCANCEL);
            return false;
          }
          EXPECT_NE(GetWindowLongPtrA(inner, GWL_STYLE) & WS_BORDER, 0);
          // The block on row 1 (it has an instance name), Alarm on row 3, 6 columns right of the
          // block's width; the block's linked input IN is marked taken by a link without source.
          const std::string shown = CommandText("Q7EditFBD.dll", inner, {"GETTEXT"});
          EXPECT_TRUE(Has(shown, "@BOX:2,Y=N,P=(2,1),S=(4,4),C=(2,2),X=T1:TON\r\n")) << shown;
          EXPECT_TRUE(Has(shown, "@VAR:3,Y=N,P=(10,3),S=(6,1),C=(1,1),X=Alarm\r\n")) << shown;
          EXPECT_TRUE(Has(shown, "@ARC:1,Y=N,D=1,Z=(50,50),F=(0,0),T=(2,0)\r\n")) << shown;
          // Q (row 3) to Alarm; Alarm back into IN is refused there (taken), into PT (row 4) made.
          DrawLink(inner, Cell(5, 3, 12), Cell(10, 3));
          DrawLink(inner, Cell(15, 3, 12), Cell(2, 3));
          DrawLink(inner, Cell(15, 3, 12), Cell(2, 4));
          Press(dlg, IDOK);
          return false;
        });
  const std::string after = RunText({"GETTEXT"});
  EXPECT_TRUE(Has(after, "F=(2,0),T=(3,0)\r\n")) << after;
  EXPECT_TRUE(Has(after, "F=(3,0),T=(2,1)\r\n")) << after;
  EXPECT_FALSE(Has(after, "F=(3,0),T=(2,0)")) << after;
  EXPECT_FALSE(Has(after, "F=(0,0)")) << "the markers stay in the dialog";
  const std::vector<int> codes = Posted();
  EXPECT_NE(std::find(codes.begin(), codes.end(), 20), codes.end()) << "the host hears of the change";
  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), before_);
  EXPECT_EQ(Run({"CANUNDO"}), 0u) << "one undo step";
}

TEST_F(EmbeddedDialogTest, ConnectCancelledOrWithoutNewLinksChangesNothing) {
  SelectBlockAndAlarm();
  const std::vector<std::function<void(HWND)>> enders = {
      [](HWND dlg) {
        // Drawn, then cancelled.
        DrawLink(GetDlgItem(dlg, 1000), Cell(5, 3, 12), Cell(10, 3));
        Press(dlg, IDCANCEL);
      },
      [](HWND dlg) { Press(dlg, IDOK); },  // nothing drawn
  };
  for (size_t i = 0; i < enders.size(); ++i) {
    Drive([&] { EXPECT_EQ(Run({"CONNECT"}), 0u); },
          [&](HWND dlg) {
            enders[i](dlg);
            return false;
          });
    EXPECT_EQ(RunText({"GETTEXT"}), before_) << i;
    EXPECT_EQ(Run({"CANUNDO"}), 0u) << i;
  }
}

// The pin dialog on a project where the project database library is built, so that the check
// states reach the program's option file; elsewhere on the diagram alone.
class PinDialogTest : public EmbeddedDialogTest {
 protected:
  void SetUp() override {
    EmbeddedDialogTest::SetUp();
    dir_ = q7test::MakeTempDir("pins");
    CZ8DBWrapRW db;
    if (db.Api() != nullptr) {
      project_ = (fs::path(dir_) / "project").string();
      ASSERT_TRUE(db.Create(project_.c_str(), "tester"));
      const DWORD program = db.CreateProgram("Main", 1, 4, 0);
      ASSERT_NE(program, 0u);
      db.Close();
      ASSERT_EQ(Run({"SETPROJECTPATH", project_}), 1u);
      Run({"SETID", std::to_string(program)});
      Run({"SETTEXT", Diagram(kRecords)});
      before_ = RunText({"GETTEXT"});
    }
    Click(editor_, Cell(13, 3));
    ASSERT_EQ(Run({"CANEDITPINS"}), 1u);
  }
  // The block's "PINSTATUS" entry holds `flags`; checked where there is a project.
  void ExpectPinStatus(const std::string& flags) {
    if (project_.empty()) return;
    const std::string options = ReadFile((fs::path(project_) / "Main.opt").string());
    EXPECT_TRUE(Has(options, "[PINSTATUS]\r\n2=" + flags + "\r\n")) << options;
  }
  static std::string TreeCell(HWND tree, uint64_t item, int col) {
    return CommandText("Q7EditTree.dll", tree, {"GetColItemText", std::to_string(item), std::to_string(col)});
  }

  std::string dir_, project_;
};

TEST_F(PinDialogTest, EditPinsStoresValuesAndChecksAsOneUndoStep) {
  Drive([&] { EXPECT_EQ(Run({"EDITPINS"}), 1u); },
        [&](HWND dlg) {
          EXPECT_EQ(WindowText(dlg), "TON");
          const HWND tree = GetDlgItem(dlg, 1000);
          EXPECT_NE(tree, nullptr);
          if (!tree) {
            Press(dlg, IDCANCEL);
            return false;
          }
          const uint64_t in = Command("Q7EditTree.dll", tree, {"GetFirstItem"});
          const uint64_t pt = Command("Q7EditTree.dll", tree, {"GetNextSiblingItem", std::to_string(in)});
          EXPECT_EQ(Command("Q7EditTree.dll", tree, {"GetNextSiblingItem", std::to_string(pt)}), 0u)
              << "one row per input";
          // IN has a link: grey, no check. PT is free and takes links.
          EXPECT_EQ(TreeCell(tree, in, 0), "IN");
          EXPECT_EQ(Command("Q7EditTree.dll", tree, {"GetItemColor", std::to_string(in)}), 0x808080u);
          EXPECT_EQ(TreeCell(tree, in, 2), "");
          EXPECT_EQ(TreeCell(tree, pt, 0), "PT");
          EXPECT_EQ(TreeCell(tree, pt, 2), "#TRUE#");
          // Down to PT, F2 edits its value, Enter keeps it; space clears its check.
          SendMessageA(tree, WM_KEYDOWN, VK_DOWN, 0);
          SendMessageA(tree, WM_KEYDOWN, VK_F2, 0);
          const HWND edit = GetFocus();
          EXPECT_EQ(GetParent(edit), tree);
          SetWindowTextA(edit, "T#5s");
          SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
          EXPECT_EQ(GetFocus(), tree);
          SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
          EXPECT_EQ(TreeCell(tree, pt, 1), "T#5s");
          EXPECT_EQ(TreeCell(tree, pt, 2), "#FALSE#");
          Press(dlg, IDOK);
          return false;
        });
  const std::string after = RunText({"GETTEXT"});
  EXPECT_TRUE(Has(after, "@PAR:131073,Y=N,P=(12,2),T=(2,1),X=T#5s\r\n")) << after;
  ExpectPinStatus("1,0");
  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), before_);
  EXPECT_EQ(Run({"CANUNDO"}), 0u) << "one undo step";
  ExpectPinStatus("1,1");
  Run({"REDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), after);
  ExpectPinStatus("1,0");
}

TEST_F(PinDialogTest, EditPinsCancelledChangesNothing) {
  Drive([&] { EXPECT_EQ(Run({"EDITPINS"}), 0u); },
        [&](HWND dlg) {
          const HWND tree = GetDlgItem(dlg, 1000);
          SendMessageA(tree, WM_KEYDOWN, VK_DOWN, 0);
          SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
          PostMessageA(tree, WM_KEYDOWN, VK_ESCAPE, 0);  // through the dialog's loop: Cancel
          return true;
        });
  EXPECT_EQ(RunText({"GETTEXT"}), before_);
  EXPECT_EQ(Run({"CANUNDO"}), 0u);
  // Not on a variable.
  Click(editor_, Cell(2, 9));
  EXPECT_EQ(Run({"CANEDITPINS"}), 0u);
  EXPECT_EQ(Run({"EDITPINS"}), 0u);
}

// The control libraries looked for in a folder that lacks them: the dialogs open without a control
// and OK answers that nothing was confirmed.
TEST_F(EmbeddedDialogTest, WithoutTheControlLibraryTheDialogsShowNoControlAndChangeNothing) {
  const std::string empty = q7test::MakeTempDir("nocontrols");
  const std::vector<std::pair<const char*, std::function<bool()>>> dialogs = {
      {"Connect",
       [&] {
         CQ7DlgConnect dlg("A <--> B", Diagram(kRecords), "", empty.c_str());
         return dlg.DoModal(frame_);
       }},
      {"Pins",
       [&] {
         CQ7DlgEditPin dlg("TON", "Main", {{"IN", "", false, true}}, empty.c_str());
         return dlg.DoModal(frame_);
       }},
  };
  for (const auto& dialog : dialogs) {
    // Named apart: lambdas take no structured bindings with every compiler.
    const auto& name = dialog.first;
    const auto& open = dialog.second;
    bool confirmed = true;
    Drive([&] { confirmed = open(); },
          [&](HWND dlg) {
            EXPECT_EQ(GetDlgItem(dlg, 1000), nullptr) << name;
            Press(dlg, IDOK);
            return false;
          });
    EXPECT_FALSE(confirmed) << name;
  }
}

}  // namespace
