// The project database wrapper chain against a real SQLite project of the Z8DBSrv library, loaded
// from the build's bin folder like the control loads it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "db/CQ7EditDB.h"
#include "q7test.h"

namespace {

// Language code passed to every CreateProgram in this file.
constexpr DWORD kFbd = 4;

class DbWrapTest : public ::testing::Test {
 protected:
  // Every test gets a project with the program Main and the user block Limiter; Limiter's local
  // group holds three inputs, one variable without attributes and one output.
  void SetUp() override {
    dir_ = q7test::MakeTempDir("dbwrap") + "prj";
#ifdef _WIN32
    if (db_.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built for Windows";
#endif
    // The message shows the folder searched, since the library is loaded from the bin folder.
    ASSERT_NE(db_.Api(), nullptr) << "Z8DBSrv not found in " << q7test::BinDir();
    ASSERT_TRUE(db_.Create(dir_.c_str(), "alice"));
    main_ = db_.CreateProgram("Main", Z8DB_PK_PROGRAM, kFbd, 0);
    fb_ = db_.CreateProgram("Limiter", Z8DB_PK_UDFB, kFbd, 0);
    ASSERT_NE(main_, 0u);
    ASSERT_NE(fb_, 0u);
    DWORD real = db_.FindType("REAL");
    // The block's local group comes from the raw API; the wrapper offers no call for it here.
    DWORD fbGroup = db_.Api()->Z8DB_GetLocalGroup(db_.ConnectionHandle(), db_.ProjectHandle(), fb_);
    ASSERT_NE(db_.CreateVar("Value", fbGroup, real, Z8DB_VA_INPUT, "0.0"), 0u);
    ASSERT_NE(db_.CreateVar("Low", fbGroup, real, Z8DB_VA_INPUT, "0.0"), 0u);
    ASSERT_NE(db_.CreateVar("High", fbGroup, real, Z8DB_VA_INPUT, "100.0"), 0u);
    ASSERT_NE(db_.CreateVar("Work", fbGroup, real, 0, ""), 0u);
    ASSERT_NE(db_.CreateVar("Out", fbGroup, real, Z8DB_VA_OUTPUT, ""), 0u);
  }

  std::string dir_;
  CQ7EditDB db_{q7test::BinDir().c_str()};
  DWORD main_ = 0, fb_ = 0;
};

TEST_F(DbWrapTest, LookupsByNameAndIdWithKinds) {
  const CZ8DBSrvApi* api = db_.Api();
  // Kind codes are compared as the library returns them, a different code each for program, block
  // type and variable.
  EXPECT_EQ(api->Z8DB_GetKindOfObject(main_), 3u);
  EXPECT_EQ(db_.FindProgram("main"), main_) << "names match without regard to case";
  EXPECT_EQ(db_.ObjectName(main_), "Main");
  // A user block is also registered as a type under the same name, with an id and kind of its own.
  DWORD type = db_.FindType("Limiter");
  EXPECT_EQ(api->Z8DB_GetKindOfObject(type), 5u);
  // The project handle's name is the project folder path.
  EXPECT_EQ(db_.ObjectName(db_.ProjectHandle()), dir_);
  DWORD var = db_.FindProgramVar(fb_, "High");
  ASSERT_NE(var, 0u);
  EXPECT_EQ(api->Z8DB_GetKindOfObject(var), 6u);
  std::string init, typeName;
  EXPECT_TRUE(db_.VarInitValue(var, init));
  EXPECT_EQ(init, "100.0");
  EXPECT_TRUE(db_.VarTypeName(var, typeName));
  EXPECT_EQ(typeName, "REAL");
  EXPECT_EQ(db_.FindProgram("Nothing"), 0u);
  EXPECT_EQ(db_.EnumPrograms(true), 2u);
  // Limiter sorts before Main; an index past the two entries yields 0 rather than failing.
  EXPECT_EQ(db_.IdAt(0), fb_) << "sorted by name";
  EXPECT_EQ(db_.IdAt(5), 0u);
}

TEST_F(DbWrapTest, UserBlockPinsComeFromItsVariables) {
  bool user = false;
  EXPECT_NE(db_.FindBlock("Limiter", &user), 0u);
  EXPECT_TRUE(user);
  DWORD in = 0, out = 0;
  // Inputs and outputs come from the variable attributes: Work has none, so it is not a pin,
  // giving 3 in and 1 out.
  ASSERT_TRUE(db_.PinCounts("Limiter", in, out));
  EXPECT_EQ(in, 3u);
  EXPECT_EQ(out, 1u);
  std::vector<std::string> ins, outs;
  bool en = true, eno = true;
  ASSERT_TRUE(db_.PinNames("Limiter", in, out, ins, outs, en, eno));
  // Pin names follow declaration order, not alphabetical order.
  EXPECT_EQ(ins, (std::vector<std::string>{"Value", "Low", "High"}));
  EXPECT_EQ(outs, (std::vector<std::string>{"Out"}));
}

TEST_F(DbWrapTest, AllocGivesDistinctFreeNames) {
  std::string a = db_.NewInstanceVar(main_, "TON", nullptr, true);
  std::string b = db_.NewInstanceVar(main_, "TON", nullptr, true);
  std::string c = db_.NewInstanceVar(main_, "Limiter", nullptr, true);
  // rfind with position 0 only matches at the start, so this checks an "Inst_" plus type name
  // prefix.
  EXPECT_EQ(a.rfind("Inst_TON", 0), 0u) << a;
  EXPECT_NE(a, b);
  EXPECT_EQ(c.rfind("Inst_Limiter", 0), 0u) << c;
  // Each name is also created as a variable in Main, which is why the second call could not reuse
  // the first.
  EXPECT_NE(db_.FindProgramVar(main_, a.c_str()), 0u);
  EXPECT_NE(db_.FindProgramVar(main_, b.c_str()), 0u);
}

TEST_F(DbWrapTest, WrongKindFailsWith43WithoutTouchingTheDatabase) {
  DWORD type = db_.FindType("BOOL");
  DWORD globals = db_.FindGroup("Globals", 0);
  DWORD var = db_.FindProgramVar(fb_, "High");
  // Each call names an object of a kind the operation does not take; had any reached the
  // database, a name, a value, a lock or a variable count below would have changed.
  struct Case {
    const char* what;
    std::function<bool()> call;
  } cases[] = {
      {"lock a type", [&] { return db_.Lock(type); }},
      {"unlock a type", [&] { return db_.Unlock(type); }},
      {"create a variable in a program", [&] { return db_.CreateVar("X", main_, type, 0, "") != 0; }},
      {"create a variable of a group type", [&] { return db_.CreateVar("X", globals, globals, 0, "") != 0; }},
      {"rename a program as a variable", [&] { return db_.RenameVar(main_, "Other"); }},
      {"delete a group as a variable", [&] { return db_.DeleteVar(globals); }},
      {"initial value of a program", [&] { return db_.SetVarInitValue(main_, "1"); }},
      {"alias of a type", [&] { return db_.SetVarIOAlias(type, "%IX0"); }},
      {"serialize a program",
       [&] {
         std::string text;
         return db_.SerializeVar(globals, main_, text);
       }},
      {"paste into a program", [&] { return db_.PasteSerializedVar(main_, "NAME=Y\r\nTYPE=INT\r\n") != 0; }},
      {"program flag of a variable", [&] { return db_.SetProgramFlag5(var, false); }},
      {"save a variable as a program", [&] { return db_.SaveProgramChanges(var); }},
      {"register a group as a program", [&] { return db_.RegisterProgramChanges(globals); }},
      {"group under a type", [&] { return db_.CreateGroup("G2", Z8DB_GK_LOCAL, type) != 0; }},
      {"rename a variable as a program", [&] { return db_.RenameProgram(var, "Other"); }},
      {"delete a type as a program", [&] { return db_.DeleteProgram(type); }},
      {"language of a group", [&] { return db_.ChangeProgramLanguage(globals, 2); }},
      {"on-call flag of a variable", [&] { return db_.SetOnCall(var, true); }},
      {"check a program's new name as a variable's", [&] { return db_.CanRenameVar(main_, "Other"); }},
      {"move a variable into a program", [&] { return db_.MoveVar(var, main_); }},
      {"describe a program as a variable",
       [&] {
         Z8DBVarDesc desc{};
         desc.type = type;
         return db_.SetVarDesc(main_, desc);
       }},
      {"give a variable a group as type",
       [&] {
         Z8DBVarDesc desc{};
         desc.type = globals;
         return db_.SetVarDesc(var, desc);
       }},
  };
  // Counted before the calls so any variable slipping into Globals shows up after.
  DWORD before = db_.EnumVars(globals, false);
  std::string name;
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call()) << c.what;
    // Every refused call leaves 43 as the last error.
    EXPECT_EQ(db_.LastError(), 43u) << c.what;
  }
  EXPECT_EQ(db_.ObjectName(main_), "Main");
  EXPECT_EQ(db_.ObjectName(var), "High");
  EXPECT_TRUE(db_.ProgramFlag5(fb_));
  EXPECT_EQ(db_.EnumVars(globals, false), before);
  EXPECT_EQ(db_.FindGroup("G2", 0), 0u);
  EXPECT_EQ(db_.FindProgram("Main"), main_);
  EXPECT_EQ(db_.ProgramLanguage(main_), kFbd);
  EXPECT_FALSE(db_.IsOnCall(main_));
  EXPECT_TRUE(db_.VarTypeName(var, name));
  EXPECT_EQ(name, "REAL");
  // Locking a program is a valid call; after the 43 left by the last case, success must reset the
  // error to 0.
  EXPECT_TRUE(db_.Lock(main_));
  EXPECT_EQ(db_.LastError(), 0u) << "success clears the last error";
}

