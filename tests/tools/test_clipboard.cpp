// Clipboard and drag-and-drop of an FBD window, end to end: commands and real input on windows of
// the control library, a second process that copies, and drops sent as message 1824. The diagram
// text that the control answers shows what happened; a refused paste or drop leaves it byte for
// byte as it was, without an undo step.
#include <shlobj.h>
#include "CQ7FBDDropTarget.h"
#include "db/CZ8DBWrapRW.h"
#include "script_window.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cairo.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using q7test::Diagram;
using q7test::Has;
using q7test::kLinkAB;
using q7test::kVars;

bool PutOnClipboard(const char* formatName, const std::string& text) {
  const UINT format = RegisterClipboardFormatA(formatName);
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
  GlobalUnlock(mem);
  const bool ok = SetClipboardData(format, mem) != nullptr;
  CloseClipboard();
  return ok;
}

std::string ClipboardText(const char* formatName) {
  const UINT format = RegisterClipboardFormatA(formatName);
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE h = GetClipboardData(format)) {
    text = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

class ClipboardScript : public q7test::ScriptWindowTest<'c'> {
 protected:
  static void SetUpTestSuite() { StartHost("q7clip"); }
  // Sends one drop (code 2 over, then 3 drop) of a format at a cell; the drop's effect.
  LRESULT DropAt(const char* formatName, const std::string& data, int x, int y, DWORD keys = 0) {
    const Q7DropFormat format{RegisterClipboardFormatA(formatName), data.c_str(), data.size() + 1};
    // 16 pixels a cell at zoom 100; the centre of the cell.
    Q7DropRecord record{&format, 1, keys, POINT{x * 16 + 8, y * 16 + 8}};
    SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kEnter, reinterpret_cast<LPARAM>(&record));
    const LRESULT over =
        SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kOver, reinterpret_cast<LPARAM>(&record));
    const LRESULT dropped =
        SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kDrop, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(over, dropped) << formatName;
    return dropped;
  }
  void ExpectUnchanged(const std::string& before, const std::string& what) {
    EXPECT_EQ(Text(), before) << what;
    EXPECT_EQ(Cmd({"CANUNDO"}), 0u) << what;
    EXPECT_EQ(Cmd({"ISMODIFIED"}), 0u) << what;
  }
  // A project database built by the project tool from a description; empty when it cannot be made.
  std::string MakeProject(const std::string& name, const std::string& description) {
    const std::string desc = dir_ + name + ".txt", folder = dir_ + name;
    std::ofstream(desc) << description;
    const std::string cmd = q7test::BinDir() + "q7project " + desc + " " + folder + " > " + dir_ + name + ".log 2>&1";
    return std::system(cmd.c_str()) == 0 ? folder : std::string();
  }
  // The type of a variable of program Main in a project; empty when it has none.
  static std::string MainVarType(const std::string& project, const char* var) {
    CZ8DBWrapRW db;
    std::string type;
    if (!db.OpenLocal(project.c_str(), "checker")) return "no project";
    const DWORD id = db.FindProgramVar(db.FindProgram("Main"), var);
    if (id == 0 || !db.VarTypeName(id, type)) type.clear();
    db.Close();
    return type;
  }
};

