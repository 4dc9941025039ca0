// Undo and redo by whole-diagram snapshots: the stacks and their depth, and the document's edits,
// undo and redo with the ids that keep links attached.
#include "CQ7EditFBDDoc.h"
#include "CQ7EditUndoRedo.h"
#include "CQ7ItemArc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHead = "#info=WSED1EDT\r\n";
const std::string kFoot = "#endinfo\r\n";
std::string Text(const std::string& records) { return kHead + records + kFoot; }

CQ7EditUndoCommand Command(const std::string& text, WORD type = CQ7EditUndoCommand::kSnapshot) {
  CQ7EditUndoCommand c;
  c.type = type;
  c.text = text;
  return c;
}

TEST(UndoStack, DepthCopiesAndPopping) {
  CQ7EditUndoCommand c = Command("x");
  c.CopyFrom(nullptr);
  EXPECT_EQ(c.type, 0);
  EXPECT_EQ(c.text, "");

  CQ7EditUndoRedo h;
  for (int i = 1; i <= 17; ++i) h.Record(Command(std::to_string(i)), 0);
  EXPECT_EQ(h.UndoCount(), 16u) << "the 17th step drops the oldest";
  CQ7EditUndoCommand out;
  ASSERT_TRUE(h.PopUndo(&out));
  EXPECT_EQ(out.text, "17");
  EXPECT_FALSE(h.PopUndo(nullptr));
  for (int i = 16; i >= 2; --i) {
    ASSERT_TRUE(h.PopUndo(&out));
    EXPECT_EQ(out.text, std::to_string(i));
  }
  EXPECT_FALSE(h.PopUndo(&out)) << "step 1 was dropped";

  h.RecordRedo(Command("r"));
  h.Record(Command("a"), 1);
  EXPECT_EQ(h.RedoCount(), 1u) << "keepRedo leaves the redo stack";
  h.Record(Command("b"), 0);
  EXPECT_EQ(h.RedoCount(), 0u);

  for (const int depth : {0, -3}) {
    EXPECT_EQ(h.SetSize(depth), depth);
    EXPECT_EQ(h.UndoCount(), 0u) << "SetSize clears";
    h.Record(Command("c"), 0);
    h.RecordRedo(Command("c"));
    EXPECT_FALSE(h.CanUndo()) << "depth " << depth << " keeps nothing";
    EXPECT_FALSE(h.CanRedo());
  }
}

class UndoDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(doc_.LoadText(kStart.c_str()));
    doc_.contentChanged = [this](const std::string& text) { contents_.push_back(text); };
  }
  // One edit: a variable pasted below the others.
  BOOL AddVar(const std::string& name) {
    return doc_.PasteRecords(Text("@VAR:1,Y=N,P=(0,0),S=(4,1),C=(1,1),X=" + name + "\r\n").c_str(),
                             POINT{0, static_cast<LONG>(10 + 2 * doc_.GetCount())});
  }

  const std::string kStart = Text(
      "@VAR:1,Y=N,P=(0,0),S=(4,1),C=(1,1),X=A\r\n"
      "@BOX:2,Y=N,P=(8,0),S=(4,3),C=(2,1),X=GT\r\n"
      "@VAR:3,Y=N,P=(0,1),S=(4,1),C=(1,1),X=B\r\n"
      "@VAR:4,Y=N,P=(16,0),S=(4,1),C=(1,1),X=Q\r\n"
      "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
      "@ARC:2,Y=N,D=2,Z=(50,50),F=(3,0),T=(2,1)\r\n"
      "@ARC:3,Y=N,D=3,Z=(50,50),F=(2,0),T=(4,0)\r\n");
  CQ7EditFBDDoc doc_;
  std::vector<std::string> contents_;
};

