// Q7EditRes loaded as a real library: its entry table, texts, error display and the dialogs that
// choose nothing yet.
#include "contracts/q7editres.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// GetProcAddress answers a generic function pointer; going through void(*)() casts it quietly.
template <typename T>
T Proc(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class ResLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("Q7EditRes.dll");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  template <typename T>
  T Entry(const char* name) {
    return Proc<T>(module_, name);
  }
  HMODULE module_ = nullptr;
};

TEST_F(ResLibrary, EntriesTheControlCallsAreExported) {
  const char* called[] = {"Q7RES_LoadString",  "Q7RES_DisplayError", "Q7RES_SelBlock", "Q7RES_EditVarProps",
                          "Q7RES_EditComment", "Q7RES_EditGraProps", "Q7RES_EditSpy"};
  for (const char* name : called) EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  // The table knows every slot by name, in order.
  std::vector<std::string> table;
#define Q7_NAME(n) table.push_back(#n);
  Q7RES_ENTRY_POINTS(Q7_NAME)
#undef Q7_NAME
  ASSERT_EQ(table.size(), 26u);
  EXPECT_EQ(table.front(), "Q7RES_SelBlock");
  EXPECT_EQ(table[11], "Q7RES_LoadString");
  EXPECT_EQ(table[19], "Q7RES_DisplayError");
  EXPECT_EQ(table.back(), "Q7RES_EditCreateFile");
}

TEST_F(ResLibrary, TextsOfTheIdsTheControlUses) {
  auto load = Entry<PFN_Q7RES_LoadString>("Q7RES_LoadString");
  ASSERT_NE(load, nullptr);
  for (UINT id :
       {Q7RES_IDS_BUTTON1, Q7RES_IDS_BUTTON2, Q7RES_IDS_PINCOLUMN1, Q7RES_IDS_PINCOLUMN2, Q7RES_IDS_UDFBCREATE}) {
    const char* text = load(id);
    ASSERT_NE(text, nullptr) << id;
    EXPECT_GT(std::strlen(text), 0u) << id;
  }
  EXPECT_STREQ(load(Q7RES_IDS_BUTTON1), "OK");
  EXPECT_STREQ(load(Q7RES_IDS_BUTTON2), "Cancel");
  EXPECT_EQ(load(99999), nullptr);
}

#ifndef _WIN32
// The record of message boxes is that of the Win32 subset; a real Windows box would wait for a user.
TEST_F(ResLibrary, DisplayErrorShowsAnErrorBox) {
  auto display = Entry<PFN_Q7RES_DisplayError>("Q7RES_DisplayError");
  ASSERT_NE(display, nullptr);
  display(nullptr, "Type mismatch", "Link");
  EXPECT_STREQ(Q7Plat_LastMessageBoxText(), "Type mismatch");
  EXPECT_STREQ(Q7Plat_LastMessageBoxCaption(), "Link");
  EXPECT_TRUE(Q7Plat_LastMessageBoxType() & MB_ICONERROR);
  display(nullptr, nullptr, nullptr);  // no text, no caption: still a box, no crash
  EXPECT_STREQ(Q7Plat_LastMessageBoxText(), "");
}
#endif

TEST_F(ResLibrary, DialogsChooseNothingAndLeaveTheirDataAlone) {
  char name[Q7RES_BLOCKNAME_BUFFER] = "AND";
  EXPECT_EQ(Entry<PFN_Q7RES_SelBlock>("Q7RES_SelBlock")(nullptr, "/prj", name), 0);
  EXPECT_STREQ(name, "AND");
  DWORD ids[] = {5, 6};
  EXPECT_EQ(Entry<PFN_Q7RES_EditVarProps>("Q7RES_EditVarProps")(1, "/prj", 2, ids), 0);
  EXPECT_EQ(Entry<PFN_Q7RES_EditComment>("Q7RES_EditComment")(nullptr, 4, "/prj", "text", 0), 0u);
  EXPECT_STREQ(Entry<PFN_Q7RES_EditGraProps>("Q7RES_EditGraProps")(nullptr, "/prj", "Meter1", "MIN=0", 0), "MIN=0");
  EXPECT_EQ(Entry<PFN_Q7RES_EditSpy>("Q7RES_EditSpy")(nullptr, 0, "/prj", "A", "Main", "", ""), 0);
}

}  // namespace