TEST_F(ClipboardScript, CopyPutsRecordsRelativeToTheSelectionAndABitmap) {
  Load(kVars + kLinkAB);
  // Nothing selected: nothing to copy, and the clipboard keeps what it had.
  ASSERT_TRUE(PutOnClipboard("CF_Z8FUNCBLOCK", "TON"));
  EXPECT_EQ(Cmd({"CANCOPY"}), 0u);
  Cmd({"COPY"});
  EXPECT_EQ(ClipboardText("CF_Z8FUNCBLOCK"), "TON");
  // A block name alone is enough to paste.
  EXPECT_EQ(Cmd({"CANPASTE"}), 1u);

  ASSERT_TRUE(Run("click 16 2"));  // B
  EXPECT_EQ(Cmd({"CANCOPY"}), 1u);
  Cmd({"COPY"});
  // The item keeps its id in the payload; a paste gives it a new one.
  EXPECT_EQ(ClipboardText("CF_Z8FBD"), Diagram("@VAR:2,Y=N,P=(0,0),S=(6,1),C=(1,1),X=B\r\n"));
  EXPECT_EQ(ClipboardText("CF_Z8FUNCBLOCK"), "");
  // Copying is allowed read-only; cutting is not.
  Cmd({"SETREADONLY", "1"});
  EXPECT_EQ(Cmd({"CANCOPY"}), 1u);
  EXPECT_EQ(Cmd({"CANCUT"}), 0u);
  EXPECT_EQ(Cmd({"CANPASTE"}), 0u);
  Cmd({"SETREADONLY", "0"});

  Cmd({"SELECTALL"});
  Cmd({"COPYBITMAP", "1"});
  Cmd({"COPY"});
  const std::string all = ClipboardText("CF_Z8FBD");
  EXPECT_TRUE(Has(all, "P=(0,0),S=(6,1),C=(1,1),X=A\r\n")) << all;
  EXPECT_TRUE(Has(all, "P=(12,0),S=(6,1),C=(1,1),X=B\r\n")) << all;
  EXPECT_TRUE(Has(all, "P=(0,3),S=(6,1),C=(1,1),X=C\r\n")) << all;
  EXPECT_TRUE(Has(all, "@ARC:")) << all;
  ASSERT_TRUE(OpenClipboard(nullptr));
  HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  BITMAP bm{};
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(GetObjectA(bitmap, sizeof bm, &bm), 0);
  CloseClipboard();
  // The selection spans 18 x 4 cells of 16 pixels.
  EXPECT_GE(bm.bmWidth, 18 * 16);
  EXPECT_GE(bm.bmHeight, 4 * 16);
}

TEST_F(ClipboardScript, CutThenPasteRestoresTheRecordsAtTheClickedCell) {
  const std::string before = Load(kVars + kLinkAB);
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("click 16 2 ctrl"));
  EXPECT_EQ(Cmd({"CANCUT"}), 1u);
  Cmd({"CUT"});
  const std::string cut = Text();
  EXPECT_FALSE(Has(cut, "X=A")) << cut;
  EXPECT_FALSE(Has(cut, "@ARC")) << cut;
  EXPECT_EQ(Cmd({"CANPASTE"}), 1u);
  Cmd({"PASTE"});
  ASSERT_TRUE(Run("click 10 12"));
  const std::string pasted = Text();
  // The same records ten rows lower, with new ids and the link between the new items.
  EXPECT_TRUE(Has(pasted, ",Y=N,P=(10,12),S=(6,1),C=(1,1),X=A\r\n")) << pasted;
  EXPECT_TRUE(Has(pasted, ",Y=N,P=(22,12),S=(6,1),C=(1,1),X=B\r\n")) << pasted;
  EXPECT_TRUE(Has(pasted, "@ARC:")) << pasted;
  // A paste where the items would land on others is refused.
  const std::string full = Text();
  Cmd({"PASTE"});
  ASSERT_TRUE(Run("click 4 5"));
  EXPECT_EQ(Text(), full);
  // Undo: the paste, then the cut.
  Cmd({"UNDO"});
  EXPECT_EQ(Text(), cut);
  Cmd({"UNDO"});
  EXPECT_EQ(Text(), before);
}

TEST_F(ClipboardScript, DamagedPayloadsChangeNothing) {
  std::string many = "#info=WSED1EDT\r\n";
  for (int i = 0; i < (1 << 21) + 1; ++i) many += "@X\n";
  many += "#endinfo\r\n";
  const struct {
    const char* what;
    std::string payload;
  } cases[] = {
      {"not FBD", "hello world\r\n"},
      {"newer format", "#info=WSED2EDT\r\n@VAR:1,Y=N,P=(0,0),S=(6,1),C=(1,1),X=Z\r\n#endinfo\r\n"},
      {"truncated", "#info=WSED1EDT\r\n@VAR:1,Y=N,P=(0,0),S=(6,1),C=(1,1),X=Z\r\n@VAR:2,Y=N,P=(0,2),S=(6"},
      {"beyond the cell range", Diagram("@VAR:1,Y=N,P=(0,0),S=(6,1),C=(1,1),X=Z\r\n"
                                        "@VAR:2,Y=N,P=(40000,0),S=(6,1),C=(1,1),X=W\r\n")},
      {"too many records", many},
      {"empty", Diagram("")},
  };
  const std::string before = Load(kVars);
  for (const auto& c : cases) {
    ASSERT_TRUE(PutOnClipboard("CF_Z8FBD", c.payload)) << c.what;
    Cmd({"PASTE"});
    ASSERT_TRUE(Run("click 30 20"));
    ExpectUnchanged(before, c.what);
    EXPECT_EQ(DropAt("CF_Z8FBD", c.payload, 30, 20), 0) << c.what;
    ExpectUnchanged(before, c.what);
  }
}

