// The interpreter on an editor that records what its operations receive.
#include "CQ7CommandCatalogue.h"
#include "CQ7EditWnd.h"
#include "CQ7MapCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name table of this test program (the loaded control library has its own).
CQ7MapCommand g_map;

class RecordingEditor : public CQ7EditWnd {
 public:
  std::vector<std::string> calls;
  static std::string Text(LPCSTR s) { return s ? std::string(s) : std::string("<null>"); }

  BOOL CreateItem(int a, int b, LPCSTR lib) override {
    calls.push_back("CreateItem " + std::to_string(a) + " " + std::to_string(b) + " " + Text(lib));
    return TRUE;
  }
  BOOL DlgCreateVar(LPCSTR name, DWORD type) override {
    calls.push_back("DlgCreateVar " + Text(name) + " " + std::to_string(type));
    return TRUE;
  }
  LPCSTR GetTransCode(int kind, int ref, int field) override {
    calls.push_back("Get " + std::to_string(kind) + " " + std::to_string(ref) + " " + std::to_string(field));
    return nullptr;
  }
  BOOL SetTransNote(int kind, int ref, int field, LPCSTR code) override {
    calls.push_back("Set " + std::to_string(kind) + " " + std::to_string(ref) + " " + std::to_string(field) + " " +
                    Text(code));
    return FALSE;
  }
  BOOL LockStep(BOOL lock, int kind, int ref) override {
    calls.push_back("Lock " + std::to_string(lock) + " " + std::to_string(kind) + " " + std::to_string(ref));
    return FALSE;
  }
  void InsertSymbol(LPCSTR s) override { calls.push_back("InsertSymbol " + std::to_string(Text(s).size())); }
  void SetBGColor(COLORREF c, BOOL repaint) override {
    calls.push_back("SetBGColor " + std::to_string(c) + " " + std::to_string(repaint));
  }
  void GotoXY(DWORD x, DWORD y) override { calls.push_back("GotoXY " + std::to_string(x) + " " + std::to_string(y)); }
  LONG_PTR FindReplace(str_Q7FindReplace* fr) override {
    calls.push_back("FindReplace " + Text(fr->szFind) + " " + Text(fr->szReplace) + " " +
                    std::to_string(fr->dwCommand) + " " + std::to_string(fr->dwFlags));
    return 0x100000001LL;  // a 64-bit result passes unchanged
  }
  int GetSelGroupName() override { return -2; }
  DWORD GetHeight() override { return 0xFFFFFFFFu; }
  TCHAR GetFirstChar() override { return static_cast<TCHAR>(-56); }
};

uint64_t Exec(CQ7EditWnd& editor, std::vector<std::string> words, unsigned argc = ~0u) {
  std::vector<char*> argv;
  for (auto& s : words) argv.push_back(s.data());
  argv.push_back(nullptr);
  return editor.ExecuteCommand(argc == ~0u ? static_cast<unsigned>(words.size()) : argc, argv.data());
}

TEST(Dispatch, SpecialArgumentForms) {
  RecordingEditor e;
  Exec(e, {"CREATEITEM", "3", "4", "lib"});       // argc 4: the library name is passed
  Exec(e, {"CREATEITEM", "3", "4", "lib"}, 3);    // argc 3: null, although argv[3] exists
  Exec(e, {"CREATEITEM", "3", "4", "lib", "x"});  // argc 5: null too
  Exec(e, {"DLGCREATEVAR"});
  Exec(e, {"DLGCREATEVAR", "v"});
  Exec(e, {"DLGCREATEVAR", "v", "7"});
  Exec(e, {"GETSTEPCODE_N", "12"});
  Exec(e, {"SETTRANSCODE", "5", "code"});
  Exec(e, {"SETCOMMENTNOTE", "6", "note"});
  Exec(e, {"LOCKMACRO", "9", "ON"});
  Exec(e, {"GETTRANSNOTE", "2"});
  const std::vector<std::string> expected = {
      "CreateItem 3 4 lib", "CreateItem 3 4 <null>", "CreateItem 3 4 <null>", "DlgCreateVar <null> 0",
      "DlgCreateVar v 0",   "DlgCreateVar v 7",      "Get 29 12 3",           "Set 8221 5 0 code",
      "Set 5 6 1 note",     "Lock 1 4125 9",         "Get 8221 2 1",
  };
  EXPECT_EQ(e.calls, expected);
}

TEST(Dispatch, ArgumentsAndResultForms) {
  RecordingEditor e;
  const std::string big(300, 'x');
  Exec(e, {"INSERTSYMBOL", big});
  Exec(e, {"SETBGCOLOR", "16777215", "yes"});
  Exec(e, {"GOTOXY", "-1"});  // DWORD arguments wrap like atol; the missing one is 0
  EXPECT_EQ(Exec(e, {"FINDREPLACE", "a", "b", "6", "16"}), 0x100000001ull);
  const std::vector<std::string> expected = {"InsertSymbol 300", "SetBGColor 16777215 0", "GotoXY 4294967295 0",
                                             "FindReplace a b 6 16"};
  EXPECT_EQ(e.calls, expected);
  EXPECT_EQ(Exec(e, {"GETSELGROUPNAME"}), static_cast<uint64_t>(-2));  // sign-extended from 32 bits
  EXPECT_EQ(Exec(e, {"GETHEIGHT"}), 0xFFFFFFFFull);                    // zero-extended
  EXPECT_EQ(Exec(e, {"GETFIRSTCHAR"}), static_cast<uint64_t>(-56));    // a character, sign-extended
  EXPECT_EQ(Exec(e, {"SETTAB"}), ~0ull);
}

TEST(Dispatch, NameTableCoversTheCatalogue) {
  EXPECT_EQ(g_map.Size(), 581u);
  EXPECT_EQ(g_map.Lookup("GetTextLenght"), 30);
  EXPECT_EQ(g_map.Lookup("getstepcode_def"), 147);
  EXPECT_EQ(g_map.Lookup("INSERTJUMP"), -1);
  EXPECT_EQ(g_map.Lookup("SETENABLE "), -1);
  for (int n : {107, 225, -1, 584}) EXPECT_EQ(CQ7CommandCatalogue::Find(n), nullptr) << n;
  ASSERT_NE(CQ7CommandCatalogue::Find(124), nullptr);
  EXPECT_STREQ(CQ7CommandCatalogue::Find(124)->function, "InsertJump");
  // Every named command finds its own number.
  for (const Q7CommandInfo* c = CQ7CommandCatalogue::Begin(); c != CQ7CommandCatalogue::End(); ++c) {
    if (c->name[0]) {
      EXPECT_EQ(g_map.Lookup(c->name), c->number) << c->name;
    }
  }
  std::string key = "ab\x81z";
  CQ7MapCommand::UpperKey(&key);
  EXPECT_EQ(key, "AB\x81Z");
}

}  // namespace
