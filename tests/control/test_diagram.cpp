// The diagram commands of the editor window through the real control library: files and texts,
// the modified flag, undo and redo, the selection queries, the blocks in use and user-defined blocks
// made in a real project.
#include "control_fixture.h"
#include "db/CZ8DBWrapRW.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#endif

namespace {

namespace fs = std::filesystem;

// A diagram in the order the editor writes it: non-link items, then links; no block, so that no
// pin record depends on the block registry.
const std::string kDiagram =
    "#info=WSED1EDT\r\n"
    "@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n"
    "@CST:2,Y=N,P=(2,5),S=(6,1),C=(1,1),X=100\r\n"
    "@VAR:4,Y=S6,P=(26,2),S=(8,1),C=(1,1),X=Alarm\r\n"
    "@BOX:5,Y=N,P=(12,5),S=(1,1),C=(1,1),X={\\div}\r\n"
    "@TXT:15,Y=C16777215,P=(30,1),S=(12,2),C=(1,1),X={\r\n"
    "Tank level\\r\\nchecked every cycle\r\n"
    "}\r\n"
    "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(4,0)\r\n"
    "@NOT:2,Y=N,D=2,Z=(50,50),F=(2,0),T=(5,0)\r\n"
    "#endinfo\r\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string Diagram(const std::string& records) { return "#info=WSED1EDT\r\n" + records + "#endinfo\r\n"; }

using Codes = std::vector<int>;

class DiagramTest : public q7ctl::EditorTest {
 protected:
  // The notification codes posted to the frame since the last call, oldest first.
  std::vector<int> Posted() {
    std::vector<int> codes;
    MSG msg;
    while (PeekMessageA(&msg, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      EXPECT_EQ(reinterpret_cast<HWND>(msg.lParam), editor_);
      EXPECT_EQ(LOWORD(msg.wParam), 7);
      codes.push_back(HIWORD(msg.wParam));
    }
    return codes;
  }
  void SetUp() override {
    EditorTest::SetUp();
    dir_ = q7test::MakeTempDir("diagram");
    Posted();
  }
  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }

  std::string dir_;
};

TEST_F(DiagramTest, LoadAnswersTheFileAndSaveWritesItBack) {
  const std::string source = Path("source.fbd");
  WriteFile(source, kDiagram);
  EXPECT_EQ(Run({"LOAD", source}), 0u);  // a command without an answer
  EXPECT_EQ(Posted(), Codes{20});
  EXPECT_EQ(RunText({"GETTEXT"}), kDiagram);
  EXPECT_EQ(Run({"GETTEXTLENGHT"}), kDiagram.size());
  EXPECT_EQ(Run({"ISEMPTY"}), 0u);
  EXPECT_EQ(Run({"ISMODIFIED"}), 0u);
  EXPECT_EQ(Run({"CANSAVE"}), 1u);

  // The host's messages reach the same operations.
  EXPECT_EQ(SendMessageA(editor_, 1091, 0, 0), 0);
  EXPECT_EQ(SendMessageA(editor_, 1033, 0, 0), 1);
  EXPECT_EQ(SendMessageA(editor_, 1154, 0, 0), static_cast<LRESULT>(kDiagram.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(SendMessageA(editor_, 1078, 0, 0))), kDiagram);

  Run({"SETMODIFIED", "1"});
  const std::string copy = Path("copy.fbd");
  EXPECT_EQ(Run({"SAVE", copy}), 0u);  // a command without an answer
  EXPECT_EQ(Posted(), Codes{20});
  EXPECT_EQ(ReadFile(copy), kDiagram);
  EXPECT_EQ(Run({"ISMODIFIED"}), 0u);
  EXPECT_EQ(SendMessageA(editor_, 1062, 0, 0), 0);

  // Loading through the message and saving over the file keep the bytes. The items selected before
  // are gone: the selection empties first.
  Run({"SELECTALL"});
  Posted();
  SendMessageA(editor_, 1035, 0, reinterpret_cast<LPARAM>(copy.c_str()));
  EXPECT_EQ(Posted(), (Codes{3, 20}));
  EXPECT_EQ(Run({"HASSELECTION"}), 0u);
  EXPECT_EQ(Run({"GETITEMID"}), 0u);
  SendMessageA(editor_, 1034, 0, reinterpret_cast<LPARAM>(copy.c_str()));
  EXPECT_EQ(ReadFile(copy), kDiagram);
}

TEST_F(DiagramTest, EmptyDiagramsAnswerEmptyTexts) {
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);
  EXPECT_EQ(RunText({"GETTEXT"}), "");
  EXPECT_EQ(Run({"GETTEXTLENGHT"}), 0u);