TEST_F(ClipboardScript, DragMovesTheSelectionAndCopiesWithCtrl) {
  const std::string before = Load(kVars + kLinkAB);
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("drag 3 2 3 9"));
  const std::string moved = Text();
  EXPECT_TRUE(Has(moved, "@VAR:1,Y=N,P=(2,9),S=(6,1),C=(1,1),X=A\r\n")) << moved;
  EXPECT_TRUE(Has(moved, kLinkAB)) << moved;
  // One undo step.
  Cmd({"UNDO"});
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(Cmd({"CANUNDO"}), 0u);

  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("drag 3 2 3 9 ctrl"));
  const std::string copied = Text();
  EXPECT_TRUE(Has(copied, "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n")) << copied;
  EXPECT_TRUE(Has(copied, ",Y=N,P=(2,9),S=(6,1),C=(1,1),X=A\r\n")) << copied;
  Cmd({"UNDO"});
  EXPECT_EQ(Text(), before);
}

// Dragged from one editor window into another of the process: a copy there, with new ids and the
// link between the items; the source keeps its items.
TEST_F(ClipboardScript, DragIntoAnotherWindowCopies) {
  Run("resize " + name_ + " 300 480");
  const std::string before = Load(kVars + kLinkAB);
  ASSERT_TRUE(Run("window other control 320 0 300 480 9"));
  HWND source = hwnd_;
  hwnd_ = host_->WindowNamed("other");
  Load("@VAR:1,Y=N,P=(0,0),S=(6,1),C=(1,1),X=Z\r\n");
  hwnd_ = source;
  // A new control window becomes the input verbs' target: back to the source.
  ASSERT_TRUE(Run("target " + name_));
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("click 16 2 ctrl"));
  ASSERT_TRUE(Run("mousedown 3 2"));
  ASSERT_TRUE(Run("mousemove 5 2"));
  ASSERT_TRUE(Run("target other"));
  ASSERT_TRUE(Run("mousemove 2 6"));
  ASSERT_TRUE(Run("mouseup 2 8"));
  ASSERT_TRUE(Run("target " + name_));
  EXPECT_EQ(Text(), before);
  hwnd_ = host_->WindowNamed("other");
  const std::string copied = Text();
  Run("destroy other");
  hwnd_ = source;
  EXPECT_TRUE(Has(copied, "@VAR:2,Y=N,P=(1,8),S=(6,1),C=(1,1),X=A\r\n")) << copied;
  EXPECT_TRUE(Has(copied, "@VAR:3,Y=N,P=(13,8),S=(6,1),C=(1,1),X=B\r\n")) << copied;
  EXPECT_TRUE(Has(copied, "F=(2,0),T=(3,0)")) << copied;
}

TEST_F(ClipboardScript, ADropOntoItemsIsRefusedWithTheNoDropCursor) {
  const std::string before = Load(kVars + kLinkAB);
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("mousedown 3 2"));
  ASSERT_TRUE(Run("mousemove 3 4"));
  ASSERT_TRUE(Run("mousemove 3 5"));  // onto C
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, MAKEINTRESOURCEA(32648)));
  ASSERT_TRUE(Run("mouseup 3 5"));
  ExpectUnchanged(before, "drop onto C");
  // Read-only windows and disabled drag-and-drop take no drop.
  const std::string records = Diagram("@VAR:1,Y=N,P=(0,0),S=(6,1),C=(1,1),X=Z\r\n");
  Cmd({"SETREADONLY", "1"});
  EXPECT_EQ(DropAt("CF_Z8FBD", records, 30, 20), 0);
  Cmd({"SETREADONLY", "0"});
  Cmd({"ENABLEDRAGNDROP", "0"});
  EXPECT_EQ(DropAt("CF_Z8FBD", records, 30, 20), 0);
  ExpectUnchanged(before, "read-only and disabled");
  Cmd({"ENABLEDRAGNDROP", "1"});
  EXPECT_EQ(DropAt("CF_Z8FBD", records, 30, 20), 1);
  EXPECT_TRUE(Has(Text(), ",Y=N,P=(30,20),S=(6,1),C=(1,1),X=Z\r\n"));
}

