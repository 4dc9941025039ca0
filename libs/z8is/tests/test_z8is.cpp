// The intellisense service through its binder, as the editor loads it.
#include "binders/CZ8ISApi.h"
#include "db/CZ8DBWrapRW.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string Held(CZ8ISApi& is, DWORD project, DWORD program) {
  char buffer[1024] = {};
  Z8ISTextRequest req{program, buffer, sizeof(buffer)};
  return is.Z8IS_Misc(project, Z8IS_MISC_TEXT, &req) < 0 ? "<none>" : std::string(buffer);
}

const char* const kTwice =
    "#info=WSED1EDT\r\n"
    "@VAR:1,Y=N,P=(2,2),S=(8,1),C=(1,1),X=Start\r\n"
    "@VAR:2,Y=N,P=(20,2),S=(8,1),C=(1,1),X=Motor\r\n"
    "@VAR:3,Y=N,P=(20,5),S=(8,1),C=(1,1),X=motor\r\n"
    "@VAR:4,Y=N,P=(20,8),S=(8,1),C=(1,1),X=Lamp\r\n"
    "@RLD:5,Y=N,P=(20,11),S=(2,2),C=(1,1),X=Lamp\r\n"
    "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
    "@ARC:2,Y=N,D=2,Z=(50,50),F=(1,0),T=(3,0)\r\n"
    "#endinfo\r\n";

TEST(Z8IS, FollowsProgramsAndCountsAssignments) {
  CZ8ISApi is(q7test::BinDir().c_str());
  ASSERT_TRUE(is.IsLoaded());
  ASSERT_NE(is.Z8IS_Misc, nullptr);
  // A program never taken cannot change and answers nothing.
  EXPECT_FALSE(is.Z8IS_ChangeProgram(7, 1, 0, "x"));
  EXPECT_EQ(is.Z8IS_IsMultiAssigned(7, 1, "Motor"), 0);
  EXPECT_FALSE(is.Z8IS_TakeProgram(0, 1, "x"));

  ASSERT_TRUE(is.Z8IS_TakeProgram(7, 1, "first"));
  EXPECT_EQ(Held(is, 1, 7), "first");
  ASSERT_TRUE(is.Z8IS_ChangeProgram(7, 1, 0, kTwice));
  EXPECT_EQ(Held(is, 1, 7), kTwice);
  EXPECT_EQ(Held(is, 2, 7), "<none>") << "another project's program of the same id";

  struct Case {
    const char* name;
    int expected;
  };
  // Motor: two linked variables (case does not matter); Lamp: one unlinked variable and one coil;
  // Start: read only; unknown names: nothing.
  for (Case c : {Case{"Motor", 2}, Case{"MOTOR", 2}, Case{"Lamp", 0}, Case{"Start", 0}, Case{"Nope", 0}, Case{"", 0}})
    EXPECT_EQ(is.Z8IS_IsMultiAssigned(7, 1, c.name), c.expected) << c.name;

  // Switched off for a project, the service takes and changes nothing there.
  ASSERT_TRUE(is.Z8IS_Activate(1, FALSE));
  EXPECT_FALSE(is.Z8IS_ChangeProgram(7, 1, 0, "later"));
  EXPECT_FALSE(is.Z8IS_TakeProgram(8, 1, "other"));
  ASSERT_TRUE(is.Z8IS_Activate(1, TRUE));
  ASSERT_TRUE(is.Z8IS_TakeProgram(8, 1, "other"));
  EXPECT_EQ(is.Z8IS_Misc(1, Z8IS_MISC_COUNT, nullptr), 2);

  EXPECT_TRUE(is.Z8IS_ReleaseProgram(7, 1, 0));
  EXPECT_FALSE(is.Z8IS_ReleaseProgram(7, 1, 0));
  EXPECT_EQ(Held(is, 1, 7), "<none>");
  is.Z8IS_CloseProject(1);
  EXPECT_EQ(is.Z8IS_Misc(1, Z8IS_MISC_COUNT, nullptr), 0);
}