  // A header and footer alone is an empty diagram too.
  const std::string bare = Path("bare.fbd");
  WriteFile(bare, Diagram(""));
  Run({"SETTEXT", kDiagram});
  Run({"LOAD", bare});
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);
}

// A LOAD that cannot read its file changes nothing: not the diagram, not the modified flag, not the
// undo history; it answers 0 and the host gets code 41 instead of 20. Only regular files are read:
// a FIFO without a writer or a device would block or never end, and a file beyond 1 GB is refused
// before it is read.
TEST_F(DiagramTest, ALoadThatCannotReadLeavesEverythingAsItWas) {
  std::vector<std::pair<std::string, std::string>> sources{
      {"missing file", Path("missing.fbd")}, {"folder", dir_}, {"empty path", ""}};
  const std::string big = Path("big.fbd");
  WriteFile(big, kDiagram);
  fs::resize_file(big, (1ull << 30) + 1);  // sparse: no gigabyte is written
  sources.emplace_back("file beyond 1 GB", big);
#ifndef _WIN32
  const std::string fifo = Path("pipe.fbd");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  sources.emplace_back("FIFO without a writer", fifo);
  if (fs::exists("/dev/zero")) sources.emplace_back("endless device", "/dev/zero");
  const std::string locked = Path("locked.fbd");
  WriteFile(locked, kDiagram);
  fs::permissions(locked, fs::perms::none);
  if (!std::ifstream(locked).good()) sources.emplace_back("unreadable file", locked);  // not to the superuser
#endif
  // A diagram with one change to undo and one undone change to redo.
  Run({"SETTEXT", kDiagram});
  Run({"SELECTALL"});
  Run({"CLEAR"});
  Run({"UNDO"});
  ASSERT_EQ(Run({"CANREDO"}), 1u);
  Posted();
  for (const auto& [what, path] : sources) {
    EXPECT_EQ(Run({"LOAD", path}), 0u) << what;
    EXPECT_EQ(Posted(), Codes{41}) << what;
    EXPECT_EQ(RunText({"GETTEXT"}), kDiagram) << what;
    EXPECT_EQ(Run({"ISMODIFIED"}), 1u) << what;
    EXPECT_EQ(Run({"CANREDO"}), 1u) << what;
  }
  // The message reaches the same operation.
  EXPECT_EQ(SendMessageA(editor_, 1035, 0, reinterpret_cast<LPARAM>(Path("missing.fbd").c_str())), 0);
  // The history is whole: the change is redone and undone as before.
  Run({"REDO"});
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);
  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), kDiagram);
}

TEST_F(DiagramTest, SetTextNeitherNotifiesNorModifies) {
  Run({"SETTEXT", kDiagram});
  EXPECT_EQ(RunText({"GETTEXT"}), kDiagram);
  EXPECT_EQ(Run({"ISMODIFIED"}), 0u);
  EXPECT_EQ(Run({"CANUNDO"}), 0u);  // replacing the text is no edit
  SendMessageA(editor_, 1077, 0, reinterpret_cast<LPARAM>(kDiagram.c_str()));
  EXPECT_EQ(Posted(), Codes{});
  // A modified flag set by the host survives a new text.
  Run({"SETMODIFIED", "1"});
  Run({"SETTEXT", ""});
  EXPECT_EQ(Run({"ISMODIFIED"}), 1u);
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);
}

