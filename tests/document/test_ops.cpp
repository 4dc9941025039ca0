// The document's editing operations on small diagrams: what each changes, that a refused one changes
// nothing and records no undo step, and that the list's indexes follow every move and resize.
#include "CQ7EditFBDOps.h"
#include "db/CQ7EditDB.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Diagram(const std::string& records) { return "#info=WSED1EDT\r\n" + records + "#endinfo\r\n"; }
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Blocks resolve against the real registry built into the bin folder, so they have named pins.
class OpsTest : public ::testing::Test {
 protected:
  void SetUp() override { doc_.db = &db_; }
  std::string Load(const std::string& records) {
    doc_.LoadText(Diagram(records).c_str());
    return doc_.WriteAll();
  }
  void Select(std::initializer_list<DWORD> ids) {
    doc_.Selection().Clear();
    for (DWORD id : ids) doc_.Select(doc_.FindItem(id), 0);
  }
  // A refused operation: same text, no undo step, not modified.
  void ExpectNothingChanged(const std::string& before) {
    EXPECT_EQ(doc_.WriteAll(), before);
    EXPECT_FALSE(doc_.History().CanUndo());
    EXPECT_FALSE(doc_.IsModified());
  }
  void ExpectUndoRestores(const std::string& before) {
    EXPECT_NE(doc_.WriteAll(), before);
    EXPECT_TRUE(doc_.IsModified());
    ASSERT_TRUE(doc_.Undo());
    EXPECT_EQ(doc_.WriteAll(), before);
  }

  CQ7EditDB db_{q7test::BinDir().c_str()};
  CQ7EditFBDDoc doc_;
  CQ7EditFBDOps ops_{doc_};
};

TEST_F(OpsTest, LinkCheckAndCorners) {
  const std::string before = Load(
      "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n"
      "@VAR:2,Y=N,P=(14,2),S=(6,1),C=(1,1),X=B\r\n"
      "@BOX:3,Y=N,P=(2,6),S=(4,3),C=(2,1),X=XOR\r\n");
  // Output cell or last column to an input cell or the item itself.
  EXPECT_TRUE(ops_.LinkCheck(POINT{8, 2}, POINT{13, 2}));
  EXPECT_TRUE(ops_.LinkCheck(POINT{7, 2}, POINT{15, 2}));
  // A variable does not feed itself; a block may.
  EXPECT_FALSE(ops_.LinkCheck(POINT{7, 2}, POINT{3, 2}));
  EXPECT_TRUE(ops_.LinkCheck(POINT{6, 7}, POINT{1, 8}));
  EXPECT_FALSE(ops_.LinkCheck(POINT{10, 2}, POINT{13, 2}));  // no source
  // A link into an empty cell makes a corner there, but not on an item without an input there.
  ASSERT_NE(ops_.MakeLink(POINT{7, 2}, POINT{10, 4}, true), nullptr);
  EXPECT_TRUE(Has(doc_.WriteAll(), "@BOX:4,Y=N,P=(10,4),S=(1,1),C=(1,1),X={\\div}"));
  ExpectUndoRestores(before);
  doc_.History().Clear();
  doc_.SetModified(FALSE);
  EXPECT_EQ(ops_.MakeLink(POINT{7, 2}, POINT{10, 4}, false), nullptr);  // corners not allowed
  EXPECT_EQ(ops_.MakeLink(POINT{7, 2}, POINT{3, 6}, true), nullptr);    // on the block's title row
  ExpectNothingChanged(before);
}

TEST_F(OpsTest, InsertingIsRefusedOnItemsAndOutsideTheRange) {
  const std::string before = Load("@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n");
  const std::string one = Diagram("@VAR:1,Y=N,P=(0,0),S=(4,1),C=(1,1),X=N\r\n");
  const std::string two =
      Diagram("@VAR:1,Y=N,P=(0,0),S=(4,1),C=(1,1),X=N\r\n@VAR:2,Y=N,P=(2,0),S=(4,1),C=(1,1),X=M\r\n");
  const CQ7EditFBDOps::InsertOptions options;
  EXPECT_FALSE(ops_.InsertAt(one.c_str(), POINT{5, 2}, options));      // on A
  EXPECT_FALSE(ops_.InsertAt(one.c_str(), POINT{-1, 0}, options));     // left of column 0
  EXPECT_FALSE(ops_.InsertAt(one.c_str(), POINT{40000, 0}, options));  // beyond the range
  EXPECT_FALSE(ops_.InsertAt(two.c_str(), POINT{20, 20}, options));    // on each other
  EXPECT_FALSE(ops_.InsertAt("", POINT{20, 20}, options));
  ExpectNothingChanged(before);
  std::vector<CQ7Item*> added;
  ASSERT_TRUE(ops_.InsertAt(one.c_str(), POINT{20, 20}, options, &added));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(doc_.ItemAtCell(POINT{21, 20}), added[0]);
  EXPECT_TRUE(doc_.Selection().Contains(added[0]));
}