// Unknown and undefined names, answered from the declarations of a real project.
TEST(Z8IS, TellsUnknownAndUndefinedNamesFromTheProjectsDeclarations) {
  CZ8DBWrapRW db;
  if (db.Api() == nullptr) GTEST_SKIP() << "the project database library is not built here";
  const std::string path = (std::filesystem::path(q7test::MakeTempDir("z8isdecl")) / "project").string();
  ASSERT_TRUE(db.Create(path.c_str(), "tester"));
  const DWORD main = db.CreateProgram("Main", Z8DB_PK_PROGRAM, 4, 0);
  const DWORD other = db.CreateProgram("Other", Z8DB_PK_PROGRAM, 4, 0);
  const DWORD boolean = db.FindType("BOOL");
  auto local = [&](DWORD program) {
    return db.Api()->Z8DB_GetLocalGroup(db.ConnectionHandle(), db.ProjectHandle(), program);
  };
  ASSERT_NE(db.CreateVar("Level", local(main), boolean, 0, ""), 0u);
  ASSERT_NE(db.CreateVar("Secret", local(other), boolean, 0, ""), 0u);
  ASSERT_NE(db.CreateVar("Alarm", db.FindGroup("Globals", 0), boolean, 0, ""), 0u);
  db.Close();

  CZ8ISApi is(q7test::BinDir().c_str());
  ASSERT_NE(is.Z8IS_IsUnknownSyb, nullptr);
  const DWORD project = 41;  // the editor's handle: the service only keys its knowledge by it
  const std::string text =
      "#info=WSED1EDT\r\n"
      "@VAR:1,Y=N,P=(2,2),S=(8,1),C=(1,1),X=Level\r\n"
      "@VAR:2,Y=N,P=(2,4),S=(8,1),C=(1,1),X=Ghost\r\n"
      "@RLD:3,Y=N,P=(20,4),S=(2,2),C=(1,1),X=Secret\r\n"
      "@VAR:4,Y=N,P=(2,6),S=(8,1),C=(1,1),X=Alarm\r\n"
      "#endinfo\r\n";
  ASSERT_TRUE(is.Z8IS_TakeProgram(main, project, text.c_str()));
  // Before the folder is told the service cannot tell.
  EXPECT_EQ(is.Z8IS_IsUnknownSyb(main, project, "Ghost"), 0);
  EXPECT_EQ(is.Z8IS_Misc(0, Z8IS_MISC_PROJECTPATH, const_cast<char*>(path.c_str())), -1);
  ASSERT_EQ(is.Z8IS_Misc(project, Z8IS_MISC_PROJECTPATH, const_cast<char*>(path.c_str())), 0);

  struct Case {
    const char* name;
    int unknown, undef;
  };
  const Case cases[] = {
      {"Level", 0, 0},  {"level", 0, 0},  {"Alarm", 0, 0},    // the program's own and a global variable
      {"Ghost", 1, 1},  {"Secret", 1, 1},                     // undeclared; another program's local
      {"Unused", 1, 0}, {"T1.Q", 1, 0},   {"Level.X", 0, 0},  // declared or not, but not used
      {"TRUE", 0, 0},   {"12", 0, 0},     {"T#5s", 0, 0},    {"%IX0.1", 0, 0}, {"'txt'", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is.Z8IS_IsUnknownSyb(main, project, c.name), c.unknown) << c.name;
    EXPECT_EQ(is.Z8IS_IsUndef(main, project, c.name), c.undef) << c.name;
  }
  // Another program sees its own local variable.
  EXPECT_EQ(is.Z8IS_IsUnknownSyb(other, project, "Secret"), 0);
  // Closed, the project's declarations are forgotten.
  is.Z8IS_CloseProject(project);
  EXPECT_EQ(is.Z8IS_IsUnknownSyb(main, project, "Ghost"), 0);
}

}  // namespace