TEST_F(DiagramTest, FailedSaveKeepsTheModifiedFlagAndTheOldFile) {
  Run({"SETTEXT", kDiagram});
  Run({"SETMODIFIED", "1"});
  // A folder stands where the file should go: nothing can replace it.
  const std::string blocked = Path("blocked.fbd");
  fs::create_directory(blocked);
  WriteFile(Path("blocked.fbd/keep.txt"), "old");
  EXPECT_EQ(Run({"SAVE", blocked}), 0u);
  EXPECT_EQ(Posted(), Codes{42}) << "the host hears of the failure, not of a change";
  EXPECT_EQ(Run({"ISMODIFIED"}), 1u);
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_EQ(ReadFile(Path("blocked.fbd/keep.txt")), "old");
  // A folder that does not exist.
  Run({"SAVE", Path("no/such/folder/x.fbd")});
  EXPECT_EQ(Run({"ISMODIFIED"}), 1u);
  Posted();

  // An existing file stays as it was when the new content cannot be written whole.
  const std::string old = Path("old.fbd");
  WriteFile(old, Diagram("@VAR:1,Y=N,P=(0,0),S=(8,1),C=(1,1),X=Old\r\n"));
  const std::string before = ReadFile(old);
#ifndef _WIN32
  {
    // A file size limit makes writing fail part way, as a full disk does.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Run({"SAVE", old});
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(Run({"ISMODIFIED"}), 1u);
    EXPECT_EQ(ReadFile(old), before);
  }
#endif
  // A folder that refuses new files (not to the superuser, who may write anywhere).
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  if (!std::ofstream(Path("probe")).good()) {
    Run({"SAVE", old});
    EXPECT_EQ(Run({"ISMODIFIED"}), 1u);
    EXPECT_EQ(ReadFile(old), before);
  }
  fs::permissions(dir_, fs::perms::owner_all);
  // A save that succeeds clears the flag.
  Posted();
  EXPECT_EQ(Run({"SAVE", old}), 0u);  // a command without an answer
  EXPECT_EQ(Posted(), Codes{20});
  EXPECT_EQ(Run({"ISMODIFIED"}), 0u);
  EXPECT_EQ(ReadFile(old), kDiagram);
  // No temporary file is left behind, after the failures or the success.
  fs::remove(Path("probe"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"blocked.fbd", "old.fbd"}));
}

TEST_F(DiagramTest, UndoAndRedoOfADeletion) {
  Run({"SETTEXT", kDiagram});
  EXPECT_EQ(Run({"CANUNDO"}), 0u);
  EXPECT_EQ(Run({"CANCLEAR"}), 0u);  // nothing selected
  Run({"SELECTALL"});
  EXPECT_EQ(Posted(), Codes{3});  // one selection change per action, not one per item
  EXPECT_EQ(Run({"CANCLEAR"}), 1u);
  Run({"CLEAR"});
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);
  EXPECT_EQ(Run({"ISMODIFIED"}), 1u);
  const Codes cleared = Posted();
  ASSERT_GE(cleared.size(), 2u);
  EXPECT_EQ(cleared.front(), 19);
  EXPECT_EQ(cleared.back(), 20);

  EXPECT_EQ(Run({"CANUNDO"}), 1u);
  EXPECT_EQ(Run({"CANREDO"}), 0u);
  Run({"SETMODIFIED", "0"});
  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), kDiagram);
  EXPECT_EQ(Run({"ISMODIFIED"}), 1u);
  EXPECT_EQ(Posted(), (Codes{19, 20}));
  EXPECT_EQ(Run({"CANUNDO"}), 0u);
  EXPECT_EQ(Run({"CANREDO"}), 1u);

  Run({"REDO"});
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);
  EXPECT_EQ(Posted(), (Codes{19, 20}));
  EXPECT_EQ(Run({"CANREDO"}), 0u);
  // The host's undo message reaches the same operation.
  SendMessageA(editor_, WM_UNDO, 0, 0);
  EXPECT_EQ(RunText({"GETTEXT"}), kDiagram);
  SendMessageA(editor_, 1039, 0, 0);
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);

  Run({"EMPTYUNDOSTACK"});
  EXPECT_EQ(Run({"CANUNDO"}), 0u);
  Posted();
  Run({"UNDO"});  // nothing to undo: nothing changes, nobody is told
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);
  EXPECT_EQ(Posted(), Codes{});
}