TEST_F(OpsTest, SplicingANegatedLinkMovesTheNegationOut) {
  const std::string before = Load(
      "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n"
      "@VAR:2,Y=N,P=(20,2),S=(6,1),C=(1,1),X=B\r\n"
      "@VAR:3,Y=N,P=(20,5),S=(6,1),C=(1,1),X=C\r\n"
      "@NOT:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
      "@ARC:2,Y=N,D=2,Z=(50,50),F=(1,0),T=(3,0)\r\n");
  // A corner on the straight link: the first crossed link ends at it, the second now starts from it.
  const std::string corner = Diagram("@BOX:1,Y=N,P=(0,0),S=(1,1),C=(1,1),X={\\div}\r\n");
  ASSERT_TRUE(ops_.InsertAt(corner.c_str(), POINT{12, 2}, {}));
  const std::string text = doc_.WriteAll();
  EXPECT_TRUE(Has(text, "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(4,0)")) << text;
  EXPECT_TRUE(Has(text, "@NOT:3,Y=N,D=3,Z=(50,50),F=(4,0),T=(2,0)")) << text;
  ExpectUndoRestores(before);
}

TEST_F(OpsTest, MovingKeepsTheItemsApartAndIndexed) {
  // A stack of three items moved down together: none may land on one that has not moved yet.
  const std::string before = Load(
      "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n"
      "@VAR:2,Y=N,P=(2,3),S=(6,1),C=(1,1),X=B\r\n"
      "@VAR:3,Y=N,P=(2,4),S=(6,1),C=(1,1),X=C\r\n"
      "@VAR:4,Y=N,P=(2,8),S=(6,1),C=(1,1),X=D\r\n");
  Select({1, 2, 3});
  ASSERT_TRUE(ops_.MoveSelection(0, 2));
  EXPECT_EQ(doc_.ItemAtCell(POINT{3, 4}), doc_.FindItem(1));
  EXPECT_EQ(doc_.ItemAtCell(POINT{3, 6}), doc_.FindItem(3));
  EXPECT_EQ(doc_.ItemAtCell(POINT{3, 2}), nullptr);
  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(doc_.WriteAll(), before);
  doc_.History().Clear();
  doc_.SetModified(FALSE);
  // Two more rows would put C on D; above row 0 is outside.
  Select({1, 2, 3});
  EXPECT_FALSE(ops_.MoveSelection(0, 4));
  EXPECT_FALSE(ops_.MoveSelection(0, -3));
  // Opening rows inside an item that spans the row moves nothing.
  EXPECT_FALSE(ops_.OpenRows(9, 4));  // nothing below
  ExpectNothingChanged(before);
  ASSERT_TRUE(ops_.OpenRows(3, 4));
  EXPECT_EQ(doc_.ItemAtCell(POINT{3, 2}), doc_.FindItem(1));
  EXPECT_EQ(doc_.ItemAtCell(POINT{3, 12}), doc_.FindItem(4));
}

TEST_F(OpsTest, ResizingReindexesAndRefusesOverlaps) {
  const std::string before = Load(
      "@TXT:1,Y=N,P=(2,2),S=(8,3),C=(0,0),X={\r\nnote\r\n}\r\n"
      "@VAR:2,Y=N,P=(14,2),S=(6,1),C=(1,1),X=B\r\n");
  CQ7Item* comment = doc_.FindItem(1);
  EXPECT_FALSE(ops_.ResizeItem(comment, RECT{2, 2, 15, 5}));  // onto B
  EXPECT_FALSE(ops_.ResizeItem(comment, RECT{2, 2, 2, 5}));   // empty
  ExpectNothingChanged(before);
  ASSERT_TRUE(ops_.ResizeItem(comment, RECT{0, 1, 12, 6}));
  EXPECT_EQ(doc_.ItemAtCell(POINT{0, 1}), comment);
  EXPECT_EQ(doc_.ItemAtCell(POINT{11, 5}), comment);
  EXPECT_EQ(doc_.ItemAtPos(POINT{0, 1}), comment);
  EXPECT_EQ(doc_.ItemAtPos(POINT{2, 2}), nullptr);
  ExpectUndoRestores(before);
}