TEST_F(UndoDocTest, EditUndoRedoSwapTheWholeDiagram) {
  EXPECT_FALSE(doc_.Undo()) << "empty undo stack";
  EXPECT_FALSE(doc_.Redo());
  EXPECT_EQ(doc_.WriteAll(), kStart);
  EXPECT_FALSE(doc_.IsModified());

  ASSERT_EQ(AddVar("C"), 1);
  const std::string edited = doc_.WriteAll();
  EXPECT_NE(edited, kStart);
  EXPECT_TRUE(doc_.IsModified());
  ASSERT_EQ(contents_.size(), 1u);
  EXPECT_EQ(contents_.back(), edited) << "the callback gets the new content";
  EXPECT_EQ(doc_.Selection().GetCount(), 1) << "the pasted item is selected";

  doc_.SetModified(0);
  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(doc_.WriteAll(), kStart);
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_EQ(contents_.back(), kStart);
  EXPECT_EQ(doc_.Selection().GetCount(), 0);
  EXPECT_TRUE(doc_.History().CanRedo());
  EXPECT_FALSE(doc_.History().CanUndo());

  ASSERT_TRUE(doc_.Redo());
  EXPECT_EQ(doc_.WriteAll(), edited);
  EXPECT_EQ(doc_.History().RedoCount(), 0u);
  EXPECT_EQ(doc_.History().UndoCount(), 1u) << "the redo step went back onto the undo stack";

  // Undo, then a new edit: the redo stack is gone.
  ASSERT_TRUE(doc_.Undo());
  ASSERT_EQ(AddVar("D"), 1);
  EXPECT_FALSE(doc_.History().CanRedo());
  EXPECT_FALSE(doc_.Redo());

  // An edit that changes nothing records nothing.
  const size_t steps = doc_.History().UndoCount();
  EXPECT_FALSE(doc_.Edit([] { return BOOL{0}; }));
  EXPECT_EQ(doc_.PasteRecords(Text("").c_str(), POINT{0, 0}), 0);
  EXPECT_EQ(doc_.History().UndoCount(), steps);
}

TEST_F(UndoDocTest, StepsRestoreTheirTextsAfterAnotherDiagramWasLoaded) {
  // The history survives a load; its steps must still give back exactly the texts they were made for,
  // not their change spliced into the diagram that was loaded since. Applying a step swaps it with the
  // diagram left, so the loaded diagram comes back by the opposite step.
  ASSERT_EQ(AddVar("C"), 1);
  const std::string edited = doc_.WriteAll();
  const std::string other = Text("@VAR:1,Y=N,P=(3,3),S=(6,1),C=(1,1),X=Elsewhere\r\n");
  ASSERT_TRUE(doc_.LoadText(other.c_str()));
  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(doc_.WriteAll(), kStart);
  ASSERT_TRUE(doc_.Redo());
  EXPECT_EQ(doc_.WriteAll(), other);

  ASSERT_TRUE(doc_.Undo());
  ASSERT_EQ(doc_.WriteAll(), kStart);
  ASSERT_TRUE(doc_.LoadText(other.c_str()));
  ASSERT_TRUE(doc_.Redo()) << "the redo step is kept whole too";
  EXPECT_EQ(doc_.WriteAll(), other);
  ASSERT_TRUE(AddVar("D"));
  ASSERT_TRUE(doc_.LoadText(kStart.c_str()));
  ASSERT_TRUE(doc_.Undo());
  EXPECT_NE(doc_.WriteAll().find("X=Elsewhere"), std::string::npos) << doc_.WriteAll();
  EXPECT_EQ(doc_.WriteAll().find("X=A"), std::string::npos);
}

TEST_F(UndoDocTest, DepthLimitsWhatCanBeUndone) {
  doc_.History().SetSize(2);
  ASSERT_EQ(AddVar("C"), 1);
  const std::string afterFirst = doc_.WriteAll();
  ASSERT_EQ(AddVar("D"), 1);
  ASSERT_EQ(AddVar("E"), 1);
  EXPECT_TRUE(doc_.Undo());
  EXPECT_TRUE(doc_.Undo());
  EXPECT_FALSE(doc_.Undo());
  EXPECT_EQ(doc_.WriteAll(), afterFirst);

  doc_.History().SetSize(0);
  ASSERT_EQ(AddVar("F"), 1);
  EXPECT_FALSE(doc_.Undo());
}

