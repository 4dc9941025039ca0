// Run-time binders: every entry bound from the real libraries, and every fallback taken by really
// loading from a folder that lacks the library.
#include <gtest/gtest.h>

#include "binders/CZ8DBRegApi.h"
#include "binders/CZ8DBSrvApi.h"
#include "db/CQ7EditDB.h"
#include "q7test.h"

namespace {

TEST(Binders, DatabaseLibraryBindsEveryEntry) {
  CZ8DBSrvApi api(q7test::BinDir().c_str());
#ifdef _WIN32
  if (!api.IsLoaded()) GTEST_SKIP() << "Z8DBSrv is not built for Windows";
#endif
  ASSERT_TRUE(api.IsLoaded());
  EXPECT_TRUE(api.IsComplete());
  EXPECT_STREQ(api.Z8DB_GetMessage(43), "The operation does not apply to this kind of object.");
}

TEST(Binders, MissingLibrariesLeaveNullEntriesAndTheFeaturesOff) {
  std::string empty = q7test::MakeTempDir("nolibs");
  CZ8DBSrvApi db(empty.c_str());
  CZ8DBRegApi reg(empty.c_str());
  EXPECT_FALSE(db.IsLoaded());
  EXPECT_EQ(db.Z8DB_Connect, nullptr);
  EXPECT_FALSE(reg.IsLoaded());
  EXPECT_EQ(reg.Z8DBReg_FindBlock, nullptr);

  CQ7EditDB edit(empty.c_str());
  EXPECT_EQ(edit.Api(), nullptr);
  EXPECT_FALSE(edit.OpenLocal(q7test::MakeTempDir("noproj").c_str()));
  EXPECT_EQ(edit.FindBlock("AND"), 0u);
  DWORD in = 1, out = 1;
  EXPECT_FALSE(edit.PinCounts("AND", in, out));
  EXPECT_EQ(in, 0u);
  EXPECT_FALSE(edit.IsLanguageAvailable(4));
  edit.InstallLanguageMask();  // nothing to install into; must not fail
  EXPECT_EQ(edit.Message(43), "");
}

TEST(Binders, RegistryWhenBuiltAnswersTheStartBlock) {
  CZ8DBRegApi reg(q7test::BinDir().c_str());
  if (!reg.IsLoaded()) GTEST_SKIP() << "Z8DBReg is not built in this tree yet";
  ASSERT_NE(reg.Z8DBReg_FindBlock, nullptr);
  EXPECT_NE(reg.Z8DBReg_FindBlock("&"), 0u);
  CQ7EditDB edit(q7test::BinDir().c_str());
  DWORD in = 0, out = 0;
  ASSERT_TRUE(edit.PinCounts("GT", in, out));
  EXPECT_EQ(in, 2u);
  EXPECT_EQ(out, 1u);
}

}  // namespace
