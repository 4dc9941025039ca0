// Enumerated entries, the exclusive session and source-control states through the wrapper chain
// against a real SQLite project of the Z8DBSrv library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/CQ7EditDB.h"
#include "q7test.h"

namespace {

// Language code passed to every CreateProgram in this file.
constexpr DWORD kFbd = 4;

class DbSessionTest : public ::testing::Test {
 protected:
  // Each test starts from a new project with a single program, Main, opened by the first user.
  void SetUp() override {
    dir_ = q7test::MakeTempDir("dbsession") + "prj";
#ifdef _WIN32
    if (db_.Api() == nullptr) GTEST_SKIP() << "Z8DBSrv is not built for Windows";
#endif
    ASSERT_NE(db_.Api(), nullptr);
    ASSERT_TRUE(db_.Create(dir_.c_str(), "alice"));
    main_ = db_.CreateProgram("Main", Z8DB_PK_PROGRAM, kFbd, 0);
    ASSERT_NE(main_, 0u);
  }

  std::string dir_;
  CQ7EditDB db_{q7test::BinDir().c_str()};
  DWORD main_ = 0;
};

TEST_F(DbSessionTest, EnumeratedEntriesCarryIdKindAndName) {
  ASSERT_NE(db_.CreateProgram("Alpha", Z8DB_PK_PROGRAM, kFbd, 0), 0u);
  // true asks for a sorted list, so Alpha comes before Main.
  ASSERT_EQ(db_.EnumPrograms(true), 2u);
  std::vector<CZ8DBWrapEnumItem> items = db_.Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Name(), "Alpha");
  EXPECT_EQ(items[1].Id(), main_);
  EXPECT_EQ(items[1].Kind(), static_cast<DWORD>(Z8DB_K_PROGRAM));
  // Name matching ignores case but needs the whole name, so a prefix does not match.
  EXPECT_TRUE(items[1].IsNamed("MAIN"));
  EXPECT_FALSE(items[1].IsNamed("Mai"));

  // The entries stay as they were when the database changes afterwards.
  ASSERT_TRUE(db_.RenameProgram(main_, "Renamed"));
  // Items returns copies taken at enumeration time; later renames do not reach them.
  EXPECT_EQ(items[1].Name(), "Main");
  db_.Clear();
  EXPECT_TRUE(db_.Items().empty());
}

TEST_F(DbSessionTest, ExclusiveSessionKeepsOthersOut) {
  CQ7EditDB other(q7test::BinDir().c_str());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  // An exclusive session is refused while any other connection is open on the project.
  EXPECT_FALSE(db_.OpenExclusive()) << "bob is connected";
  EXPECT_EQ(db_.ProjectError(), static_cast<DWORD>(Z8DB_E_LOCKED));
  other.Close();

  ASSERT_TRUE(db_.OpenExclusive()) << db_.Message(db_.ProjectError());
  // While the session lasts, new connections fail and leave their wrapper closed.
  EXPECT_FALSE(other.OpenLocal(dir_.c_str(), "bob"));
  EXPECT_FALSE(other.IsOpen());
  EXPECT_NE(db_.CreateProgram("Still", Z8DB_PK_PROGRAM, kFbd, 0), 0u) << "the holder works on";

  ASSERT_TRUE(db_.CloseExclusive());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  other.Close();

  // Closing the project ends the session too.
  ASSERT_TRUE(db_.OpenExclusive());
  db_.Close();
  EXPECT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  // After Close the wrapper has no project, so an exclusive session cannot start.
  EXPECT_FALSE(db_.OpenExclusive()) << "nothing open";
}

TEST_F(DbSessionTest, SourceControlStateAndReloadReachTheEditors) {
  // A hidden window receives the second connection's events; states set through db_ must reach it.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Q7DbSessionTest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "Q7DbSessionTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  CQ7EditDB other(q7test::BinDir().c_str());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  ASSERT_TRUE(other.EnableEvents(window, true));

  // A new program starts with source-control state 0.
  EXPECT_EQ(db_.SCState(main_), 0u);
  ASSERT_TRUE(db_.SetSCState(main_, 3)) << db_.LastMessage();
  // The project handle itself carries a state, separate from its programs.
  ASSERT_TRUE(db_.SetSCState(db_.ProjectHandle(), 1));
  EXPECT_EQ(other.SCState(main_), 3u) << "a state is the project's, not the connection's";
  EXPECT_EQ(other.SCState(other.ProjectHandle()), 1u);
  // An id that names no object is refused with not-found.
  EXPECT_FALSE(db_.SetSCState(0x03FFFFFF, 1));
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_NOTFOUND));

  // Reloading resets the state to 0 and posts an event to the other connection's window.
  ASSERT_TRUE(db_.SCReloaded(main_));
  EXPECT_EQ(other.SCState(main_), 0u);
  MSG msg{};
  // PM_REMOVE takes the message off the queue, so the next peek sees the one posted by the
  // following reload.
  ASSERT_TRUE(PeekMessageA(&msg, window, Z8DB_EVENT_MESSAGE, Z8DB_EVENT_MESSAGE, PM_REMOVE));
  // The expected event code and, below, the id in lParam are compared as raw values.
  EXPECT_EQ(msg.wParam, 0x00090001u);
  EXPECT_EQ(static_cast<DWORD>(msg.lParam), main_);
  ASSERT_TRUE(db_.SCReloaded(db_.ProjectHandle()));
  ASSERT_TRUE(PeekMessageA(&msg, window, Z8DB_EVENT_MESSAGE, Z8DB_EVENT_MESSAGE, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0x00010002u);
  EXPECT_EQ(other.SCState(other.ProjectHandle()), 0u);
  other.EnableEvents(window, false);
  DestroyWindow(window);
}