TEST_F(DiagramTest, UndoIsRefusedWhileTheWindowIsNotEditable) {
  // Two deletions, one of them undone: one step on each stack.
  Run({"SETTEXT", kDiagram});
  Run({"SELECTALL"});
  Run({"CLEAR"});
  Run({"SETTEXT", kDiagram});
  Run({"SELECTALL"});
  Run({"CLEAR"});
  Run({"UNDO"});
  ASSERT_EQ(Run({"CANUNDO"}), 1u);
  ASSERT_EQ(Run({"CANREDO"}), 1u);

  struct Mode {
    std::string name, on, off;
  };
  const Mode modes[] = {{"SETREADONLY", "1", "0"}, {"SETDEBUG", "1", "0"}, {"SETENABLE", "0", "1"}};
  for (const Mode& m : modes) {
    Run({m.name, m.on});
    EXPECT_EQ(Run({"CANUNDO"}), 0u) << m.name;
    EXPECT_EQ(Run({"CANREDO"}), 0u) << m.name;
    EXPECT_EQ(SendMessageA(editor_, 1036, 0, 0), 0) << m.name;
    EXPECT_EQ(SendMessageA(editor_, 1038, 0, 0), 0) << m.name;
    Posted();
    Run({"UNDO"});
    Run({"REDO"});
    Run({"SELECTALL"});
    EXPECT_EQ(Run({"CANCLEAR"}), 0u) << m.name;
    Run({"CLEAR"});
    EXPECT_EQ(RunText({"GETTEXT"}), kDiagram) << m.name;  // nothing undone, redone or deleted
    for (int code : Posted()) EXPECT_EQ(code, 3) << m.name;
    Run({"DESELECTALL"});
    Run({m.name, m.off});
    EXPECT_EQ(Run({"CANUNDO"}), 1u) << m.name;
    EXPECT_EQ(Run({"CANREDO"}), 1u) << m.name;
  }
}

TEST_F(DiagramTest, UndoDepthFromTheHost) {
  EXPECT_EQ(Run({"UNDOREDOSIZE", "0"}), 0u);
  Run({"SETTEXT", kDiagram});
  Run({"SELECTALL"});
  Run({"CLEAR"});
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);
  EXPECT_EQ(Run({"CANUNDO"}), 0u);  // a depth of 0 keeps nothing

  EXPECT_EQ(Run({"UNDOREDOSIZE", "1"}), 1u);
  Run({"SETTEXT", kDiagram});
  Run({"SELECTALL"});
  Run({"CLEAR"});
  EXPECT_EQ(Run({"CANUNDO"}), 1u);
  EXPECT_EQ(Run({"UNDOREDOSIZE", "4"}), 4u);  // a new depth empties the history
  EXPECT_EQ(Run({"CANUNDO"}), 0u);
}

