// The table parser on texts made here: the format, and damaged input skipped line by line.
#include "CZ8BlockTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Line numbers of the skipped lines, in the order the parser noted them, so a test can compare the
// whole list at once.
std::vector<int> ProblemLines(const CZ8BlockTable& t) {
  std::vector<int> lines;
  for (const auto& p : t.Problems()) lines.push_back(p.line);
  return lines;
}

TEST(BlockTable, ReadsBlocksWithTheirPinsAndFlags) {
  CZ8BlockTable t;
  // The text mixes a byte order mark, CRLF and LF endings, both comment styles, padding around
  // keys and names, and a last line with no newline; none of it may count as a problem.
  t.Parse(
      "\xEF\xBB\xBF# heading\r\n"
      "[TON]\r\n"
      "kind = fb\r\n"
      "desc = On-delay timer\r\n"
      "comment = first\r\n"
      "  comment=second  \r\n"
      "in = IN : BOOL\r\n"
      "in = PT : TIME\r\n"
      "out = Q : BOOL\r\n"
      "out = ET : TIME\r\n"
      "\r\n"
      "; other comment style\n"
      "[ adder ]\n"
      "EN = Yes\n"
      "eno = 1\n"
      "properties = P=1\n"
      "in = Values : ANY_NUM []\n"
      "in = Scale : MyLibType\n"
      "out = OUT : lreal");
  EXPECT_TRUE(t.Problems().empty());
  ASSERT_EQ(t.Size(), 2u);

  const CZ8RegBlock* ton = t.Block("ton");
  ASSERT_NE(ton, nullptr);
  EXPECT_EQ(t.Find("TON"), 1u);
  EXPECT_TRUE(ton->functionBlock);
  EXPECT_EQ(ton->desc, "On-delay timer");
  // Two comment lines are joined by CRLF, and the padding around the second one's key and value is
  // dropped.
  EXPECT_EQ(ton->comment, "first\r\nsecond");
  EXPECT_FALSE(ton->en);
  EXPECT_FALSE(ton->eno);
  ASSERT_EQ(ton->inputs.size(), 2u);
  ASSERT_EQ(ton->outputs.size(), 2u);
  EXPECT_EQ(ton->inputs[1].name, "PT");
  EXPECT_EQ(ton->inputs[1].type, Z8DBREG_T_TIME);
  EXPECT_EQ(ton->outputs[1].name, "ET");

  const CZ8RegBlock* adder = t.Block("ADDER");
  ASSERT_NE(adder, nullptr);
  // The name keeps its own spelling without the spaces inside the brackets, while lookup in any
  // case finds it.
  EXPECT_EQ(adder->name, "adder");
  EXPECT_FALSE(adder->functionBlock);
  EXPECT_TRUE(adder->en);
  EXPECT_TRUE(adder->eno);
  EXPECT_EQ(adder->properties, "P=1");
  ASSERT_EQ(adder->inputs.size(), 2u);
  // ANY_NUM counts as the generic type 10 and the trailing [] marks an array; MyLibType becomes
  // type 15 with its name kept.
  EXPECT_EQ(adder->inputs[0].type, Z8DBREG_T_GENERIC);
  EXPECT_TRUE(adder->inputs[0].array);
  EXPECT_EQ(adder->inputs[1].type, Z8DBREG_T_LIBTYPE);
  EXPECT_EQ(adder->inputs[1].libType, "MyLibType");
  EXPECT_FALSE(adder->inputs[1].array);
  EXPECT_EQ(adder->outputs[0].type, Z8DBREG_T_LREAL);
  // Handles run from 1 to Size(), so 3 and 0 name no block here.
  EXPECT_EQ(t.Block(3), nullptr);
  EXPECT_EQ(t.Block(DWORD{0}), nullptr);
}

