// The built library, loaded at run time as the control loads it: the installed table of standard
// blocks, the contract of each entry point, and the table found beside the library's own file.
#include "contracts/z8dbreg.h"

#include "CZ8BlockTable.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

#ifdef _WIN32
// File name of the built library, the same in the test's bin folder and in each copied folder.
constexpr const char* kLibraryFile = "Z8DBReg.dll";
#else
constexpr const char* kLibraryFile = "Z8DBReg.so";
#endif

// The registry library loaded from one folder, with its entry points bound by name.
class RegistryLib {
 public:
  explicit RegistryLib(const std::string& folder) {
    // The folder is joined without a separator, so every folder passed here ends with one.
    module_ = LoadLibraryA((folder + kLibraryFile).c_str());
    // A library that fails to load leaves every entry null and Loaded false.
    if (!module_) return;
    Bind(FindBlock, "Z8DBReg_FindBlock");
    Bind(GetBlockDesc, "Z8DBReg_GetBlockDesc");
    Bind(GetPinNames, "Z8DBReg_GetPinNames");
    Bind(GetBlockInput, "Z8DBReg_GetBlockInput");
    Bind(GetBlockOutput, "Z8DBReg_GetBlockOutput");
    Bind(GetBlockPinTypeName, "Z8DBReg_GetBlockPinTypeName");
    Bind(GetBlockInputPinTypeName, "Z8DBReg_GetBlockInputPinTypeName");
    Bind(GetBlockOutputPinTypeName, "Z8DBReg_GetBlockOutputPinTypeName");
    Bind(IsBlockInputArray, "Z8DBReg_IsBlockInputArray");
    Bind(BlockNeedEN, "Z8DBReg_BlockNeedEN");
    Bind(BlockNeedENO, "Z8DBReg_BlockNeedENO");
    Bind(GetBlockProperties, "Z8DBReg_GetBlockProperties");
    // This entry point's exported name is spelled with upper-case REG, as the library exports it.
    Bind(BlockCanBeExtended, "Z8DBREG_BlockCanBeExtended");
    Bind(GetCommentLength, "Z8DBReg_GetCommentLength");
    Bind(GetComment, "Z8DBReg_GetComment");
    Bind(GetFBIcon, "Z8DBReg_GetFBIcon");
  }
  ~RegistryLib() {
    if (module_) FreeLibrary(module_);
  }
  RegistryLib(const RegistryLib&) = delete;
  RegistryLib& operator=(const RegistryLib&) = delete;

  // True only when the library loaded and every Bind found its entry; tests assert it before
  // calling any pointer.
  bool Loaded() const { return module_ && complete_; }

  // Each pointer has the exact type of the contract's declaration, so the calls below are checked
  // against the contract's own signatures.
  decltype(&Z8DBReg_FindBlock) FindBlock = nullptr;
  decltype(&Z8DBReg_GetBlockDesc) GetBlockDesc = nullptr;
  decltype(&Z8DBReg_GetPinNames) GetPinNames = nullptr;
  decltype(&Z8DBReg_GetBlockInput) GetBlockInput = nullptr;
  decltype(&Z8DBReg_GetBlockOutput) GetBlockOutput = nullptr;
  decltype(&Z8DBReg_GetBlockPinTypeName) GetBlockPinTypeName = nullptr;
  decltype(&Z8DBReg_GetBlockInputPinTypeName) GetBlockInputPinTypeName = nullptr;
  decltype(&Z8DBReg_GetBlockOutputPinTypeName) GetBlockOutputPinTypeName = nullptr;
  decltype(&Z8DBReg_IsBlockInputArray) IsBlockInputArray = nullptr;
  decltype(&Z8DBReg_BlockNeedEN) BlockNeedEN = nullptr;
  decltype(&Z8DBReg_BlockNeedENO) BlockNeedENO = nullptr;
  decltype(&Z8DBReg_GetBlockProperties) GetBlockProperties = nullptr;
  decltype(&Z8DBREG_BlockCanBeExtended) BlockCanBeExtended = nullptr;
  decltype(&Z8DBReg_GetCommentLength) GetCommentLength = nullptr;
  decltype(&Z8DBReg_GetComment) GetComment = nullptr;
  decltype(&Z8DBReg_GetFBIcon) GetFBIcon = nullptr;