TEST_F(DbWrapTest, WritesForwardAndStoreTheLibrarysCode) {
  DWORD var = db_.FindProgramVar(fb_, "High");
  // The alias is stored and read back unchanged.
  ASSERT_TRUE(db_.SetVarIOAlias(var, "%IW4"));
  std::string alias;
  EXPECT_TRUE(db_.VarIOAlias(var, alias));
  EXPECT_EQ(alias, "%IW4");
  EXPECT_TRUE(db_.SaveProgramChanges(main_));
  EXPECT_TRUE(db_.RegisterProgramChanges(main_));
  DWORD group = db_.CreateGroup("Station", Z8DB_GK_GLOBAL, 0);
  ASSERT_NE(group, 0u);
  EXPECT_EQ(db_.FindGroup("Station", 0), group);
  // Creating the same group name twice fails with an existing-name code and a non-empty message.
  EXPECT_EQ(db_.CreateGroup("Station", Z8DB_GK_GLOBAL, 0), 0u);
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_EXISTS));
  EXPECT_FALSE(db_.LastMessage().empty());

  // The library marker is a file in the project folder, written when the flag is set.
  const std::string marker = dir_ + "/Z8.LIB";
  ASSERT_TRUE(db_.SetLibraryMarker(true));
  EXPECT_TRUE(db_.IsLibraryProject());
  std::ifstream file(marker, std::ios::binary);
  std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(line, "Z8LIB\r\n");
  file.close();
  ASSERT_TRUE(db_.SetLibraryMarker(false));
  EXPECT_FALSE(db_.IsLibraryProject());
  // Clearing the flag deletes the file, so its attributes cannot be read.
  EXPECT_EQ(GetFileAttributesA(marker.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DbWrapTest, ProgramsAndVariablesChangeThroughTheWrapper) {
  // Renaming a user block renames its type and keeps its pins.
  ASSERT_TRUE(db_.RenameProgram(fb_, "Clamp"));
  EXPECT_EQ(db_.FindProgram("Clamp"), fb_);
  // The block's type takes the new name, so the old type name no longer resolves.
  EXPECT_EQ(db_.FindType("Limiter"), 0u);
  DWORD in = 0, out = 0;
  ASSERT_TRUE(db_.PinCounts("Clamp", in, out));
  EXPECT_EQ(in, 3u);
  // "clamp" differs from "Clamp" only by case, and names compare without case, so it counts as
  // taken.
  EXPECT_FALSE(db_.RenameProgram(main_, "clamp"));
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_EXISTS));

  ASSERT_TRUE(db_.ChangeProgramLanguage(main_, 2));
  EXPECT_EQ(db_.ProgramLanguage(main_), 2u);
  ASSERT_TRUE(db_.SetOnCall(main_, true));
  EXPECT_TRUE(db_.IsOnCall(main_));

  DWORD var = db_.FindProgramVar(fb_, "Work");
  DWORD globals = db_.FindGroup("Globals", 0);
  EXPECT_TRUE(db_.CanRenameVar(var, "Scratch"));
  // High is already in the same group; "9lives" starts with a digit and is refused as a bad name.
  EXPECT_FALSE(db_.CanRenameVar(var, "High"));
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_EXISTS));
  EXPECT_FALSE(db_.CanRenameVar(var, "9lives"));
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_BADNAME));
  // Moving Work to Globals takes it out of the block, which does not change the pin count since
  // Work was no pin.
  ASSERT_TRUE(db_.MoveVar(var, globals));
  EXPECT_EQ(db_.FindVarInGroup(globals, "Work"), var);
  EXPECT_EQ(db_.FindProgramVar(fb_, "Work"), 0u);

  Z8DBVarDesc desc{};
  desc.type = db_.FindType("INT");
  // The descriptor sets a type, a first dimension of 8 and the retain attribute; VarDesc below
  // must return all three plus the new group.
  desc.dim[0] = 8;
  desc.attrs = Z8DB_VA_RETAIN;
  ASSERT_TRUE(db_.SetVarDesc(var, desc));
  Z8DBVarDesc back{};
  std::string name;
  ASSERT_TRUE(db_.VarDesc(var, name, &back));
  EXPECT_EQ(name, "Work");
  EXPECT_EQ(back.type, desc.type);
  EXPECT_EQ(back.dim[0], 8u);
  EXPECT_EQ(back.attrs, static_cast<DWORD>(Z8DB_VA_RETAIN));
  EXPECT_EQ(back.group, globals);

  ASSERT_TRUE(db_.SetProperty(main_, 12, "x"));
  ASSERT_TRUE(db_.SetProperty(main_, 5, "#TRUE#"));
  // Properties 12 and 5 were set in that order but are listed by id, giving 5 then 12.
  EXPECT_EQ(db_.EnumProperties(main_), 2u);
  EXPECT_EQ(db_.IdAt(0), 5u);
  EXPECT_EQ(db_.IdAt(1), 12u);

  // Another client's lock refuses the change; a parent program is not deleted under its children.
  CQ7EditDB other(q7test::BinDir().c_str());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  ASSERT_TRUE(other.Lock(fb_));
  // The other connection's lock refuses rename and delete of the block.
  EXPECT_FALSE(db_.RenameProgram(fb_, "Clamp2"));
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_LOCKED));
  EXPECT_FALSE(db_.DeleteProgram(fb_));
  other.Close();
  DWORD child = db_.CreateProgram("Step", Z8DB_PK_SUBPROGRAM, kFbd, main_);
  ASSERT_NE(child, 0u);
  // Main now has the sub-program Step, so deleting it is refused with a bad argument.
  EXPECT_FALSE(db_.DeleteProgram(main_));
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_BADARG));
  DWORD high = db_.FindProgramVar(fb_, "High");
  // With the other connection closed its lock is gone, so the block can be deleted.
  ASSERT_TRUE(db_.DeleteProgram(fb_));
  EXPECT_EQ(db_.FindProgram("Clamp"), 0u);
  EXPECT_EQ(db_.FindType("Clamp"), 0u);
  std::string gone;
  EXPECT_FALSE(db_.VarDesc(high, gone, nullptr)) << "its variables go with it";
  EXPECT_EQ(db_.EventName(0x00090003), "ObjectChanged");
  // Unknown event codes map to an empty name, not an error.
  EXPECT_EQ(db_.EventName(12345), "");
}

