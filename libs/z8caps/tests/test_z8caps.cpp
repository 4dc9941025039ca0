// Z8Caps loaded as a real library: product defaults, the settings file over them, extension names.
#include "contracts/z8caps.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// GetProcAddress answers a generic function pointer; going through void(*)() casts it quietly.
template <typename T>
T Proc(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Each test gets a new temporary folder named by Z8MAIN and its own load of the library.
class CapsLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = q7test::MakeTempDir("caps");
    SetEnvironmentVariableA("Z8MAIN", root_.c_str());
    // The root file goes in before the library loads; WriteSettings later writes each test's
    // settings into the same folder.
    std::ofstream(root_ + "Z8ROOT.INI") << "[ROOT]\nDATA=This\n";
    module_ = LoadLibraryA("Z8Caps.dll");
    ASSERT_NE(module_, nullptr);
    getCaps_ = Proc<PFN_Z8CAPS_GetCaps>(module_, "Z8CAPS_GetCaps");
    commandState_ = Proc<PFN_Z8CAPS_CommandState>(module_, "Z8CAPS_CommandState");
    extDll_ = Proc<PFN_Z8CAPS_ExtDLL>(module_, "Z8CAPS_ExtDLL");
    ASSERT_TRUE(getCaps_ && commandState_ && extDll_);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    // Removing Z8MAIN keeps the temporary folder from steering later tests.
    SetEnvironmentVariableA("Z8MAIN", nullptr);
  }
  // Binary mode writes the text byte for byte, without newline translation.
  void WriteSettings(const std::string& text) { std::ofstream(root_ + "Z8CAPS.INI", std::ios::binary) << text; }

  std::string root_;
  HMODULE module_ = nullptr;
  PFN_Z8CAPS_GetCaps getCaps_ = nullptr;
  PFN_Z8CAPS_CommandState commandState_ = nullptr;
  PFN_Z8CAPS_ExtDLL extDll_ = nullptr;
};

struct CapCase {
  DWORD number;
  BOOL expected;
};
// 31 and 164 are off by default, and 7 is in no list and must read as off.
const CapCase kDefaults[] = {{0, TRUE},   {10, TRUE},  {11, TRUE}, {12, TRUE},  {13, TRUE},   {14, TRUE},
                             {211, TRUE}, {213, TRUE}, {41, TRUE}, {31, FALSE}, {164, FALSE}, {7, FALSE}};

TEST_F(CapsLibrary, ProductDefaultsWithoutASettingsFile) {
  for (const CapCase& c : kDefaults) EXPECT_EQ(getCaps_(c.number), c.expected) << c.number;
  EXPECT_EQ(commandState_("FBD_AddCorner"), 0);
  EXPECT_EQ(commandState_(nullptr), 0);
}

// Each call builds a new settings object that loads the file afresh, so rewriting it between calls
// changes the answers.
TEST_F(CapsLibrary, TheSettingsFileOverridesDefaultsAndIsReadEachTime) {
  // Section and key names in another case, spaces around the equals sign and the words on and TRUE
  // are expected to be understood.
  WriteSettings("[caps]\n10=0\n31 = on\n164=TRUE\n213=\n[Commands]\nfbd_addcorner=2\n");
  EXPECT_FALSE(getCaps_(10));
  EXPECT_TRUE(getCaps_(31));
  EXPECT_TRUE(getCaps_(164));
  EXPECT_TRUE(getCaps_(213));  // empty value: the default
  EXPECT_TRUE(getCaps_(11));
  EXPECT_EQ(commandState_("FBD_AddCorner"), Z8CAPS_STATE_DISABLED);
  EXPECT_EQ(commandState_("FBD_Other"), 0);

  // The rewritten file has no COMMANDS section, so the command's state falls back to 0.
  WriteSettings("[CAPS]\n10=1\n");
  EXPECT_TRUE(getCaps_(10));
  EXPECT_EQ(commandState_("FBD_AddCorner"), 0);
}

TEST_F(CapsLibrary, ExtensionLibraryName) {
  char buffer[Z8CAPS_EXTDLL_BUFFER];
  std::strcpy(buffer, "untouched");
  EXPECT_FALSE(extDll_(2, buffer));
  EXPECT_STREQ(buffer, "untouched");

  // The third name is 404 characters long, which the test expects not to fit Z8CAPS_EXTDLL_BUFFER.
  WriteSettings("[EXTDLL]\n2=DiagComm.dll\n3=" + std::string(400, 'n') + ".dll\n");
  EXPECT_TRUE(extDll_(2, buffer));
  EXPECT_STREQ(buffer, "DiagComm.dll");
  std::strcpy(buffer, "untouched");
  EXPECT_FALSE(extDll_(3, buffer));  // does not fit: refused, never cut
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_FALSE(extDll_(2, nullptr));
}

TEST_F(CapsLibrary, UnreadableSettingsGiveTheDefaults) {
  WriteSettings("!CR5\x13\x37 enciphered [CAPS]\n10=0\n");
  EXPECT_TRUE(getCaps_(10));
  // With a folder in the file's place, loading yields nothing or throws; Z8CAPS_GetCaps answers
  // the default either way.
  DeleteFileA((root_ + "Z8CAPS.INI").c_str());
  CreateDirectoryA((root_ + "Z8CAPS.INI").c_str(), nullptr);
  EXPECT_TRUE(getCaps_(10));
  EXPECT_FALSE(getCaps_(31));
}

}  // namespace