TEST_F(ClipboardScript, NamesDroppedFromHostLists) {
  const std::string before = Load(kVars);
  // A block name makes a block at the cell.
  EXPECT_EQ(DropAt("CF_Z8FUNCBLOCK", "AND", 30, 10), 1);
  EXPECT_TRUE(Has(Text(), "P=(30,10)")) << Text();
  EXPECT_TRUE(Has(Text(), "AND")) << Text();
  // Onto that block the name selects it and changes nothing.
  const std::string withBlock = Text();
  EXPECT_EQ(DropAt("CF_Z8FUNCBLOCK", "OR", 31, 11), 2);
  EXPECT_EQ(Text(), withBlock);
  // A text onto a variable names it; onto empty cells it is refused.
  EXPECT_EQ(DropAt("Q7-unused-name", "x", 3, 2), 0);
  const Q7DropFormat text{CF_TEXT, "Speed", 6};
  Q7DropRecord record{&text, 1, 0, POINT{3 * 16 + 8, 5 * 16 + 8}};
  EXPECT_EQ(SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kDrop, reinterpret_cast<LPARAM>(&record)),
            1);
  EXPECT_TRUE(Has(Text(), "@VAR:3,Y=N,P=(2,5),S=(6,1),C=(1,1),X=Speed\r\n")) << Text();
  record.point = POINT{40 * 16, 25 * 16};
  const std::string named = Text();
  EXPECT_EQ(SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kDrop, reinterpret_cast<LPARAM>(&record)),
            0);
  EXPECT_EQ(Text(), named);
  // Files go only onto a comment, which is selected.
  Load(kVars + "@TXT:4,Y=C16777215,P=(30,2),S=(8,3),C=(1,1),X={\r\nnote\r\n}\r\n");
  const std::string files = std::string(sizeof(DROPFILES), '\0') + "a.png";
  const Q7DropFormat hdrop{CF_HDROP, files.data(), files.size() + 1};
  Q7DropRecord fileRecord{&hdrop, 1, 0, POINT{31 * 16 + 8, 3 * 16 + 8}};
  EXPECT_EQ(
      SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kDrop, reinterpret_cast<LPARAM>(&fileRecord)),
      1);
  EXPECT_EQ(Cmd({"GETITEMID"}), 4u);
  fileRecord.point = POINT{3 * 16 + 8, 2 * 16 + 8};
  EXPECT_EQ(
      SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kDrop, reinterpret_cast<LPARAM>(&fileRecord)),
      0);
}

#ifndef _WIN32
// Copy in a second process (the host program running a script), paste here: new ids, the link
// re-pointed to them.
TEST_F(ClipboardScript, CopyInAnotherProcessPasteHere) {
  const std::string source = WriteDiagram("source.fbd", kVars + kLinkAB);
  const std::string script = dir_ + "copy.q7s";
  std::ofstream(script) << "load Q7EditFBD.dll\nwindow w control 0 0 640 480 7\ncmd w LOAD " << source
                        << "\ncmd w SELECTALL\ncmd w COPY\n";
  const std::string cmd = q7test::BinDir() + "q7fbd " + script + " > " + dir_ + "copy.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The target holds items with the ids 1 to 3 already.
  Load(
      "@VAR:1,Y=N,P=(2,20),S=(6,1),C=(1,1),X=P\r\n@VAR:2,Y=N,P=(14,20),S=(6,1),C=(1,1),X=Q\r\n"
      "@VAR:3,Y=N,P=(2,24),S=(6,1),C=(1,1),X=R\r\n");
  EXPECT_EQ(Cmd({"CANPASTE"}), 1u);
  Cmd({"PASTE"});
  ASSERT_TRUE(Run("click 30 2"));
  const std::string text = Text();
  EXPECT_TRUE(Has(text, "@VAR:4,Y=N,P=(30,2),S=(6,1),C=(1,1),X=A\r\n")) << text;
  EXPECT_TRUE(Has(text, "@VAR:5,Y=N,P=(42,2),S=(6,1),C=(1,1),X=B\r\n")) << text;
  EXPECT_TRUE(Has(text, "@VAR:6,Y=N,P=(30,5),S=(6,1),C=(1,1),X=C\r\n")) << text;
  EXPECT_TRUE(Has(text, "F=(4,0),T=(5,0)")) << text;
}
#endif

