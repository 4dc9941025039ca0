// The intellisense service through its binder, as the editor loads it.
#include "binders/CZ8ISApi.h"
#include "q7test.h"

#include <gtest/gtest.h>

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

}  // namespace