TEST_F(DbWrapTest, SecondConnectionSeesTheLock) {
  CQ7EditDB other(q7test::BinDir().c_str());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  ASSERT_TRUE(db_.Lock(main_));
  // IsLocked reports locks held by others only.
  EXPECT_FALSE(db_.IsLocked(main_)) << "one's own lock is no obstacle";
  EXPECT_TRUE(other.IsLocked(main_));
  EXPECT_EQ(other.LockOwner(main_), "alice");
  EXPECT_FALSE(other.Lock(main_));
  EXPECT_EQ(other.LastError(), static_cast<DWORD>(Z8DB_E_LOCKED));
  EXPECT_FALSE(other.LastMessage().empty());
  // The other connection can lock Main right after this.
  db_.Close();  // closing gives the locks back
  EXPECT_FALSE(other.IsLocked(main_));
  EXPECT_TRUE(other.Lock(main_));
}

TEST_F(DbWrapTest, BadNamesAreRefusedClearly) {
  DWORD group = db_.FindGroup("Globals", 0);
  DWORD type = db_.FindType("INT");
  for (const std::string& name : {std::string(200, 'A'), std::string(""), std::string("1abc"), std::string("a b"),
                                  std::string("x';DROP TABLE vars;--")}) {
    // Too long, empty, leading digit, embedded space and quote or semicolon are all refused with
    // the bad-name code before anything is stored.
    EXPECT_EQ(db_.CreateVar(name.c_str(), group, type, 0, ""), 0u) << name;
    EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_BADNAME)) << name;
  }
  // 127 characters pass while 200 fail, so the length limit lies between them.
  EXPECT_NE(db_.CreateVar(std::string(127, 'B').c_str(), group, type, 0, ""), 0u);
  // Main already exists from SetUp.
  EXPECT_EQ(db_.CreateProgram("Main", Z8DB_PK_PROGRAM, kFbd, 0), 0u);
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_EXISTS));
}

