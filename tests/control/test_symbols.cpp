// Tooltips, symbol queries, text insertion and the intellisense service, through the real control
// library on a real project database: the tooltip's timer runs on the frozen clock.
#include "binders/CZ8ISApi.h"
#include "control_fixture.h"
#include "db/CZ8DBWrapRW.h"
#include "q7plat.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Diagram(const std::string& records) { return "#info=WSED1EDT\r\n" + records + "#endinfo\r\n"; }

// Level -> TON (instance T1) and a variable Alarm: at zoom 100 a cell is 16 pixels.
const std::string kRecords =
    "@VAR:1,Y=N,P=(1,3),S=(6,1),C=(1,1),X=Level\r\n"
    "@BOX:2,Y=N,P=(12,2),S=(4,4),C=(2,2),X=T1:TON\r\n"
    "@VAR:3,Y=N,P=(1,9),S=(6,1),C=(1,1),X=Alarm\r\n"
    "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SymbolsTest : public q7ctl::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Q7Plat_FreezeClock(TRUE);
    ShowWindow(frame_, SW_SHOW);
    dir_ = q7test::MakeTempDir("symbols");
    project_ = (fs::path(dir_) / "project").string();
    CZ8DBWrapRW db;
    if (db.Api() == nullptr) GTEST_SKIP() << "the project database library is not built here";
    ASSERT_TRUE(db.Create(project_.c_str(), "tester"));
    program_ = db.CreateProgram("Main", 1, 4, 0);
    ASSERT_NE(program_, 0u);
    const DWORD local = db.Api()->Z8DB_GetLocalGroup(db.ConnectionHandle(), db.ProjectHandle(), program_);
    const DWORD level = db.CreateVar("Level", local, db.FindType("BOOL"), 0, "");
    ASSERT_NE(level, 0u);
    ASSERT_TRUE(db.SetComment(level, 1, "Tank level high"));
    ASSERT_NE(db.CreateVar("Alarm", local, db.FindType("BOOL"), 0, ""), 0u);
    db.Close();
    ASSERT_EQ(Run({"SETPROJECTPATH", project_}), 1u);
    Run({"SETID", std::to_string(program_)});
    Run({"SETTEXT", Diagram(kRecords)});
    Drain();
  }
  void TearDown() override {
    EditorTest::TearDown();
    Q7Plat_FreezeClock(FALSE);
  }
  void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // One tick of the tooltip's 100 ms timer.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      Q7Plat_AdvanceClock(100);
      Drain();
    }
  }
  // Puts the cursor on a cell's centre of the editor.
  void RestOn(int cellX, int cellY) {
    POINT p{cellX * 16 + 8, cellY * 16 + 8};
    ClientToScreen(editor_, &p);
    SetCursorPos(p.x, p.y);
  }
  HWND Tooltip() {
    for (HWND w = FindWindowExA(nullptr, nullptr, "Q7EditFBDTooltip", nullptr); w;
         w = FindWindowExA(nullptr, w, "Q7EditFBDTooltip", nullptr))
      if (GetWindow(w, GW_OWNER) == editor_ || GetWindow(w, GW_OWNER) == frame_) return w;
    return nullptr;
  }
  bool Shown() { return IsWindowVisible(Tooltip()) != FALSE; }
  std::string Shown_text() {
    char buf[1024] = {};
    GetWindowTextA(Tooltip(), buf, sizeof(buf));
    return buf;
  }
  // The notification codes posted to the frame since the last call.
  std::vector<int> Posted() {
    std::vector<int> codes;
    MSG msg;
    while (PeekMessageA(&msg, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) codes.push_back(HIWORD(msg.wParam));
    return codes;
  }

  std::string dir_, project_;
  DWORD program_ = 0;
};

TEST_F(SymbolsTest, TooltipAppearsAfterTheDwellWithWhatTheProjectKnows) {
  ASSERT_NE(Tooltip(), nullptr);
  struct Case {
    int x, y;
    std::vector<std::string> parts;  // the first is the whole first line
  };
  const Case cases[] = {
      {2, 3, {"Level", "\nBOOL", "\n(* Tank level high *)"}},
      {13, 4, {"T1:TON", "On-delay timer", "\nIN\n", "IN:BOOL", "PT:TIME", "\nOUT\n", "Q:BOOL", "ET:TIME"}},
      {9, 3, {"Level", "\nBOOL"}},  // the link carries Level's value
  };
  for (const Case& c : cases) {
    RestOn(c.x, c.y);
    Ticks(10);
    EXPECT_FALSE(Shown()) << c.parts[0] << ": fewer than ten ticks at rest";
    Ticks(2);
    ASSERT_TRUE(Shown()) << c.parts[0];
    const std::string text = Shown_text();
    EXPECT_EQ(text.substr(0, text.find('\n')), c.parts[0]) << text;
    for (const std::string& part : c.parts) EXPECT_TRUE(Has(text, part)) << part << " in " << text;
    // Shown once: hidden by someone else, it stays hidden while the cursor rests.
    ShowWindow(Tooltip(), SW_HIDE);
    Ticks(15);
    EXPECT_FALSE(Shown());
  }

  // Over empty cells nothing is shown.
  RestOn(8, 11);
  Ticks(14);
  EXPECT_FALSE(Shown());
}