TEST_F(UndoDocTest, DeletingABlockWritesItsLinksFirstAndUndoKeepsIdsSoLinksStayAttached) {
  doc_.Select(doc_.FindItem(2), 1);
  std::string deleted;
  ASSERT_TRUE(doc_.DeleteSelected(&deleted));
  EXPECT_EQ(doc_.GetCount(), 3u);
  EXPECT_EQ(deleted,
            "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
            "@ARC:2,Y=N,D=2,Z=(50,50),F=(3,0),T=(2,1)\r\n"
            "@ARC:3,Y=N,D=3,Z=(50,50),F=(2,0),T=(4,0)\r\n"
            "@BOX:2,Y=N,P=(8,0),S=(4,3),C=(2,1),X=GT\r\n");
  EXPECT_FALSE(doc_.DeleteSelected()) << "nothing selected any more";

  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(doc_.WriteAll(), kStart);
  const CQ7Item* link = doc_.FindLink(2);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(doc_.FindItem(link->FromId()), nullptr);
  EXPECT_EQ(doc_.FindItem(link->FromId())->Text(), "B");
  EXPECT_TRUE(doc_.FindItem(link->ToId())->IsBlock());
}

TEST_F(UndoDocTest, AddLinksAndMirroredCornersAreOneStepEach) {
  EXPECT_FALSE(doc_.AddLinks({}));
  ASSERT_TRUE(doc_.AddLinks({{1, 0, 4, 0}, {3, 0, 4, 0}}));
  EXPECT_EQ(doc_.History().UndoCount(), 1u);
  const CQ7Item* l4 = doc_.FindLink(4);
  const CQ7Item* l5 = doc_.FindLink(5);
  ASSERT_NE(l4, nullptr);
  ASSERT_NE(l5, nullptr);
  EXPECT_EQ(l4->Lane(), 4u);
  EXPECT_EQ(l5->Lane(), 5u);
  EXPECT_EQ(l5->BendX(), 50u);
  EXPECT_EQ(l5->FromId(), 3u);
  EXPECT_EQ(l5->Kind(), static_cast<DWORD>(kQ7KindLink));
  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(doc_.WriteAll(), kStart);

  ASSERT_TRUE(doc_.LoadText(Text("@BOX:1,Y=N,P=(2,3),S=(1,1),C=(1,1),X={\\div}\r\n"
                                 "@BOX:2,Y=N,P=(6,5),S=(1,1),C=(1,1),X={\\div}\r\n")
                                .c_str()));
  doc_.SelectAll();
  EXPECT_FALSE(doc_.MirrorSelectedCorners(3));
  ASSERT_TRUE(doc_.MirrorSelectedCorners(1));
  EXPECT_EQ(doc_.FindItem(1)->Rect().left, 6);
  EXPECT_EQ(doc_.FindItem(2)->Rect().left, 2);
  EXPECT_EQ(doc_.ItemAtPos(POINT{6, 3}), doc_.FindItem(1)) << "the position index follows";
  ASSERT_TRUE(doc_.MirrorSelectedCorners(2));
  EXPECT_EQ(doc_.FindItem(1)->Rect().top, 5);
  EXPECT_EQ(doc_.FindItem(2)->Rect().top, 3);
  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(doc_.FindItem(1)->Rect().top, 3);
}

