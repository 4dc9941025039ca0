// Blocks resolved against the real block registry built beside the tests: pins with names and
// types, instance rows, extensible blocks growing and shrinking with their links, pin status and
// texts, type changes.
#include "CQ7ItemFB.h"
#include "CQ7ListItem.h"
#include "db/CQ7EditDB.h"
#include "q7diagram.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using q7test::Desc;

// Each test gets a fresh item list wired to an edit database opened on the bin folder, so blocks
// resolve against the registry library built there.
class BlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the registry entry point every block type would be unknown, with no pins and handle
    // 0, as the test without a registry shows; failing here makes that cause plain.
    ASSERT_NE(db_.Registry().Z8DBReg_FindBlock, nullptr) << "the registry library is built into the bin folder";
    // Set before any item is added, so blocks made by the helpers have a database to resolve
    // against.
    list_.db = &db_;
  }

  // Blocks are always 6 cells wide; text is either "instance:type" or just the type, and the cast
  // relies on a block kind being created as a CQ7ItemFB.
  CQ7ItemFB* Block(LONG x, LONG y, LONG h, const std::string& text, DWORD in = 2, DWORD out = 1) {
    return static_cast<CQ7ItemFB*>(list_.AddNew(list_.CreateItem(Desc(kQ7KindBlock, x, y, 6, h, in, out), text)));
  }
  // A 4x1 variable named "A", used as a link source or as an obstacle.
  CQ7Item* Var(LONG x, LONG y) { return list_.AddNew(list_.CreateItem(Desc(kQ7KindVariable, x, y, 4, 1), "A")); }
  // The link's rectangle stays at zero: only the item ids and pin numbers describe it.
  CQ7Item* Link(const CQ7Item* from, DWORD fromPin, const CQ7Item* to, DWORD toPin) {
    ItemDesc d = Desc(kQ7KindLink, 0, 0, 0, 0);
    d.fromId = from->Id();
    d.fromPin = fromPin;
    d.toId = to->Id();
    d.toPin = toPin;
    return list_.AddNew(list_.CreateItem(d, ""));
  }
  // Keeps the pins' order and skips every pin that is not an input; reading Pins() is what
  // resolves a new block (handle -1 before, positive after).
  static std::vector<std::string> InputNames(const CQ7ItemFB& b) {
    std::vector<std::string> names;
    for (const auto& pin : b.Pins())
      if (pin->direction == CPin::kInput) names.push_back(pin->name);
    return names;
  }

  // Declared before list_, so list_, which holds a raw pointer to it, is destroyed first.
  CQ7EditDB db_{q7test::BinDir().c_str()};
  CQ7ListItem list_;
};

TEST_F(BlockTest, FunctionBlockWithInstanceResolvesPinsRowsAndPoints) {
  // Height 3 is asked for, but resolving adds the instance row.
  CQ7ItemFB* b = Block(10, 10, 3, "T1:TON", 2, 2);
  EXPECT_EQ(b->BlockHandle(), -1) << "a new block is unresolved";
  // ASSERT because the row and point checks below depend on this pin layout.
  ASSERT_EQ(InputNames(*b), (std::vector<std::string>{"IN", "PT"}));
  EXPECT_GT(b->BlockHandle(), 0);
  EXPECT_FALSE(b->IsUserBlock());
  EXPECT_TRUE(b->IsFixedBlock());
  EXPECT_EQ(b->Pins()[1]->typeName, "TIME");
  // A fresh pin's status is 1.
  EXPECT_EQ(b->Pins()[0]->status, 1u);
  EXPECT_EQ(b->GetInstanceName(), "T1");
  EXPECT_EQ(b->TypeName(), "TON");
  // Instance row, title row, then one row per pin: 4 rows with the top kept.
  EXPECT_EQ(b->Rect().top, 10);
  EXPECT_EQ(b->Rect().bottom, 14);
  // Rows: 10 instance, 11 title, 12 IN/Q, 13 PT/ET, 14 the bottom edge; rows outside the pins give
  // -1.
  EXPECT_EQ(b->InputPinAtRow(11), -1);
  EXPECT_EQ(b->InputPinAtRow(12), 0);
  EXPECT_EQ(b->OutputPinAtRow(13), 1);
  EXPECT_EQ(b->OutputPinAtRow(14), -1);
  // Inputs sit on the left edge (x 10), outputs on the right (10 + 6 = 16).
  EXPECT_EQ(b->InputPoint(0).y, 12);
  EXPECT_EQ(b->InputPoint(0).x, 10);
  EXPECT_EQ(b->OutputPoint(1).x, 16);
  EXPECT_EQ(b->OutputPoint(1).y, 13);
  // The first argument picks inputs (1) or outputs (0) and the second is the index among them:
  // output 1 is ET, while input 2 does not exist and gives an empty string.
  EXPECT_EQ(b->GetPinName(0, 1), "ET");
  EXPECT_EQ(b->GetPinName(1, 2), "");
  // The second argument is 1 for inputs and 0 for outputs; the result is the index within that
  // direction, or -1.
  EXPECT_EQ(b->FindPin("pt", 1), 1) << "names compare without case";
  EXPECT_EQ(b->FindPin("q", 0), 0);
  EXPECT_EQ(b->FindPin("Q", 1), -1) << "Q is an output, not an input";
  // The display text is the type name, so renaming the instance leaves it as it was.
  EXPECT_FALSE(b->SetText("T2"));
  EXPECT_EQ(b->Text(), "T2:TON");
}