TEST_F(SymbolsTest, TooltipHidesOnMoveLeaveKeyAndScroll) {
  auto showOnLevel = [&] {
    RestOn(2, 3);
    Ticks(13);
    return Shown();
  };
  // A mouse move away hides it at once.
  ASSERT_TRUE(showOnLevel());
  RestOn(3, 6);
  SendMessageA(editor_, WM_MOUSEMOVE, 0, MAKELPARAM(3 * 16 + 8, 6 * 16 + 8));
  EXPECT_FALSE(Shown());
  // Leaving the client area hides it at the next tick.
  ASSERT_TRUE(showOnLevel());
  POINT outside{330, 50};
  ClientToScreen(editor_, &outside);
  SetCursorPos(outside.x, outside.y);
  Ticks(1);
  EXPECT_FALSE(Shown());
  // A key and a scroll hide it too.
  for (UINT msg : {static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_VSCROLL)}) {
    ASSERT_TRUE(showOnLevel());
    SendMessageA(editor_, msg, msg == WM_KEYDOWN ? VK_SHIFT : SB_LINEDOWN, 0);
    EXPECT_FALSE(Shown()) << msg;
    Run({"SETZOOM", "0", "100"});
    SendMessageA(editor_, WM_VSCROLL, SB_TOP, 0);
  }
  // A hidden editor describes nothing.
  ShowWindow(frame_, SW_HIDE);
  RestOn(2, 3);
  Ticks(14);
  EXPECT_FALSE(Shown());
}

TEST_F(SymbolsTest, TooltipInDebugModeShowsTheValueOrQuestionMarks) {
  Run({"SETDEBUG", "1"});
  RestOn(2, 3);
  Ticks(13);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Shown_text().substr(0, Shown_text().find('\n')), "Level = ???");
  Run({"SETDEBUG", "0"});
}

TEST_F(SymbolsTest, SymbolQueriesAnswerForTheSingleSelectedItem) {
  struct Case {
    int x, y;
    const char* name;
    const char* type;
    long pos;
  };
  for (const Case& c : {Case{2, 3, "Level", "BOOL", (3L << 16) | 1}, Case{13, 4, "T1", "TON", (2L << 16) | 12},
                        Case{2, 9, "Alarm", "BOOL", (9L << 16) | 1}}) {
    Run({"GOTOXY", std::to_string(c.x), std::to_string(c.y)});
    EXPECT_EQ(RunText({"GETSYMBOLNAME"}), c.name);
    EXPECT_EQ(RunText({"GETTYPENAME"}), c.type) << c.name;
    EXPECT_EQ(static_cast<long>(static_cast<int32_t>(Run({"GETSYMBOLPOS"}))), c.pos) << c.name;
    // The same answers through the host messages.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(SendMessageA(editor_, 1087, 0, 0))), c.name);
  }
  Run({"DESELECTALL"});
  EXPECT_EQ(RunText({"GETSYMBOLNAME"}), "");
  EXPECT_EQ(static_cast<int32_t>(Run({"GETSYMBOLPOS"})), -1);
  // INSERTSYMBOL names the single selected item as one undo step.
  Run({"GOTOXY", "2", "9"});
  EXPECT_EQ(Run({"CANINSERTSYMBOL"}), 1u);
  Run({"INSERTSYMBOL", "Siren"});
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "X=Siren"));
  Run({"UNDO"});
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "X=Alarm"));
}