// Definitions dropped without items (from the host's variable editor) become variable records at
// the cell, stacked; dropped onto a variable they name it. A graphic control's description becomes
// a comment holding it. Each import tells the host 3, 19 and 20; one that would overlap or names
// nothing is refused.
TEST_F(ClipboardScript, DefinitionsAndGraphicsDroppedWithoutItems) {
  const std::string before = Load(kVars);
  const std::string several = "[VAR]\r\nNAME=Low\r\nTYPE=INT\r\n[VAR]\r\nNAME=High\r\nTYPE=INT\r\n";
  EXPECT_EQ(DropAt("CF_DBNVARSPY", several, 3, 5), 0);          // Low would land on C
  EXPECT_EQ(DropAt("CF_Z8DBEDIT", "TYPE=INT\r\n", 30, 10), 0);  // no name
  ExpectUnchanged(before, "refused imports");

  ASSERT_TRUE(Run("watch on"));
  std::fflush(out_);
  const long start = std::ftell(out_);
  EXPECT_EQ(DropAt("CF_Z8DBEDIT", "NAME=Speed\r\nTYPE=INT\r\n", 30, 10), 1);
  ASSERT_TRUE(Run("pump"));
  ASSERT_TRUE(Run("watch off"));
  std::fflush(out_);
  std::fseek(out_, start, SEEK_SET);
  std::string seen;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out_)) seen += buf;
  std::fseek(out_, 0, SEEK_END);
  const size_t n3 = seen.find("code=3 "), n19 = seen.find("code=19 ", n3), n20 = seen.find("code=20 ", n19);
  EXPECT_TRUE(n3 != std::string::npos && n19 != std::string::npos && n20 != std::string::npos) << seen;

  EXPECT_EQ(DropAt("CF_DBNVARSPY", several, 30, 20), 1);
  EXPECT_EQ(DropAt("CF_Z8DBEDIT", "NAME=Level\r\n", 3, 5), 1);
  EXPECT_EQ(DropAt("Z8CF_ACTIVEX", "CREATEACTIVEX METER\r\nADDSYMBOL,Speed\r\n", 40, 2), 1);
  const std::string text = Text();
  // New variables take the variable tool's size, stacked with a free row between them.
  const std::string rows[] = {
      "P=(30,10),S=(8,1),C=(1,1),X=Speed\r\n", "P=(30,20),S=(8,1),C=(1,1),X=Low\r\n",
      "P=(30,22),S=(8,1),C=(1,1),X=High\r\n", "@VAR:3,Y=N,P=(2,5),S=(6,1),C=(1,1),X=Level\r\n",
      "P=(40,2),S=(8,3),C=(1,1),X={\r\n[ACTIVEX]\\r\\nCREATEACTIVEX METER\\r\\nADDSYMBOL,Speed"};
  for (const std::string& row : rows) EXPECT_TRUE(Has(text, row)) << row << "\n" << text;
}