// Handle 0 means looked up and not found, unlike -1 for not yet looked up; counts and rectangle
// stay as described.
TEST_F(BlockTest, UnknownTypeKeepsCountsAndRectangleAndHasNoPins) {
  CQ7ItemFB* b = Block(0, 0, 4, "NOSUCHBLOCK", 3, 2);
  EXPECT_TRUE(b->Pins().empty());
  EXPECT_EQ(b->BlockHandle(), 0);
  EXPECT_TRUE(b->IsUserBlock());
  EXPECT_FALSE(b->IsFixedBlock());
  EXPECT_EQ(b->ConnIn(), 3u);
  EXPECT_EQ(b->Rect().bottom, 4);
  EXPECT_EQ(b->FindPin("IN1", 1), -1);
}

// An empty temporary folder holds no registry library, so even the "&" type is unknown.
TEST(BlockWithoutRegistry, EveryLibraryTypeIsUnknown) {
  const std::string empty = q7test::MakeTempDir("noreg");
  CQ7EditDB db(empty.c_str());
  CQ7ListItem list;
  list.db = &db;
  auto* b = static_cast<CQ7ItemFB*>(list.AddNew(list.CreateItem(Desc(kQ7KindBlock, 0, 0, 6, 3, 2, 1), "&")));
  EXPECT_TRUE(b->Pins().empty());
  EXPECT_EQ(b->BlockHandle(), 0);
  EXPECT_EQ(b->ConnIn(), 2u);
}

// An extensible block gets one input per row below the title: height h gives h - 1 inputs.
TEST_F(BlockTest, ExtensibleBlockTakesItsInputsFromItsHeightWithinLimits) {
  CQ7ItemFB* b = Block(0, 0, 4, "&");
  EXPECT_EQ(InputNames(*b), (std::vector<std::string>{"IN1", "IN2", "IN3"}));
  EXPECT_EQ(b->ConnIn(), 3u);
  EXPECT_TRUE(b->IsSizableV());
  EXPECT_FALSE(b->IsFixedBlock());
  const RECT before = b->Rect();
  struct Case {
    LONG height;
    BOOL accepted;
    DWORD inputs;
  };
  // Heights 2 (1 input) and 258 (257 inputs) are refused and keep the 3 inputs; 3 gives 2, 257
  // gives 256 and 6 gives 5. The refused cases come first so that the count they keep is still 3.
  for (const Case c : {Case{2, 0, 3}, Case{258, 0, 3}, Case{3, 1, 2}, Case{257, 1, 256}, Case{6, 1, 5}}) {
    RECT r = before;
    r.bottom = r.top + c.height;
    EXPECT_EQ(b->SetRect(r), c.accepted) << "height " << c.height;
    EXPECT_EQ(b->ConnIn(), c.inputs) << "height " << c.height;
    EXPECT_EQ(b->Pins().size(), c.inputs) << "height " << c.height;
  }
  // Added inputs are named IN<n> and typed BOOL.
  EXPECT_EQ(b->Pins()[4]->name, "IN5");
  EXPECT_EQ(b->Pins()[4]->typeName, "BOOL");
}

