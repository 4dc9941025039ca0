// The generic editor window through the real control library: its messages and options, the
// project and program it is bound to, find and replace on item names with the report lines, the
// project database's events from the real database library, and the bitmap export through the
// real drawing-resource library.
#include "Q7EditTypes.h"
#include "binders/CZ8GDIApi.h"
#include "control_fixture.h"
#include "db/CZ8DBWrapRW.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef LB_ADDSTRING
#define LB_ADDSTRING 0x0180
#endif

namespace {

namespace fs = std::filesystem;

std::string Diagram(const std::string& records) { return "#info=WSED1EDT\r\n" + records + "#endinfo\r\n"; }

// Variables Level (1) and Alarm (4), a coil LevelHigh (3), a comment (15), linked Level -> Alarm.
const std::string kNames = Diagram(
    "@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n"
    "@RLD:3,Y=N,P=(20,8),S=(2,1),C=(1,1),X=LevelHigh\r\n"
    "@VAR:4,Y=N,P=(26,2),S=(8,1),C=(1,1),X=Alarm\r\n"
    "@TXT:15,Y=C16777215,P=(30,12),S=(12,2),C=(1,1),X={\r\n"
    "Level of the tank\r\n"
    "}\r\n"
    "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(4,0)\r\n");

// The host's report list: a window that keeps the lines it is given.
std::vector<std::string>& ReportLines() {
  static std::vector<std::string> lines;
  return lines;
}

LRESULT CALLBACK ReportListProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == LB_ADDSTRING) {
    ReportLines().push_back(reinterpret_cast<const char*>(lp));
    return static_cast<LRESULT>(ReportLines().size() - 1);
  }
  return DefWindowProcA(w, msg, wp, lp);
}

std::string Address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

