// Files, folders, checks, array dimensions and program export through the wrapper chain against a
// real SQLite project of the Z8DBSrv library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "db/CQ7EditDB.h"
#include "db/CZ8DBVarDims.h"
#include "q7test.h"

namespace {

// Reads the file byte for byte. A file that cannot be opened gives an empty string, because the
// stream reads nothing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a new project created by `alice` in a fresh temporary folder, through the editor
// database bound from the bin folder.
class DbFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = q7test::MakeTempDir("dbfiles") + "prj";
#ifdef _WIN32
    // On Windows a missing Z8DBSrv skips the test. Elsewhere the assertion below turns it into a
    // failure.
    if (db_.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built for Windows";
#endif
    ASSERT_NE(db_.Api(), nullptr);
    ASSERT_TRUE(db_.Create(dir_.c_str(), "alice"));
  }
  std::string OnDisk(const std::string& name) { return (std::filesystem::path(dir_) / name).string(); }

  std::string dir_;
  // Built with the fixture object, so the binding already exists when SetUp checks Api().
  CQ7EditDB db_{q7test::BinDir().c_str()};
};

TEST_F(DbFilesTest, FilesLiveOnDiskAndInTheDatabaseTogether) {
  DWORD folder = db_.CreateFolder("Screens", 0);
  ASSERT_NE(folder, 0u) << db_.LastMessage();
  // Kind 8 is what the library reports for a folder, and kind 9, below, for a file.
  EXPECT_EQ(db_.Api()->Z8DB_GetKindOfObject(folder), 8u);
  EXPECT_EQ(db_.ObjectName(folder), "Screens");

  DWORD file = db_.CreateKindFile(0, "Overview", folder);
  ASSERT_NE(file, 0u) << db_.LastMessage();
  EXPECT_EQ(db_.Api()->Z8DB_GetKindOfObject(file), 9u);
  // Kind 0 files get ".GRA" appended. The disk name and the database name are the same string,
  // which is what OnDisk relies on.
  EXPECT_EQ(db_.ObjectName(file), "Overview.GRA");
  EXPECT_EQ(db_.FindKindFile(0, "overview"), file) << "names match without regard to case";
  EXPECT_TRUE(std::filesystem::exists(OnDisk("Overview.GRA")));
  ASSERT_TRUE(db_.SaveProjectFile(file, "picture"));
  std::string path;
  ASSERT_TRUE(db_.FilePath(file, path));
  EXPECT_EQ(ReadAll(path), "picture");

  // The copy is found by kind and base name and receives the same extension. It lands in the
  // source file's folder and copies the saved contents.
  DWORD copy = db_.CopyKindFile(0, "Overview", "Detail");
  ASSERT_NE(copy, 0u) << db_.LastMessage();
  EXPECT_EQ(ReadAll(OnDisk("Detail.GRA")), "picture");
  EXPECT_EQ(db_.EnumFiles(folder), 2u) << "the copy stays in the original's folder";
  // Files are listed in name order, so "Detail.GRA" comes before "Overview.GRA" at index 0.
  EXPECT_EQ(db_.ObjectName(db_.IdAt(0)), "Detail.GRA") << "files are listed by name";

  // Renaming moves the file on disk as well as in the database.
  ASSERT_TRUE(db_.RenameKindFile(0, "Detail", "Zoom"));
  EXPECT_FALSE(std::filesystem::exists(OnDisk("Detail.GRA")));
  EXPECT_EQ(ReadAll(OnDisk("Zoom.GRA")), "picture");
  EXPECT_EQ(db_.FindKindFile(0, "Detail"), 0u);

  // A folder that still holds files cannot be deleted and gives Z8DB_E_BADARG. Once both files are
  // gone, by kind and name and then by id, the folder can be deleted and the root lists no
  // folders.
  EXPECT_FALSE(db_.DeleteFolder(folder)) << "a folder that holds files stays";
  EXPECT_EQ(db_.LastError(), Z8DB_E_BADARG);
  ASSERT_TRUE(db_.DeleteKindFile(0, "Zoom"));
  ASSERT_TRUE(db_.DeleteProjectFile(file));
  EXPECT_FALSE(std::filesystem::exists(OnDisk("Zoom.GRA")));
  EXPECT_EQ(db_.EnumFiles(folder), 0u);
  EXPECT_TRUE(db_.DeleteFolder(folder));
  EXPECT_EQ(db_.EnumFolders(0), 0u);
}

