// Compiler message lines: every kind of object, identifier and network, and the cell numbers; and
// the editor's locate and mark over a small diagram.
#include "CQ7MessageLocator.h"
#include "CZ8RTLOutParser.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct LineCase {
  const char* line;
  int result;
  int kind;
  const char* name;
  const char* ident;
  int identKind;
  const char* network;
  int networkKind;
  int first;
  int second;
  bool hasSecond;
};

using P = CZ8RTLOutParser;

const LineCase kLines[] = {
    // Not locations.
    {nullptr, 0, 0, "", "", 0, "", 0, 0, 0, false},
    {"", 0, 0, "", "", 0, "", 0, 0, 0, false},
    {" Main: (3,4)", 0, 0, "", "", 0, "", 0, 0, 0, false},
    {"Main (3,4) error", 0, 0, "", "", 0, "", 0, 0, 0, false},
    // Options line: kind only, even with numbers after it.
    {"Opt.: (1,2)", 1, P::kOption, "", "", 0, "", 0, 0, 0, false},
    {"\topt. warning: x", 1, P::kOption, "", "", 0, "", 0, 0, 0, false},
    // Programs, with and without position.
    {"Main: (12,7): error 101: unknown variable", 1, P::kProgram, "Main", "", 0, "", 0, 12, 7, true},
    {"\tMain: (12)", 1, P::kProgram, "Main", "", 0, "", 0, 12, 0, false},
    {"Main:", 1, P::kProgram, "Main", "", 0, "", 0, 0, 0, false},
    {"Main warning: no position", 1, P::kProgram, "Main", "", 0, "", 0, 0, 0, false},
    {"Main: 5,6 no paren", 1, P::kProgram, "Main", "", 0, "", 0, 0, 0, false},
    {"Main: (3) later, text", 1, P::kProgram, "Main", "", 0, "", 0, 3, 0, false},
    // Definition scopes.
    {"#define <Common>: (1,2)", 1, P::kCommon, "", "", 0, "", 0, 1, 2, true},
    {"#DEFINE   <library>: (5,6)", 1, P::kLibrary, "", "", 0, "", 0, 5, 6, true},
    {"#define\t<GLOBAL> : (7,8)", 1, P::kGlobal, "", "", 0, "", 0, 7, 8, true},
    {"#define <Machine1>: (9,10)", 1, P::kDefine, "Machine1", "", 0, "", 0, 9, 10, true},
    {"#define Local: x", 1, P::kDefine, "Local", "", 0, "", 0, 0, 0, false},
    // Quoted, parenthesised, <var> and bracketed names.
    {"\"My \"Prog\": (2,3)", 1, P::kQuoted, "My Prog", "", 0, "", 0, 2, 3, true},
    {"(anon): (4,5)", 1, P::kParen, "(anon)", "", 0, "", 0, 4, 5, true},
    {"<VAR>: (1,1)", 1, P::kVar, "<VAR>", "", 0, "", 0, 1, 1, true},
    {"[Sub Prog]: (6,7)", 1, P::kBracket, "Sub Prog", "", 0, "", 0, 6, 7, true},
    {"[Unclosed: (6,7)", 1, P::kBracket, "Unclosed", "", 0, "", 0, 6, 7, true},
    // Steps, transitions, macros and networks.
    {"Seq: GT12 (1,2)", 1, P::kProgram, "Seq", "GT12", P::kTransition, "", 0, 1, 2, true},
    {"Seq: gs3 (1,2)", 1, P::kProgram, "Seq", "gs3", P::kStep, "", 0, 1, 2, true},
    {"Seq: GS3-N (1,2)", 1, P::kProgram, "Seq", "GS3", P::kStepN, "", 0, 1, 2, true},
    {"Seq: GS3-P1,NW2 (1,2)", 1, P::kProgram, "Seq", "GS3", P::kStepP1, "NW2", P::kNetwork, 1, 2, true},
    {"Seq: GS_a-P0 (1,2)", 1, P::kProgram, "Seq", "GS_a", P::kStepP0, "", 0, 1, 2, true},
    {"Seq:\tGM_Fill (8,9)", 1, P::kProgram, "Seq", "GM_Fill", P::kMacro, "", 0, 8, 9, true},
    {"Main: nw4-H (3,1)", 1, P::kProgram, "Main", "", 0, "nw4", P::kNetworkH, 3, 1, true},
    {"Main: NW4 (-3, 12)", 1, P::kProgram, "Main", "", 0, "NW4", P::kNetwork, -3, 12, true},
};