#ifndef _WIN32
// Runs the host program on a script in a process of its own while this process keeps pumping its
// messages (the other process sends to windows here); its exit status, -1 after 30 s.
int RunHostPumping(q7fbd::Host& host, const std::string& args, const std::string& output) {
  const std::string cmd = q7test::BinDir() + "q7fbd " + args + " > " + output + " 2>&1";
  const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), ::environ) != 0) return -1;
  for (int i = 0; i < 1500; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    host.RunLine("pump 20");
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// The selection of an editor window of another process dragged onto this one: the items arrive as
// a copy with new ids and their link, at the same offset from the mouse; the source keeps them.
TEST_F(ClipboardScript, DragFromAnotherProcessDropsHere) {
  // The other process's window covers the screen's pixels 0 to 300, this one 320 to 620.
  ASSERT_TRUE(Run("move " + name_ + " 320 0 300 480"));
  Load("@VAR:1,Y=N,P=(0,0),S=(6,1),C=(1,1),X=Z\r\n");
  const std::string source = WriteDiagram("dragsource.fbd", kVars + kLinkAB);
  const std::string script = dir_ + "drag.q7s";
  std::ofstream(script) << "load Q7EditFBD.dll\nwindow w control 0 0 300 480 7\ncmd w LOAD " << source
                        << "\nclick 3 2\nclick 16 2 ctrl\nmousedown 3 2\nmousemove 5 2\nmousemove 23 6\n"
                           "mouseup 22 8\ncmd w GETTEXT\n";
  const std::string output = dir_ + "drag.txt";
  ASSERT_EQ(RunHostPumping(*host_, "--size 300x480 " + script, output), 0);
  std::ifstream in(output);
  const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(Has(printed, "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A")) << printed;
  const std::string copied = Text();
  EXPECT_TRUE(Has(copied, "@VAR:2,Y=N,P=(1,8),S=(6,1),C=(1,1),X=A\r\n")) << copied;
  EXPECT_TRUE(Has(copied, "@VAR:3,Y=N,P=(13,8),S=(6,1),C=(1,1),X=B\r\n")) << copied;
  EXPECT_TRUE(Has(copied, "F=(2,0),T=(3,0)")) << copied;
  EXPECT_FALSE(Has(copied, "X=C\r\n")) << copied;
  // One undo step takes the drop back.
  Cmd({"UNDO"});
  EXPECT_EQ(Text(), Diagram("@VAR:1,Y=N,P=(0,0),S=(6,1),C=(1,1),X=Z\r\n"));
}
#endif

// Message 1824 with a number that is no record of this process, or naming a drag of another
// process that is not (or no longer) offered, changes nothing and answers 0.
TEST_F(ClipboardScript, StrayDropMessagesChangeNothing) {
  const std::string before = Load(kVars);
  const WPARAM other = CQ7FBDDropTarget::kFromOtherProcess;
  POINT screen{5 * 16 + 8, 10 * 16 + 8};
  ClientToScreen(hwnd_, &screen);
  const LPARAM packed = static_cast<LPARAM>(static_cast<uint32_t>(screen.x) |
                                            (static_cast<uint64_t>(static_cast<uint32_t>(screen.y)) << 32));
  const struct {
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {CQ7FBDDropTarget::kOver, 0x1234},
      {CQ7FBDDropTarget::kDrop, 0x1234},
      {CQ7FBDDropTarget::kDrop, -8},
      {CQ7FBDDropTarget::kDrop | other | (static_cast<WPARAM>(0x7FFFFFF0u) << 32), packed},
      {CQ7FBDDropTarget::kEnter | other | (static_cast<WPARAM>(0x7FFFFFF0u) << 32), packed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, c.wParam, c.lParam), 0) << c.wParam;
    ExpectUnchanged(before, "stray message");
  }
  // A drag of another process is asked which window is under a screen point.
  EXPECT_EQ(SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kHitTest | other, packed), 1);
  POINT outside{5000, 5000};
  const LPARAM farAway = static_cast<LPARAM>(static_cast<uint32_t>(outside.x) |
                                             (static_cast<uint64_t>(static_cast<uint32_t>(outside.y)) << 32));
  EXPECT_EQ(SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kHitTest | other, farAway), 0);
}

// A drag from elsewhere that rests near the border scrolls the view, once it has hovered for a
// second; before that the view stays.
TEST_F(ClipboardScript, OutsideDragScrollsNearTheBorderAfterADelay) {
  Load(kVars + "@VAR:4,Y=N,P=(200,150),S=(6,1),C=(1,1),X=Far\r\n");
  const std::string records = Diagram("@VAR:1,Y=N,P=(0,0),S=(6,1),C=(1,1),X=Z\r\n");
  const Q7DropFormat format{RegisterClipboardFormatA("CF_Z8FBD"), records.c_str(), records.size() + 1};
  RECT client;
  GetClientRect(hwnd_, &client);
  Q7DropRecord record{&format, 1, 0, POINT{client.right - 3, client.bottom / 2}};
  const auto send = [&](WPARAM code) {
    return SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, code, reinterpret_cast<LPARAM>(&record));
  };
  ASSERT_EQ(GetScrollPos(hwnd_, SB_HORZ), 0);
  send(CQ7FBDDropTarget::kEnter);
  send(CQ7FBDDropTarget::kOver);
  EXPECT_EQ(GetScrollPos(hwnd_, SB_HORZ), 0);
  Q7Plat_AdvanceClock(CQ7FBDDropTarget::kAutoScrollDelay + 1);
  send(CQ7FBDDropTarget::kOver);
  const int scrolled = GetScrollPos(hwnd_, SB_HORZ);
  EXPECT_GT(scrolled, 0);
  // Away from the border it stays where it is.
  record.point = POINT{client.right / 2, client.bottom / 2};
  send(CQ7FBDDropTarget::kOver);
  EXPECT_EQ(GetScrollPos(hwnd_, SB_HORZ), scrolled);
  SendMessageA(hwnd_, CQ7FBDDropTarget::kMessage, CQ7FBDDropTarget::kLeave, 0);
}