TEST_F(DiagramTest, SelectionQueries) {
  Run({"SETTEXT", Diagram("@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n"
                          "@TXT:2,Y=N,P=(30,1),S=(12,2),C=(1,1),X={\r\nnote\r\n}\r\n"
                          "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n")});
  EXPECT_EQ(Run({"HASSELECTION"}), 0u);
  EXPECT_EQ(Run({"GETSELSIZE"}), 0u);
  EXPECT_EQ(Run({"GETSELPOS"}), 0u);
  EXPECT_EQ(Run({"CANCREATEUDFB"}), 0u);
  EXPECT_EQ(Run({"CANSELECTALL"}), 1u);
  Posted();
  Run({"DESELECTALL"});  // already empty: no change to report
  EXPECT_EQ(Posted(), Codes{});

  Run({"SELECTALL"});
  EXPECT_EQ(Posted(), Codes{3}) << "one notification per user action, not one per item";
  EXPECT_EQ(Run({"HASSELECTION"}), 1u);
  EXPECT_EQ(SendMessageA(editor_, 1113, 0, 0), 1);
  EXPECT_EQ(Run({"GETITEMID"}), 0u);  // more than one item
  EXPECT_EQ(Run({"GETITEMTYPE"}), 0u);
  EXPECT_EQ(RunText({"GETITEMTYPESEL"}), "");
  // Cells 2..42 across and 1..4 down: height 3, width 40; top 1, left 2.
  EXPECT_EQ(Run({"GETSELSIZE"}), (3u << 16) | 40u);
  EXPECT_EQ(Run({"GETSELPOS"}), (1u << 16) | 2u);
  EXPECT_EQ(Run({"CANCREATEUDFB"}), 1u);

  Run({"DESELECTALL"});
  EXPECT_EQ(Posted(), Codes{3});
  EXPECT_EQ(Run({"HASSELECTION"}), 0u);
  EXPECT_EQ(Run({"GETSELPOS"}), 0u);

  // Positions beyond 16 bits keep their low half only.
  Run({"SETTEXT", Diagram("@VAR:9,Y=N,P=(65537,3),S=(8,2),C=(1,1),X=Far\r\n")});
  Run({"SELECTALL"});
  EXPECT_EQ(Run({"GETSELPOS"}), (3u << 16) | 1u);
  EXPECT_EQ(Run({"GETSELSIZE"}), (2u << 16) | 8u);
}

TEST_F(DiagramTest, SingleItemIdsOfLinksAndBlocks) {
  // Links and other items count their ids apart: both of these are number 3.
  struct Case {
    std::string record;
    uint64_t type;
    uint64_t size;
  };
  const Case cases[] = {
      {"@ARC:3,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n", 28, 0},
      {"@BOX:3,Y=N,P=(14,2),S=(4,3),C=(2,1),X=GT\r\n", 23, (3u << 16) | 4u},
      {"@VAR:3,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n", 22, (1u << 16) | 8u},
  };
  for (const Case& c : cases) {
    Run({"SETTEXT", Diagram(c.record)});
    Run({"SELECTALL"});
    EXPECT_EQ(Run({"HASSELECTION"}), 1u) << c.record;
    EXPECT_EQ(Run({"GETITEMID"}), 3u) << c.record;
    EXPECT_EQ(Run({"GETITEMTYPE"}), c.type) << c.record;
    EXPECT_EQ(Run({"GETSELSIZE"}), c.size) << c.record;  // a link alone has no rectangle
  }
}

TEST_F(DiagramTest, UsedBlocksInListOrder) {
  EXPECT_EQ(RunText({"GETUSEDBLOCK"}), "");
  Run({"SETTEXT", Diagram("@BOX:1,Y=N,P=(2,2),S=(4,3),C=(2,1),X=TON\r\n"
                          "@VAR:2,Y=N,P=(20,2),S=(8,1),C=(1,1),X=Level\r\n"
                          "@BOX:3,Y=N,P=(2,8),S=(4,3),C=(2,1),X=GT\r\n"
                          "@BOX:4,Y=N,P=(2,14),S=(4,3),C=(2,1),X=TON\r\n")});
  EXPECT_EQ(RunText({"GETUSEDBLOCK"}), "TON\tGT\tTON");
}

