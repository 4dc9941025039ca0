// The editor's block helpers of CQ7EditDB against a real project and the real registry, help and
// capabilities libraries, with the installation's settings in a temporary root folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "db/CQ7EditDB.h"
#include "q7test.h"

namespace {

// Language argument of CreateProgram for both programs made here; IsLanguageAvailable(4) is
// expected true once the mask is installed.
constexpr DWORD kFbd = 4;

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class EditHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = q7test::MakeTempDir("edithelp");
    SetEnvironmentVariableA("Z8MAIN", root_.c_str());
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Create reads the settings; the same holds for the later INI writes.
    std::ofstream(root_ + "Z8ROOT.INI") << "[ROOT]\nDATA=This\n";
#ifdef _WIN32
    // The Windows build may lack the database service library; these tests then skip instead of
    // failing at Create.
    if (db_.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built for Windows";
#endif
    ASSERT_TRUE(db_.Create((root_ + "prj").c_str(), "alice"));
    // A user block "Scale": described, two inputs (one an array), a local, one output.
    scale_ = db_.CreateProgram("Scale", Z8DB_PK_UDFB, kFbd, 0);
    ASSERT_NE(scale_, 0u);
    ASSERT_TRUE(db_.SetComment(scale_, 1, "Scales a value"));
    // The CRLF is kept: the HTML page shows it as "First line<br>\r\nSecond line", and the plain
    // description leaves comment 2 out.
    ASSERT_TRUE(db_.SetComment(scale_, 2, "First line\r\nSecond line"));
    DWORD group = db_.Api()->Z8DB_GetLocalGroup(db_.ConnectionHandle(), db_.ProjectHandle(), scale_);
    DWORD raw = db_.CreateVar("Raw", group, db_.FindType("INT"), Z8DB_VA_INPUT, "");
    ASSERT_NE(raw, 0u);
    ASSERT_TRUE(db_.SetComment(raw, 1, "raw counts"));
    // Only the first dimension is set: 4 elements appear as "ARRAY [0..3] OF REAL" in HTML and as
    // "REAL[]" in the plain description.
    const DWORD dims[3] = {4, 0, 0};
    ASSERT_NE(db_.CreateVar("Gain", group, db_.FindType("REAL"), Z8DB_VA_INPUT, "", 0, dims), 0u);
    // A local with no attribute, so neither description lists it.
    ASSERT_NE(db_.CreateVar("Work", group, db_.FindType("REAL"), 0, ""), 0u);
    ASSERT_NE(db_.CreateVar("Out", group, db_.FindType("REAL"), Z8DB_VA_OUTPUT, ""), 0u);
  }
  // Clears the root for later tests; the temp folder itself stays.
  void TearDown() override { SetEnvironmentVariableA("Z8MAIN", nullptr); }

  std::string root_;
  CQ7EditDB db_{q7test::BinDir().c_str()};
  DWORD scale_ = 0;
};

TEST_F(EditHelpers, LibraryBlockDescriptionForTooltips) {
  struct Case {
    const char* block;
    bool heading;
    const char* expected;
  } cases[] = {
      {"TON", true,
       "On-delay timer (*Q becomes TRUE when IN has been TRUE for the time PT; ET is the elapsed time.*)"
       "\nIN\n    IN:BOOL\n    PT:TIME\nOUT\n    Q:BOOL\n    ET:TIME"},
      {"TON", false, "\nIN\n    IN:BOOL\n    PT:TIME\nOUT\n    Q:BOOL\n    ET:TIME"},
      // A growable block numbers its inputs and ends them with a line of dots.
      {"&", false, "\nIN\n    IN1:BOOL\n    IN2:BOOL\n    ...\nOUT\n    OUT:BOOL"},
      {"NoSuchBlock", true, ""},
  };
  // Streams the block name so a failure shows which case broke.
  for (const Case& c : cases) EXPECT_EQ(db_.BlockDescription(c.block, c.heading), c.expected) << c.block;
}

// Comment 1 becomes the heading in "(* *)", a variable's comment follows " - ", and comment 2 is
// not shown.
TEST_F(EditHelpers, ProjectBlockDescriptionFromItsVariables) {
  EXPECT_EQ(db_.BlockDescription("Scale"),
            "Scale (*Scales a value*)\nIN\n    Raw:INT - raw counts\n    Gain:REAL[]\nOUT\n    Out:REAL");
}

TEST_F(EditHelpers, HtmlBlockDescriptionAndItsOemExclusion) {
  const std::string expected =
      "<font face=\"Arial\" size=\"2\">\r\n"
      "<p><b>Scale</b></p>\n\n"
      "<p>Scales a value</p>\n\n"
      "<p><i>Inputs:</i></p><p>\r\n"
      "Raw : INT (* raw counts *)<br>\r\n"
      "Gain : ARRAY [0..3] OF REAL</p>\r\n"
      "<p><i>Outputs:</i></p><p>\r\n"
      "Out : REAL</p>\r\n"
      "<p>First line<br>\r\nSecond line</p>"
      "</font>\r\n";
  EXPECT_EQ(db_.HtmlBlockDescription("Scale"), expected);
  EXPECT_EQ(db_.HtmlBlockDescription("NoSuchBlock"), "");
  // The help library documents the block itself: no page of ours.
  std::ofstream(root_ + "Z8HLP.INI") << "[OEM]\nScale=1\n";
  EXPECT_EQ(db_.HtmlBlockDescription("Scale"), "");
}