#ifndef _WIN32
// A comment naming a PNG shows the picture stretched over its frame, at every zoom; its record
// survives save, load, copy, paste and undo unchanged. A missing or damaged picture leaves the
// note frame with the file name, and the text saves as it was.
TEST_F(ClipboardScript, CommentPictures) {
  const std::string picture = std::string(Q7_SOURCE_DIR) + "/docs/pictures/comment-picture.png";
  const std::string damaged = dir_ + "damaged.png";
  std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
  // The pixel of the window at (x, y), as painted.
  auto pixel = [&](int x, int y) -> uint32_t {
    const std::string png = dir_ + name_ + "-shot.png";
    if (!Q7Plat_WriteWindowPng(hwnd_, png.c_str())) return 0xDEADu;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    uint32_t value = 0xDEADu;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(image);
      const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
      value = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_destroy(image);
    return value;
  };
  // A comment's text goes between "{" and "}" lines.
  auto comment = [](int id, const char* at, const std::string& text) {
    return "@TXT:" + std::to_string(id) + ",Y=C16777215,P=" + at + ",S=(8,3),C=(1,1),X={\r\n" + text + "\r\n}\r\n";
  };
  const std::string before = Load(comment(1, "(2,2)", picture));
  ASSERT_EQ(before, Diagram(comment(1, "(2,2)", picture)));
  // Cells of 16 pixels: the comment spans x 32..160, y 32..80; the picture's left half is red,
  // its right half blue.
  EXPECT_EQ(pixel(50, 56), 0xC8281Eu);
  EXPECT_EQ(pixel(140, 56), 0x1E3CC8u);
  // Zoomed in, the picture grows with the frame.
  Cmd({"SETZOOM", "1", "0"});
  const uint32_t zoomed = Cmd({"GETZOOM"});
  ASSERT_GT(zoomed, 100u);
  const int right = static_cast<int>(150 * zoomed / 100);
  EXPECT_EQ(pixel(right, static_cast<int>(56 * zoomed / 100)), 0x1E3CC8u);
  Cmd({"SETZOOM", "-1", "0"});

  const std::string saved = dir_ + name_ + "-saved.fbd";
  Cmd({"SAVE", saved});
  Cmd({"LOAD", saved});
  EXPECT_EQ(Text(), before);
  ASSERT_TRUE(Run("click 4 3"));
  Cmd({"COPY"});
  Cmd({"PASTE"});
  ASSERT_TRUE(Run("click 20 10"));
  EXPECT_TRUE(Has(Text(), comment(2, "(20,10)", picture))) << Text();
  Cmd({"UNDO"});
  EXPECT_EQ(Text(), before);

  for (const std::string& name : {dir_ + "missing.png", damaged}) {
    const std::string text = Load(comment(1, "(2,2)", name));
    EXPECT_EQ(pixel(50, 56), 0xFFFFFFu) << name;  // the note's white inside, no picture
    Cmd({"SAVE", saved});
    std::ifstream in(saved, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, text) << name;
  }
}
#endif