TEST_F(BlockTest, ShrinkingAnExtensibleBlockDeletesOnlyTheLinksOnRemovedInputs) {
  CQ7ItemFB* b = Block(10, 0, 6, "&");
  ASSERT_EQ(b->Pins().size(), 5u);
  std::vector<CQ7Item*> links;
  // Five sources on rows 0, 2, 4, 6 and 8 feed inputs 0 to 4.
  for (DWORD i = 0; i < 5; ++i) links.push_back(Link(Var(0, static_cast<LONG>(2 * i)), 0, b, i));
  CQ7Item* out = Link(b, 0, Var(30, 0), 0);
  b->Pins()[1]->text = "kept";
  RECT r = b->Rect();
  r.bottom = r.top + 4;
  // Height 4 leaves inputs 0 to 2, so the links into inputs 3 and 4 go; the output link stays.
  ASSERT_TRUE(b->SetRect(r));
  EXPECT_EQ(b->ConnIn(), 3u);
  for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(list_.LinkInto(b->Id(), i) != nullptr, i < 3) << "input " << i;
  EXPECT_EQ(list_.FindLink(out->Id()), out);
  EXPECT_EQ(b->Pins()[1]->text, "kept") << "a rebuild keeps the texts of pins that stay";

  // A new description with fewer inputs drops the links on the inputs it gives up.
  ItemDesc d;
  // Export fills a description from the block; Update with fewer inputs marks it unresolved (-1)
  // and the next Pins() call rebuilds two pins.
  b->Export(d);
  d.connIn = 2;
  d.height = 3;
  b->Update(d, "&");
  EXPECT_EQ(b->BlockHandle(), -1);
  EXPECT_EQ(b->Pins().size(), 2u);
  EXPECT_NE(list_.LinkInto(b->Id(), 1), nullptr);
  EXPECT_EQ(list_.LinkInto(b->Id(), 2), nullptr);
}

// A pin with status 0 or with a text counts as linked, and CanConnect then refuses a link onto it.
TEST_F(BlockTest, PinStatusAndTextTakeTheInputAndRefuseLinks) {
  CQ7ItemFB* b = Block(10, 0, 4, "&");
  CQ7Item* src = Var(0, 1);
  ASSERT_EQ(b->Pins().size(), 3u);
  EXPECT_FALSE(b->IsInputLinked(0));
  EXPECT_TRUE(list_.CanConnect(src->OutputPoint(0), b->InputPoint(0)));
  b->SetPinStatus(0, 0);
  b->SetPinText(1, "TRUE");
  // Out-of-range indices (7 and -1) are ignored, so pin 2 keeps status 1 and no text.
  b->SetPinStatus(7, 0);
  b->SetPinText(-1, "x");
  EXPECT_TRUE(b->IsInputLinked(0));
  EXPECT_TRUE(b->IsInputLinked(1));
  EXPECT_FALSE(b->IsInputLinked(2));
  EXPECT_FALSE(list_.CanConnect(src->OutputPoint(0), b->InputPoint(0)));
  EXPECT_FALSE(list_.CanConnect(src->OutputPoint(0), b->InputPoint(1)));
  EXPECT_EQ(b->Pins()[2]->status, 1u);
  EXPECT_EQ(b->Pins()[2]->text, "");
}