TEST_F(EditHelpers, BlockHelpWritesTheProjectPageOrLeavesItToTheHelpLibrary) {
  using Source = CQ7EditDB::HelpSource;
  std::string first, second;
  ASSERT_EQ(db_.BlockHelpSource("Scale", &first), Source::kPage);
  ASSERT_EQ(db_.BlockHelpSource("Scale", &second), Source::kPage);
  // Two calls must yield two files, so one page never overwrites another still in use.
  EXPECT_NE(first, second) << "each page is a fresh file";
  EXPECT_NE(first.find("Help"), std::string::npos);
  EXPECT_EQ(first.substr(first.size() - 4), ".htm");
  // The written page holds exactly the HTML description.
  EXPECT_EQ(ReadAll(first), db_.HtmlBlockDescription("Scale"));
  DeleteFileA(first.c_str());
  DeleteFileA(second.c_str());

  // Preset so the check proves a library answer clears the out-string.
  std::string page = "unchanged";
  EXPECT_EQ(db_.BlockHelpSource("TON", &page), Source::kLibrary);
  EXPECT_EQ(page, "");
  // A project block that the help library documents itself.
  std::ofstream(root_ + "Z8HLP.INI") << "[OEM]\nScale=1\n";
  EXPECT_EQ(db_.BlockHelpSource("Scale", &page), Source::kLibrary);
  // A null out-pointer is accepted when no help exists.
  EXPECT_EQ(db_.BlockHelpSource("NoSuchBlock", nullptr), Source::kNone);
}

TEST_F(EditHelpers, VariableMarksForGlobalAndRetained) {
  DWORD globals = db_.FindGroup("Globals", 0);
  DWORD main = db_.CreateProgram("Main", Z8DB_PK_PROGRAM, kFbd, 0);
  DWORD local = db_.Api()->Z8DB_GetLocalGroup(db_.ConnectionHandle(), db_.ProjectHandle(), main);
  DWORD type = db_.FindType("INT");
  EXPECT_EQ(db_.VarMark(db_.CreateVar("Count", globals, type, 0, "")), "(Global)");
  EXPECT_EQ(db_.VarMark(db_.CreateVar("Kept", globals, type, Z8DB_VA_RETAIN, "")), "(Retain)");
  EXPECT_EQ(db_.VarMark(db_.CreateVar("Tmp", local, type, 0, "")), "");
  // Handle 0 gives no mark.
  EXPECT_EQ(db_.VarMark(0), "");
}

TEST_F(EditHelpers, LanguageMaskFromCapabilitiesAndSettings) {
  // Capabilities 10 (0x30) and 211 (0x40) off, the others on by the product's defaults.
  std::ofstream(root_ + "Z8CAPS.INI") << "[CAPS]\n10=0\n211=0\n";
  // Reads Z8CAPS.INI and Z8.INI from the root and installs the mask that Z8DB_LgAvail returns.
  db_.InstallLanguageMask();
  EXPECT_EQ(db_.Api()->Z8DB_LgAvail(0, 0), 0x10Fu);
  EXPECT_NE(ReadAll(root_ + "Z8.INI").find("IECOnly"), std::string::npos) << "the default is written back";
  EXPECT_TRUE(db_.IsLanguageAvailable(4));
  EXPECT_TRUE(db_.IsLanguageAvailable(16));
  EXPECT_FALSE(db_.IsLanguageAvailable(1));
  // Availability is asked by language code, and 3 is none of them.
  EXPECT_FALSE(db_.IsLanguageAvailable(3)) << "not a language code";

  // IECOnly=0 lifts the limit: the mask becomes all bits, yet code 1 stays unavailable.
  std::ofstream(root_ + "Z8.INI") << "[DB]\nIECOnly=0\n";
  db_.InstallLanguageMask();
  EXPECT_EQ(db_.Api()->Z8DB_LgAvail(0, 0), 0xFFFFFFFFu);
  EXPECT_FALSE(db_.IsLanguageAvailable(1)) << "the SFC editor is not installed beside us";
}

// A registry of its own, with a library type and an array input, and no database library at all.
TEST(EditHelpersRegistry, LibraryTypesAndArrayInputsInTheTooltip) {
#ifdef _WIN32
  const char* library = "Z8DBReg.dll";
#else
  const char* library = "Z8DBReg.so";
#endif
  // Copies the registry library alone into a fresh folder, so CQ7EditDB finds it there but finds
  // no database library, which leaves Api() null.
  std::string folder = q7test::MakeTempDir("ownreg");
  {
    std::ifstream in(q7test::BinDir() + library, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ofstream(folder + library, std::ios::binary) << in.rdbuf();
  }
  // MOTOR_T is no built-in type, so the description shows it as "lib:MOTOR_T", while INT[] stays
  // as written.
  std::ofstream(folder + "Z8DBReg.txt") << "[PACK]\nkind = function\ndesc = Packs values\n"
                                           "in = VALUES : INT[]\nin = MODE : MOTOR_T\nout = OUT : MOTOR_T\n";
  CQ7EditDB db(folder.c_str());
  EXPECT_EQ(db.Api(), nullptr);
  EXPECT_EQ(db.BlockDescription("PACK"),
            "Packs values\nIN\n    VALUES:INT[]\n    MODE:lib:MOTOR_T\nOUT\n    OUT:lib:MOTOR_T");
  // TON is absent from this registry, so it has no description here.
  EXPECT_EQ(db.BlockDescription("TON"), "") << "only the blocks of this registry";
}

}  // namespace