TEST(BlockTable, TypeNumbersAndNames) {
  const struct {
    const char* name;
    DWORD number;
  } cases[] = {{"BOOL", 1},  {"dint", 2},      {"REAL", 3},   {"LREAL", 4}, {"SINT", 5},     {"INT", 6},
               {"LINT", 7},  {"TIME", 8},      {"STRING", 9}, {"ANY", 10},  {"ANY_BIT", 10}, {"USINT", 11},
               {"UINT", 12}, {"UDINT", 13},    {"ULINT", 14}, {"WORD", 15}, {"ANY_", 15},    {"", 0},
               {"1INT", 0},  {"two words", 0}, {"IN-OUT", 0}};
  for (const auto& c : cases) EXPECT_EQ(CZ8BlockTable::TypeNumber(c.name), c.number) << c.name;
  // A name one character over kMaxNameLength is no type name, even though it is an identifier.
  EXPECT_EQ(CZ8BlockTable::TypeNumber(std::string(CZ8BlockTable::kMaxNameLength + 1, 'T')), 0u);

  // Every numbered type from 1 to 14 round-trips through its name; 10 comes back as ANY, which is
  // why ANY_BIT maps to 10 but has no name of its own.
  for (DWORD t = 1; t <= 14; ++t) {
    ASSERT_NE(CZ8BlockTable::TypeName(t), nullptr) << t;
    EXPECT_EQ(CZ8BlockTable::TypeNumber(CZ8BlockTable::TypeName(t)), t);
  }
  EXPECT_STREQ(CZ8BlockTable::TypeName(10), "ANY");
  EXPECT_EQ(CZ8BlockTable::TypeName(0), nullptr);
  EXPECT_EQ(CZ8BlockTable::TypeName(15), nullptr);
  EXPECT_EQ(CZ8BlockTable::TypeName(0xFFFFFFFF), nullptr);
}

// Each damaged line is skipped on its own; a damaged block header drops that section only.
TEST(BlockTable, DamagedLinesAreSkippedAndTheRestKept) {
  const std::string longName(CZ8BlockTable::kMaxNameLength + 1, 'X');
  const std::string text =
      "in = A : BOOL\n"      // 1: outside a block
      "[GOOD]\n"             // 2
      "kind = fb\n"          // 3
      "kind = program\n"     // 4: bad kind
      "just words\n"         // 5: no '='
      "colour = red\n"       // 6: unknown key
      "en = perhaps\n"       // 7: bad flag
      "in = A BOOL\n"        // 8: no ':'
      "in = 9A : BOOL\n"     // 9: bad pin name
      "in = A : NO TYPE\n"   // 10: bad type
      "in = EN : BOOL\n"     // 11: EN is never a pin
      "out = ENO : BOOL\n"   // 12: nor ENO
      "in = B : \n"          // 13: no type
      "in = A : BOOL\n"      // 14
      "in = B\0C : INT\n"    // 15: control character
      "out = Q : BOOL\n"     // 16
      "[NO CLOSE\n"          // 17: header without ']'
      "in = LOST : BOOL\n"   // 18: belongs to the refused section
      "[good]\n"             // 19: listed twice
      "in = LOST : BOOL\n"s  // 20
      "[" +
      longName +
      "]\n"                  // 21: overlong name
      "[]\n"                 // 22: empty name
      "[NEXT]\n"             // 23
      "desc = still read\n"  // 24
      "in = " +
      longName + " : BOOL\n";  // 25: overlong pin name
  CZ8BlockTable t;
  t.Parse(text);
  EXPECT_EQ(ProblemLines(t), (std::vector<int>{1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 19, 21, 22, 25}));
  ASSERT_EQ(t.Size(), 2u);
  const CZ8RegBlock* good = t.Block("GOOD");
  ASSERT_NE(good, nullptr);
  EXPECT_TRUE(good->functionBlock);
  EXPECT_FALSE(good->en);
  ASSERT_EQ(good->inputs.size(), 1u);
  EXPECT_EQ(good->inputs[0].name, "A");
  ASSERT_EQ(good->outputs.size(), 1u);
  EXPECT_EQ(good->outputs[0].name, "Q");
  const CZ8RegBlock* next = t.Block("NEXT");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->desc, "still read");
  EXPECT_TRUE(next->inputs.empty());
  // The overlong header made no block, so its name finds nothing.
  EXPECT_EQ(t.Find(longName), 0u);
}

