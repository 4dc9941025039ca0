// The project database wrapper chain against a real SQLite project of the Z8DBSrv library, loaded
// from the build's bin folder like the control loads it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "db/CQ7EditDB.h"
#include "q7test.h"

namespace {

constexpr DWORD kFbd = 4;

class DbWrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = q7test::MakeTempDir("dbwrap") + "prj";
#ifdef _WIN32
    if (db_.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built for Windows";
#endif
    ASSERT_NE(db_.Api(), nullptr) << "Z8DBSrv not found in " << q7test::BinDir();
    ASSERT_TRUE(db_.Create(dir_.c_str(), "alice"));
    main_ = db_.CreateProgram("Main", Z8DB_PK_PROGRAM, kFbd, 0);
    fb_ = db_.CreateProgram("Limiter", Z8DB_PK_UDFB, kFbd, 0);
    ASSERT_NE(main_, 0u);
    ASSERT_NE(fb_, 0u);
    DWORD real = db_.FindType("REAL");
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
  EXPECT_EQ(api->Z8DB_GetKindOfObject(main_), 3u);
  EXPECT_EQ(db_.FindProgram("main"), main_) << "names match without regard to case";
  EXPECT_EQ(db_.ObjectName(main_), "Main");
  DWORD type = db_.FindType("Limiter");
  EXPECT_EQ(api->Z8DB_GetKindOfObject(type), 5u);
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
  EXPECT_EQ(db_.IdAt(0), fb_) << "sorted by name";
  EXPECT_EQ(db_.IdAt(5), 0u);
}

TEST_F(DbWrapTest, UserBlockPinsComeFromItsVariables) {
  bool user = false;
  EXPECT_NE(db_.FindBlock("Limiter", &user), 0u);
  EXPECT_TRUE(user);
  DWORD in = 0, out = 0;
  ASSERT_TRUE(db_.PinCounts("Limiter", in, out));
  EXPECT_EQ(in, 3u);
  EXPECT_EQ(out, 1u);
  std::vector<std::string> ins, outs;
  bool en = true, eno = true;
  ASSERT_TRUE(db_.PinNames("Limiter", in, out, ins, outs, en, eno));
  EXPECT_EQ(ins, (std::vector<std::string>{"Value", "Low", "High"}));
  EXPECT_EQ(outs, (std::vector<std::string>{"Out"}));
}

TEST_F(DbWrapTest, AllocGivesDistinctFreeNames) {
  std::string a = db_.NewInstanceVar(main_, "TON", nullptr, true);
  std::string b = db_.NewInstanceVar(main_, "TON", nullptr, true);
  std::string c = db_.NewInstanceVar(main_, "Limiter", nullptr, true);
  EXPECT_EQ(a.rfind("Inst_TON", 0), 0u) << a;
  EXPECT_NE(a, b);
  EXPECT_EQ(c.rfind("Inst_Limiter", 0), 0u) << c;
  EXPECT_NE(db_.FindProgramVar(main_, a.c_str()), 0u);
  EXPECT_NE(db_.FindProgramVar(main_, b.c_str()), 0u);
}

TEST_F(DbWrapTest, WrongKindFailsWith43WithoutTouchingTheDatabase) {
  DWORD type = db_.FindType("BOOL");
  EXPECT_FALSE(db_.Lock(type));
  EXPECT_EQ(db_.LastError(), 43u);
  DWORD before = db_.EnumVars(db_.FindGroup("Globals", 0), false);
  EXPECT_EQ(db_.CreateVar("X", main_ /* a program, not a group */, type, 0, ""), 0u);
  EXPECT_EQ(db_.LastError(), 43u);
  EXPECT_FALSE(db_.RenameVar(main_, "Other"));
  EXPECT_EQ(db_.LastError(), 43u);
  EXPECT_EQ(db_.ObjectName(main_), "Main");
  EXPECT_EQ(db_.EnumVars(db_.FindGroup("Globals", 0), false), before);
  EXPECT_TRUE(db_.Lock(main_));
  EXPECT_EQ(db_.LastError(), 0u);
}

TEST_F(DbWrapTest, SecondConnectionSeesTheLock) {
  CQ7EditDB other(q7test::BinDir().c_str());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  ASSERT_TRUE(db_.Lock(main_));
  EXPECT_FALSE(db_.IsLocked(main_)) << "one's own lock is no obstacle";
  EXPECT_TRUE(other.IsLocked(main_));
  EXPECT_EQ(other.LockOwner(main_), "alice");
  EXPECT_FALSE(other.Lock(main_));
  EXPECT_EQ(other.LastError(), static_cast<DWORD>(Z8DB_E_LOCKED));
  EXPECT_FALSE(other.LastMessage().empty());
  db_.Close();  // closing gives the locks back
  EXPECT_FALSE(other.IsLocked(main_));
  EXPECT_TRUE(other.Lock(main_));
}

TEST_F(DbWrapTest, BadNamesAreRefusedClearly) {
  DWORD group = db_.FindGroup("Globals", 0);
  DWORD type = db_.FindType("INT");
  for (const std::string& name : {std::string(200, 'A'), std::string(""), std::string("1abc"), std::string("a b"),
                                  std::string("x';DROP TABLE vars;--")}) {
    EXPECT_EQ(db_.CreateVar(name.c_str(), group, type, 0, ""), 0u) << name;
    EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_BADNAME)) << name;
  }
  EXPECT_NE(db_.CreateVar(std::string(127, 'B').c_str(), group, type, 0, ""), 0u);
  EXPECT_EQ(db_.CreateProgram("Main", Z8DB_PK_PROGRAM, kFbd, 0), 0u);
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_EXISTS));
}