TEST_F(DiagramTest, UserBlockFromTheSelectionInARealProject) {
  const std::string project = Path("project");
  {
    CZ8DBWrapRW db;
#ifdef _WIN32
    if (db.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built for Windows";
#endif
    ASSERT_NE(db.Api(), nullptr);
    ASSERT_TRUE(db.Create(project.c_str(), "tester"));
    ASSERT_NE(db.CreateProgram("Main", 1, 4, 0), 0u);
    db.Close();
  }
  Run({"SETTEXT", Diagram("@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n"
                          "@VAR:2,Y=N,P=(20,3),S=(8,1),C=(1,1),X=Alarm\r\n"
                          "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n")});
  Run({"SELECTALL"});
  EXPECT_EQ(Run({"CREATEUDFB"}), 0u);  // no project open yet
  EXPECT_EQ(Run({"SETPROJECTPATH", Path("nothing-here")}), 0u);
  EXPECT_EQ(Run({"CREATEUDFB"}), 0u);

  EXPECT_EQ(Run({"SETPROJECTPATH", project}), 1u);
  EXPECT_EQ(RunText({"GETPROJECTPATH"}), project);
  EXPECT_EQ(Run({"SETPROJECTPATH", project}), 1u);  // the same project stays open
  EXPECT_EQ(Run({"CREATEUDFB"}), 1u);
  EXPECT_EQ(Run({"CREATEUDFB"}), 1u);  // the first name is taken now

  CZ8DBWrapRW check;
  ASSERT_TRUE(check.OpenLocal(project.c_str(), "checker"));
  EXPECT_NE(check.FindProgram("UDFB1"), 0u);
  EXPECT_NE(check.FindProgram("UDFB2"), 0u);
  EXPECT_EQ(check.FindProgram("UDFB3"), 0u);
  check.Close();
  // The new program's diagram holds the selected items and their link.
  const std::string body = ReadFile((fs::path(project) / "UDFB1.fbd").string());
  EXPECT_NE(body.find("X=Level"), std::string::npos) << body;
  EXPECT_NE(body.find("X=Alarm"), std::string::npos) << body;
  EXPECT_NE(body.find("@ARC:"), std::string::npos) << body;

  Run({"DESELECTALL"});
  EXPECT_EQ(Run({"CANCREATEUDFB"}), 0u);
  EXPECT_EQ(Run({"CREATEUDFB"}), 0u);
}

// A user block's name is free only when neither the project nor its folder has it: a file of that
// name that the project does not know is somebody's work and stays as it is.
TEST_F(DiagramTest, UserBlockNamesSkipFilesOfTheFolder) {
  const std::string project = Path("project");
  {
    CZ8DBWrapRW db;
#ifdef _WIN32
    if (db.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built for Windows";
#endif
    ASSERT_NE(db.Api(), nullptr);
    ASSERT_TRUE(db.Create(project.c_str(), "tester"));
    ASSERT_NE(db.CreateProgram("UDFB2", 1, 4, 0), 0u);  // in the project, without a file
    db.Close();
  }
  const std::string foreign = (fs::path(project) / "UDFB1.fbd").string();
  WriteFile(foreign, "not the project's");
  Run({"SETTEXT", Diagram("@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n")});
  Run({"SELECTALL"});
  ASSERT_EQ(Run({"SETPROJECTPATH", project}), 1u);
  EXPECT_EQ(Run({"CREATEUDFB"}), 1u);
  EXPECT_EQ(ReadFile(foreign), "not the project's");
  EXPECT_NE(ReadFile((fs::path(project) / "UDFB3.fbd").string()).find("X=Level"), std::string::npos);
  CZ8DBWrapRW check;
  ASSERT_TRUE(check.OpenLocal(project.c_str(), "checker"));
  EXPECT_EQ(check.FindProgram("UDFB1"), 0u);
  EXPECT_NE(check.FindProgram("UDFB3"), 0u);
}

}  // namespace

// Selecting and deleting thousands of items tells the host once per action; the selection keeps
// its order and its flags while members leave it.
TEST_F(DiagramTest, ManyItemsSelectedAndClearedWithOneNotificationEach) {
  std::string records;
  for (int i = 1; i <= 3000; ++i)
    records += "@VAR:" + std::to_string(i) + ",Y=N,P=(" + std::to_string(2 + (i % 50) * 10) + "," +
               std::to_string(2 * (i / 50)) + "),S=(8,1),C=(1,1),X=V" + std::to_string(i) + "\r\n";
  Run({"SETTEXT", Diagram(records)});
  Posted();
  Run({"SELECTALL"});
  EXPECT_EQ(Posted(), Codes{3});
  Run({"SELECTALL"});  // again: the selection empties and fills once more, one notification
  EXPECT_EQ(Posted(), Codes{3});
  Run({"CLEAR"});
  EXPECT_EQ(Posted(), (Codes{19, 3, 20}));
  EXPECT_EQ(Run({"ISEMPTY"}), 1u);
  EXPECT_EQ(Run({"HASSELECTION"}), 0u);
  Run({"UNDO"});
  EXPECT_EQ(Run({"ISEMPTY"}), 0u);
  Posted();
  Run({"SELECTALL"});
  EXPECT_EQ(Posted(), Codes{3});
  Run({"DESELECTALL"});
  EXPECT_EQ(Posted(), Codes{3});
  // Going from one item to another leaves the first and takes the second: one change.
  Run({"GOTOXY", "12", "0"});
  EXPECT_EQ(Posted(), Codes{3});
  Run({"GOTOXY", "22", "0"});
  EXPECT_EQ(Posted(), Codes{3});
  EXPECT_EQ(Run({"GETITEMID"}), 2u);
}

#ifndef _WIN32
// The editor joins a project under the user's login name (other users see who holds a program),
// and a program name that is a path never leads the program's option file out of the project.
TEST_F(DiagramTest, ProjectClientIsTheUserAndProgramFilesStayInTheProject) {
  const std::string project = Path("project");
  {
    CZ8DBWrapRW db;
    ASSERT_NE(db.Api(), nullptr);
    ASSERT_TRUE(db.Create(project.c_str(), "tester"));
    ASSERT_NE(db.CreateProgram("Main", 1, 4, 0), 0u);
    db.Close();
  }
  EXPECT_EQ(Run({"SETPROJECTPATH", project}), 1u);
  char login[256] = {};
  DWORD size = sizeof login;
  ASSERT_TRUE(GetUserNameA(login, &size));
  CZ8DBWrapRW check;
  ASSERT_TRUE(check.OpenLocal(project.c_str(), "checker"));
  std::vector<std::string> clients;
  for (DWORD row = 1; row <= 4; ++row) clients.push_back(check.ObjectName((1u << 24) | row));
  EXPECT_NE(std::find(clients.begin(), clients.end(), std::string(login)), clients.end());
  EXPECT_EQ(std::find(clients.begin(), clients.end(), std::string("CQ7EditWnd")), clients.end());
  check.Close();

  // A block resolved in the project reads its pin states from the program's option file, which
  // writes the file; named by a path, the program gets no option file at all.
  const std::string block = Diagram("@BOX:1,Y=N,P=(4,4),S=(4,3),C=(2,1),X=AND\r\n");
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const std::string dcText = std::to_string(reinterpret_cast<uintptr_t>(dc));
  for (const std::string name : {"../escape", "..", "sub/inner", "Main"}) {
    Run({"SETINFOS", "3", std::to_string(reinterpret_cast<uintptr_t>(name.c_str()))});
    Run({"SETTEXT", block});
    Run({"PAINTTODC", dcText, "0", "0", "200", "200"});
    RunText({"GETTEXT"});
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EXPECT_FALSE(fs::exists(Path("escape.opt")));
  EXPECT_FALSE(fs::exists(Path("project.opt")));
  EXPECT_FALSE(fs::exists(Path("project/sub")));
  std::vector<std::string> inside;
  for (const auto& entry : fs::directory_iterator(dir_)) inside.push_back(entry.path().filename().string());
  EXPECT_EQ(inside, std::vector<std::string>{"project"}) << "nothing beside the project";
  EXPECT_TRUE(fs::exists(Path("project/Main.opt"))) << "a plain name still has its option file";
}
#endif

#ifndef _WIN32
// A project in a folder that cannot be written opens read-only: drawn with its types, and a change
// of the project is refused with a message that says why.
TEST_F(DiagramTest, ReadOnlyProjectOpensAndRefusesChangesWithAMessage) {
  const std::string project = Path("readonly");
  {
    CZ8DBWrapRW db;
    ASSERT_NE(db.Api(), nullptr);
    ASSERT_TRUE(db.Create(project.c_str(), "tester"));
    ASSERT_NE(db.CreateProgram("Main", 1, 4, 0), 0u);
    db.Close();
  }
  fs::permissions(project + "/project.z8db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(project, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(Run({"SETPROJECTPATH", project}), 1u);
  Run({"SETTEXT", Diagram("@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n")});
  Run({"SELECTALL"});
  Q7Plat_ResetMessageBoxes();
  EXPECT_EQ(Run({"CREATEUDFB"}), 0u);
  EXPECT_EQ(Q7Plat_MessageBoxCount(), 1);
  EXPECT_NE(std::string(Q7Plat_LastMessageBoxText()).find("read-only"), std::string::npos)
      << Q7Plat_LastMessageBoxText();
  Run({"SETPROJECTPATH", ""});
  fs::permissions(project, fs::perms::owner_all);
  CZ8DBWrapRW check;
  ASSERT_TRUE(check.OpenLocal(project.c_str(), "checker"));
  EXPECT_EQ(check.FindProgram("UDFB1"), 0u);
}
#endif

// Record addresses are given as numbers; a number that is no address of the process is refused
// (answer 0), never dereferenced.
TEST_F(DiagramTest, PointerArgumentsThatAreNoAddressesAreRefused) {
  for (const char* bad : {"3", "65535", "99999999999", "18446744073709551615", "12abc"}) {
    EXPECT_EQ(Run({"SETINFOS", "3", bad}), 0u) << bad;
    EXPECT_EQ(Run({"SETINFOS", "1", bad}), 0u) << bad;
    EXPECT_EQ(Run({"GETINFOS", "1", bad}), 0u) << bad;
    EXPECT_EQ(Run({"SEARCHIN", bad}), 0u) << bad;
  }
  const std::string name = "Main";
  EXPECT_EQ(Run({"SETINFOS", "3", std::to_string(reinterpret_cast<uintptr_t>(name.c_str()))}), 1u);
  DWORD grid[3] = {};
  EXPECT_EQ(Run({"GETINFOS", "1", std::to_string(reinterpret_cast<uintptr_t>(grid))}), 1u);
  EXPECT_EQ(grid[2], 1u);
}

// Painting is bounded by the diagram's size, not by the numbers in it: a link to a pin far beyond
// any block with a bend of 2^31, and a variable name of 300,000 characters, paint and write back
// like any diagram (the first once drew a line from y = -2^31 pixel by pixel; the second measured
// the name once per character dropped).
TEST_F(DiagramTest, BadNumbersAndLongNamesPaintInTheirTime) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 320, 200);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const std::string dcText = std::to_string(reinterpret_cast<uintptr_t>(dc));
  auto paint = [&] {
    EXPECT_EQ(Run({"PAINTTODC", dcText, "0", "0", "320", "200"}), 200u);
    for (const char* zoom : {"20", "400"}) {
      Run({"SETZOOM", "0", zoom});
      UpdateWindow(editor_);
    }
    Run({"SETZOOM", "0", "100"});
  };
  Run({"LOAD", std::string(Q7_TEST_DATA) + "pin_and_bend_beyond_range.fbd"});
  EXPECT_EQ(Run({"ISEMPTY"}), 0u);
  paint();
  EXPECT_NE(RunText({"GETTEXT"}).find("@ARC:1"), std::string::npos);
  // Items at the far edge of the diagram's cells: their pixels do not overflow (the sanitizer build
  // reports an overflow as a failure).
  Run({"LOAD", std::string(Q7_TEST_DATA) + "numbers_beyond_range.fbd"});
  EXPECT_EQ(Run({"ISEMPTY"}), 0u);
  paint();

  const std::string name(300000, 'N');
  Run({"SETTEXT", Diagram("@VAR:1,Y=N,P=(2,2),S=(8,1),C=(1,1),X=" + name + "\r\n")});
  paint();
  Run({"SELECTALL"});
  paint();
  EXPECT_NE(RunText({"GETTEXT"}).find(name), std::string::npos);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