TEST_F(OpsTest, DeletingASingleContactOrCoilJoinsItsLinks) {
  for (const char* kind : {"@CTD", "@RLD"}) {
    const std::string before = Load(std::string("@LPR:1,Y=N,P=(0,2),S=(1,4),C=(0,1)\r\n"
                                                "@VAR:2,Y=N,P=(20,2),S=(6,1),C=(1,1),X=B\r\n") +
                                    kind +
                                    ":3,Y=N,P=(6,2),S=(2,2),C=(1,1),X=K\r\n"
                                    "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(3,0)\r\n"
                                    "@NOT:2,Y=N,D=2,Z=(50,50),F=(3,0),T=(2,0)\r\n");
    Select({3});
    std::string deleted;
    ASSERT_TRUE(ops_.DeleteSelection(&deleted));
    const std::string text = doc_.WriteAll();
    EXPECT_FALSE(Has(text, kind));
    // One link from the rail to B, negated as the outgoing one was.
    EXPECT_TRUE(Has(text, "Z=(50,50),F=(1,0),T=(2,0)")) << text;
    EXPECT_TRUE(Has(text, "@NOT:")) << text;
    EXPECT_TRUE(Has(deleted, std::string(kind) + ":3,")) << deleted;
    ExpectUndoRestores(before);
  }
  // Two items selected: the links go with them, nothing is joined.
  const std::string two = Load(
      "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n"
      "@BOX:2,Y=N,P=(10,2),S=(1,1),C=(1,1),X={\\div}\r\n"
      "@VAR:3,Y=N,P=(20,2),S=(6,1),C=(1,1),X=B\r\n"
      "@VAR:4,Y=N,P=(20,6),S=(6,1),C=(1,1),X=C\r\n"
      "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
      "@ARC:2,Y=N,D=2,Z=(50,50),F=(2,0),T=(3,0)\r\n");
  Select({2, 4});
  ASSERT_TRUE(ops_.DeleteSelection());
  EXPECT_FALSE(Has(doc_.WriteAll(), "@ARC"));
  ExpectUndoRestores(two);
}

TEST_F(OpsTest, ChangingABlockKeepsLinksOnPinsOfTheSameName) {
  // LIMIT (MN, IN, MX -> OUT) becomes TON (IN, PT -> Q, ET): the link into IN follows it from pin 1 to
  // pin 0; the links on MN and OUT have no pin left.
  const std::string before = Load(
      "@VAR:1,Y=N,P=(2,3),S=(6,1),C=(1,1),X=A\r\n"
      "@VAR:2,Y=N,P=(2,4),S=(6,1),C=(1,1),X=B\r\n"
      "@BOX:3,Y=N,P=(12,2),S=(4,4),C=(3,1),X=LIMIT\r\n"
      "@VAR:4,Y=N,P=(22,3),S=(6,1),C=(1,1),X=C\r\n"
      "@VAR:5,Y=N,P=(12,9),S=(6,1),C=(1,1),X=D\r\n"
      "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(3,0)\r\n"
      "@ARC:2,Y=N,D=2,Z=(50,50),F=(2,0),T=(3,1)\r\n"
      "@ARC:3,Y=N,D=3,Z=(50,50),F=(3,0),T=(4,0)\r\n");
  Select({3});
  ASSERT_EQ(doc_.FindItem(3)->GetPinName(1, 1), "IN");
  ASSERT_TRUE(ops_.ChangeBlock("TON", 2, 2, FALSE, FALSE));
  const std::string text = doc_.WriteAll();
  EXPECT_TRUE(Has(text, "TON\r\n")) << text;
  EXPECT_TRUE(Has(text, "F=(2,0),T=(3,0)")) << text;
  EXPECT_FALSE(Has(text, "F=(1,0)")) << text;
  EXPECT_FALSE(Has(text, "F=(3,0)")) << text;
  ExpectUndoRestores(before);
  // The same type again changes nothing; a block that grows onto D is refused.
  doc_.History().Clear();
  doc_.SetModified(FALSE);
  Select({3});
  EXPECT_FALSE(ops_.ChangeBlock("LIMIT", 3, 1, FALSE, FALSE));
  EXPECT_FALSE(ops_.ChangeBlock("BIG", 12, 1, FALSE, FALSE));
  Select({1});
  EXPECT_FALSE(ops_.ChangeBlock("TON", 2, 2, FALSE, FALSE));
  ExpectNothingChanged(before);
}

