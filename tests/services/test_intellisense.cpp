// The editor's intellisense access on the real service and a real project: the project's folder,
// given with the program, lets the service answer from the program's declarations.
#include "db/CWEditIntellisense.h"
#include "db/CZ8DBWrapRW.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(EditIntellisense, AsksTheServiceAboutUndeclaredNamesOfTheProgram) {
  CZ8DBWrapRW db;
  if (db.Api() == nullptr) GTEST_SKIP() << "the project database library is not built here";
  const std::string path = (std::filesystem::path(q7test::MakeTempDir("intellisense")) / "project").string();
  ASSERT_TRUE(db.Create(path.c_str(), "tester"));
  const DWORD program = db.CreateProgram("Main", Z8DB_PK_PROGRAM, 4, 0);
  const DWORD local = db.Api()->Z8DB_GetLocalGroup(db.ConnectionHandle(), db.ProjectHandle(), program);
  ASSERT_NE(db.CreateVar("Level", local, db.FindType("BOOL"), 0, ""), 0u);
  const DWORD project = db.ProjectHandle();
  const std::string text =
      "#info=WSED1EDT\r\n"
      "@VAR:1,Y=N,P=(2,2),S=(8,1),C=(1,1),X=Level\r\n"
      "@VAR:2,Y=N,P=(2,4),S=(8,1),C=(1,1),X=Ghost\r\n"
      "#endinfo\r\n";

  CWEditIntellisense is(q7test::BinDir().c_str());
  ASSERT_TRUE(is.IsLoaded());
  // Without the folder the service cannot tell.
  is.SetProgram(program, project, text);
  EXPECT_EQ(is.IsUnknownSymbol("Ghost"), 0);
  is.SetProgram(program, project + 1, text, path);
  EXPECT_EQ(is.IsUnknownSymbol("Ghost"), 1);
  EXPECT_EQ(is.IsUndef("Ghost"), 1);
  EXPECT_EQ(is.IsUnknownSymbol("Level"), 0);
  EXPECT_EQ(is.IsUndef("Level"), 0);
  // Switched off, or released, it asks nothing.
  is.Enable(false);
  EXPECT_EQ(is.IsUnknownSymbol("Ghost"), 0);
  is.Enable(true);
  is.ReleaseProgram();
  EXPECT_EQ(is.IsUnknownSymbol("Ghost"), 0);
}

}  // namespace