class GenericWindowTest : public q7ctl::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    dir_ = q7test::MakeTempDir("generic");
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = ReportListProc;
      wc.lpszClassName = "Q7ReportList";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    list_ = CreateWindowExA(0, "Q7ReportList", "", WS_CHILD, 0, 0, 10, 10, frame_, nullptr, nullptr, nullptr);
    ReportLines().clear();
  }
  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }

  // FINDREPLACE with the report list; the result.
  uint64_t Find(const std::string& find, const std::string& replace, DWORD command, DWORD flags = 0) {
    return Run({"FINDREPLACE", find, replace, std::to_string(command), std::to_string(flags), Address(list_)});
  }
  // Makes a project with the programs given; their ids in order. Skips where the database library
  // is not built.
  std::vector<DWORD> MakeProject(const std::string& folder, const std::vector<std::string>& programs) {
    std::vector<DWORD> ids;
    CZ8DBWrapRW db;
    if (db.Api() == nullptr) return ids;
    EXPECT_TRUE(db.Create(folder.c_str(), "tester"));
    for (const auto& name : programs) ids.push_back(db.CreateProgram(name.c_str(), 1, 4, 0));
    db.Close();
    return ids;
  }
  // Delivers what was posted to the editor (database events arrive as posted messages).
  void PumpEditor() {
    MSG msg;
    while (PeekMessageA(&msg, editor_, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  bool HasUpdate() {
    RECT r;
    return GetUpdateRect(editor_, &r, FALSE) != 0;
  }

  std::string dir_;
  HWND list_ = nullptr;
};

TEST_F(GenericWindowTest, MessagesAndInfos) {
  EXPECT_EQ(SendMessageA(editor_, WM_GETDLGCODE, 0, 0), 0x84);

  // Info 1 is the grid: set through the record, read back as {grid, 0, 1}.
  DWORD grid = 1;
  EXPECT_EQ(Run({"SETINFOS", "1", Address(&grid)}), 1u);
  EXPECT_EQ(SendMessageA(editor_, 1090, 0, 0), 1);  // IsGridVisible
  DWORD infos[3] = {7, 7, 7};
  EXPECT_EQ(Run({"GETINFOS", "1", Address(infos)}), 1u);
  EXPECT_EQ(infos[0], 1u);
  EXPECT_EQ(infos[1], 0u);
  EXPECT_EQ(infos[2], 1u);
  // Other infos, and no record, are refused and leave the record alone.
  DWORD untouched[3] = {7, 7, 7};
  EXPECT_EQ(Run({"GETINFOS", "2", Address(untouched)}), 0u);
  EXPECT_EQ(untouched[0], 7u);
  EXPECT_EQ(untouched[2], 7u);
  EXPECT_EQ(Run({"SETINFOS", "2", Address(&grid)}), 0u);
  EXPECT_EQ(Run({"SETINFOS", "1", "0"}), 0u);
  EXPECT_EQ(Run({"GETINFOS", "1", "0"}), 0u);
  // Info 3 names the program.
  const char name[] = "Main";
  EXPECT_EQ(Run({"SETINFOS", "3", Address(name)}), 1u);
  EXPECT_EQ(RunText({"GETPROGRAMNAME"}), "Main");
}

TEST_F(GenericWindowTest, ZoomStepsAreClampedMultiplesOf25) {
  struct Case {
    int start, dir, ratio, expected;
  } cases[] = {{110, 1, 0, 125}, {110, -1, 0, 100},  {400, 1, 0, 400}, {100, 0, 10, 20},
               {20, -1, 0, 20},  {100, 7, 900, 400}, {75, 1, 0, 100},  {75, -1, 0, 50}};
  for (const Case& c : cases) {
    Run({"SETZOOM", "0", std::to_string(c.start)});
    Run({"SETZOOM", std::to_string(c.dir), std::to_string(c.ratio)});
    EXPECT_EQ(Run({"GETZOOM"}), static_cast<uint64_t>(c.expected))
        << c.start << " dir " << c.dir << " ratio " << c.ratio;
  }
}

TEST_F(GenericWindowTest, ProjectPathAndProgramId) {
  const std::string project = Path("project");
  const auto ids = MakeProject(project, {"Main", "Other"});
  if (ids.empty()) GTEST_SKIP() << "Z8DBSrv is not built for this target";
  ASSERT_NE(ids[0], 0u);

  EXPECT_EQ(Run({"SETPROJECTPATH", Path("missing")}), 0u);
  EXPECT_EQ(RunText({"GETPROJECTPATH"}), Path("missing"));
  EXPECT_EQ(SendMessageA(editor_, 1027, 0, reinterpret_cast<LPARAM>(project.c_str())), 1);
  EXPECT_EQ(RunText({"GETPROJECTPATH"}), project);

  // The id of a program names the program from the database.
  Run({"SETID", std::to_string(ids[0])});
  EXPECT_EQ(RunText({"GETPROGRAMNAME"}), "Main");
  // Renamed by another client: the name is rebuilt from the database.
  {
    CZ8DBWrapRW other;
    ASSERT_TRUE(other.OpenLocal(project.c_str(), "other"));
    ASSERT_TRUE(other.RenameProgram(ids[0], "Renamed"));
    other.Close();
  }
  EXPECT_EQ(RunText({"GETPROGRAMNAME"}), "Renamed");
  Run({"SETID", std::to_string(ids[1])});
  EXPECT_EQ(RunText({"GETPROGRAMNAME"}), "Other");

  // Closing the project: a missing path refuses and the name stays what it was last.
  EXPECT_EQ(Run({"SETPROJECTPATH", ""}), 0u);
  EXPECT_EQ(RunText({"GETPROGRAMNAME"}), "Other");
}

TEST_F(GenericWindowTest, FindSelectsTheNextNameAndReportsIt) {
  Run({"SETTEXT", kNames});
  const char name[] = "Main";
  Run({"SETINFOS", "3", Address(name)});

  // Reading order: Level (row 3), LevelHigh (row 8), the comment (row 12), then around again.
  EXPECT_EQ(Find("level", "", 1), 1u);
  EXPECT_EQ(Run({"GETITEMID"}), 1u);
  EXPECT_EQ(Find("level", "", 1), 1u);
  EXPECT_EQ(Run({"GETITEMID"}), 3u);
  EXPECT_EQ(Find("level", "", 1), 1u);
  EXPECT_EQ(Run({"GETITEMID"}), 15u);
  EXPECT_EQ(Find("level", "", 1), 1u);
  EXPECT_EQ(Run({"GETITEMID"}), 1u);
  ASSERT_EQ(ReportLines().size(), 4u);
  EXPECT_EQ(ReportLines()[0], "Main: Find first 'Level'");
  EXPECT_EQ(ReportLines()[1], "Main: Find first 'LevelHigh'");

  // Match case, whole names, flag 4 (a find whatever the command, on every kind of name), and no
  // hit at all.
  EXPECT_EQ(Find("level", "", 1, 0x1), 0u);
  EXPECT_EQ(Find("Alarm", "", 1, 0x2), 1u);
  EXPECT_EQ(Run({"GETITEMID"}), 4u);
  EXPECT_EQ(Find("Level", "", 0, 0x4), 1u);
  EXPECT_EQ(Run({"GETITEMID"}), 1u);
  EXPECT_EQ(Find("Alarm", "", 0, 0x4), 1u);
  EXPECT_EQ(Run({"GETITEMID"}), 4u);
  EXPECT_EQ(Find("", "", 0, 0x4), 0u);
  EXPECT_EQ(Find("Pressure", "", 1), 0u);
  EXPECT_EQ(Find("", "", 1), 0u);
  // Searching other places answers nothing in the FBD editor.
  EXPECT_EQ(Find("Level", "", 8), 0u);
  EXPECT_EQ(ReportLines().size(), 7u);
}

TEST_F(GenericWindowTest, ReplaceRenamesAsOneUndoStepAndReportsEachName) {
  Run({"SETTEXT", kNames});
  Run({"SETMODIFIED", "0"});
  const std::string before = RunText({"GETTEXT"});

  EXPECT_EQ(Find("Level", "Height", 4), 2u);
  const std::string text = RunText({"GETTEXT"});
  EXPECT_NE(text.find("X=Height\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("X=HeightHigh\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Height of the tank"), std::string::npos) << text;
  EXPECT_EQ(text.find("Level"), std::string::npos) << text;
  EXPECT_EQ(Run({"ISMODIFIED"}), 1u);
  ASSERT_EQ(ReportLines().size(), 3u);
  EXPECT_EQ(ReportLines()[0], "Level --> Height");
  EXPECT_EQ(ReportLines()[1], "LevelHigh --> HeightHigh");

  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), before);

  // Replace next: the first step finds, the next replaces the hit it found and moves on.
  ReportLines().clear();
  EXPECT_EQ(Find("Alarm", "Warning", 2), 1u);
  EXPECT_EQ(Run({"GETITEMID"}), 4u);
  EXPECT_EQ(Find("Alarm", "Warning", 2), 2u);
  EXPECT_NE(RunText({"GETTEXT"}).find("X=Warning\r\n"), std::string::npos);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Find first 'Alarm'", "Alarm --> Warning"}));

  // Read-only: finding still works, replacing does not.
  Run({"SETREADONLY", "1"});
  EXPECT_EQ(Find("Level", "Height", 4), 0u);
  EXPECT_EQ(Find("Level", "Height", 1), 1u);
  Run({"SETREADONLY", "0"});
  // A replacement that would leave a name empty is refused.
  EXPECT_EQ(Find("Warning", "", 4, 0x2), 0u);
  EXPECT_NE(RunText({"GETTEXT"}).find("X=Warning\r\n"), std::string::npos);

  // Message 1061 with the host's own record does the same.
  str_Q7FindReplace record = {};
  record.szFind = "Warning";
  record.szReplace = "Alarm";
  record.dwCommand = 4;
  EXPECT_EQ(SendMessageA(editor_, 1061, 0, reinterpret_cast<LPARAM>(&record)), 2);
  EXPECT_NE(RunText({"GETTEXT"}).find("X=Alarm\r\n"), std::string::npos);
  EXPECT_EQ(Run({"SEARCHIN", Address(&record)}), 0u);  // nothing left to replace
}

TEST_F(GenericWindowTest, DatabaseEventsFromTheRealDatabaseReachTheWindow) {
  const std::string project = Path("project");
  const auto ids = MakeProject(project, {"Main", "MyBlock"});
  if (ids.empty()) GTEST_SKIP() << "Z8DBSrv is not built for this target";
  ASSERT_EQ(Run({"SETPROJECTPATH", project}), 1u);
  Run({"SETID", std::to_string(ids[0])});
  Run({"SETTEXT", Diagram("@BOX:2,Y=N,P=(4,4),S=(4,3),C=(1,1),X=MyBlock\r\n")});
  RunText({"GETTEXT"});  // the block takes its description from the project
  Run({"SETMODIFIED", "0"});

  CZ8DBWrapRW other;
  ASSERT_TRUE(other.OpenLocal(project.c_str(), "other"));
  struct Case {
    DWORD code, argument;
    bool repaints, modifies;
  } cases[] = {
      {0x00070001, 0, true, false},            // refresh
      {0x8000000B, 0, true, false},            // repaint
      {0x40000000, ids[0], true, false},       // refresh of this editor
      {0x40000000, ids[0] + 1, false, false},  // of another editor
      {0x00020004, ids[0], false, false},      // a change that no item depends on
      {0x00020004, ids[1], true, true},        // the block's program changed
      {0x12345678, 0, false, false},           // unknown
  };
  for (const Case& c : cases) {
    Run({"SETMODIFIED", "0"});
    RunText({"GETTEXT"});
    ValidateRect(editor_, nullptr);
    ASSERT_TRUE(other.DispatchEvent(c.code, c.argument));
    PumpEditor();
    EXPECT_EQ(HasUpdate(), c.repaints) << std::hex << c.code;
    EXPECT_EQ(Run({"ISMODIFIED"}), c.modifies ? 1u : 0u) << std::hex << c.code;
  }
  other.Close();
}

TEST_F(GenericWindowTest, BitmapExportWritesWhatTheWindowShows) {
  CZ8GDIApi gdi;
  if (!gdi.IsLoaded()) GTEST_SKIP() << "Z8GDI is not built for this target";
  Run({"SETTEXT", kNames});
  // Only a window on screen has pixels to read back on Windows: the frame is shown for this test.
  ShowWindow(frame_, SW_SHOWNOACTIVATE);
  UpdateWindow(frame_);
  UpdateWindow(editor_);
  const std::string png = Path("export.png");
  SendMessageA(editor_, 1108, 0, reinterpret_cast<LPARAM>(png.c_str()));
  ASSERT_TRUE(fs::exists(png));

  HBITMAP bitmap = gdi.Z8GDI_LoadBitmap(png.c_str());
  ASSERT_NE(bitmap, nullptr);
  BITMAP info = {};
  ASSERT_TRUE(GetObjectA(bitmap, sizeof(info), &info));
  RECT client;
  GetClientRect(editor_, &client);
  EXPECT_EQ(info.bmWidth, client.right);
  EXPECT_EQ(info.bmHeight, client.bottom);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bitmap);
  HDC window = GetDC(editor_);
  for (POINT p : {POINT{0, 0}, POINT{client.right / 2, client.bottom / 2}, POINT{client.right - 1, client.bottom - 1}})
    EXPECT_EQ(GetPixel(mem, p.x, p.y), GetPixel(window, p.x, p.y)) << p.x << "," << p.y;
  ReleaseDC(editor_, window);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);

  // Scrolled away, the export still shows the content from its origin, and the view stays scrolled.
  for (int i = 0; i < 3; ++i) SendMessageA(editor_, WM_VSCROLL, SB_LINEDOWN, 0);
  const int scrolled = GetScrollPos(editor_, SB_VERT);
  ASSERT_GT(scrolled, 0);
  const std::string again = Path("export-scrolled.png");
  SendMessageA(editor_, 1108, 0, reinterpret_cast<LPARAM>(again.c_str()));
  auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(bytes(again), bytes(png));
  EXPECT_EQ(GetScrollPos(editor_, SB_VERT), scrolled);

  // No path: nothing is written and the message is still answered.
  EXPECT_EQ(SendMessageA(editor_, 1108, 0, 0), 0);
}

}  // namespace