TEST_F(DbWrapTest, SerializedVariablePastesBackUnderAFreeName) {
  DWORD group = db_.FindGroup("Globals", 0);
  DWORD var = db_.CreateVar("Speed", group, db_.FindType("INT"), Z8DB_VA_RETAIN, "42");
  ASSERT_TRUE(db_.SetComment(var, 1, "motor speed"));
  std::string text;
  ASSERT_TRUE(db_.SerializeVar(group, var, text));
  // Pasting into the source group finds Speed taken, so the copy gets another name but keeps
  // attributes, value and comment.
  DWORD copy = db_.PasteSerializedVar(group, text.c_str());
  ASSERT_NE(copy, 0u);
  std::string name, init, comment;
  Z8DBVarDesc desc{};
  ASSERT_TRUE(db_.VarDesc(copy, name, &desc));
  EXPECT_NE(name, "Speed");
  EXPECT_EQ(desc.attrs, static_cast<DWORD>(Z8DB_VA_RETAIN));
  EXPECT_TRUE(db_.VarInitValue(copy, init));
  EXPECT_EQ(init, "42");
  EXPECT_TRUE(db_.Comment(copy, 1, comment));
  EXPECT_EQ(comment, "motor speed");
  EXPECT_EQ(db_.ExpressionSymbols("Speed + Main.x * 2"), (std::vector<std::string>{"Speed", "Main.x"}));
}