TEST_F(DbFilesTest, EachKindAppendsItsExtension) {
  const char* const extensions[] = {".GRA", ".RCP", ".SPL", ".STB", ".SGL", ".SS5"};
  // Kinds 0 to 5 map to the extensions in array order; kind 6 is refused.
  for (DWORD kind = 0; kind < 6; ++kind) {
    DWORD file = db_.CreateKindFile(kind, "Unit", 0);
    ASSERT_NE(file, 0u) << kind;
    EXPECT_EQ(db_.ObjectName(file), std::string("Unit") + extensions[kind]);
  }
  EXPECT_EQ(db_.CreateKindFile(6, "Unit", 0), 0u) << "no seventh kind";
  EXPECT_EQ(db_.EnumFiles(0), 6u);
}

TEST_F(DbFilesTest, FileNamesThatAreNoPlainNamesAreRefused) {
  // Each name is refused with Z8DB_E_BADNAME: the empty name, names with a separator or a drive
  // prefix, the dot entries, and the name of the project database itself.
  const char* const bad[] = {"", "../escape.txt", "sub/file.txt", "sub\\file.txt", "C:file", ".", "..", "project.z8db"};
  for (const char* name : bad) {
    EXPECT_EQ(db_.CreateProjectFile(name, 0), 0u) << name;
    EXPECT_EQ(db_.LastError(), Z8DB_E_BADNAME) << name;
  }
  // Nothing was written next to the project folder by the "../" name.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir_).parent_path() / "escape.txt"));
  DWORD file = db_.CreateProjectFile("a.txt", 0);
  ASSERT_NE(file, 0u);
  // Names are compared without regard to case, so "A.TXT" collides with "a.txt" and gives
  // Z8DB_E_EXISTS.
  EXPECT_EQ(db_.CreateProjectFile("A.TXT", 0), 0u);
  EXPECT_EQ(db_.LastError(), Z8DB_E_EXISTS);
  // A rename to a path is refused, and the file stays under its old name.
  EXPECT_FALSE(db_.RenameProjectFile(file, "../b.txt"));
  EXPECT_TRUE(std::filesystem::exists(OnDisk("a.txt")));
}

TEST_F(DbFilesTest, FileLockIsSeenByASecondConnectionAndWrongKindsGive43) {
  DWORD file = db_.CreateProjectFile("shared.txt", 0);
  ASSERT_NE(file, 0u);
  ASSERT_TRUE(db_.Lock(file));
  // A second connection to the same project, opened as `bob`, sees the lock taken through `db_`.
  CQ7EditDB other{q7test::BinDir().c_str()};
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  EXPECT_TRUE(other.IsLocked(file));
  // Locks on files report "anonymous" rather than the user who took them.
  EXPECT_EQ(other.LockOwner(file), "anonymous") << "files name no owner";
  EXPECT_FALSE(other.DeleteProjectFile(file));
  EXPECT_EQ(other.LastError(), Z8DB_E_LOCKED);
  ASSERT_TRUE(db_.Unlock(file));
  EXPECT_FALSE(other.IsLocked(file));

  // Code 43 marks an object of the wrong kind: renaming a type as if it were a file, deleting a
  // file as if it were a folder, or creating a file under a type. The failed create registers
  // nothing.
  DWORD type = db_.FindType("BOOL");
  EXPECT_FALSE(db_.RenameProjectFile(type, "x.txt"));
  EXPECT_EQ(db_.LastError(), 43u);
  EXPECT_FALSE(db_.DeleteFolder(file));
  EXPECT_EQ(db_.LastError(), 43u);
  EXPECT_EQ(db_.CreateProjectFile("y.txt", type), 0u);
  EXPECT_EQ(db_.LastError(), 43u);
  EXPECT_EQ(db_.FindFile("y.txt"), 0u);
}

