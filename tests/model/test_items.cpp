// Items of every kind built through the factory: kind queries, pins, item types, style cycling,
// geometry and texts.
#include "CQ7CellView.h"
#include "CQ7ItemBreak.h"
#include "CQ7ItemFactory.h"
#include "CQ7ItemJump.h"
#include "CQ7ItemLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Builds an item through the factory with id 7 and one input and one output connection, placed at
// (10,4) and 4 x 3 unless told otherwise; the first factory argument is null, and the result is
// null for kind codes the factory has no item for.
std::unique_ptr<CQ7Item> Make(DWORD kind, std::string text = "Name", DWORD x = 10, DWORD y = 4, DWORD w = 4,
                              DWORD h = 3) {
  ItemDesc d;
  d.kind = kind;
  d.id = 7;
  d.x = x;
  d.y = y;
  d.width = w;
  d.height = h;
  d.connIn = 1;
  d.connOut = 1;
  return CQ7ItemFactory::Create(nullptr, d, text);
}

// Flags in the order of the kind queries that tell kinds apart.
enum Flag : unsigned {
  // Bit b stands for element b of the query array in FlagsOf, so reordering either the enum or
  // that array changes every expected mask in kKinds.
  kVar = 1 << 0,
  kBlock = 1 << 1,
  kLink = 1 << 2,
  kNeg = 1 << 3,
  kLadder = 1 << 4,
  kCorner = 1 << 5,
  kBreak = 1 << 6,
  kRail = 1 << 7,
  kLabel = 1 << 8,
  kComment = 1 << 9,
  kVarName = 1 << 10,
  kRight = 1 << 11,
  kLeft = 1 << 12,
  kOr = 1 << 13,
  kJump = 1 << 14,
  kContact = 1 << 15,
  kCoil = 1 << 16,
  kCycle = 1 << 17,
  kSizeV = 1 << 18,
  kSizeH = 1 << 19,
};

// Packs the twenty kind queries into one mask so a single comparison checks them all; any nonzero
// BOOL sets its bit. Example: a variable answers IsVariable, HasVariableName, CanCycleStyle,
// IsSizableV and IsSizableH, setting bits 0, 10, 17, 18 and 19.
unsigned FlagsOf(const CQ7Item& i) {
  unsigned f = 0;
  const BOOL q[] = {i.IsVariable(),      i.IsBlock(),     i.IsLink(),        i.IsNegatedLink(), i.IsLadderElement(),
                    i.IsCorner(),        i.IsBreak(),     i.IsRail(),        i.IsLabel(),       i.IsComment(),
                    i.HasVariableName(), i.IsRightRail(), i.IsLeftRail(),    i.IsOrRail(),      i.IsJump(),
                    i.IsContact(),       i.IsCoil(),      i.CanCycleStyle(), i.IsSizableV(),    i.IsSizableH()};
  // The sizeof ratio gives the array length, 20, one bit per query.
  for (unsigned b = 0; b < sizeof q / sizeof q[0]; ++b)
    if (q[b]) f |= 1u << b;
  return f;
}

// One row of expectations per kind code: keyword round trip, runtime class, item type number and
// name, query mask and the answers at the pin cells.
struct KindCase {
  DWORD kind;
  const char* keyword;  // null: no keyword of its own
  const char* runtimeClass;
  int itemType;
  const char* typeName;
  unsigned flags;
  // Pins at the cells that matter, for an item at (10,4) of 4 x 3: left of it, inside it, at x = right.
  int inLeft, inInside, outRight, outInside;
};