 private:
  template <typename F>
  void Bind(F& fn, const char* name) {
    // GetProcAddress answers a generic function pointer; the cast through void* turns it into the
    // typed pointer.
    fn = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    // One missing entry marks the whole set incomplete, so Loaded names no missing entry but fails
    // as a whole.
    complete_ = complete_ && fn;
  }

  HMODULE module_ = nullptr;
  bool complete_ = true;
};

// Pins of a block as the editor reads them: names and type numbers, and the counts.
struct Pins {
  std::vector<std::string> in, out;
  std::vector<DWORD> inTypes, outTypes;
};

// Reads the counts from GetBlockDesc, then asks for each pin by index the way the editor does; an
// unknown block gives empty lists, and a null name is recorded as <null> so a count beyond the
// pins shows in the comparison.
Pins ReadPins(RegistryLib& reg, DWORD block) {
  Pins p;
  DWORD nIn = 0, nOut = 0;
  if (!reg.GetBlockDesc(block, nullptr, nullptr, &nIn, &nOut)) return p;
  for (DWORD i = 0; i < nIn; ++i) {
    // type stays 0 when the entry answers nothing, which PinNamesAgreeForEveryBlock treats as a
    // failure.
    DWORD type = 0;
    const char* name = reg.GetBlockInput(block, i, &type);
    p.in.push_back(name ? name : "<null>");
    p.inTypes.push_back(type);
  }
  for (DWORD i = 0; i < nOut; ++i) {
    DWORD type = 0;
    const char* name = reg.GetBlockOutput(block, i, &type);
    p.out.push_back(name ? name : "<null>");
    p.outTypes.push_back(type);
  }
  return p;
}

// A folder holding a copy of the library and, when given, a table file of that text.
std::string FolderWithCopy(const std::string& tag, const char* table) {
  // Each test gets its own folder with a fresh copy of the library, so the copy loaded from there
  // reads that folder's table rather than the installed one.
  const std::string folder = q7test::MakeTempDir(tag);
  std::filesystem::copy_file(q7test::BinDir() + kLibraryFile, folder + kLibraryFile);
  // The table is written in binary mode so its bytes, line endings included, reach the file
  // unchanged; with no table the folder holds the library alone.
  if (table) std::ofstream(folder + "Z8DBReg.txt", std::ios::binary) << table;
  return folder;
}

class InstalledRegistry : public ::testing::Test {
 protected:
  // The library is loaded from the bin folder, where the installed table sits beside it.
  RegistryLib reg_{q7test::BinDir()};
  void SetUp() override { ASSERT_TRUE(reg_.Loaded()); }
};

// The table shipped with the library reads without a single damaged line.
TEST(InstalledTable, ParsesCleanly) {
  CZ8BlockTable t;
  ASSERT_TRUE(t.LoadFile(q7test::BinDir() + "Z8DBReg.txt"));
  // Each damaged line becomes its own failure with its line and reason, rather than a single
  // count.
  for (const auto& p : t.Problems()) ADD_FAILURE() << "line " << p.line << ": " << p.reason;
  EXPECT_GE(t.Size(), 60u);
}

// The block the editor selects at start, and the comparison of the worked file example.
TEST_F(InstalledRegistry, AndBlockAndGtAsTheEditorUsesThem) {
  // & is looked up as a block name like any other; its kind, counts and growth are what the editor
  // relies on.
  const DWORD andBlock = reg_.FindBlock("&");
  ASSERT_NE(andBlock, 0u);
  // kind and flags start at 9 so the test sees that GetBlockDesc writes both; flags is always 0.
  DWORD kind = 9, flags = 9, nIn = 0, nOut = 0;
  ASSERT_NE(reg_.GetBlockDesc(andBlock, &kind, &flags, &nIn, &nOut), nullptr);
  EXPECT_EQ(kind, 0u);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(nIn, 2u);
  EXPECT_EQ(nOut, 1u);
  EXPECT_TRUE(reg_.BlockCanBeExtended("&"));

  const DWORD gt = reg_.FindBlock("GT");
  ASSERT_NE(gt, 0u);
  EXPECT_NE(gt, andBlock);
  const Pins p = ReadPins(reg_, gt);
  EXPECT_EQ(p.in, (std::vector<std::string>{"IN1", "IN2"}));
  EXPECT_EQ(p.out, (std::vector<std::string>{"OUT"}));
  // GT's two inputs are generic (10) and its output is BOOL (1).
  EXPECT_EQ(p.inTypes, (std::vector<DWORD>{Z8DBREG_T_GENERIC, Z8DBREG_T_GENERIC}));
  EXPECT_EQ(p.outTypes, (std::vector<DWORD>{Z8DBREG_T_BOOL}));
  EXPECT_TRUE(reg_.BlockNeedEN(gt));
  EXPECT_TRUE(reg_.BlockNeedENO(gt));
  // A block with no properties answers an empty string, not null; null means no block.
  EXPECT_STREQ(reg_.GetBlockProperties(gt), "");
  EXPECT_EQ(reg_.GetFBIcon("GT"), nullptr);
}