TEST_F(DbWrapTest, SerializedVariablePastesBackUnderAFreeName) {
  DWORD group = db_.FindGroup("Globals", 0);
  DWORD var = db_.CreateVar("Speed", group, db_.FindType("INT"), Z8DB_VA_RETAIN, "42");
  ASSERT_TRUE(db_.SetComment(var, 1, "motor speed"));
  std::string text;
  ASSERT_TRUE(db_.SerializeVar(group, var, text));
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
  EXPECT_TRUE(db_.ProgramFlag5(child));
  ASSERT_TRUE(db_.SetProgramFlag5(main_, false));
  EXPECT_FALSE(db_.ProgramFlag5(child));
  EXPECT_FALSE(db_.SetProgramFlag5(db_.FindType("INT"), true));
  EXPECT_EQ(db_.LastError(), 43u);
}

LRESULT CALLBACK RecordProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

TEST_F(DbWrapTest, EventArrivesAtTheWindowAsMessage1024) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RecordProc;
  wc.lpszClassName = "Q7DbEventTest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "Q7DbEventTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(db_.EnableEvents(window, true));
  CZ8DBWrap other(q7test::BinDir().c_str());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  ASSERT_TRUE(other.DispatchEvent(0x00090003, main_));
  MSG msg{};
  bool seen = false;
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE))
    if (msg.message == 1024 && msg.wParam == 0x00090003 && static_cast<DWORD>(msg.lParam) == main_) seen = true;
  EXPECT_TRUE(seen);
  ASSERT_TRUE(db_.EnableEvents(window, false));
  other.DispatchEvent(0x00070001, 0);
  EXPECT_FALSE(PeekMessageA(&msg, window, 1024, 1024, PM_REMOVE));
  DestroyWindow(window);
}

TEST(DbWrapOpen, MissingOrCorruptProjectFailsWithNothingOpen) {
  std::string dir = q7test::MakeTempDir("dbbad");
  CZ8DBWrapRW db(q7test::BinDir().c_str());
  if (db.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built here";
  EXPECT_FALSE(db.OpenLocal((dir + "absent").c_str()));
  std::ofstream(dir + "project.z8db") << "this is no database at all, just some text\n";
  EXPECT_FALSE(db.OpenLocal(dir.c_str()));
  EXPECT_EQ(db.ConnectionHandle(), 0u);
  EXPECT_EQ(db.ProjectHandle(), 0u);
  EXPECT_FALSE(db.Create(dir.c_str())) << "a project that exists is not created again";
  EXPECT_EQ(db.FindProgram("Main"), 0u);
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
    ASSERT_TRUE(reader.Attach(owner));
    EXPECT_EQ(reader.FindProgram("Main"), main);
  }
  EXPECT_TRUE(owner.IsOpen());
  EXPECT_EQ(owner.FindProgram("Main"), main);
}

}  // namespace