// In the pin columns -1 means no pin at that cell and 0 means pin index 0; codes 21 and 22 have no
// row because the factory builds nothing for them, and kind 23 has no keyword.
const KindCase kKinds[] = {
    {1, "@VAR", "CQ7ItemVariable", 22, "Variable", kVar | kVarName | kCycle | kSizeV | kSizeH, 0, -1, 0, -1},
    {2, "@CST", "CQ7ItemVariable", 22, "Variable", kVar | kVarName | kCycle | kSizeV | kSizeH, 0, -1, 0, -1},
    {3, "@TXT", "CQ7ItemComment", 8, "Comment", kComment | kSizeV | kSizeH, -1, -1, -1, -1},
    {4, "@BOX", "CQ7ItemFB", 23, "Name", kBlock | kSizeH, 0, -1, 0, -1},
    {5, "@ARC", "CQ7ItemArc", 28, "Arc", kLink | kCycle, -1, -1, -1, -1},
    {6, "@NOT", "CQ7ItemArc", 28, "Arc", kLink | kNeg | kCycle, -1, -1, -1, -1},
    {7, "@CTD", "CQ7ItemContact", 9, "Contact", kLadder | kVarName | kContact | kCycle, 0, -1, 0, -1},
    {8, "@CTI", "CQ7ItemContact", 10, "Contact", kLadder | kVarName | kContact | kCycle, 0, -1, 0, -1},
    {9, "@CTP", "CQ7ItemContact", 11, "Contact", kLadder | kVarName | kContact | kCycle, 0, -1, 0, -1},
    {10, "@CTN", "CQ7ItemContact", 12, "Contact", kLadder | kVarName | kContact | kCycle, 0, -1, 0, -1},
    {11, "@RLD", "CQ7ItemCoil", 2, "Coil", kLadder | kVarName | kCoil | kCycle, 0, -1, 0, -1},
    {12, "@RLI", "CQ7ItemCoil", 3, "Coil", kLadder | kVarName | kCoil | kCycle, 0, -1, 0, -1},
    {13, "@RLR", "CQ7ItemCoil", 4, "Coil", kLadder | kVarName | kCoil | kCycle, 0, -1, 0, -1},
    {14, "@RLS", "CQ7ItemCoil", 5, "Coil", kLadder | kVarName | kCoil | kCycle, 0, -1, 0, -1},
    {15, "@LPR", "CQ7ItemPower", 20, "Power", kRail | kLeft | kSizeV, -1, -1, -1, 0},
    {16, "@RPR", "CQ7ItemPower", 21, "Power", kRail | kRight | kSizeV, -1, 0, -1, -1},
    {17, "@ORR", "CQ7ItemOr", 19, "Or", kRail | kOr | kSizeV, -1, 0, -1, 0},
    {18, "@LAB", "CQ7ItemLabel", 18, "Label", kLabel | kSizeH, -1, -1, -1, -1},
    {19, "@JMP", "CQ7ItemJump", 16, "Jump", kJump | kSizeH, 0, -1, -1, -1},
    {20, "@RET", "CQ7ItemJump", 17, "Return", kJump | kSizeH, 0, -1, -1, -1},
    {23, nullptr, "CQ7ItemCorner", 15, "Corner", kCorner, -1, 0, -1, 0},
    {24, "@BRK", "CQ7ItemBreak", 1, "Break", kBreak, -1, -1, -1, -1},
};