// A link added onto a corner changes the targets of the links that feed the corner, and the sources
// of those it feeds: the edit forgets the types of every link joined through the corner, and no
// other.
TEST(UndoTypes, AddingALinkForgetsTheTypesOfLinksJoinedThroughCorners) {
  CQ7EditFBDDoc doc;
  ASSERT_TRUE(doc.LoadText(Text("@VAR:1,Y=N,P=(0,0),S=(4,1),C=(1,1),X=A\r\n"
                                "@BOX:2,Y=N,P=(6,0),S=(1,1),C=(1,1),X={\\div}\r\n"
                                "@BOX:3,Y=N,P=(8,0),S=(4,3),C=(2,1),X=GT\r\n"
                                "@BOX:4,Y=N,P=(8,6),S=(4,3),C=(2,1),X=GT\r\n"
                                "@BOX:5,Y=N,P=(10,0),S=(1,1),C=(1,1),X={\\div}\r\n"
                                "@VAR:6,Y=N,P=(0,20),S=(4,1),C=(1,1),X=B\r\n"
                                "@VAR:7,Y=N,P=(8,20),S=(4,1),C=(1,1),X=C\r\n"
                                "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
                                "@ARC:2,Y=N,D=2,Z=(50,50),F=(2,0),T=(3,0)\r\n"
                                "@ARC:3,Y=N,D=3,Z=(50,50),F=(5,0),T=(4,1)\r\n"
                                "@ARC:4,Y=N,D=4,Z=(50,50),F=(6,0),T=(7,0)\r\n")
                               .c_str()));
  doc.UpdateLinkTypes();
  const auto* feeding = static_cast<const CQ7ItemArc*>(doc.FindLink(1));
  const auto* fed = static_cast<const CQ7ItemArc*>(doc.FindLink(3));
  const auto* apart = static_cast<const CQ7ItemArc*>(doc.FindLink(4));
  ASSERT_EQ(feeding->TargetNames().size(), 1u);
  ASSERT_EQ(fed->SourceName(), "???");
  ASSERT_EQ(apart->TargetNames().size(), 1u);
  // Corner 2 to corner 5: link 1 now reaches two inputs, link 3 has a source.
  ASSERT_TRUE(doc.AddLinks({{2, 0, 5, 0}}));
  EXPECT_TRUE(feeding->TargetNames().empty()) << "upstream of the new link through a corner";
  EXPECT_TRUE(fed->SourceName().empty()) << "downstream of the new link through a corner";
  EXPECT_EQ(apart->TargetNames().size(), 1u) << "a link far from the change keeps its types";
  doc.UpdateLinkTypes();
  EXPECT_EQ(feeding->TargetNames().size(), 2u);
  EXPECT_EQ(fed->SourceName(), "A");
}

}  // namespace

// A record pasted with a place beyond the diagram's limits lands within them, as a load would put
// it: the texts of the undo history then read back into the same diagram, and undoing every step
// gives back the first text, links included.
TEST_F(UndoDocTest, PastedPlacesBeyondTheLimitsAreBroughtInAndUndoGivesBackEverything) {
  const std::string beyond = Text("@VAR:1,Y=N,P=(2,4294967018),S=(8,1),C=(1,1),X=Low\r\n");
  ASSERT_EQ(doc_.PasteRecords(beyond.c_str(), POINT{3, 4}), 1);
  const CQ7Item* pasted = doc_.FindItem(5);
  ASSERT_NE(pasted, nullptr);
  EXPECT_LE(static_cast<DWORD>(pasted->GetDrawRect().bottom), ItemDesc::kMaxCell);
  const std::string pastedText = doc_.WriteAll();
  CQ7EditFBDDoc reread;
  ASSERT_TRUE(reread.LoadText(pastedText.c_str()));
  EXPECT_EQ(reread.WriteAll(), pastedText) << "the pasted diagram reads back as it was written";
  ASSERT_EQ(doc_.PasteRecords(beyond.c_str(), POINT{0, 0}), 1);
  doc_.SelectAll();
  ASSERT_TRUE(doc_.DeleteSelected());
  while (doc_.Undo()) {
  }
  EXPECT_EQ(doc_.WriteAll(), kStart);
}