// One block of each family of the standard: kind, pins (EN/ENO never among them), growth, EN/ENO.
TEST_F(InstalledRegistry, StandardBlocks) {
  const struct {
    const char* name;
    DWORD kind;
    std::vector<std::string> in, out;
    bool extensible, en;
  } cases[] = {
      {">=1", 0, {"IN1", "IN2"}, {"OUT"}, true, false},
      {"=1", 0, {"IN1", "IN2"}, {"OUT"}, true, false},
      {"AND", 0, {"IN1", "IN2"}, {"OUT"}, true, false},
      {"OR", 0, {"IN1", "IN2"}, {"OUT"}, true, false},
      {"XOR", 0, {"IN1", "IN2"}, {"OUT"}, true, false},
      {"NOT", 0, {"IN"}, {"OUT"}, false, false},
      {"NE", 0, {"IN1", "IN2"}, {"OUT"}, false, true},
      {"ADD", 0, {"IN1", "IN2"}, {"OUT"}, true, true},
      {"SUB", 0, {"IN1", "IN2"}, {"OUT"}, false, true},
      {"MUL", 0, {"IN1", "IN2"}, {"OUT"}, true, true},
      {"EXPT", 0, {"IN1", "IN2"}, {"OUT"}, false, true},
      {"MOVE", 0, {"IN"}, {"OUT"}, false, true},
      {"SEL", 0, {"G", "IN0", "IN1"}, {"OUT"}, false, true},
      {"MAX", 0, {"IN1", "IN2"}, {"OUT"}, true, true},
      {"MIN", 0, {"IN1", "IN2"}, {"OUT"}, true, true},
      {"LIMIT", 0, {"MN", "IN", "MX"}, {"OUT"}, false, true},
      {"MUX", 0, {"K", "IN0", "IN1"}, {"OUT"}, true, true},
      {"SQRT", 0, {"IN"}, {"OUT"}, false, true},
      {"ATAN", 0, {"IN"}, {"OUT"}, false, true},
      {"INT_TO_REAL", 0, {"IN"}, {"OUT"}, false, true},
      {"CONCAT", 0, {"IN1", "IN2"}, {"OUT"}, true, true},
      {"SR", 1, {"S1", "R"}, {"Q1"}, false, false},
      {"RS", 1, {"S", "R1"}, {"Q1"}, false, false},
      {"R_TRIG", 1, {"CLK"}, {"Q"}, false, false},
      {"F_TRIG", 1, {"CLK"}, {"Q"}, false, false},
      {"CTU", 1, {"CU", "R", "PV"}, {"Q", "CV"}, false, false},
      {"CTD", 1, {"CD", "LD", "PV"}, {"Q", "CV"}, false, false},
      {"CTUD", 1, {"CU", "CD", "R", "LD", "PV"}, {"QU", "QD", "CV"}, false, false},
      {"TP", 1, {"IN", "PT"}, {"Q", "ET"}, false, false},
      {"TON", 1, {"IN", "PT"}, {"Q", "ET"}, false, false},
      {"TOF", 1, {"IN", "PT"}, {"Q", "ET"}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD b = reg_.FindBlock(c.name);
    ASSERT_NE(b, 0u);
    // kind starts at 9 so a block of kind 0 shows it was written.
    DWORD kind = 9;
    const char* desc = reg_.GetBlockDesc(b, &kind, nullptr, nullptr, nullptr);
    ASSERT_NE(desc, nullptr);
    EXPECT_STRNE(desc, "");
    EXPECT_EQ(kind, c.kind);
    const Pins p = ReadPins(reg_, b);
    EXPECT_EQ(p.in, c.in);
    EXPECT_EQ(p.out, c.out);
    EXPECT_EQ(reg_.BlockCanBeExtended(c.name) != FALSE, c.extensible);
    // EN and ENO are expected together: every listed block needs both or neither.
    EXPECT_EQ(reg_.BlockNeedEN(b) != FALSE, c.en);
    EXPECT_EQ(reg_.BlockNeedENO(b) != FALSE, c.en);
  }
  const Pins ton = ReadPins(reg_, reg_.FindBlock("TON"));
  EXPECT_EQ(ton.inTypes, (std::vector<DWORD>{Z8DBREG_T_BOOL, Z8DBREG_T_TIME}));
  EXPECT_EQ(ton.outTypes, (std::vector<DWORD>{Z8DBREG_T_BOOL, Z8DBREG_T_TIME}));
  const Pins ctu = ReadPins(reg_, reg_.FindBlock("CTU"));
  EXPECT_EQ(ctu.inTypes, (std::vector<DWORD>{Z8DBREG_T_BOOL, Z8DBREG_T_BOOL, Z8DBREG_T_INT}));
}

// Every block answers the same pins through GetPinNames as through GetBlockInput/Output, and no
// block lists EN or ENO among them.
TEST_F(InstalledRegistry, PinNamesAgreeForEveryBlock) {
  DWORD count = 0;
  // Handles are dense from 1, so the loop walks the whole table and stops at the first handle
  // GetBlockDesc refuses; count ends as the table's size.
  for (DWORD b = 1; reg_.GetBlockDesc(b, nullptr, nullptr, nullptr, nullptr); ++b, ++count) {
    DWORD nIn = 0, nOut = 0;
    reg_.GetBlockDesc(b, nullptr, nullptr, &nIn, &nOut);
    // One spare slot each side shows that nothing is written past the counts.
    std::vector<const char*> in(nIn + 1, "sentinel"), out(nOut + 1, "sentinel");
    // The second argument, 0 here, is ignored by the library.
    ASSERT_TRUE(reg_.GetPinNames(b, 0, in.data(), out.data()));
    EXPECT_STREQ(in[nIn], "sentinel");
    EXPECT_STREQ(out[nOut], "sentinel");
    const Pins p = ReadPins(reg_, b);
    for (DWORD i = 0; i < nIn; ++i) {
      EXPECT_EQ(p.in[i], in[i]) << b;
      EXPECT_NE(p.in[i], "EN");
      // A type of 0 would mean GetBlockInput answered null inside the count, or a pin with no
      // type.
      EXPECT_NE(p.inTypes[i], 0u);
    }
    for (DWORD i = 0; i < nOut; ++i) {
      EXPECT_EQ(p.out[i], out[i]) << b;
      EXPECT_NE(p.out[i], "ENO");
    }
    EXPECT_GE(nOut, 1u) << b;
  }
  EXPECT_GE(count, 60u);
  // Null name arrays are accepted: the call still answers TRUE for a known block.
  EXPECT_TRUE(reg_.GetPinNames(1, 0, nullptr, nullptr));
}

TEST_F(InstalledRegistry, NamesMatchWithoutCase) {
  // Lookup ignores ASCII case, so these spellings of listed names all match.
  for (const char* name : {"ton", "Ton", "r_trig", "int_to_real", "And"}) EXPECT_NE(reg_.FindBlock(name), 0u) << name;
  EXPECT_EQ(reg_.FindBlock("ton"), reg_.FindBlock("TON"));
  EXPECT_TRUE(reg_.BlockCanBeExtended("add"));
  // The first two arguments are ignored: the table has one comment per block.
  EXPECT_GT(reg_.GetCommentLength(1, 1, "tof"), 0u);
}

TEST_F(InstalledRegistry, ExtensibleInputsBeyondTheDefaultCount) {
  const DWORD add = reg_.FindBlock("ADD");
  DWORD type = 0;
  // The default inputs IN1, IN2 continue as IN3 onward, so index 4 is IN5 with the last input's
  // generic type.
  EXPECT_STREQ(reg_.GetBlockInput(add, 4, &type), "IN5");
  EXPECT_EQ(type, Z8DBREG_T_GENERIC);
  EXPECT_STREQ(reg_.GetBlockInput(add, 255, nullptr), "IN256");
  type = 77;
  // No block answers index 256, which is kMaxInputs, or above; type keeps its 77 because a missing
  // pin writes nothing.
  EXPECT_EQ(reg_.GetBlockInput(add, 256, &type), nullptr);
  EXPECT_EQ(type, 77u);
  // MUX counts its data inputs from IN0 after the selector K.
  EXPECT_STREQ(reg_.GetBlockInput(reg_.FindBlock("MUX"), 5, nullptr), "IN4");
  // A fixed block has no input past its own.
  const DWORD ne = reg_.FindBlock("NE");
  EXPECT_EQ(reg_.GetBlockInput(ne, 2, &type), nullptr);
  EXPECT_EQ(reg_.GetBlockOutput(ne, 1, &type), nullptr);
  EXPECT_FALSE(reg_.IsBlockInputArray(ne, 0));
  // Index 5 is past NE's inputs; a missing pin reads as no array.
  EXPECT_FALSE(reg_.IsBlockInputArray(ne, 5));
}

TEST_F(InstalledRegistry, TypeNames) {
  const char* expected[] = {nullptr, "BOOL",   "DINT", "REAL",  "LREAL", "SINT",  "INT",  "LINT",
                            "TIME",  "STRING", "ANY",  "USINT", "UINT",  "UDINT", "ULINT"};
  // expected[0] is null to line the names up with type numbers 1 to 14.
  for (DWORD t = 1; t <= 14; ++t) EXPECT_STREQ(reg_.GetBlockPinTypeName(t), expected[t]) << t;
  // 15, the library type, has no fixed name; its name is given per pin through the pin type name
  // entries.
  for (DWORD t : {0u, 15u, 16u, 0xFFFFFFFFu}) EXPECT_EQ(reg_.GetBlockPinTypeName(t), nullptr) << t;
  // No standard pin has a library type.
  EXPECT_EQ(reg_.GetBlockInputPinTypeName(reg_.FindBlock("TON"), 1), nullptr);
}

TEST_F(InstalledRegistry, CommentIntoBuffers) {
  const DWORD len = reg_.GetCommentLength(1, 1, "CTUD");
  ASSERT_GT(len, 10u);
  // The buffer holds the whole comment and its terminator, so the copy is not cut.
  std::string full(len + 1, 'x');
  ASSERT_TRUE(reg_.GetComment(1, 1, "CTUD", full.data(), len + 1));
  EXPECT_EQ(std::strlen(full.c_str()), len);
  EXPECT_NE(full.find("\r\n"), std::string::npos);  // its two comment lines

  char small[6];
  std::memset(small, 'x', sizeof(small));
  // A buffer of 6 takes 5 characters and the terminator: the comment is cut, and the call still
  // answers TRUE.
  ASSERT_TRUE(reg_.GetComment(1, 1, "CTUD", small, sizeof(small)));
  EXPECT_EQ(std::string(small), full.substr(0, 5));
  EXPECT_TRUE(reg_.GetComment(1, 1, "CTUD", small, 0));
  EXPECT_EQ(small[0], full[0]);  // a buffer of no size is not written
  // A null buffer only checks that the block exists.
  EXPECT_TRUE(reg_.GetComment(1, 1, "CTUD", nullptr, 10));

  small[0] = 'x';
  EXPECT_FALSE(reg_.GetComment(1, 1, "NOBLOCK", small, sizeof(small)));
  // An unknown block still empties a given buffer before answering FALSE.
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(reg_.GetCommentLength(1, 1, "NOBLOCK"), 0u);
}

// Unknown names and handles, null and overlong arguments: "no block", never a crash.
TEST_F(InstalledRegistry, BadArgumentsAnswerNothing) {
  // A name of 100000 characters is far past kMaxNameLength and must simply find nothing.
  const std::string overlong(100000, 'A');
  // Leading or trailing spaces are part of the name: only case is ignored.
  for (const char* name : {static_cast<const char*>(nullptr), "", "NOBLOCK", " GT", "GT ", overlong.c_str()}) {
    EXPECT_EQ(reg_.FindBlock(name), 0u);
    EXPECT_FALSE(reg_.BlockCanBeExtended(name));
    EXPECT_EQ(reg_.GetCommentLength(1, 1, name), 0u);
    EXPECT_EQ(reg_.GetFBIcon(name), nullptr);
  }
  DWORD n = 42;
  const char* names[2] = {"keep", "keep"};
  // 0, a handle past the table and the largest DWORD all name no block.
  for (DWORD b : {0u, 100000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(reg_.GetBlockDesc(b, &n, &n, &n, &n), nullptr);
    // Out parameters are left untouched when the block is unknown.
    EXPECT_EQ(n, 42u);
    EXPECT_FALSE(reg_.GetPinNames(b, 0, names, names));
    EXPECT_STREQ(names[0], "keep");
    EXPECT_EQ(reg_.GetBlockInput(b, 0, &n), nullptr);
    EXPECT_EQ(reg_.GetBlockOutput(b, 0, &n), nullptr);
    EXPECT_EQ(n, 42u);
    EXPECT_EQ(reg_.GetBlockInputPinTypeName(b, 0), nullptr);
    EXPECT_EQ(reg_.GetBlockOutputPinTypeName(b, 0), nullptr);
    EXPECT_FALSE(reg_.IsBlockInputArray(b, 0));
    EXPECT_FALSE(reg_.BlockNeedEN(b));
    EXPECT_FALSE(reg_.BlockNeedENO(b));
    EXPECT_EQ(reg_.GetBlockProperties(b), nullptr);
  }
}

// The library reads the table beside its own file, not the one of the program's folder.
TEST(RegistryTableFile, ReadFromTheLibrarysOwnFolder) {
  const std::string folder = FolderWithCopy("z8dbreg_own",
                                            "[LIBBLOCK]\n"
                                            "kind = fb\n"
                                            "properties = CYCLE=10\n"
                                            "in = DATA : ANY_NUM[]\n"
                                            "in = CFG : MyConfig\n"
                                            "out = RES : MyResult\n");
  RegistryLib reg(folder);
  ASSERT_TRUE(reg.Loaded());
  // The copy's table lacks &, which shows the installed table was not read.
  EXPECT_EQ(reg.FindBlock("&"), 0u);  // not the installed table
  const DWORD b = reg.FindBlock("LIBBLOCK");
  ASSERT_NE(b, 0u);
  EXPECT_STREQ(reg.GetBlockProperties(b), "CYCLE=10");
  // The [] after ANY_NUM, written with no space before it, still marks an array.
  EXPECT_TRUE(reg.IsBlockInputArray(b, 0));
  EXPECT_FALSE(reg.IsBlockInputArray(b, 1));
  DWORD type = 0;
  EXPECT_STREQ(reg.GetBlockInput(b, 1, &type), "CFG");
  EXPECT_EQ(type, Z8DBREG_T_LIBTYPE);
  EXPECT_STREQ(reg.GetBlockInputPinTypeName(b, 1), "MyConfig");
  // A generic input has no library type name; only type 15 pins answer one.
  EXPECT_EQ(reg.GetBlockInputPinTypeName(b, 0), nullptr);
  EXPECT_STREQ(reg.GetBlockOutputPinTypeName(b, 0), "MyResult");
  // A block with no comment key has an empty comment, of length 0.
  EXPECT_EQ(reg.GetCommentLength(1, 1, "LIBBLOCK"), 0u);
}

TEST(RegistryTableFile, MissingTableLeavesTheRegistryEmpty) {
  RegistryLib reg(FolderWithCopy("z8dbreg_missing", nullptr));
  ASSERT_TRUE(reg.Loaded());
  EXPECT_EQ(reg.FindBlock("&"), 0u);
  EXPECT_EQ(reg.FindBlock("GT"), 0u);
  EXPECT_EQ(reg.GetBlockDesc(1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_FALSE(reg.BlockCanBeExtended("ADD"));
  // Type names come from a fixed list, so they answer even with no table.
  EXPECT_STREQ(reg.GetBlockPinTypeName(Z8DBREG_T_BOOL), "BOOL");
}

TEST(RegistryTableFile, DamagedTableKeepsItsGoodBlocks) {
  RegistryLib reg(FolderWithCopy("z8dbreg_damaged",
                                 "[&]\nextensible = yes\nin = IN1 : BOOL\nin = IN2 : BOOL\nout = OUT : BOOL\n"
                                 "[BROKEN\nin = X : BOOL\n"
                                 "\x01\x02\xFF garbage\n"
                                 "[TON]\nkind = fb\nin = IN : BOOL\nin = PT TIME\nout = Q : BOOL\n"));
  ASSERT_TRUE(reg.Loaded());
  // The refused [BROKEN header skips its section up to [TON], the line of stray bytes with it,
  // while & before it is kept.
  EXPECT_NE(reg.FindBlock("&"), 0u);
  EXPECT_EQ(reg.FindBlock("BROKEN"), 0u);
  DWORD kind = 0, nIn = 0, nOut = 0;
  ASSERT_NE(reg.GetBlockDesc(reg.FindBlock("TON"), &kind, nullptr, &nIn, &nOut), nullptr);
  EXPECT_EQ(kind, 1u);
  EXPECT_EQ(nIn, 1u);  // the damaged PT line is left out
  EXPECT_EQ(nOut, 1u);
}

}  // namespace
