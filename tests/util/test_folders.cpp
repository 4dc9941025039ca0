// Root and data folders: environment, settings beside the program, "THIS", the registry value, and
// the fallback to the root folder.
#include "CZ8Folders.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = q7test::MakeTempDir("folders");
    SetEnvironmentVariableA("Z8MAIN", root_.c_str());
#ifndef _WIN32
    // An empty registry unless a test writes one.
    registry_ = root_ + "registry.ini";
    SetEnvironmentVariableA("Q7W_REGISTRY", registry_.c_str());
#endif
  }
  void TearDown() override {
    SetEnvironmentVariableA("Z8MAIN", nullptr);
#ifndef _WIN32
    SetEnvironmentVariableA("Q7W_REGISTRY", nullptr);
#endif
  }
  void WriteRootIni(const std::string& data) {
    std::ofstream(root_ + "Z8ROOT.INI", std::ios::binary) << "[ROOT]\r\nDATA=" << data << "\r\n";
  }

  std::string root_;
  std::string registry_;
};

TEST_F(Folders, RootFromTheEnvironmentIsDriveAndDirectory) {
  EXPECT_EQ(CZ8Folders::RootPath(), root_);
  EXPECT_EQ(CZ8Folders::RootFolder(), root_);
  // A root path that names a file gives that file's folder.
  SetEnvironmentVariableA("Z8MAIN", (root_ + "Z8.EXE").c_str());
  EXPECT_EQ(CZ8Folders::RootFolder(), root_);
  // An overlong variable is cut to the buffer.
  std::string longPath = root_ + std::string(400, 'x');
  SetEnvironmentVariableA("Z8MAIN", longPath.c_str());
  EXPECT_EQ(CZ8Folders::RootPath(), longPath.substr(0, CZ8Folders::kMaxPath - 1));
}

TEST_F(Folders, WithoutTheVariableTheRootIsTheProgramFolder) {
  SetEnvironmentVariableA("Z8MAIN", "");
  EXPECT_EQ(CZ8Folders::RootFolder(), q7test::BinDir());
}

TEST_F(Folders, DataFolderRules) {
  // No settings and no registry value: no data folder; data files fall back to the root.
  EXPECT_EQ(CZ8Folders::DataFolder(), "");
  EXPECT_EQ(CZ8Folders::DataIniFile("Z8"), root_ + "Z8.INI");

  WriteRootIni("this");
  EXPECT_EQ(CZ8Folders::DataFolder(), root_);

  std::string data = q7test::MakeTempDir("folders-data");
  std::string bare = data.substr(0, data.size() - 1);
  WriteRootIni(bare);
  EXPECT_EQ(CZ8Folders::DataFolder(), data);
  EXPECT_EQ(CZ8Folders::DataFile("Rules", ".TXT"), data + "Rules.TXT");
}

#ifndef _WIN32
TEST_F(Folders, DataFolderFromTheRegistryWhenTheRootNamesNone) {
  std::string data = q7test::MakeTempDir("folders-reg");
  std::ofstream(registry_, std::ios::binary)
      << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VERN-KOLT\\DataDir]\r\nVELDRAN_Data_710=" << data.substr(0, data.size() - 1)
      << "\r\n";
  WriteRootIni("");
  EXPECT_EQ(CZ8Folders::DataFolder(), data);
  // The root's own setting wins over the registry.
  WriteRootIni("THIS");
  EXPECT_EQ(CZ8Folders::DataFolder(), root_);
}
#endif

TEST(FolderPaths, SplittingAcceptsBothSeparators) {
  EXPECT_EQ(CZ8Folders::DriveDir("C:\\Z8\\bin\\host.exe"), "C:\\Z8\\bin\\");
  EXPECT_EQ(CZ8Folders::DriveDir("/opt/z8/bin/host"), "/opt/z8/bin/");
  EXPECT_EQ(CZ8Folders::DriveDir("C:/mixed\\dir/file"), "C:/mixed\\dir/");
  EXPECT_EQ(CZ8Folders::DriveDir("C:file"), "C:");
  EXPECT_EQ(CZ8Folders::DriveDir("file"), "");
  EXPECT_EQ(CZ8Folders::WithSeparator("C:\\data\\"), "C:\\data\\");
  EXPECT_EQ(CZ8Folders::WithSeparator("/data/"), "/data/");
  EXPECT_EQ(CZ8Folders::WithSeparator(""), "");
  EXPECT_EQ(CZ8Folders::WithSeparator("data"), std::string("data") + CZ8Folders::kSeparator);
}

// Whole files as stored (CR, NUL and all), refused when missing or over the limit.
TEST(FolderFiles, ReadWholeKeepsTheBytesAndRefusesMissingAndLargeFiles) {
  const std::string dir = q7test::MakeTempDir("folderfiles");
  const std::string bytes("a\tb\r\n\0c", 7);
  std::ofstream(dir + "f.txt", std::ios::binary) << bytes;
  std::string read = "stale";
  EXPECT_TRUE(CZ8Folders::CanOpen(dir + "f.txt"));
  EXPECT_TRUE(CZ8Folders::ReadWhole(dir + "f.txt", 7, &read));
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(CZ8Folders::ReadWhole(dir + "f.txt", 6, &read));
  EXPECT_EQ(read, "");
  EXPECT_FALSE(CZ8Folders::CanOpen(dir + "missing.txt"));
  EXPECT_FALSE(CZ8Folders::ReadWhole(dir + "missing.txt", 100, &read));
}

}  // namespace
