// The serial buffer (one variable, a selection, expression symbols, user groups) and whole-project
// operations (delete, copy, copy of declarations) through the wrapper chain against real SQLite
// projects of the Z8DBSrv library.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/CQ7EditDB.h"
#include "q7test.h"

namespace {

// Language code passed to every CreateProgram in this file; nothing here depends on which language
// it is.
constexpr DWORD kFbd = 4;
// A text that breaks a naive "Key=value" line format: line breaks, "=" and backslashes.
const char kAwkward[] = "first line\r\nsecond = two\\n not a break\\\r\nC:\\path\\";

// Binary mode keeps "\r\n" as written; a file that cannot be opened yields an empty string, so a
// missing copy fails the comparison instead of throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DbSerialTest : public ::testing::Test {
 protected:
  // Every test starts from a new project holding two programs, Main and Other, and two variables
  // in Main's local group: Speed, a STRING of length 20 whose initial value holds "=" and a
  // backslash and whose comment slot 1 holds kAwkward, and Count, a plain INT.
  void SetUp() override {
    root_ = q7test::MakeTempDir("dbserial");
    dir_ = root_ + "prj";
#ifdef _WIN32
    // On Windows a missing library skips the test; elsewhere the assertion below turns it into a
    // failure.
    if (db_.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built for Windows";
#endif
    ASSERT_NE(db_.Api(), nullptr);
    ASSERT_TRUE(db_.Create(dir_.c_str(), "alice"));
    main_ = db_.CreateProgram("Main", Z8DB_PK_PROGRAM, kFbd, 0);
    other_ = db_.CreateProgram("Other", Z8DB_PK_PROGRAM, kFbd, 0);
    ASSERT_NE(main_, 0u);
    ASSERT_NE(other_, 0u);
    local_ = Local(main_);
    speed_ = db_.CreateVar("Speed", local_, db_.FindType("STRING"), Z8DB_VA_INPUT, "'a=b\\c'", 20);
    ASSERT_NE(speed_, 0u) << db_.LastMessage();
    ASSERT_TRUE(db_.SetComment(speed_, 1, kAwkward)) << db_.LastMessage();
    count_ = db_.CreateVar("Count", local_, db_.FindType("INT"), 0, "3");
    ASSERT_NE(count_, 0u);
  }
  // Asks the raw library API for a program's local group, passing the wrapper's open connection
  // and project handles, so it is only valid after Create or OpenLocal.
  DWORD Local(DWORD program) {
    return db_.Api()->Z8DB_GetLocalGroup(db_.ConnectionHandle(), db_.ProjectHandle(), program);
  }
  // The flag returned by Comment is dropped; callers only compare the text, so a failed read shows
  // up as a mismatch with kAwkward.
  std::string CommentOf(CQ7EditDB& db, DWORD var) {
    std::string text;
    db.Comment(var, 1, text);
    return text;
  }

  std::string root_, dir_;
  // Loads the library from the build's bin folder when the fixture is built, before SetUp runs,
  // which is why SetUp can test Api() first.
  CQ7EditDB db_{q7test::BinDir().c_str()};
  DWORD main_ = 0, other_ = 0, local_ = 0, speed_ = 0, count_ = 0;
};

TEST_F(DbSerialTest, TextsWithLineBreaksSurviveSerializeAndPaste) {
  std::string text;
  ASSERT_TRUE(db_.SerializeVar(local_, speed_, text)) << db_.LastMessage();
  // Eight newlines means every key stays on one line, so the "\r\n" and the trailing backslash
  // inside kAwkward must be encoded rather than written raw.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8) << "one line per key:\n" << text;
  // Pasted into Other's local group, where no Speed exists yet, so the name is kept unchanged.
  DWORD copy = db_.PasteSerializedVar(Local(other_), text.c_str());
  ASSERT_NE(copy, 0u) << db_.LastMessage();
  EXPECT_EQ(db_.ObjectName(copy), "Speed");
  EXPECT_EQ(CommentOf(db_, copy), kAwkward);
  std::string init;
  ASSERT_TRUE(db_.VarInitValue(copy, init));
  EXPECT_EQ(init, "'a=b\\c'");
}

TEST_F(DbSerialTest, TextsWithLineBreaksSurviveExportAndImport) {
  char* buffer = nullptr;
  DWORD size = 0;
  ASSERT_TRUE(db_.ExportProgram(main_, buffer, size)) << db_.LastMessage();
  // The text is copied out before the buffer is freed; ExportProgram allocates it and the caller
  // owns it and releases it with delete[].
  std::string exported(buffer, size);
  delete[] buffer;

  CQ7EditDB second(q7test::BinDir().c_str());
  ASSERT_TRUE(second.Create((root_ + "second").c_str(), "bob"));
  // A second, empty project proves the exported text carries everything needed and does not point
  // back to the first database.
  ASSERT_TRUE(second.ImportProgram(exported.data(), size)) << second.LastMessage();
  DWORD var = second.FindProgramVar(second.FindProgram("Main"), "Speed");
  ASSERT_NE(var, 0u);
  EXPECT_EQ(CommentOf(second, var), kAwkward);
  // Checks that parsing resumes correctly after the multi-line comment instead of swallowing the
  // next variable.
  EXPECT_NE(second.FindProgramVar(second.FindProgram("Main"), "Count"), 0u) << "the variable after it too";
}

TEST_F(DbSerialTest, SelectionPastesAllOrNothing) {
  std::string text;
  ASSERT_TRUE(db_.SerializeSelection({speed_, count_}, text)) << db_.LastMessage();
  DWORD target = Local(other_);
  // The returned id is that of the first pasted variable; the rest of the selection lands in the
  // same group.
  DWORD first = db_.PasteSerializedVar(target, text.c_str());
  ASSERT_NE(first, 0u) << db_.LastMessage();
  EXPECT_EQ(db_.ObjectName(first), "Speed");
  // EnumVars with false lists in creation order here: Count sorts before Speed by name yet sits at
  // index 1.
  ASSERT_EQ(db_.EnumVars(target, false), 2u);
  EXPECT_EQ(db_.ObjectName(db_.IdAt(1)), "Count");
  EXPECT_EQ(CommentOf(db_, first), kAwkward);

  // Pasted into the same group again: taken names get free ones.
  ASSERT_NE(db_.PasteSerializedVar(target, text.c_str()), 0u);
  // Two variables from the first paste plus two renamed copies from the second give 4.
  EXPECT_EQ(db_.EnumVars(target, false), 4u);

  // The second section names a type that does not exist: the first is not kept either.
  std::string bad = text;
  // rfind reaches the Count section because Speed's line reads "TYPE=STRING"; the 8 replaced
  // characters are exactly "TYPE=INT".
  bad.replace(bad.rfind("TYPE=INT"), 8, "TYPE=NOSUCH");
  // A new empty group makes a leftover from the failed paste visible as a nonzero count.
  DWORD empty = db_.CreateGroup("Spare", Z8DB_GK_GLOBAL, 0);
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(db_.PasteSerializedVar(empty, bad.c_str()), 0u);
  EXPECT_NE(db_.LastError(), 0u);
  EXPECT_EQ(db_.EnumVars(empty, false), 0u);

  // main_ is a program, not a variable, so the whole selection is refused and the output text is
  // emptied.
  EXPECT_FALSE(db_.SerializeSelection({speed_, main_}, text));
  EXPECT_EQ(db_.LastError(), CZ8DBWrapRWBase::kWrongKind);
  EXPECT_TRUE(text.empty());
}

TEST_F(DbSerialTest, ExpressionSymbolsAndUserGroupsComeAsLists) {
  // Numbers and operators are dropped; dotted names stay whole, a function name such as ABS counts
  // as a symbol, and the list follows the order of appearance.
  EXPECT_EQ(db_.ExpressionSymbols("Main.Speed + Count * 2.5 - ABS(Other.x)"),
            (std::vector<std::string>{"Main.Speed", "Count", "ABS", "Other.x"}));
  EXPECT_TRUE(db_.ExpressionSymbols("1 + 2").empty());

  ASSERT_NE(db_.CreateGroup("Motors", Z8DB_GK_GLOBAL, 0), 0u);
  ASSERT_NE(db_.CreateGroup("Extra", Z8DB_GK_LOCAL, main_), 0u);
  // Passing 0 lists global user groups, including the Globals group every new project already has.
  EXPECT_EQ(db_.UserGroups(0), (std::vector<std::string>{"Globals", "Motors"}));
  EXPECT_EQ(db_.UserGroups(main_), (std::vector<std::string>{"Extra"})) << "the program's own group is no user's";
  // A variable owns no groups, so the list is empty rather than an error.
  EXPECT_TRUE(db_.UserGroups(speed_).empty());
}

TEST_F(DbSerialTest, DeleteProjectOnlyWhenNobodyHasItOpen) {
  DWORD file = db_.CreateProjectFile("Notes.txt", 0);
  ASSERT_NE(file, 0u) << db_.LastMessage();
  CQ7EditDB other(q7test::BinDir().c_str());
  // The second wrapper has nothing open itself; deletion by path is refused because db_ still
  // holds the project.
  EXPECT_FALSE(other.Delete(dir_.c_str())) << "open by db_";
  EXPECT_EQ(other.ProjectError(), static_cast<DWORD>(Z8DB_E_LOCKED));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir_) / "project.z8db"));

  db_.Close();
  ASSERT_TRUE(other.Delete(dir_.c_str())) << other.Message(other.ProjectError());
  // The project file created through CreateProjectFile goes with the database, so the folder
  // itself is removed.
  EXPECT_FALSE(std::filesystem::exists(dir_)) << "nothing else was in the folder";
  // A second delete of the same path reports not-found instead of succeeding silently.
  EXPECT_FALSE(other.Delete(dir_.c_str()));
  EXPECT_EQ(other.ProjectError(), static_cast<DWORD>(Z8DB_E_NOTFOUND));

  // A folder holding more than the project stays, with what it holds.
  std::string keep = root_ + "keep";
  ASSERT_TRUE(other.Create(keep.c_str(), "alice"));
  other.Close();
  // Written directly to disk, not registered through the project, so Delete must leave it alone.
  std::ofstream((std::filesystem::path(keep) / "mine.txt").string()) << "x";
  ASSERT_TRUE(other.Delete(keep.c_str()));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(keep) / "mine.txt"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(keep) / "project.z8db"));
}