TEST_F(DbSessionTest, ScheduleOfMainProgramsOnly) {
  // phase starts at 9 so the test sees it overwritten; a new program reads period 1, phase 0.
  DWORD period = 0, phase = 9;
  ASSERT_TRUE(db_.ProgramSchedule(main_, period, phase));
  EXPECT_EQ(period, 1u);
  EXPECT_EQ(phase, 0u);
  ASSERT_TRUE(db_.SetProgramSchedule(main_, 4, 3)) << db_.LastMessage();

  CQ7EditDB other(q7test::BinDir().c_str());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  ASSERT_TRUE(other.ProgramSchedule(main_, period, phase));
  EXPECT_EQ(period, 4u);
  EXPECT_EQ(phase, 3u);

  struct {
    DWORD period, phase, error;
  } refused[] = {{0, 0, Z8DB_E_BADARG}, {4, 4, Z8DB_E_BADARG}};
  for (const auto& r : refused) {
    EXPECT_FALSE(db_.SetProgramSchedule(main_, r.period, r.phase)) << r.period << "/" << r.phase;
    EXPECT_EQ(db_.LastError(), r.error);
  }
  ASSERT_TRUE(other.Lock(main_));
  // Another connection's lock on the program refuses the change.
  EXPECT_FALSE(db_.SetProgramSchedule(main_, 2, 0));
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_LOCKED));

  DWORD fb = db_.CreateProgram("Block", Z8DB_PK_UDFB, kFbd, 0);
  // A block id gets Z8DB_E_WRONGKIND, whereas a type id below gets the wrapper class's kWrongKind
  // constant.
  EXPECT_FALSE(db_.SetProgramSchedule(fb, 2, 0)) << "a block is called, not scheduled";
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_WRONGKIND));
  EXPECT_FALSE(db_.ProgramSchedule(fb, period, phase));
  EXPECT_FALSE(db_.SetProgramSchedule(db_.FindType("INT"), 2, 0));
  EXPECT_EQ(db_.LastError(), CZ8DBWrapRWBase::kWrongKind);

  // A deleted program's schedule does not pass to a program made after it.
  DWORD temp = db_.CreateProgram("Temp", Z8DB_PK_PROGRAM, kFbd, 0);
  ASSERT_TRUE(db_.SetProgramSchedule(temp, 8, 1));
  ASSERT_TRUE(db_.DeleteProgram(temp));
  DWORD next = db_.CreateProgram("Next", Z8DB_PK_PROGRAM, kFbd, 0);
  // A new program reads the default period of 1, not the deleted program's 8.
  ASSERT_TRUE(db_.ProgramSchedule(next, period, phase));
  EXPECT_EQ(period, 1u);
}

TEST_F(DbSessionTest, HotRestartSettingsPersist) {
  bool enabled = true;
  DWORD reserve = 0;
  // A new project has hot restart off with a reserve of 10.
  ASSERT_TRUE(db_.HotRestart(enabled, reserve));
  EXPECT_FALSE(enabled);
  EXPECT_EQ(reserve, 10u);
  ASSERT_TRUE(db_.SetHotRestart(true, 25));
  // 25 is accepted and 101 refused with a bad-argument code, and the refused call leaves the
  // stored 25 unchanged.
  EXPECT_FALSE(db_.SetHotRestart(true, 101));
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_BADARG));
  db_.Close();
  // Reopening reads the values back from the database, proving they were stored rather than held
  // by the wrapper.
  ASSERT_TRUE(db_.OpenLocal(dir_.c_str(), "alice"));
  ASSERT_TRUE(db_.HotRestart(enabled, reserve));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(reserve, 25u);
}

TEST_F(DbSessionTest, ConfigurationLockGuardsItsSave) {
  CQ7EditDB other(q7test::BinDir().c_str());
  ASSERT_TRUE(other.OpenLocal(dir_.c_str(), "bob"));
  // Saving the configuration needs the configuration lock, which nobody holds yet.
  EXPECT_FALSE(db_.SaveConfig()) << "nobody holds the lock";
  // LockConfig(2) is refused with a bad argument while 5 and 1 are accepted; only these three
  // arguments are exercised.
  EXPECT_FALSE(db_.LockConfig(2));
  EXPECT_EQ(db_.LastError(), static_cast<DWORD>(Z8DB_E_BADARG));

  ASSERT_TRUE(db_.LockConfig(5)) << db_.LastMessage();
  EXPECT_FALSE(other.LockConfig(1));
  EXPECT_EQ(other.LastError(), static_cast<DWORD>(Z8DB_E_LOCKED));
  EXPECT_FALSE(other.SaveConfig());
  EXPECT_FALSE(other.UnlockConfig()) << "only the holder unlocks";
  ASSERT_TRUE(db_.SaveConfig());
  ASSERT_TRUE(db_.SaveConfig());
  // Each save raises the revision by one from 0, and the other connection reads the new value.
  EXPECT_EQ(other.ConfigRevision(), 2u);
  ASSERT_TRUE(db_.UnlockConfig());
  ASSERT_TRUE(other.LockConfig(1));
  other.Close();
  // The other connection's lock was released by its Close, so db_ can take it again.
  EXPECT_TRUE(db_.LockConfig(1)) << "closing gave the lock back";
}

}  // namespace