// Definitions travel with the items: pasted into a window whose project lacks the variables, they
// are created there with their types; names the project knows stay as they are.
TEST_F(ClipboardScript, DefinitionsAreCreatedInTheTargetProject) {
  const std::string first = MakeProject("first",
                                        "program Main 1 4\nvar Main Running BOOL 0 FALSE\nvar Main Count DINT 0 7\n"
                                        "program Limiter 4 4\nvar Limiter Value REAL 0x08 0.0\n"
                                        "var Limiter Out REAL 0x10 0.0\n");
  const std::string second = MakeProject("second", "program Main 1 4\nvar Main Count INT 0 0\n");
  if (first.empty() || second.empty()) GTEST_SKIP() << "no project database on this target";
  static const char kMain[] = "Main";
  const std::string mainAddress = std::to_string(reinterpret_cast<uintptr_t>(kMain));

  ASSERT_EQ(Cmd({"SETPROJECTPATH", first}), 1u);
  Cmd({"SETINFOS", "3", mainAddress});
  Load(
      "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=Running\r\n@VAR:2,Y=N,P=(2,4),S=(6,1),C=(1,1),X=Count\r\n"
      "@BOX:3,Y=N,P=(2,6),S=(6,3),C=(1,1),X=Limiter\r\n");
  Cmd({"SELECTALL"});
  Cmd({"COPY"});
  EXPECT_NE(ClipboardText("CF_Z8DBEDIT"), "");
  EXPECT_NE(ClipboardText("CF_DBNVARSPY"), "");

  ASSERT_TRUE(Run("window target control 0 0 640 480 8"));
  HWND source = hwnd_;
  hwnd_ = host_->WindowNamed("target");
  ASSERT_EQ(Cmd({"SETPROJECTPATH", second}), 1u);
  Cmd({"SETINFOS", "3", mainAddress});
  ASSERT_TRUE(Run("target target"));
  ASSERT_TRUE(Run("hide " + name_));
  Cmd({"PASTE"});
  ASSERT_TRUE(Run("click 10 10"));
  EXPECT_TRUE(Has(Text(), "X=Running\r\n")) << Text();
  Cmd({"SETPROJECTPATH", ""});
  Run("destroy target");
  hwnd_ = source;
  ASSERT_TRUE(Run("show " + name_));
  ASSERT_TRUE(Run("target " + name_));

  // The second project has Running now, with its type; its own Count stays an INT. The user block
  // the pasted block calls came along with its interface.
  EXPECT_EQ(MainVarType(second, "Running"), "BOOL");
  EXPECT_EQ(MainVarType(second, "Count"), "INT");
  CZ8DBWrapRW db;
  ASSERT_TRUE(db.OpenLocal(second.c_str(), "checker"));
  const DWORD limiter = db.FindProgram("Limiter");
  EXPECT_NE(limiter, 0u);
  EXPECT_NE(db.FindProgramVar(limiter, "Value"), 0u);
  EXPECT_NE(db.FindProgramVar(limiter, "Out"), 0u);
  db.Close();
}

// Dragged into a window of another project, the items bring their definitions along too.
TEST_F(ClipboardScript, DefinitionsTravelWithADrag) {
  const std::string first = MakeProject("dfirst", "program Main 1 4\nvar Main Running BOOL 0 FALSE\n");
  const std::string second = MakeProject("dsecond", "program Main 1 4\n");
  if (first.empty() || second.empty()) GTEST_SKIP() << "no project database on this target";
  static const char kMain[] = "Main";
  const std::string mainAddress = std::to_string(reinterpret_cast<uintptr_t>(kMain));
  Run("resize " + name_ + " 300 480");
  ASSERT_EQ(Cmd({"SETPROJECTPATH", first}), 1u);
  Cmd({"SETINFOS", "3", mainAddress});
  Load("@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=Running\r\n");
  ASSERT_TRUE(Run("window other control 320 0 300 480 9"));
  HWND source = hwnd_;
  hwnd_ = host_->WindowNamed("other");
  ASSERT_EQ(Cmd({"SETPROJECTPATH", second}), 1u);
  Cmd({"SETINFOS", "3", mainAddress});
  hwnd_ = source;
  ASSERT_TRUE(Run("target " + name_));
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("mousedown 3 2"));
  ASSERT_TRUE(Run("mousemove 5 2"));
  ASSERT_TRUE(Run("target other"));
  ASSERT_TRUE(Run("mouseup 4 6"));
  hwnd_ = host_->WindowNamed("other");
  EXPECT_TRUE(Has(Text(), "X=Running\r\n")) << Text();
  Cmd({"SETPROJECTPATH", ""});
  Run("destroy other");
  hwnd_ = source;
  Cmd({"SETPROJECTPATH", ""});
  EXPECT_EQ(MainVarType(second, "Running"), "BOOL");
}

}  // namespace