// SCOPED_TRACE tags every failure inside the loop with the class and kind, so a failing row can be
// told apart.
TEST(ItemKinds, EveryKindAnswersItsQueriesPinsAndType) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.runtimeClass + std::string(" kind ") + std::to_string(c.kind));
    auto item = Make(c.kind);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Kind(), c.kind);
    EXPECT_STREQ(item->GetRuntimeClass(), c.runtimeClass);
    // Corners have no keyword, so the round trip through Keyword and FromKeyword is only checked
    // where the row has one.
    if (c.keyword) {
      EXPECT_STREQ(CQ7ItemKinds::Keyword(c.kind), c.keyword);
      EXPECT_EQ(CQ7ItemKinds::FromKeyword(c.keyword), c.kind);
    }
    EXPECT_EQ(item->GetItemType(), c.itemType);
    EXPECT_EQ(item->GetTypeName(), c.typeName);
    EXPECT_EQ(FlagsOf(*item), c.flags);
    // Rows 4 to 6 are inside; row 7 is below the half-open rectangle.
    for (LONG row = 4; row < 7; ++row) {
      // A block of one input and one output has its title on row 4 and its pins on row 5.
      const bool pinRow = (c.flags & kBlock) == 0 || row == 5;
      // Cell x 9 is one left of the item's left edge at 10, x 14 is the first cell past its right
      // edge and x 11 is inside.
      EXPECT_EQ(item->InputPinAtCell({9, row}), pinRow ? c.inLeft : -1) << "row " << row;
      EXPECT_EQ(item->InputPinAtCell({11, row}), c.inInside) << "row " << row;
      EXPECT_EQ(item->OutputPinAtCell({14, row}), pinRow ? c.outRight : -1) << "row " << row;
      EXPECT_EQ(item->OutputPinAtCell({11, row}), c.outInside) << "row " << row;
    }
    // Row 7 is the first row below the item, where no kind has a pin either left or right of it.
    EXPECT_EQ(item->InputPinAtCell({9, 7}), -1);
    EXPECT_EQ(item->OutputPinAtCell({14, 7}), -1);
    // The left edge cell counts as inside, so it answers like x 11 and not like x 9.
    EXPECT_EQ(item->InputPinAtCell({10, 5}), c.inInside) << "the cell at x = left";
  }
}

// FromKeyword accepts lower case and text after the keyword ("@box:1" gives 4) but answers 0 for
// an unknown or cut-short keyword.
TEST(ItemKinds, CodesWithoutItemBuildNothing) {
  for (DWORD kind : {0u, 21u, 22u, 25u, 26u, 27u, 1000u}) EXPECT_EQ(Make(kind), nullptr) << kind;
  EXPECT_EQ(CQ7ItemKinds::FromKeyword("@box:1"), 4u);
  EXPECT_EQ(CQ7ItemKinds::FromKeyword("@XYZ"), 0u);
  EXPECT_EQ(CQ7ItemKinds::FromKeyword("@BO"), 0u);
  EXPECT_EQ(CQ7ItemKinds::Keyword(23), nullptr);
}

// Summing the nine connection and link fields checks in one assertion that a default description
// leaves them all zero.
TEST(ItemDescDefaults, FreshDescription) {
  const ItemDesc d;
  EXPECT_EQ(d.id, 0u);
  EXPECT_EQ(d.styleValue, 0xFFFFFFu);
  EXPECT_EQ(d.width, 8u);
  EXPECT_EQ(d.height, 1u);
  EXPECT_EQ(d.connIn + d.connOut + d.lane + d.bendX + d.bendY + d.fromId + d.fromPin + d.toId + d.toPin, 0u);
}

// With full TRUE, contacts 7 to 10 and coils 11 to 14 step through all four and wrap; with full
// FALSE they swap between the first two, and any later one returns to the first (9 and 10 to 7, 14
// to 11). Links swap 5 and 6 either way.
TEST(StyleCycling, EachKindFollowsItsCycle) {
  struct Case {
    DWORD kind;
    BOOL full;
    DWORD expectedKind;
  } cases[] = {
      {7, TRUE, 8},    {8, TRUE, 9},    {9, TRUE, 10},   {10, TRUE, 7},  {7, FALSE, 8},  {8, FALSE, 7},
      {9, FALSE, 7},   {10, FALSE, 7},  {11, TRUE, 12},  {12, TRUE, 13}, {13, TRUE, 14}, {14, TRUE, 11},
      {11, FALSE, 12}, {12, FALSE, 11}, {14, FALSE, 11}, {5, FALSE, 6},  {6, TRUE, 5},
  };
  for (const Case& c : cases) {
    auto item = Make(c.kind);
    // CycleStyle answers 1 when it changed the item.
    EXPECT_EQ(item->CycleStyle(c.full), 1);
    EXPECT_EQ(item->Kind(), c.expectedKind) << "from " << c.kind << " full " << c.full;
  }
  // A variable cycles its style mode instead of its kind: four short cycles from a fresh item give
  // 6, 4, 5 and then 0.
  auto var = Make(1);
  DWORD seen[4];
  for (DWORD& s : seen) {
    var->CycleStyle(FALSE);
    s = var->StyleMode();
  }
  EXPECT_EQ(seen[0], 6u);
  EXPECT_EQ(seen[1], 4u);
  EXPECT_EQ(seen[2], 5u);
  EXPECT_EQ(seen[3], 0u);
  // Style mode 3 is not in that sequence, and a full cycle from it lands on 6.
  ItemDesc odd;
  odd.kind = 1;
  odd.styleMode = 3;
  auto var2 = CQ7ItemFactory::Create(nullptr, odd, "V");
  var2->CycleStyle(TRUE);
  EXPECT_EQ(var2->StyleMode(), 6u);
  // A label cannot cycle, so CycleStyle answers 0.
  EXPECT_EQ(Make(18)->CycleStyle(TRUE), 0) << "labels do not cycle";
}