TEST_F(DbWrapTest, ProgramFlag5IsInheritedAndRefusedOnOtherKinds) {
  DWORD child = db_.CreateProgram("Step1", Z8DB_PK_SUBPROGRAM, kFbd, main_);
  ASSERT_NE(child, 0u);
  // A new sub-program of Main reads true, and reads false after Main's flag is cleared, so the
  // child follows its parent.
  EXPECT_TRUE(db_.ProgramFlag5(child));
  ASSERT_TRUE(db_.SetProgramFlag5(main_, false));
  EXPECT_FALSE(db_.ProgramFlag5(child));
  EXPECT_FALSE(db_.SetProgramFlag5(db_.FindType("INT"), true));
  EXPECT_EQ(db_.LastError(), 43u);
}

// Forwards everything to the default procedure; messages are inspected by PeekMessageA in the
// test.
LRESULT CALLBACK RecordProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

TEST_F(DbWrapTest, EventArrivesAtTheWindowAsMessage1024) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RecordProc;
  wc.lpszClassName = "Q7DbEventTest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "Q7DbEventTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // db_ registers the window; the event is sent by a separate connection, so it crosses
  // connections.
  ASSERT_TRUE(db_.EnableEvents(window, true));
  CZ8DBWrap other(q7test::BinDir().c_str());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  ASSERT_TRUE(other.DispatchEvent(0x00090003, main_));
  MSG msg{};
  bool seen = false;
  // Drains every queued message and looks for message 1024 carrying the event code and the program
  // id.
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE))
    if (msg.message == 1024 && msg.wParam == 0x00090003 && static_cast<DWORD>(msg.lParam) == main_) seen = true;
  EXPECT_TRUE(seen);
  ASSERT_TRUE(db_.EnableEvents(window, false));
  other.DispatchEvent(0x00070001, 0);
  // After disabling, a further event posts nothing numbered 1024 to the window.
  EXPECT_FALSE(PeekMessageA(&msg, window, 1024, 1024, PM_REMOVE));
  DestroyWindow(window);
}