TEST_F(DbSerialTest, CopyProjectTakesDatabaseAndFilesButNoLocks) {
  DWORD file = db_.CreateProjectFile("Screen.GRA", 0);
  ASSERT_TRUE(db_.SaveProjectFile(file, "picture"));
  // The lock is taken before copying to prove the copy does not carry it.
  ASSERT_TRUE(db_.Lock(main_));
  std::string copy = root_ + "copy";
  // Copying works while db_ still has the source open, unlike Delete.
  ASSERT_TRUE(db_.CopyProject(dir_.c_str(), copy.c_str())) << db_.Message(db_.ProjectError());
  EXPECT_EQ(ReadAll((std::filesystem::path(copy) / "Screen.GRA").string()), "picture");

  CQ7EditDB second(q7test::BinDir().c_str());
  ASSERT_TRUE(second.OpenLocal(copy.c_str(), "bob"));
  DWORD main = second.FindProgram("Main");
  ASSERT_NE(main, 0u);
  EXPECT_FALSE(second.IsLocked(main)) << "alice's lock stays with the original";
  EXPECT_EQ(CommentOf(second, second.FindProgramVar(main, "Speed")), kAwkward);
  EXPECT_NE(second.FindFile("Screen.GRA"), 0u);

  // The target from the first copy now holds project.z8db, so a second copy there is refused.
  EXPECT_FALSE(db_.CopyProject(dir_.c_str(), copy.c_str())) << "the target holds a project";
  EXPECT_EQ(db_.ProjectError(), static_cast<DWORD>(Z8DB_E_EXISTS));
  // A missing source fails without leaving a half-made project in the target.
  EXPECT_FALSE(db_.CopyProject((root_ + "none").c_str(), (root_ + "c2").c_str()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root_) / "c2" / "project.z8db"));
}