TEST_F(OpsTest, AligningMovesOnlyIntoFreePlaces) {
  const std::string before = Load(
      "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n"
      "@VAR:2,Y=N,P=(5,5),S=(6,1),C=(1,1),X=B\r\n"
      "@VAR:3,Y=N,P=(9,8),S=(4,1),C=(1,1),X=C\r\n");
  Select({1});
  EXPECT_FALSE(ops_.AlignSelection(-1, 0));  // one item
  ExpectNothingChanged(before);
  Select({1, 2, 3});
  ASSERT_TRUE(ops_.AlignSelection(1, 0));  // right edges on 13
  const std::string text = doc_.WriteAll();
  EXPECT_TRUE(Has(text, "P=(7,2),S=(6,1),C=(1,1),X=A")) << text;
  EXPECT_TRUE(Has(text, "P=(7,5),S=(6,1),C=(1,1),X=B")) << text;
  EXPECT_TRUE(Has(text, "P=(9,8),S=(4,1),C=(1,1),X=C")) << text;
  ExpectUndoRestores(before);
}

TEST_F(OpsTest, InstanceNamesAndConnectableSelections) {
  Load(
      "@BOX:1,Y=N,P=(2,2),S=(4,4),C=(2,2),X=TON1:TON\r\n"
      "@BOX:2,Y=N,P=(12,2),S=(4,4),C=(2,2),X=ton2:TON\r\n"
      "@VAR:3,Y=N,P=(2,9),S=(6,1),C=(1,1),X=A\r\n"
      "@TXT:4,Y=N,P=(12,9),S=(8,3),C=(0,0),X={\r\nnote\r\n}\r\n");
  EXPECT_EQ(ops_.NewInstanceName("TON"), "TON3");
  EXPECT_EQ(ops_.NewInstanceName("CTU"), "CTU1");
  Select({1, 3});
  EXPECT_TRUE(ops_.CanConnectSelection());
  Select({1});
  EXPECT_FALSE(ops_.CanConnectSelection());
  Select({1, 4});
  EXPECT_FALSE(ops_.CanConnectSelection());
  Select({1, 2, 3});
  EXPECT_FALSE(ops_.CanConnectSelection());
}

TEST_F(OpsTest, BlockTextFromAName) {
  Load("");
  // Unknown: a plain block of width 4.
  const std::string unknown = ops_.BlockText("NOSUCHBLOCK", true);
  EXPECT_TRUE(Has(unknown, "@BOX:1,Y=N,P=(0,0),S=(4,2),C=(1,1),X=NOSUCHBLOCK")) << unknown;
  EXPECT_FALSE(Has(unknown, "@VAR"));
  // Known (LIMIT: three inputs, one output), with a variable at each pin, inserted at a cell.
  const std::string limit = ops_.BlockText("LIMIT", true);
  EXPECT_TRUE(Has(limit, "S=(4,4),C=(3,1),X=LIMIT")) << limit;
  ASSERT_TRUE(ops_.InsertAt(limit.c_str(), POINT{20, 5}, {}));
  const std::string text = doc_.WriteAll();
  EXPECT_TRUE(Has(text, "P=(11,6),S=(8,1)")) << text;  // left of input 0: x = -(8) - 1
  EXPECT_TRUE(Has(text, "P=(11,8),S=(8,1)")) << text;  // input 2
  EXPECT_TRUE(Has(text, "P=(25,6),S=(8,1)")) << text;  // right of the output: x = 4 + 1
  EXPECT_EQ(doc_.Selection().GetCount(), 9);           // the block, four variables and their four links
  EXPECT_TRUE(Has(ops_.BlockText("LIMIT", false), "X=LIMIT"));
  EXPECT_FALSE(Has(ops_.BlockText("LIMIT", false), "@VAR"));
}

}  // namespace