namespace {

// Every item other than a link is found at its cell: the position index follows every undo and redo.
void ExpectEveryItemAtItsCell(const CQ7EditFBDDoc& doc, const std::string& when) {
  doc.ForEachItem([&](const CQ7Item* item) {
    if (item->IsLink()) return;
    const RECT r = item->GetDrawRect();
    EXPECT_EQ(doc.ItemAtPos(POINT{r.left, r.top}), item) << when << ": item " << item->Id();
  });
}

// Every step of undo and redo gives back exactly the text its snapshot had, whatever the edit
// touched: names, comments over several lines, corners, links, items put in and taken out at the
// head, in the middle and at the end of their section, and blocks with pin and property texts.
TEST(UndoTexts, EveryStepRestoresItsSnapshotExactly) {
  const std::string head = "#info=WSED1EDT\r\n", foot = "#endinfo\r\n";
  CQ7EditFBDDoc doc;
  ASSERT_TRUE(doc.LoadText((head +
                            "@VAR:1,Y=N,P=(0,0),S=(4,1),C=(1,1),X=A\r\n"
                            "@TXT:2,Y=C255,P=(20,0),S=(10,3),C=(1,1),X={\r\nfirst line\\r\\nsecond } line\r\n}\r\n"
                            "@BOX:3,Y=N,P=(8,0),S=(1,1),C=(1,1),X={\\div}\r\n"
                            "@VAR:4,Y=N,P=(12,0),S=(4,1),C=(1,1),X=Q\r\n"
                            "@BOX:5,Y=N,P=(8,4),S=(4,3),C=(2,1),X=GT\r\n"
                            "@VAR:6,Y=S5,P=(0,8),S=(4,1),C=(1,1),X=Last\r\n"
                            "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(3,0)\r\n"
                            "@NOT:2,Y=N,D=2,Z=(50,50),F=(3,0),T=(4,0)\r\n"
                            "@ARC:3,Y=N,D=3,Z=(50,50),F=(3,0),T=(5,1)\r\n"
                            "@PRO:5,Y=N,P=(8,4),S=(4,3),C=(2,1),X={\r\nMode=1\r\n}\r\n"
                            "@PAR:327680,Y=N,P=(8,4),T=(5,0),X=7\r\n" +
                            foot)
                               .c_str()));
  doc.History().SetSize(32);
  std::vector<std::string> texts{doc.WriteAll()};
  auto step = [&](const std::function<BOOL()>& change) {
    ASSERT_TRUE(doc.Edit(change));
    texts.push_back(doc.WriteAll());
  };
  step([&] { return doc.FindItem(1)->SetText("Alpha"); });
  step([&] { return doc.FindItem(2)->SetText("one\r\ntwo } three \\ four"); });
  step([&] { return doc.FindItem(6)->SetText("End"); });
  step([&] { return doc.FindItem(1)->SetText("A"); });
  doc.Select(doc.FindItem(4), 1);
  step([&] { return doc.DeleteSelection(); });  // a variable and the negated link into it
  doc.Select(doc.FindItem(1), 1);
  step([&] { return doc.DeleteSelection(); });  // the first item of its section
  doc.Select(doc.FindLink(3), 1);
  step([&] { return doc.DeleteSelection(); });  // the last link
  ASSERT_TRUE(doc.AddLinks({{3, 0, 6, 0}}));
  texts.push_back(doc.WriteAll());
  ASSERT_GT(doc.PasteRecords((head + "@VAR:1,Y=N,P=(0,0),S=(4,1),C=(1,1),X=New\r\n" + foot).c_str(), POINT{0, 12}), 0);
  texts.push_back(doc.WriteAll());
  step([&] { return doc.FindItem(5)->SetText("T1:TON") || true; });
  doc.Select(doc.FindItem(5), 1);
  step([&] { return doc.DeleteSelection(); });  // a block with its pin and property texts

  for (size_t i = texts.size() - 1; i > 0; --i) {
    ASSERT_TRUE(doc.Undo()) << i;
    ASSERT_EQ(doc.WriteAll(), texts[i - 1]) << "undo to step " << i - 1;
    ExpectEveryItemAtItsCell(doc, "undo to step " + std::to_string(i - 1));
  }
  EXPECT_FALSE(doc.Undo());
  for (size_t i = 1; i < texts.size(); ++i) {
    ASSERT_TRUE(doc.Redo()) << i;
    ASSERT_EQ(doc.WriteAll(), texts[i]) << "redo to step " << i;
    ExpectEveryItemAtItsCell(doc, "redo to step " + std::to_string(i));
  }
  // Links found through the indexes after all that: the pasted variable's link and the corner's.
  EXPECT_NE(doc.LinkInto(6, 0), nullptr);
  EXPECT_EQ(doc.LinksFrom(3, 0, nullptr), 1);
}

}  // namespace