TEST_F(BlockTest, TypeChangeKeepsTextsByNameMovesForInstancesAndRefusesOverlap) {
  CQ7ItemFB* b = Block(10, 10, 4, "&");
  ASSERT_EQ(b->Pins().size(), 3u);
  b->SetPinText(1, "X2");
  b->SetPinText(2, "X3");
  // From "&" to GT: IN2 survives by name with its text, IN3 and X3 go; the bottom is 10 + title +
  // 2 pin rows = 13.
  ASSERT_TRUE(b->ApplyBlockDesc("GT", 2, 1, 0, 0, 1));
  EXPECT_EQ(b->BlockHandle(), -1);
  ASSERT_EQ(InputNames(*b), (std::vector<std::string>{"IN1", "IN2"}));
  EXPECT_EQ(b->Pins()[1]->text, "X2");
  EXPECT_EQ(b->Rect().bottom, 13);

  // Gaining an instance name takes a new top row; losing it gives the row back.
  ASSERT_TRUE(b->ApplyBlockDesc("TON", 2, 2, 1, 0, 1));
  // The instance row goes above: top 9, title 10, pins 11 and 12, bottom still 13.
  EXPECT_EQ(b->Rect().top, 9);
  EXPECT_EQ(b->Rect().bottom, 13);
  b->SetText("T7");
  EXPECT_EQ(b->Text(), "T7:TON");
  EXPECT_EQ(InputNames(*b), (std::vector<std::string>{"IN", "PT"}));
  // TON has no IN2, so PT starts without a text.
  EXPECT_EQ(b->Pins()[1]->text, "") << "no pin of the old name";

  // A variable whose top edge is on row 13, right under the block.
  Var(10, 13);
  const RECT before = b->Rect();
  // "&" with 4 inputs and no instance would need rows 10 to 15 and overlap the variable, so
  // nothing changes.
  EXPECT_FALSE(b->ApplyBlockDesc("&", 4, 1, 0, 0, 1)) << "the taller block would meet the variable below";
  EXPECT_EQ(b->Text(), "T7:TON");
  EXPECT_EQ(b->Rect().top, before.top);
  EXPECT_EQ(b->Rect().bottom, before.bottom);
  // GT needs rows 10 to 13 and only touches the variable; with no instance the text is just the
  // type.
  ASSERT_TRUE(b->ApplyBlockDesc("GT", 2, 1, 0, 0, 1));
  EXPECT_EQ(b->Text(), "GT");
  EXPECT_EQ(b->Rect().top, 10);
}

// UnresolveIf acts only when the handle given is the block's own, and reports whether it did.
TEST_F(BlockTest, UnresolveIfOnlyForItsOwnHandle) {
  CQ7ItemFB* b = Block(0, 0, 3, "GT");
  ASSERT_EQ(b->Pins().size(), 2u);
  const int handle = b->BlockHandle();
  EXPECT_FALSE(b->UnresolveIf(static_cast<DWORD>(handle + 1)));
  EXPECT_TRUE(b->UnresolveIf(static_cast<DWORD>(handle)));
  EXPECT_EQ(b->BlockHandle(), handle) << "unresolving resolves again at once";
}

}  // namespace

