// Showing a block's help from the editor: library blocks go to the help library, and without the
// help library a message box says there is none. Real registry and help libraries, loaded from the
// build's folder or from a folder that lacks the help library.
#include "Q7BlockHelp.h"
#include "db/CQ7EditDB.h"
#include "q7plat.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

#ifdef _WIN32
constexpr const char* kRegistryLibrary = "Z8DBReg.dll";
#else
constexpr const char* kRegistryLibrary = "Z8DBReg.so";
#endif

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BlockHelp, LibraryBlocksGoToTheHelpLibrary) {
  // The help library records its calls in the installation's data folder.
  const std::string root = q7test::MakeTempDir("blockhelp");
  SetEnvironmentVariableA("Z8MAIN", root.c_str());
  std::ofstream(root + "Z8ROOT.INI") << "[ROOT]\nDATA=This\n";
  CQ7EditDB db(q7test::BinDir().c_str());
  std::string page = "unchanged";
  EXPECT_TRUE(Q7ShowBlockHelp(db, nullptr, "TON", &page));
  EXPECT_EQ(page, "");
  EXPECT_NE(ReadAll(root + "Z8HLP.LOG").find("Language\tTON"), std::string::npos);
  EXPECT_FALSE(Q7ShowBlockHelp(db, nullptr, "NoSuchBlock"));
  SetEnvironmentVariableA("Z8MAIN", nullptr);
}

TEST(BlockHelp, WithoutTheHelpLibraryAMessageBoxSaysSo) {
#ifdef _WIN32
  GTEST_SKIP() << "the real message box would wait for the user";
#endif
  // The registry is there, the help library is not: copy only the registry into a folder.
  const std::string folder = q7test::MakeTempDir("nohelp");
  for (const char* file : {kRegistryLibrary, "Z8DBReg.txt"}) {
    std::ifstream in(q7test::BinDir() + file, std::ios::binary);
    ASSERT_TRUE(in.good()) << file;
    std::ofstream(folder + file, std::ios::binary) << in.rdbuf();
  }
  CQ7EditDB db(folder.c_str());
  ASSERT_NE(db.FindBlock("TON"), 0u);
  Q7Plat_ResetMessageBoxes();
  EXPECT_FALSE(Q7ShowBlockHelp(db, nullptr, "TON"));
  ASSERT_EQ(Q7Plat_MessageBoxCount(), 1);
  EXPECT_STREQ(Q7Plat_LastMessageBoxText(), "No help available");
  EXPECT_STREQ(Q7Plat_LastMessageBoxCaption(), "Error");
}

}  // namespace