TEST(DbWrapOpen, MissingOrCorruptProjectFailsWithNothingOpen) {
  std::string dir = q7test::MakeTempDir("dbbad");
  CZ8DBWrapRW db(q7test::BinDir().c_str());
  if (db.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built here";
  EXPECT_FALSE(db.OpenLocal((dir + "absent").c_str()));
  // A plain text file stands where the database should be, so opening must fail.
  std::ofstream(dir + "project.z8db") << "this is no database at all, just some text\n";
  EXPECT_FALSE(db.OpenLocal(dir.c_str()));
  // A failed open leaves both handles at 0.
  EXPECT_EQ(db.ConnectionHandle(), 0u);
  EXPECT_EQ(db.ProjectHandle(), 0u);
  EXPECT_FALSE(db.Create(dir.c_str())) << "a project that exists is not created again";
  EXPECT_EQ(db.FindProgram("Main"), 0u);
  // With nothing open, lookups return 0 and writes fail instead of reaching the library.
  EXPECT_FALSE(db.Lock(0x03000001));
}

TEST(DbWrapOpen, BorrowingWrapperNeverClosesTheOwnersHandles) {
  std::string dir = q7test::MakeTempDir("dbborrow") + "p";
  CZ8DBWrapRW owner(q7test::BinDir().c_str());
  if (owner.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built here";
  ASSERT_TRUE(owner.Create(dir.c_str()));
  DWORD main = owner.CreateProgram("Main", Z8DB_PK_PROGRAM, kFbd, 0);
  {
    CZ8DBWrapR reader(q7test::BinDir().c_str());
    // Attach borrows the owner's open handles instead of opening the project again.
    ASSERT_TRUE(reader.Attach(owner));
    EXPECT_EQ(reader.FindProgram("Main"), main);
  }
  // The reader was destroyed at the closing brace; the owner must still be open and usable.
  EXPECT_TRUE(owner.IsOpen());
  EXPECT_EQ(owner.FindProgram("Main"), main);
}

}  // namespace