TEST(ItemGeometry, SetRectRefusesEmptyAndBreaksStayInColumnZero) {
  auto var = Make(1);
  const RECT before = var->Rect();
  // A rectangle with zero width or zero height is refused with 0, and the old rectangle stays.
  EXPECT_EQ(var->SetRect({3, 3, 3, 5}), 0);
  EXPECT_EQ(var->SetRect({3, 3, 6, 3}), 0);
  EXPECT_EQ(var->Rect().left, before.left);
  EXPECT_EQ(var->Rect().bottom, before.bottom);
  // Accepted, leaving the variable 4 wide and 1 high, which Export reports at the end.
  EXPECT_EQ(var->SetRect({1, 2, 5, 3}), 1);
  EXPECT_EQ(var->Rect().right, 5);

  // MoveTo sets the top-left cell and keeps the size, so right becomes 20 + 4 = 24.
  var->MoveTo({20, 30});
  EXPECT_EQ(var->Rect().left, 20);
  EXPECT_EQ(var->Rect().right, 24) << "size kept";

  auto brk = Make(24, "Part", 0, 9, 80, 1);
  // A break ignores horizontal movement: left stays 0 through both MoveTo and MoveBy, while
  // MoveTo's row 3 is taken.
  brk->MoveTo({12, 3});
  EXPECT_EQ(brk->Rect().left, 0);
  EXPECT_EQ(brk->Rect().top, 3);
  brk->MoveBy(5, 1);
  EXPECT_EQ(brk->Rect().left, 0);
  EXPECT_EQ(brk->Rect().right, 80);
  // The drawn rectangle does not follow the stored right edge of 80: it spans 75 cells until a
  // diagram width is set, then 120 after SetDiagramWidth(120).
  EXPECT_EQ(brk->GetDrawRect().right, 75) << "at least 75 cells while the diagram is narrower";
  static_cast<CQ7ItemBreak*>(brk.get())->SetDiagramWidth(120);
  EXPECT_EQ(brk->GetDrawRect().right, 120);
  EXPECT_EQ(brk->GetDrawRect().bottom, 5);

  // Export fills the description from the item and returns its text; x 20 and width 4 come from
  // the MoveTo and SetRect above, id 7 from Make.
  ItemDesc d;
  EXPECT_EQ(var->Export(d), "Name");
  EXPECT_EQ(d.x, 20u);
  EXPECT_EQ(d.width, 4u);
  EXPECT_EQ(d.height, 1u);
  EXPECT_EQ(d.id, 7u);
}