namespace {

// SetDefaults gives width 7 and heights 5, 2, 2, 4 for 10, 0, 1, 3 entries; Format writes shown,
// x, y, width, height, split and first row.
TEST(FBPanel, DefaultsParseAndLimits) {
  CQ7FBPanel p;
  for (const auto& [entries, height] : {std::pair{10, 5}, std::pair{0, 2}, std::pair{1, 2}, std::pair{3, 4}}) {
    p.SetDefaults(entries);
    EXPECT_EQ(p.width, 7);
    EXPECT_EQ(p.height, height) << entries << " entries";
    EXPECT_EQ(p.Format(), "0,0,0,7," + std::to_string(height) + ",50,0");
  }
  EXPECT_FALSE(p.Parse("1,2,3"));
  EXPECT_EQ(p.shown, 0);
  // Parsing clamps: shown 5 becomes 1, width 3 becomes 5, height 1 becomes 2, split 95 becomes 90.
  ASSERT_TRUE(p.Parse("5,-1,2,3,1,95,4"));
  EXPECT_EQ(p.Format(), "1,-1,2,5,2,90,4") << "a stored entry cannot break the limits";

  // Split from a pixel offset into a 200-pixel panel: rounded down to tens, kept in 10..90.
  for (const auto& [offset, percent] : {std::pair{0, 10}, std::pair{39, 10}, std::pair{41, 20}, std::pair{199, 90},
                                        std::pair{-50, 10}, std::pair{500, 90}, std::pair{101, 50}}) {
    // Percent of 200 pixels rounded down to tens: 41 is 20.5%, so 20; 39 is 19.5%, kept up at 10;
    // 101 is 50.5%, so 50.
    p.SetSplitAt(offset, 200);
    EXPECT_EQ(p.split, percent) << "offset " << offset;
  }
  EXPECT_FALSE(p.SetSplitAt(101, 200)) << "unchanged";

  p.SetDefaults(10);
  // Shrinking stops at 5 x 2; a second shrink changes nothing and returns false.
  EXPECT_TRUE(p.Size(-9, -9));
  EXPECT_EQ(p.width, 5);
  EXPECT_EQ(p.height, 2);
  EXPECT_FALSE(p.Size(-1, -1));
  // x is kept relative to the origin: -10 would pass column 0, so it stops at -3; y becomes 2.
  EXPECT_TRUE(p.Move(POINT{3, 4}, -10, 2));
  EXPECT_EQ(p.x, -3) << "the panel stops at column 0";
  EXPECT_EQ(p.y, 2);
  EXPECT_FALSE(p.Move(POINT{3, 4}, -1, 0));
}

// The last column is 2 + 7 - 1 = 8: its top row hides the panel, row 3 scrolls back, row 5 scrolls
// on.
TEST(FBPanel, ClicksOnTheLastColumnScrollAndHide) {
  CQ7FBPanel p;
  p.SetDefaults(10);  // 7 x 5 at the block's corner (2,2): last column 8, rows 2..6
  p.shown = 1;
  const POINT origin{2, 2};
  EXPECT_FALSE(p.Click(origin, POINT{8, 3}, 10)) << "already at the first entry";
  // Four entry rows show 10 entries, so the first row can go from 0 to 10 - 4 = 6 in six clicks.
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(p.Click(origin, POINT{8, 5}, 10)) << "scroll " << i;
  EXPECT_FALSE(p.Click(origin, POINT{8, 5}, 10)) << "entries 6..9 fill the last rows";
  EXPECT_EQ(p.firstRow, 6);
  EXPECT_TRUE(p.Click(origin, POINT{8, 3}, 10));
  EXPECT_EQ(p.firstRow, 5);
  EXPECT_FALSE(p.Click(origin, POINT{7, 2}, 10)) << "not the last column";
  EXPECT_TRUE(p.Click(origin, POINT{8, 2}, 10));
  EXPECT_EQ(p.shown, 0);
  EXPECT_FALSE(p.Click(origin, POINT{8, 2}, 10)) << "a hidden panel takes no click";
}

// A block takes its pin statuses and its watch panel from the settings its owner keeps, and hands
// them back in the same form: it reads nothing else and writes nothing.
class SettingsList : public CQ7ListItem {
 public:
  std::map<std::pair<std::string, DWORD>, std::string> settings;
  mutable std::vector<std::string> asked;
  // Records every query as "section:id" and answers with the stored string, or an empty one.
  std::string BlockSetting(const char* section, DWORD id) const override {
    asked.push_back(std::string(section) + ":" + std::to_string(id));
    const auto it = settings.find({section, id});
    return it == settings.end() ? std::string() : it->second;
  }
};

TEST(BlockSettings, StatusesAndPanelComeFromTheOwnersSettings) {
  CQ7EditDB db(q7test::BinDir().c_str());
  ASSERT_NE(db.Registry().Z8DBReg_FindBlock, nullptr);
  SettingsList list;
  list.db = &db;
  list.settings[{CQ7ItemFB::kPinStatusSection, 1}] = "0,1,";
  list.settings[{CQ7ItemFB::kPanelSection, 1}] = "1,7,1,8,4,50,0";
  // Height 5 gives 4 inputs; the stored "0,1," covers only the first two.
  auto* b = static_cast<CQ7ItemFB*>(list.AddNew(list.CreateItem(Desc(kQ7KindBlock, 0, 0, 6, 5, 2, 1), "&")));
  ASSERT_EQ(b->Id(), 1u);
  ASSERT_EQ(b->Pins().size(), 4u);
  std::vector<DWORD> status;
  for (const auto& pin : b->Pins()) status.push_back(pin->status);
  EXPECT_EQ(status, (std::vector<DWORD>{0, 1, 1, 1})) << "empty and missing flags count as 1";
  EXPECT_EQ(b->PinStatusSetting(), "0,1,1,1");
  EXPECT_TRUE(b->IsPanelShown());
  EXPECT_EQ(b->PanelSetting(), "1,7,1,8,4,50,0");
  // Each section is asked for once, pin statuses first.
  EXPECT_EQ(list.asked, (std::vector<std::string>{"PINSTATUS:1", "FBSPY:1"}));

  b->SetPinStatus(3, 0);
  // Widens the panel from 8 to 9 columns.
  ASSERT_TRUE(b->SizePanel(1, 0));
  EXPECT_EQ(b->PinStatusSetting(), "0,1,1,0");
  EXPECT_EQ(b->PanelSetting(), "1,7,1,9,4,50,0");
  // Dropping the statuses rebuilds the pins from the owner's setting, so the status 0 just set on
  // pin 3 is lost.
  b->ForgetPinStatus();
  ASSERT_EQ(b->Pins().size(), 4u);
  EXPECT_EQ(b->PinStatusSetting(), "0,1,1,1") << "rebuilt from the setting, which the block did not change";
  EXPECT_EQ((list.settings[{CQ7ItemFB::kPinStatusSection, 1}]), "0,1,");
}

}  // namespace