TEST(BlockTable, PinCountIsBounded) {
  std::string text = "[WIDE]\n";
  // 300 input lines against a limit of kMaxInputs (256): the first 256 are kept and each of the
  // remaining 44 is one problem.
  for (int i = 0; i < 300; ++i) text += "in = I" + std::to_string(i) + " : BOOL\n";
  CZ8BlockTable t;
  t.Parse(text);
  ASSERT_NE(t.Block("WIDE"), nullptr);
  EXPECT_EQ(t.Block("WIDE")->inputs.size(), CZ8RegBlock::kMaxInputs);
  EXPECT_EQ(t.Problems().size(), 300u - CZ8RegBlock::kMaxInputs);
}

TEST(BlockTable, ExtensibleInputsContinueTheLastInputsNumbering) {
  CZ8BlockTable t;
  t.Parse(
      "[ADD]\nextensible = yes\nin = IN1 : ANY_NUM\nin = IN2 : ANY_NUM\nout = OUT : ANY_NUM\n"
      "[MUX]\nextensible = yes\nin = K : INT\nin = IN0 : ANY\nin = IN1 : ANY\nout = OUT : ANY\n"
      "[ODD]\nextensible = yes\nin = A : BOOL\nin = LAST : BOOL\n"  // line 12: cannot grow
      "[NONE]\nextensible = yes\nout = Q : BOOL\n"                  // line 16: no input to repeat
      "[FIXED]\nin = IN1 : BOOL\nin = IN2 : BOOL\n");
  EXPECT_EQ(ProblemLines(t), (std::vector<int>{12, 16}));

  const CZ8RegBlock* add = t.Block("ADD");
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->extensible);
  for (DWORD i : {0u, 1u, 2u, 100u, 255u}) {
    const CZ8RegPin* pin = add->Input(i);
    ASSERT_NE(pin, nullptr) << i;
    // Index i maps to IN(i+1) across the default and the made inputs alike, up to index 255, which
    // is kMaxInputs - 1.
    EXPECT_EQ(pin->name, "IN" + std::to_string(i + 1));
    EXPECT_EQ(pin->type, Z8DBREG_T_GENERIC);
  }
  EXPECT_EQ(add->Input(256), nullptr);
  EXPECT_EQ(add->Input(0xFFFFFFFF), nullptr);
  EXPECT_EQ(add->inputs.size(), 2u);  // the default count does not grow

  const CZ8RegBlock* mux = t.Block("MUX");
  ASSERT_NE(mux, nullptr);
  EXPECT_EQ(mux->Input(0)->name, "K");
  EXPECT_EQ(mux->Input(0)->type, Z8DBREG_T_INT);
  EXPECT_EQ(mux->Input(3)->name, "IN2");
  EXPECT_EQ(mux->Input(3)->type, Z8DBREG_T_GENERIC);
  EXPECT_EQ(mux->Input(255)->name, "IN254");

  for (const char* name : {"ODD", "NONE", "FIXED"}) {
    const CZ8RegBlock* b = t.Block(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->extensible) << name;
    // Index inputs.size() is the first one past the defaults; a fixed block answers null there.
    EXPECT_EQ(b->Input(static_cast<DWORD>(b->inputs.size())), nullptr) << name;
  }
  EXPECT_EQ(t.Block("FIXED")->Input(1)->name, "IN2");
}

TEST(BlockTable, EmptyOrMissingInputGivesAnEmptyTable) {
  CZ8BlockTable t;
  t.Parse("[A]\nin = X : BOOL\n");
  ASSERT_EQ(t.Size(), 1u);
  // A failed load also clears the table that was read before it.
  EXPECT_FALSE(t.LoadFile("/nonexistent-folder/Z8DBReg.txt"));
  EXPECT_EQ(t.Size(), 0u);
  EXPECT_EQ(t.Find("A"), 0u);
  t.Parse("");
  EXPECT_EQ(t.Size(), 0u);
  EXPECT_TRUE(t.Problems().empty());
  // Lines holding only whitespace are neither blocks nor problems.
  t.Parse("\n\n\r\n   \t\n");
  EXPECT_EQ(t.Size(), 0u);
  EXPECT_TRUE(t.Problems().empty());
  EXPECT_EQ(t.Find(""), 0u);
}

}  // namespace