TEST(ItemTexts, CornerJumpBreakAndDbHandle) {
  // A corner's text is fixed whatever text it was made with, and a block record carrying that text
  // is built as a corner, kind 23.
  EXPECT_EQ(Make(23, "anything")->Text(), "{\\div}");
  EXPECT_EQ(Make(4, "{\\div}")->Kind(), 23u) << "a block record with the corner text is a corner";
  // A return keeps no text.
  EXPECT_EQ(Make(20, "ignored")->Text(), "");

  auto jump = Make(19, "Retry");
  // SetText switches a jump's kind: "<return>" makes it a return with empty text, any other text
  // makes it a jump again; both answer 1.
  EXPECT_EQ(jump->SetText("<return>"), 1);
  EXPECT_EQ(jump->Kind(), 20u);
  EXPECT_EQ(jump->Text(), "");
  EXPECT_EQ(jump->SetText("Again"), 1);
  EXPECT_EQ(jump->Kind(), 19u);
  EXPECT_EQ(jump->Text(), "Again");

  auto brk = Make(24, "/ST/IF:Level > 100");
  // A break text made of "/ST/IF:" and an argument is a statement; the argument is the part after
  // the colon, and SetStatementArgument rewrites only that part.
  EXPECT_EQ(brk->IsStatement(), 1);
  EXPECT_EQ(brk->GetStatementArgument(), "Level > 100");
  brk->SetStatementArgument("Level < 5");
  EXPECT_EQ(brk->Text(), "/ST/IF:Level < 5");
  EXPECT_EQ(Make(24, "Section")->IsStatement(), 0);

  auto var = Make(1, "Level");
  var->SetDbHandle(42);
  // The same text answers 0 and keeps the database handle; a new text answers 1 and clears it, and
  // so does Update with a new text.
  EXPECT_EQ(var->SetText("Level"), 0);
  EXPECT_EQ(var->DbHandle(), 42u) << "same text keeps the handle";
  EXPECT_EQ(var->SetText("Pressure"), 1);
  EXPECT_EQ(var->DbHandle(), 0u);
  var->SetDbHandle(9);
  ItemDesc d;
  var->Export(d);
  var->Update(d, "Flow");
  EXPECT_EQ(var->DbHandle(), 0u);
  EXPECT_EQ(var->Text(), "Flow");

  auto inst = Make(4, "Timer1:TON");
  // A block text with a colon such as "Timer1:TON" has an instance name; "ADD" has none.
  EXPECT_EQ(inst->HasInstanceName(), 1);
  EXPECT_EQ(Make(4, "ADD")->HasInstanceName(), 0);

  auto unnamed = Make(18, "");
  EXPECT_EQ(static_cast<CQ7ItemLabel*>(unnamed.get())->Caption(), "??? :");
  auto label = Make(18, "Retry");
  EXPECT_EQ(static_cast<CQ7ItemLabel*>(label.get())->Caption(), "Retry :");
}

TEST(ItemTexts, LiteralsAndShownText) {
  struct Case {
    const char* text;
    bool literal;
  } cases[] = {{"100", true}, {"'abc'", true}, {"T#5s", true},  {"true", true},   {"FALSE", true},
               {"-5", true},  {"+'x'", true},  {"-true", true}, {"Level", false}, {"", false},
               {"-", false},  {"+x", false},   {"TRUEX", false}};
  // Numbers, quoted strings, T# durations, true and FALSE are literals, also behind one leading
  // sign; names, the empty text, a lone sign, a signed name and "TRUEX" are not.
  for (const Case& c : cases) EXPECT_EQ(CQ7Item::IsLiteral(c.text), c.literal) << c.text;

  auto var = Make(1, "Prog:Level");
  // Without live values the part up to the colon is dropped; with a live value and true the full
  // name is followed by " = " and the value, except for a literal, which shows only itself.
  EXPECT_EQ(var->ShownText(false), "Level");
  var->SetLiveValue("42", 2);
  EXPECT_EQ(var->ShownText(true), "Prog:Level = 42");
  EXPECT_EQ(var->ShownText(false), "Level");
  auto lit = Make(2, "100");
  lit->SetLiveValue("100", 2);
  EXPECT_EQ(lit->ShownText(true), "100");
  EXPECT_EQ(Make(7, "")->ShownText(false), "???");
}