TEST_F(SymbolsTest, InsertTextPlacesVariablesNamesItemsAndRefusesBadInput) {
  const std::string before = RunText({"GETTEXT"});
  EXPECT_EQ(Run({"CANINSERTTEXT"}), 1u);
  Posted();
  // A name on an empty cell becomes a variable there, as one undo step.
  Run({"INSERTTEXT", "4", "12", "Pump"});
  std::string text = RunText({"GETTEXT"});
  EXPECT_TRUE(Has(text, "P=(4,12),S=(8,1),C=(1,1),X=Pump")) << text;
  EXPECT_EQ(Posted(), (std::vector<int>{19, 3, 20}));
  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), before);
  // A name onto a variable renames it.
  Run({"INSERTTEXT", "3", "9", "Siren"});
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "X=Siren"));
  Run({"UNDO"});
  // Records land with their first item at the cell.
  Run({"INSERTTEXT", "2", "14", Diagram("@VAR:1,Y=N,P=(0,0),S=(5,1),C=(1,1),X=Flow\r\n")});
  EXPECT_TRUE(Has(RunText({"GETTEXT"}), "P=(2,14),S=(5,1),C=(1,1),X=Flow"));
  Run({"UNDO"});
  // A name with characters of the record format stays one name.
  Run({"INSERTTEXT", "4", "12", "{odd},X=1"});
  text = RunText({"GETTEXT"});
  Run({"SETTEXT", text});
  EXPECT_EQ(RunText({"GETTEXT"}), text);
  Run({"UNDO"});
  EXPECT_EQ(RunText({"GETTEXT"}), before);

  // Refused: empty, line breaks, over-long, negative cells, and anything while read-only.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"INSERTTEXT", "4", "12", ""},
                                              {"INSERTTEXT", "4", "12", "a\r\n@VAR:9"},
                                              {"INSERTTEXT", "4", "12", std::string(300, 'n')},
                                              {"INSERTTEXT", "-1", "2", "Neg"}}) {
    Run(bad);
    EXPECT_EQ(RunText({"GETTEXT"}), before) << bad[3].substr(0, 20);
  }
  Run({"SETREADONLY", "1"});
  EXPECT_EQ(Run({"CANINSERTTEXT"}), 0u);
  Run({"INSERTTEXT", "4", "12", "Pump"});
  EXPECT_EQ(RunText({"GETTEXT"}), before);
}

TEST_F(SymbolsTest, DoubleClickAsksTheHostForTheRightEditor) {
  struct Case {
    int x, y;
    std::vector<int> codes;
  };
  // Variable name; block name; the block's instance row; an input's parameter cell (PT on row 5 is
  // free; IN on row 4 is linked and so edits the name).
  for (const Case& c : {Case{2, 3, {3, 1025, 6}}, Case{14, 4, {3, 1025, 6}}, Case{13, 2, {3, 1026, 7}},
                        Case{12, 5, {3, 1029, 4}}, Case{12, 4, {3, 1025, 6}}}) {
    Run({"DESELECTALL"});
    Posted();
    SendMessageA(editor_, WM_LBUTTONDBLCLK, 0, MAKELPARAM(c.x * 16 + 8, c.y * 16 + 8));
    EXPECT_EQ(Posted(), c.codes) << c.x << "," << c.y;
  }
}

TEST_F(SymbolsTest, IntellisenseFollowsTheProgramTheEditorShows) {
  CZ8ISApi is(q7test::BinDir().c_str());
  ASSERT_NE(is.Z8IS_Misc, nullptr) << "Z8IS not found beside the test program";
  auto held = [&]() -> std::string {
    std::vector<char> buffer(8192);
    Z8ISTextRequest req{program_, buffer.data(), static_cast<DWORD>(buffer.size())};
    // Project 0: whichever project handle the editor's database holds.
    return is.Z8IS_Misc(0, Z8IS_MISC_TEXT, &req) >= 0 ? std::string(buffer.data()) : std::string("<none>");
  };
  EXPECT_EQ(held(), RunText({"GETTEXT"}));
  Run({"INSERTTEXT", "4", "12", "Pump"});
  EXPECT_TRUE(Has(held(), "X=Pump"));
  Run({"UNDO"});
  EXPECT_FALSE(Has(held(), "X=Pump"));
  // A new text replaces the old one there.
  Run({"SETTEXT", Diagram("@VAR:1,Y=N,P=(1,3),S=(6,1),C=(1,1),X=Alarm\r\n"
                          "@VAR:2,Y=N,P=(10,3),S=(6,1),C=(1,1),X=Level\r\n"
                          "@VAR:3,Y=N,P=(10,6),S=(6,1),C=(1,1),X=Level\r\n"
                          "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
                          "@ARC:2,Y=N,D=2,Z=(50,50),F=(1,0),T=(3,0)\r\n")});
  EXPECT_TRUE(Has(held(), "@VAR:3"));
  // Another program id releases the program; so does closing the editor.
  Run({"SETID", "0"});
  EXPECT_EQ(held(), "<none>");
  Run({"SETID", std::to_string(program_)});
  EXPECT_NE(held(), "<none>");
  DestroyWindow(editor_);
  EXPECT_EQ(held(), "<none>");
}

// The tooltip window is as wide as the text it paints: every line fits in the tooltip's own font.
TEST_F(SymbolsTest, TooltipIsWideEnoughForItsLongestLine) {
  RestOn(2, 3);
  Ticks(13);
  ASSERT_TRUE(Shown());
  RECT client;
  GetClientRect(Tooltip(), &client);
  HDC dc = GetDC(Tooltip());
  HFONT font = CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
  HGDIOBJ old = SelectObject(dc, font);
  const std::string text = Shown_text();
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    SIZE size = {};
    GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
    EXPECT_LE(size.cx + 2, client.right) << line;
    start = end + 1;
  }
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(Tooltip(), dc);
}

}  // namespace
