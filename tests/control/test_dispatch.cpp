// The interpreter on an editor that records what its operations receive, and the catalogue's labels
// against the operations the FBD editor overrides.
#include "CQ7CommandCatalogue.h"
#include "CQ7EditCommand.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7EditWnd.h"
#include "CQ7MapCommand.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The function that a virtual operation of the table resolves to for one object: the address of
// the override the object's class chose, or of the table's default. A pointer to a member function
// is {address, or 1 + offset into the virtual table; this adjustment} in the ABI that GCC, Clang and
// MinGW share; the editors' classes have one base each, so the adjustment is 0.
template <class R, class... A>
const void* Resolved(const CQ7EditOperations& object, R (CQ7EditOperations::*op)(A...)) {
  struct Representation {
    uintptr_t ptr;
    ptrdiff_t adj;
  };
  static_assert(sizeof(op) == sizeof(Representation), "pointers to members of another ABI");
  Representation rep;
  std::memcpy(&rep, &op, sizeof rep);
  if ((rep.ptr & 1) == 0) return reinterpret_cast<const void*>(rep.ptr);
  const char* vtable;
  std::memcpy(&vtable, static_cast<const void*>(&object), sizeof vtable);
  const void* function;
  std::memcpy(&function, vtable + (rep.ptr - 1), sizeof function);
  return function;
}

using Resolver = const void* (*)(const CQ7EditOperations&);
#define Q7_SLOT(func) [](const CQ7EditOperations& o) { return Resolved(o, &CQ7EditOperations::func); }

// The operation each command of the catalogue calls directly; the special ones are found by running
// them on a probe.
struct CommandSlot {
  int number;
  Resolver slot;
};
#define Q7_OP(num, name, func, ret, cls, ...) {num, Q7_SLOT(func)},
#define Q7_SPECIAL(num, name, func, ret, cls, ...) {num, nullptr},
const CommandSlot kSlots[] = {
#include "CommandCatalogue.inc"
};
#undef Q7_OP
#undef Q7_SPECIAL

// Records the operation that a command whose arguments the interpreter arranges reaches.
class SpecialProbe : public CQ7EditOperations {
 public:
  Resolver reached = nullptr;
  LONG_PTR FindReplace(str_Q7FindReplace*) override { return reached = Q7_SLOT(FindReplace), 0; }
  BOOL SetTooltipInfos(BOOL, str_Q7TooltipInfos*) override { return reached = Q7_SLOT(SetTooltipInfos), 0; }
  BOOL SetTooltipInfosEx(BOOL, BOOL, int) override { return reached = Q7_SLOT(SetTooltipInfosEx), 0; }
  BOOL CreateItem(int, int, LPCSTR) override { return reached = Q7_SLOT(CreateItem), 0; }
  BOOL DlgCreateVar(LPCSTR, DWORD) override { return reached = Q7_SLOT(DlgCreateVar), 0; }
  LPCSTR GetTransCode(int, int, int) override { return reached = Q7_SLOT(GetTransCode), nullptr; }
  BOOL SetTransNote(int, int, int, LPCSTR) override { return reached = Q7_SLOT(SetTransNote), 0; }
  BOOL LockStep(BOOL, int, int) override { return reached = Q7_SLOT(LockStep), 0; }
  BOOL IsStepLock(int, int) override { return reached = Q7_SLOT(IsStepLock), 0; }
  int GetStepLanguageP1(int, int, int) override { return reached = Q7_SLOT(GetStepLanguageP1), 0; }
};

// A command labelled as carried out reaches an operation that the FBD editor, or the generic editor
// beneath it, overrides; a command of any other label reaches the table's default (so a command
// built later must change its label); only the interpreter's own commands reach none.
TEST(Dispatch, EachLabelMatchesWhatTheFbdEditorOverrides) {
  const CQ7EditOperations defaults;
  const CQ7EditFBDWnd fbd("");
  for (const CommandSlot& s : kSlots) {
    const Q7CommandInfo* c = CQ7CommandCatalogue::Find(s.number);
    ASSERT_NE(c, nullptr) << s.number;
    Resolver slot = s.slot;
    if (!slot) {
      SpecialProbe probe;
      CQ7EditCommand command(&probe);
      char name[] = "";
      char* argv[] = {name, nullptr};
      command.Dispatch(c->number, 1, argv);
      slot = probe.reached;
    }
    if (!slot) {
      EXPECT_EQ(c->behaviour, Q7Behaviour::kInterpreter) << c->number << " " << c->name << " reaches no operation";
      continue;
    }
    EXPECT_NE(c->behaviour, Q7Behaviour::kInterpreter) << c->number << " " << c->name;
    const bool overridden = slot(fbd) != slot(defaults);
    if (c->behaviour == Q7Behaviour::kImplemented) {
      EXPECT_TRUE(overridden) << c->number << " " << c->name << " is labelled as carried out but answers the default";
    } else {
      EXPECT_FALSE(overridden) << c->number << " " << c->name << " is carried out but labelled otherwise";
    }
  }
}

}  // namespace