TEST_F(DbFilesTest, LookForNewFilesRegistersWhatAppearedInTheFolder) {
  ASSERT_NE(db_.CreateProjectFile("known.txt", 0), 0u);
  // A plain file and a subfolder appear on disk behind the database's back.
  std::ofstream(OnDisk("dropped.RCP")) << "x";
  std::filesystem::create_directory(OnDisk("subdir"));
  // Only the new plain file is registered. The subfolder, the already known file and the project
  // database are left out, and a second scan finds nothing new.
  EXPECT_EQ(db_.LookForNewFiles(), 1u) << "only the new plain file, not the database nor a folder";
  EXPECT_NE(db_.FindFile("dropped.RCP"), 0u);
  EXPECT_EQ(db_.FindFile("project.z8db"), 0u);
  EXPECT_EQ(db_.LookForNewFiles(), 0u);
}

TEST_F(DbFilesTest, SymbolsFollowTheIdentifierRules) {
  struct {
    const char* name;
    bool ok;
  } cases[] = {{"Motor1", true}, {"_x", true},      {"a_b_c", true},       {"1abc", false},   {"a__b", false},
               {"ab_", false},   {"a-b", false},    {"", false},           {"END_IF", false}, {"true", false},
               {"Int", false},   {"Valve_2", true}, {"caf\xc3\xa9", false}};
  for (const auto& c : cases) EXPECT_EQ(db_.CheckSymbol(c.name), c.ok) << c.name;
  // 127 characters are the longest identifier accepted; 128 are refused.
  EXPECT_TRUE(db_.CheckSymbol(std::string(127, 'a').c_str()));
  EXPECT_FALSE(db_.CheckSymbol(std::string(128, 'a').c_str()));
}

TEST_F(DbFilesTest, ValuesFollowTheLiteralsOfEachType) {
  struct {
    const char* type;
    const char* value;
    bool ok;
  } cases[] = {
      {"BOOL", "TRUE", true},
      {"BOOL", "false", true},
      {"BOOL", "1", true},
      {"BOOL", "2", false},
      {"BOOL", "BOOL#TRUE", true},
      {"SINT", "-128", true},
      {"SINT", "128", false},
      {"INT", "32767", true},
      {"INT", "-32769", false},
      {"INT", "1_000", true},
      {"INT", "1__000", false},
      {"INT", "16#7FFF", true},
      {"INT", "16#8000", true},
      {"INT", "16#1_0000", false},
      {"INT", "2#102", false},
      {"INT", "INT#5", true},
      {"INT", "DINT#5", false},
      {"USINT", "255", true},
      {"USINT", "-1", false},
      {"UDINT", "4294967295", true},
      {"UDINT", "4294967296", false},
      {"LINT", "-9223372036854775808", true},
      {"ULINT", "18446744073709551616", false},
      {"DINT", "1.5", false},
      {"REAL", "1.5", true},
      {"REAL", "-2.0E3", true},
      {"REAL", "1e40", false},
      {"LREAL", "1e40", true},
      {"REAL", "1.", false},
      {"REAL", ".5", false},
      {"REAL", "7", true},
      {"TIME", "T#1h2m3s", true},
      {"TIME", "t#1.5s", true},
      {"TIME", "TIME#100ms", true},
      {"TIME", "T#1s2h", false},
      {"TIME", "T#1.5s2ms", false},
      {"TIME", "T#", false},
      {"TIME", "100", false},
      {"STRING", "'abc'", true},
      {"STRING", "'it''s'", true},
      {"STRING", "'a$Nb$24'", true},
      {"STRING", "'a$Qb'", false},
      {"STRING", "abc", false},
      {"STRING", "'open", false},
      {"WORD", "16#FFFF", true},
      {"BYTE", "256", false},
  };
  for (const auto& c : cases) {
    DWORD type = db_.FindType(c.type);
    ASSERT_NE(type, 0u) << c.type;
    EXPECT_EQ(db_.CheckValue(type, c.value), c.ok) << c.type << " " << c.value;
  }
  // TON is a block type, and block types accept no literal.
  EXPECT_FALSE(db_.CheckValue(db_.FindType("TON"), "1")) << "a block type has no literals";
}