TEST_F(DbSerialTest, CopyDeclarationsKeepsTakenNamesAndIsAllOrNothing) {
  DWORD globals = db_.FindGroup("Globals", 0);
  ASSERT_NE(db_.CreateVar("Limit", globals, db_.FindType("REAL"), 0, "9.5"), 0u);
  ASSERT_NE(db_.CreateVar("Mode", globals, db_.FindType("INT"), 0, "1"), 0u);
  DWORD motors = db_.CreateGroup("Motors", Z8DB_GK_GLOBAL, 0);
  DWORD m1 = db_.CreateVar("M1", motors, db_.FindType("BOOL"), Z8DB_VA_OUTPUT, "");
  ASSERT_NE(m1, 0u);
  ASSERT_TRUE(db_.SetComment(m1, 1, kAwkward));

  CQ7EditDB target(q7test::BinDir().c_str());
  ASSERT_TRUE(target.Create((root_ + "target").c_str(), "bob"));
  // The target already declares Mode as DINT with value 7, differing from the source's INT 1.
  DWORD mode = target.CreateVar("Mode", target.FindGroup("Globals", 0), target.FindType("DINT"), 0, "7");
  ASSERT_NE(mode, 0u);
  ASSERT_TRUE(target.CopyDeclarations(dir_.c_str())) << target.Message(target.ProjectError());
  std::string value;
  // Limit existed only in the source, so its value 9.5 arrives intact.
  ASSERT_TRUE(target.VarInitValue(target.FindVar("Limit", 0, 0, true), value));
  EXPECT_EQ(value, "9.5");
  ASSERT_TRUE(target.VarInitValue(mode, value));
  EXPECT_EQ(value, "7") << "the target's own declaration stays";
  DWORD copied = target.FindVarInGroup(target.FindGroup("Motors", 0), "M1");
  ASSERT_NE(copied, 0u);
  EXPECT_EQ(CommentOf(target, copied), kAwkward);

  // A declaration of a type the target lacks: nothing of the second copy stays.
  DWORD fb = db_.CreateProgram("Ramp", Z8DB_PK_UDFB, kFbd, 0);
  ASSERT_NE(fb, 0u);
  // Blocks and AAA are created before R1, so a copy that stopped at R1's missing type would
  // otherwise leave the Blocks group behind.
  ASSERT_NE(db_.CreateVar("AAA", db_.CreateGroup("Blocks", Z8DB_GK_GLOBAL, 0), db_.FindType("INT"), 0, ""), 0u);
  ASSERT_NE(db_.CreateVar("R1", db_.FindGroup("Blocks", 0), db_.FindType("Ramp"), 0, ""), 0u);
  EXPECT_FALSE(target.CopyDeclarations(dir_.c_str()));
  EXPECT_EQ(target.FindGroup("Blocks", 0), 0u);
  // Copying a project's declarations from its own path is refused, as is copying from a path with
  // no project.
  EXPECT_FALSE(target.CopyDeclarations(target.ProjectPath().c_str())) << "a project into itself";
  EXPECT_FALSE(target.CopyDeclarations((root_ + "none").c_str()));
}

}  // namespace