TEST(OutParser, EveryKindOfLine) {
  P parser;
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.line ? c.line : "(null)");
    // A previous parse must leave nothing behind.
    parser.Parse("Old: GS1-N,NW9-H (99,98)");
    EXPECT_EQ(parser.Parse(c.line), c.result);
    std::string name = "unchanged";
    EXPECT_EQ(parser.GetObjectKind(&name), c.kind);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(parser.GetIdentifier(), c.ident);
    EXPECT_EQ(parser.GetIdentifierKind(), c.identKind);
    EXPECT_EQ(parser.GetNetwork(), c.network);
    EXPECT_EQ(parser.GetNetworkKind(), c.networkKind);
    EXPECT_EQ(parser.GetFirstNumber(), c.first);
    EXPECT_EQ(parser.GetSecondNumber(), c.second);
    EXPECT_EQ(parser.HasSecondNumber(), c.hasSecond);
  }
}

// A diagram of a few rectangles; item 9 is a link and never found by cell.
class Diagram : public IQ7MessageTarget {
 public:
  struct Box {
    DWORD id;
    RECT rect;
  };
  std::vector<Box> boxes = {{1, {2, 2, 6, 5}}, {2, {10, 0, 12, 3}}, {3, {4, 4, 8, 8}}};
  std::set<DWORD> selected;
  std::set<DWORD> marked = {2};
  std::vector<DWORD> scrolled;

  DWORD FindItemAtCell(int x, int y) override {
    for (const Box& b : boxes)
      if (x >= b.rect.left && x < b.rect.right && y >= b.rect.top && y < b.rect.bottom) return b.id;
    return 0;
  }
  void SelectItem(DWORD item) override { selected.insert(item); }
  void ScrollIntoView(DWORD item) override { scrolled.push_back(item); }
  void ClearStepMarks() override { marked.clear(); }
  void SetStepMark(DWORD item) override { marked.insert(item); }
  DWORD SingleSelectedItem() override { return selected.size() == 1 ? *selected.begin() : 0; }
};

TEST(MessageLocator, LocateSelectsAndScrollsTheFirstItemAtTheCell) {
  Diagram d;
  d.selected = {2};
  // (4,4) lies in items 1 and 3: the first in list order wins; the selection grows.
  EXPECT_EQ(CQ7MessageLocator::Locate("Main: (4,4): error", d), 1u);
  EXPECT_EQ(d.selected, (std::set<DWORD>{1, 2}));
  EXPECT_EQ(d.scrolled, std::vector<DWORD>{1});
  // No item there, or no location: nothing changes.
  EXPECT_EQ(CQ7MessageLocator::Locate("Main: (40,40)", d), 0u);
  EXPECT_EQ(CQ7MessageLocator::Locate(" Main: (4,4)", d), 0u);
  EXPECT_EQ(d.selected.size(), 2u);
  EXPECT_EQ(d.scrolled.size(), 1u);
}

TEST(MessageLocator, MarkNeedsBothNumbersOrTheSingleSelection) {
  Diagram d;
  EXPECT_EQ(CQ7MessageLocator::Mark("Main: (7,7)", d), 1);
  EXPECT_EQ(d.marked, std::set<DWORD>{3});
  // Only the first number: earlier marks are cleared, nothing new is marked.
  EXPECT_EQ(CQ7MessageLocator::Mark("Main: (7)", d), 0);
  EXPECT_TRUE(d.marked.empty());
  // Empty line: the single selected item; with two selected, none.
  d.selected = {2};
  EXPECT_EQ(CQ7MessageLocator::Mark("", d), 1);
  EXPECT_EQ(d.marked, std::set<DWORD>{2});
  d.selected = {1, 2};
  EXPECT_EQ(CQ7MessageLocator::Mark(nullptr, d), 0);
  EXPECT_TRUE(d.marked.empty());
}

}  // namespace