TEST_F(DbFilesTest, InitialValuesFitTheVariable) {
  DWORD globals = db_.FindGroup("Globals", 0);
  // A dims entry counts elements, so {3, 0, 0} declares a three-element array.
  DWORD dims[3] = {3, 0, 0};
  DWORD list = db_.CreateVar("Table", globals, db_.FindType("INT"), 0, "", 0, dims);
  DWORD text = db_.CreateVar("Label", globals, db_.FindType("STRING"), 0, "", 4);
  DWORD timer = db_.CreateVar("Delay", globals, db_.FindType("TON"), 0, "");
  ASSERT_NE(list, 0u);
  ASSERT_NE(text, 0u);
  ASSERT_NE(timer, 0u);
  EXPECT_TRUE(db_.CheckInitValue(list, ""));
  // Spaces around commas are allowed, and fewer values than elements are accepted.
  EXPECT_TRUE(db_.CheckInitValue(list, "1, 2, 3"));
  EXPECT_FALSE(db_.CheckInitValue(list, "1,2,3,4")) << "more values than elements";
  EXPECT_FALSE(db_.CheckInitValue(list, "1,x"));
  EXPECT_TRUE(db_.CheckInitValue(text, "'abcd'"));
  // The length 4 given at creation caps the string at four characters.
  EXPECT_FALSE(db_.CheckInitValue(text, "'abcde'")) << "longer than the string length";
  // A block instance accepts only an empty initial value, and a group accepts none at all.
  EXPECT_TRUE(db_.CheckInitValue(timer, ""));
  EXPECT_FALSE(db_.CheckInitValue(timer, "1"));
  EXPECT_FALSE(db_.CheckInitValue(globals, "1")) << "a group is no variable";
}

TEST(DbVarDims, TextAndParseRoundTrip) {
  struct {
    const char* text;
    bool ok;
    const char* back;
    DWORD count;
  } cases[] = {
      {"", true, "", 0},
      {"[0..9]", true, "[0..9]", 1},
      {"[0..9, 0..2]", true, "[0..9,0..2]", 2},
      {"0..0,0..1,0..2", true, "[0..0,0..1,0..2]", 3},
      {"[1..9]", false, "", 0},
      {"[0..9", false, "", 0},
      {"[0..]", false, "", 0},
      {"[0..1,0..1,0..1,0..1]", false, "", 0},
      {"[0..1,]", false, "", 0},
      {"[0..-1]", false, "", 0},
  };
  for (const auto& c : cases) {
    CZ8DBVarDims dims;
    EXPECT_EQ(dims.Parse(c.text), c.ok) << c.text;
    EXPECT_EQ(dims.Text(), c.back) << c.text;
    EXPECT_EQ(dims.Count(), c.count) << c.text;
  }
  Z8DBVarDesc desc{};
  // A desc holds element counts, so 4 reads back as [0..3]. The 0 in dim[1] ends the list, which
  // is why dim[2] is not read.
  desc.dim[0] = 4;
  desc.dim[2] = 7;  // after a gap: ignored
  CZ8DBVarDims fromDesc(desc);
  EXPECT_EQ(fromDesc.Text(), "[0..3]");
  Z8DBVarDesc out{};
  ASSERT_TRUE(fromDesc.Parse("[0..1,0..5]"));
  // ApplyTo writes counts back: [0..1, 0..5] gives 2 and 6, and dim[2] ends up 0.
  fromDesc.ApplyTo(out);
  EXPECT_EQ(out.dim[0], 2u);
  EXPECT_EQ(out.dim[1], 6u);
  EXPECT_EQ(out.dim[2], 0u);
}