TEST(ResizeHandles, OnlyTheDirectionsAnItemMaySize) {
  const CQ7CellView view;  // 16 pixels a cell, no scroll
  // Item at cells (10,4) 4 x 3: pixels (160,64)-(224,112), centre (192,88).
  const POINT top{192, 64}, bottom{192, 112}, left{160, 88}, right{224, 88}, topLeft{160, 64}, bottomRight{224, 112},
      topRight{224, 64}, bottomLeft{160, 112}, away{192, 88};
  // A variable sizes both ways, so all eight handles answer, numbered 1 to 8 in the order of pts,
  // with one cursor per axis pair.
  auto var = Make(1);
  const POINT pts[] = {top, bottom, left, right, topLeft, bottomRight, topRight, bottomLeft};
  const DWORD cursors[] = {32645, 32645, 32644, 32644, 32642, 32642, 32643, 32643};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(var->HandleAtPixel(&view, pts[i]), i + 1);
    EXPECT_EQ(var->GetSizeCursor(&view, pts[i]), cursors[i]);
  }
  EXPECT_EQ(var->HandleAtPixel(&view, away), 0);
  // An offset of -3 still hits the top handle while +3 misses.
  EXPECT_EQ(var->HandleAtPixel(&view, {top.x + 3, top.y}), 0) << "6 pixels wide, centred";
  EXPECT_EQ(var->HandleAtPixel(&view, {top.x - 3, top.y + 2}), 1);

  // A right rail sizes only vertically, so of the handles tried only the bottom one answers; a
  // label sizes only horizontally and answers 4 on the right; a contact sizes neither way, giving
  // no handle and cursor 0.
  auto rail = Make(16);  // height only
  EXPECT_EQ(rail->HandleAtPixel(&view, bottom), 2);
  EXPECT_EQ(rail->HandleAtPixel(&view, right), 0);
  EXPECT_EQ(rail->HandleAtPixel(&view, bottomRight), 0);
  auto label = Make(18);  // width only
  EXPECT_EQ(label->HandleAtPixel(&view, right), 4);
  EXPECT_EQ(label->HandleAtPixel(&view, top), 0);
  EXPECT_EQ(Make(7)->HandleAtPixel(&view, right), 0);
  EXPECT_EQ(Make(7)->GetSizeCursor(&view, right), 0u);
}

TEST(ItemMarks, MarkToggleRefusedByLinksCornersAndRails) {
  // Kinds 5, 23, 17, 15 and 16 (link, corner, OR rail and both power rails) refuse marking:
  // ToggleMark answers 0 and the mark stays clear.
  for (DWORD kind : {5u, 23u, 17u, 15u, 16u}) {
    auto item = Make(kind);
    EXPECT_EQ(item->ToggleMark(), 0) << kind;
    EXPECT_EQ(item->IsMarked(), 0);
  }
  auto var = Make(1);
  // A variable flips its mark on each call and answers 1 both times.
  EXPECT_EQ(var->ToggleMark(), 1);
  EXPECT_EQ(var->IsMarked(), 1);
  EXPECT_EQ(var->ToggleMark(), 1);
  EXPECT_EQ(var->IsMarked(), 0);
}

TEST(ItemConstruction, CommentAndBreakTakeTheirStyle) {
  ItemDesc d;
  d.kind = 3;
  auto comment = CQ7ItemFactory::Create(nullptr, d, "Note");
  // A comment built from a default description gets style mode 3 and one input and one output
  // connection, though the description holds zero for both.
  EXPECT_EQ(comment->StyleMode(), 3u);
  EXPECT_EQ(comment->ConnIn(), 1u);
  EXPECT_EQ(comment->ConnOut(), 1u);
  auto brk = Make(24, "Part");
  EXPECT_EQ(brk->StyleMode(), 3u);
  // A negative depth is stored as 0.
  static_cast<CQ7ItemBreak*>(brk.get())->SetDepth(-3);
  EXPECT_EQ(static_cast<CQ7ItemBreak*>(brk.get())->Depth(), 0);
}

}  // namespace