namespace {

// Blocks of a real project, whose programs can be user-defined blocks.
class ProjectBlockTest : public ::testing::Test {
 protected:
  // Skipped when the project database library is absent; otherwise a new project in a fresh
  // folder, with list items under the program "Main".
  void SetUp() override {
    if (db_.Api() == nullptr) GTEST_SKIP() << "the project database library is not built here";
    ASSERT_TRUE(db_.Create((q7test::MakeTempDir("blockopt") + "prj").c_str(), "alice"));
    list_.db = &db_;
    list_.programName = "Main";
  }

  CQ7EditDB db_{q7test::BinDir().c_str()};
  CQ7ListItem list_;
};

TEST_F(ProjectBlockTest, UserBlockTakesItsPinsFromTheProgramVariables) {
  const DWORD fb = db_.CreateProgram("Scaler", Z8DB_PK_UDFB, 4, 0);
  ASSERT_NE(fb, 0u) << db_.LastMessage();
  const DWORD local = db_.Api()->Z8DB_GetLocalGroup(db_.ConnectionHandle(), db_.ProjectHandle(), fb);
  ASSERT_NE(db_.CreateVar("Gain", local, db_.FindType("REAL"), Z8DB_VA_INPUT, ""), 0u);
  ASSERT_NE(db_.CreateVar("Result", local, db_.FindType("REAL"), Z8DB_VA_OUTPUT, ""), 0u);
  ASSERT_NE(db_.CreateVar("Count", local, db_.FindType("INT"), 0, ""), 0u);
  const DWORD hidden = db_.CreateVar("Scratch", local, db_.FindType("INT"), 0, "");
  ASSERT_NE(hidden, 0u);
  ASSERT_TRUE(db_.SetProperty(hidden, 4, "<edit>"));

  // A user block with instance S1 of the program just created.
  auto* b = static_cast<CQ7ItemFB*>(list_.AddNew(list_.CreateItem(Desc(kQ7KindBlock, 0, 0, 6, 3, 1, 1), "S1:Scaler")));
  ASSERT_EQ(b->Pins().size(), 2u);
  EXPECT_TRUE(b->IsUserBlock());
  EXPECT_GT(b->BlockHandle(), 0);
  const CPin& gain = *b->Pins()[0];
  EXPECT_EQ(gain.direction, CPin::kInput);
  EXPECT_EQ(gain.name, "Gain");
  EXPECT_EQ(gain.typeName, "REAL");
  const CPin& count = *b->Pins()[1];
  EXPECT_EQ(count.direction, CPin::kVariable);
  EXPECT_EQ(count.typeName, "INT");
  // A plain local variable's live symbol is the instance name, a dot and the variable name.
  EXPECT_EQ(count.liveSymbol, "S1.Count");
  EXPECT_EQ(b->FindPin("RESULT", 0), 0);
  EXPECT_EQ(b->GetPinName(0, 0), "Result");
  // Of Gain, Result, Count and Scratch, all but Scratch count as entries.
  EXPECT_EQ(b->PanelEntries(), 3) << "Scratch is only for editing";
}

}  // namespace
