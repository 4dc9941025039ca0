// Z8HLP loaded as a real library: help calls recorded in the data folder, OEM-documented blocks.
#include "contracts/z8hlp.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// GetProcAddress answers a generic function pointer; going through void(*)() casts it quietly.
template <typename T>
T Proc(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class HelpLibrary : public ::testing::Test {
 protected:
  // The library is pointed at a temporary root whose Z8ROOT.INI names a temporary data folder, so
  // records and settings of each test stay apart.
  void SetUp() override {
    root_ = q7test::MakeTempDir("hlp");
    data_ = q7test::MakeTempDir("hlp-data");
    SetEnvironmentVariableA("Z8MAIN", root_.c_str());
    std::ofstream(root_ + "Z8ROOT.INI") << "[ROOT]\nDATA=" << data_ << "\n";
    module_ = LoadLibraryA("Z8HLP.DLL");
    ASSERT_NE(module_, nullptr);
    call_ = Proc<PFN_Z8HLP_Call>(module_, "Z8HLP_Call");
    oem_ = Proc<PFN_Z8HLP_IsPouOemDefined>(module_, "Z8HLP_IsPouOemDefined");
    ASSERT_TRUE(call_ && oem_);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    // A null value removes the variable again.
    SetEnvironmentVariableA("Z8MAIN", nullptr);
  }
  // Reads the whole record; with no file the stream yields nothing and the answer is an empty
  // string, which the refusal test relies on.
  std::string Record() {
    std::ifstream in(data_ + "Z8HLP.LOG", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string root_, data_;
  HMODULE module_ = nullptr;
  PFN_Z8HLP_Call call_ = nullptr;
  PFN_Z8HLP_IsPouOemDefined oem_ = nullptr;
};

TEST_F(HelpLibrary, CallsAreRecordedInOrderInTheDataFolder) {
  EXPECT_TRUE(call_(nullptr, "Language", "TON"));
  EXPECT_TRUE(call_(nullptr, "FBD", "Main"));
  EXPECT_EQ(Record(), "Language\tTON\r\nFBD\tMain\r\n");
}

TEST_F(HelpLibrary, BadTopicsAreRefusedAndNotRecorded) {
  EXPECT_FALSE(call_(nullptr, nullptr, "TON"));
  EXPECT_FALSE(call_(nullptr, "Language", nullptr));
  EXPECT_FALSE(call_(nullptr, "Language", "two\nlines"));
  // 5000 characters is past the 1024-character limit of a topic.
  EXPECT_FALSE(call_(nullptr, "Language", std::string(5000, 'x').c_str()));
  EXPECT_EQ(Record(), "");
}

TEST_F(HelpLibrary, AnUnwritableRecordFailsTheCall) {
  // A folder in the record's place makes opening the file fail.
  CreateDirectoryA((data_ + "Z8HLP.LOG").c_str(), nullptr);
  EXPECT_FALSE(call_(nullptr, "FBD", "Main"));
}

TEST_F(HelpLibrary, OemDefinedBlocksComeFromTheSettings) {
  // No settings file yet, so loading fails and the answer is false.
  EXPECT_FALSE(oem_("MyBlock"));  // no settings file
  // Section and key are written in another case than they are asked in, and Other=0 is a flag that
  // is off.
  std::ofstream(data_ + "Z8HLP.INI") << "[oem]\nMYBLOCK=1\nOther=0\n";
  EXPECT_TRUE(oem_("myblock"));
  EXPECT_FALSE(oem_("Other"));
  EXPECT_FALSE(oem_("TON"));
  EXPECT_FALSE(oem_(nullptr));
  EXPECT_FALSE(oem_(""));
}

}  // namespace