TEST_F(DbFilesTest, ProgramExportsToMemoryAndImportsBackUnderItsName) {
  DWORD fb = db_.CreateProgram("Scaler", Z8DB_PK_UDFB, 4, 0);
  ASSERT_NE(fb, 0u);
  // Variables of a program are created in its local group, which is fetched through the raw API
  // with the connection and project handles.
  DWORD local = db_.Api()->Z8DB_GetLocalGroup(db_.ConnectionHandle(), db_.ProjectHandle(), fb);
  DWORD dims[3] = {2, 0, 0};
  DWORD in = db_.CreateVar("Gain", local, db_.FindType("REAL"), Z8DB_VA_INPUT, "2.5");
  ASSERT_NE(in, 0u);
  ASSERT_TRUE(db_.SetComment(in, 1, "factor"));
  ASSERT_NE(db_.CreateVar("Limits", local, db_.FindType("INT"), 0, "1,2", 0, dims), 0u);

  char* buffer = nullptr;
  DWORD size = 0;
  // ExportProgram allocates the buffer, which the caller frees with delete[] once the text has
  // been copied out.
  ASSERT_TRUE(db_.ExportProgram(fb, buffer, size)) << db_.LastMessage();
  ASSERT_NE(buffer, nullptr);
  std::string text(buffer, size);
  delete[] buffer;
  EXPECT_FALSE(std::filesystem::exists(OnDisk("__DBEXPORT.tmp"))) << "the exchange file is deleted";
  // ImportProgramName reads only the name and imports nothing.
  EXPECT_EQ(db_.ImportProgramName(text.data(), static_cast<DWORD>(text.size())), "Scaler");

  // The program already exists in this project, so the import fails with Z8DB_E_EXISTS.
  EXPECT_FALSE(db_.ImportProgram(text.data(), static_cast<DWORD>(text.size()))) << "the name is taken";
  EXPECT_EQ(db_.LastError(), Z8DB_E_EXISTS);

  // Into a second project: the same program with its variables, types and comments.
  CQ7EditDB second{q7test::BinDir().c_str()};
  std::string dir2 = q7test::MakeTempDir("dbfiles2") + "prj";
  ASSERT_TRUE(second.Create(dir2.c_str(), "bob"));
  // In a second, empty project the import succeeds and brings back the initial value, comment 1
  // and the array dimensions: a count of 2 reads back as [0..1].
  ASSERT_TRUE(second.ImportProgram(text.data(), static_cast<DWORD>(text.size()))) << second.LastMessage();
  DWORD copy = second.FindProgram("Scaler");
  ASSERT_NE(copy, 0u);
  EXPECT_NE(second.FindType("Scaler"), 0u) << "a user block stays a type";
  DWORD gain = second.FindProgramVar(copy, "Gain");
  DWORD limits = second.FindProgramVar(copy, "Limits");
  ASSERT_NE(gain, 0u);
  ASSERT_NE(limits, 0u);
  std::string value, comment, name;
  EXPECT_TRUE(second.VarInitValue(gain, value));
  EXPECT_EQ(value, "2.5");
  EXPECT_TRUE(second.Comment(gain, 1, comment));
  EXPECT_EQ(comment, "factor");
  Z8DBVarDesc desc{};
  ASSERT_TRUE(second.VarDesc(limits, name, &desc));
  EXPECT_EQ(CZ8DBVarDims(desc).Text(), "[0..1]");
}

TEST_F(DbFilesTest, ExportAndImportRefuseWhatIsNoProgramOrNoExport) {
  // Buffer and size are preset to nonzero values, so the checks below show that the failure clears
  // them.
  char* buffer = reinterpret_cast<char*>(1);
  DWORD size = 1;
  EXPECT_FALSE(db_.ExportProgram(db_.FindType("INT"), buffer, size));
  EXPECT_EQ(db_.LastError(), 43u);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(size, 0u);
  const std::string junk = "not an export\r\nPROGRAM=X\r\n";
  // Text without the export header gives an empty name and cannot be imported. A null buffer fails
  // with error 1.
  EXPECT_EQ(db_.ImportProgramName(junk.data(), static_cast<DWORD>(junk.size())), "");
  EXPECT_FALSE(db_.ImportProgram(junk.data(), static_cast<DWORD>(junk.size())));
  EXPECT_FALSE(db_.ImportProgram(nullptr, 0));
  EXPECT_EQ(db_.LastError(), 1u);
  // A broken variable section leaves no half-imported program behind.
  const std::string broken =
      "Z8DBEXPORT 1\r\nPROGRAM=Half\r\nKIND=1\r\nLANGUAGE=4\r\nONCALL=0\r\n[GROUP]\r\nNAME=Half\r\n"
      "KIND=4\r\n[VAR]\r\nNAME=A\r\nTYPE=NOSUCHTYPE\r\n";
  // The import fails on the unknown type, and no program named "Half" is left behind.
  EXPECT_FALSE(db_.ImportProgram(broken.data(), static_cast<DWORD>(broken.size())));
  EXPECT_EQ(db_.FindProgram("Half"), 0u);
}

}  // namespace
