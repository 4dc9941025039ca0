// The FBD document against real files: loading and saving byte for byte, the record edge cases,
// a save that fails without harming the old file, ids after loading, inserting records at a
// position, pin statuses copied in a real project's option file, and user-defined blocks made in a
// real project database.
#include "CQ7EditFBDDoc.h"
#include "CQ7ItemFB.h"
#include "binders/CZ8GDIWrapApi.h"
#include "db/CQ7EditDB.h"
#include "q7diagram.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kHead = "#info=WSED1EDT\r\n";
const std::string kFoot = "#endinfo\r\n";

// The worked records in the order Save writes them: breaks, other items, pin texts, links,
// property texts.
const std::string kSaved = kHead +
                           "@BRK:14,Y=C8421504,P=(0,17),S=(80,1),C=(0,0),X=/ST/IF:Level > 100\r\n"
                           "@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n"
                           "@CST:2,Y=N,P=(2,5),S=(6,1),C=(1,1),X=100\r\n"
                           "@BOX:3,Y=N,P=(14,2),S=(4,3),C=(2,1),X=GT\r\n"
                           "@VAR:4,Y=S6,P=(26,2),S=(8,1),C=(1,1),X=Alarm\r\n"
                           "@BOX:5,Y=N,P=(12,5),S=(1,1),C=(1,1),X={\\div}\r\n"
                           "@LPR:6,Y=N,P=(0,8),S=(1,3),C=(1,1)\r\n"
                           "@CTP:7,Y=N,P=(3,8),S=(3,1),C=(1,1),X=Start\r\n"
                           "@ORR:8,Y=N,P=(8,8),S=(1,3),C=(1,1)\r\n"
                           "@RLS:9,Y=N,P=(12,8),S=(3,1),C=(1,1),X=Motor\r\n"
                           "@RPR:10,Y=N,P=(18,8),S=(1,3),C=(1,1)\r\n"
                           "@LAB:11,Y=N,P=(0,13),S=(6,1),C=(1,1),X=Retry\r\n"
                           "@JMP:12,Y=N,P=(20,13),S=(6,1),C=(1,1),X=Retry\r\n"
                           "@RET:13,Y=N,P=(20,15),S=(6,1),C=(1,1)\r\n"
                           "@TXT:15,Y=C16777215,P=(30,1),S=(12,2),C=(1,1),X={\r\n"
                           "Tank level\\r\\nchecked every cycle\r\n"
                           "}\r\n"
                           "@PAR:196608,Y=N,P=(14,2),T=(3,0),X=2.5\r\n"
                           "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(3,0)\r\n"
                           "@NOT:2,Y=N,D=2,Z=(50,50),F=(3,0),T=(4,0)\r\n"
                           "@PRO:3,Y=N,P=(14,2),S=(4,3),C=(2,1),X={\r\n"
                           "Mode=2\r\n"
                           "}\r\n" +
                           kFoot;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string Text(const std::string& records) { return kHead + records + kFoot; }

// Blocks resolve against the real registry built into the bin folder, so pin texts have pins.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(db_.Registry().Z8DBReg_FindBlock, nullptr) << "the registry library is built into the bin folder";
    doc_.db = &db_;
    dir_ = q7test::MakeTempDir("fbddoc");
  }
  CQ7EditDB db_{q7test::BinDir().c_str()};
  CQ7EditFBDDoc doc_;
  std::string dir_;
};

TEST_F(DocumentTest, WorkedRecordsRoundTripThroughLoadAndSaveByteForByte) {
  const std::string in = dir_ + "in.fbd", out = dir_ + "out.fbd";
  Spit(in, kSaved);
  ASSERT_TRUE(doc_.Load(in.c_str()));
  EXPECT_EQ(doc_.GetPath(), in);
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(doc_.GetCount(), 17u);
  auto* gt = dynamic_cast<CQ7ItemFB*>(doc_.FindItem(3));
  ASSERT_NE(gt, nullptr);
  EXPECT_EQ(gt->GetPropertyText(), "Mode=2");
  ASSERT_FALSE(gt->Pins().empty());
  EXPECT_EQ(gt->Pins()[0]->text, "2.5");
  EXPECT_TRUE(doc_.FindItem(5)->IsCorner());
  EXPECT_EQ(doc_.FindItem(15)->Text(), "Tank level\r\nchecked every cycle");
  EXPECT_TRUE(doc_.FindLink(2)->IsNegatedLink());

  doc_.SetModified(1);
  ASSERT_TRUE(doc_.Save(out.c_str()));
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(Slurp(out), kSaved);
  EXPECT_FALSE(std::filesystem::exists(out + ".~q7")) << "no temporary file is left behind";

  // Saving over an existing file replaces it; loading it again gives the same bytes once more.
  CQ7EditFBDDoc again;
  again.db = &db_;
  ASSERT_TRUE(again.Load(out.c_str()));
  Spit(in, "old content");
  ASSERT_TRUE(again.Save(in.c_str()));
  EXPECT_EQ(Slurp(in), kSaved);
}

TEST_F(DocumentTest, EveryKindReadsIntoItsItemAndWritesBackTheSameRecord) {
  struct Case {
    const char* record;
    DWORD kind;
  };
  const Case cases[] = {
      {"@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level", kQ7KindVariable},
      {"@CST:2,Y=N,P=(2,5),S=(6,1),C=(1,1),X=100", kQ7KindConstant},
      {"@BOX:3,Y=N,P=(14,2),S=(4,3),C=(2,1),X=GT", kQ7KindBlock},
      {"@BOX:4,Y=N,P=(14,2),S=(4,4),C=(2,2),X=T1:TON", kQ7KindBlock},
      {"@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(3,0)", kQ7KindLink},
      {"@NOT:2,Y=N,D=2,Z=(40,60),F=(3,0),T=(4,0)", kQ7KindNegatedLink},
      {"@BOX:5,Y=N,P=(12,5),S=(1,1),C=(1,1),X={\\div}", kQ7KindCorner},
      {"@CTD:7,Y=N,P=(3,8),S=(3,1),C=(1,1),X=A", kQ7KindContactDirect},
      {"@CTI:7,Y=N,P=(3,8),S=(3,1),C=(1,1),X=A", kQ7KindContactInverted},
      {"@CTP:7,Y=N,P=(3,8),S=(3,1),C=(1,1),X=Start", kQ7KindContactRising},
      {"@CTN:7,Y=N,P=(3,8),S=(3,1),C=(1,1),X=A", kQ7KindContactFalling},
      {"@RLD:9,Y=N,P=(12,8),S=(3,1),C=(1,1),X=M", kQ7KindCoilDirect},
      {"@RLI:9,Y=N,P=(12,8),S=(3,1),C=(1,1),X=M", kQ7KindCoilInverted},
      {"@RLR:9,Y=N,P=(12,8),S=(3,1),C=(1,1),X=M", kQ7KindCoilReset},
      {"@RLS:9,Y=N,P=(12,8),S=(3,1),C=(1,1),X=Motor", kQ7KindCoilSet},
      {"@LPR:6,Y=N,P=(0,8),S=(1,3),C=(1,1)", kQ7KindLeftRail},
      {"@RPR:10,Y=N,P=(18,8),S=(1,3),C=(1,1)", kQ7KindRightRail},
      {"@ORR:8,Y=N,P=(8,8),S=(1,3),C=(1,1)", kQ7KindOrRail},
      {"@LAB:11,Y=N,P=(0,13),S=(6,1),C=(1,1),X=Retry", kQ7KindLabel},
      {"@JMP:12,Y=N,P=(20,13),S=(6,1),C=(1,1),X=Retry", kQ7KindJump},
      {"@RET:13,Y=N,P=(20,15),S=(6,1),C=(1,1)", kQ7KindReturn},
      {"@BRK:14,Y=C8421504,P=(0,17),S=(80,1),C=(0,0),X=/ST/IF:Level > 100", kQ7KindBreak},
      {"@TXT:15,Y=C255,P=(30,1),S=(12,2),C=(1,1),X={\r\nA \\} and a \\\\ here\r\n}", kQ7KindComment},
      {"@VAR:3,Y=S5,P=(2,3),S=(8,1),C=(1,1),X=Flag", kQ7KindVariable},
      {"@VAR:3,Y=D,P=(2,3),S=(8,1),C=(1,1),X=Flag", kQ7KindVariable},
      // Names holding ":" keep the part before it, which their display text leaves out.
      {"@VAR:3,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Main:Level", kQ7KindVariable},
      {"@RLS:9,Y=N,P=(12,8),S=(3,1),C=(1,1),X=a:b:c", kQ7KindCoilSet},
  };
  for (const Case& c : cases) {
    const std::string text = Text(std::string(c.record) + "\r\n");
    ASSERT_TRUE(doc_.LoadText(text.c_str())) << c.record;
    ASSERT_EQ(doc_.GetCount(), 1u) << c.record;
    EXPECT_EQ(doc_.Items()[0]->Kind(), c.kind) << c.record;
    EXPECT_EQ(doc_.WriteAll(), text) << c.record;
  }
}

TEST_F(DocumentTest, RecordEdgeCases) {
  ASSERT_TRUE(doc_.LoadText(Text("").c_str()));
  EXPECT_EQ(doc_.GetCount(), 0u) << "header and footer only";
  const std::string headerOnly = dir_ + "empty.fbd";
  Spit(headerOnly, Text(""));
  ASSERT_TRUE(doc_.Load(headerOnly.c_str()));
  EXPECT_EQ(doc_.GetCount(), 0u);

  ASSERT_TRUE(doc_.LoadText(Text("@box:1,Y=N,P=(1,1),S=(4,3),C=(2,1),X=GT\r\n"
                                 "@BOX:5,Y=N,P=(12,5),S=(1,1),C=(1,1),X={\\div}\r\n"
                                 "@VAR:3,Y=N,P=(2,3),S=(8,1),C=(1,1)\r\n"
                                 "@ARC:1,Y=N,D=0,Z=(0,0),F=(3,0),T=(1,0)\r\n")
                                .c_str()));
  EXPECT_TRUE(doc_.FindItem(1)->IsBlock()) << "keywords compare without case";
  EXPECT_TRUE(doc_.FindItem(5)->IsCorner());
  EXPECT_TRUE(doc_.FindItem(3)->IsVariable());
  EXPECT_EQ(doc_.FindItem(3)->Text(), "") << "a record without X= has an empty name";
  EXPECT_EQ(doc_.FindLink(1)->BendX(), 50u);
  EXPECT_EQ(doc_.FindLink(1)->BendY(), 50u);
  const std::string all = doc_.WriteAll();
  EXPECT_NE(all.find("@BOX:1,Y=N,P=(1,1),S=(4,3),C=(2,1),X=GT\r\n"), std::string::npos);
  EXPECT_NE(all.find("@BOX:5,Y=N,P=(12,5),S=(1,1),C=(1,1),X={\\div}\r\n"), std::string::npos);
  EXPECT_NE(all.find("Z=(50,50)"), std::string::npos);

  // A comment with a brace, backslashes and a long line survives a save and a load unchanged.
  const std::string comment = "if (a) { b \\ c } done\r\n" + std::string(200, 'x') + "\\";
  doc_.LoadText(Text("@TXT:2,Y=N,P=(0,0),S=(10,3),C=(1,1)\r\n").c_str());
  ASSERT_EQ(doc_.GetCount(), 1u);
  doc_.Items()[0]->SetText(comment);
  const std::string path = dir_ + "comment.fbd";
  ASSERT_TRUE(doc_.Save(path.c_str()));
  std::istringstream lines(Slurp(path));
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 63u) << "62 characters and CR";
  CQ7EditFBDDoc back;
  ASSERT_TRUE(back.Load(path.c_str()));
  ASSERT_EQ(back.GetCount(), 1u);
  EXPECT_EQ(back.Items()[0]->Text(), comment);
}

TEST_F(DocumentTest, IdsAfterLoadingCountOnFromTheHighestOfEachSpace) {
  ASSERT_TRUE(doc_.LoadText(Text("@VAR:7,Y=N,P=(0,0),S=(4,1),C=(1,1),X=A\r\n"
                                 "@BOX:40,Y=N,P=(10,0),S=(4,3),C=(2,1),X=GT\r\n"
                                 "@VAR:3,Y=N,P=(0,4),S=(4,1),C=(1,1),X=B\r\n"
                                 "@ARC:2,Y=N,D=0,Z=(50,50),F=(7,0),T=(40,0)\r\n")
                                .c_str()));
  EXPECT_EQ(doc_.LastItemId(), 40u);
  EXPECT_EQ(doc_.LastLinkId(), 2u);
  ItemDesc d;
  d.kind = kQ7KindBlock;
  d.connIn = 2;
  d.connOut = 1;
  d.height = 3;
  d.y = 20;
  EXPECT_EQ(doc_.AddNew(doc_.CreateItem(d, "GT"))->Id(), 41u);
  // Two records with one id: both are kept, and the id finds the later one.
  doc_.LoadText(Text("@VAR:1,Y=N,P=(0,0),S=(4,1),C=(1,1),X=A\r\n@VAR:1,Y=N,P=(0,2),S=(4,1),C=(1,1),X=B\r\n").c_str());
  EXPECT_EQ(doc_.GetCount(), 2u);
  EXPECT_EQ(doc_.FindItem(1)->Text(), "B");
}

TEST_F(DocumentTest, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  const std::string target = dir_ + "keep.fbd";
  Spit(target, kSaved);
  ASSERT_TRUE(doc_.Load(target.c_str()));
  doc_.FindItem(1)->SetText("Changed");
  doc_.SetModified(1);

  // The target is a folder: nothing replaces it and no temporary file stays.
  const std::string folder = dir_ + "folder.fbd";
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(doc_.Save(folder.c_str()));
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // A folder that does not exist.
  EXPECT_FALSE(doc_.Save((dir_ + "missing/x.fbd").c_str()));
  EXPECT_TRUE(doc_.IsModified());

  ASSERT_TRUE(doc_.Save(target.c_str()));
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_NE(Slurp(target).find("X=Changed"), std::string::npos);

  // Only the target and the folder are there: every temporary file went.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 2);

  // Loading a file that cannot be opened leaves the document and the flag as they were.
  doc_.SetModified(1);
  const std::string before = doc_.WriteAll();
  EXPECT_FALSE(doc_.Load((dir_ + "nothing.fbd").c_str()));
  EXPECT_EQ(doc_.WriteAll(), before);
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_FALSE(doc_.LoadText(nullptr));
}

#ifndef _WIN32
// Two processes saving one file over and over: each save has its own temporary file, so the file is
// always one whole diagram or the other, never a mixture, whenever it is read.
TEST_F(DocumentTest, SavesOfTwoProcessesAtOnceLeaveOneWholeDiagram) {
  std::string a = kHead, b = kHead;
  for (int i = 1; i <= 3000; ++i) {
    a += "@VAR:" + std::to_string(i) + ",Y=N,P=(0," + std::to_string(i) + "),S=(8,1),C=(1,1),X=A" + std::to_string(i) +
         "\r\n";
    if (i <= 2000)
      b += "@CST:" + std::to_string(i) + ",Y=N,P=(9," + std::to_string(i) + "),S=(6,1),C=(1,1),X=" + std::to_string(i) +
           "\r\n";
  }
  a += kFoot;
  b += kFoot;
  CQ7EditFBDDoc first, second;
  ASSERT_TRUE(first.LoadText(a.c_str()));
  ASSERT_TRUE(second.LoadText(b.c_str()));
  ASSERT_EQ(first.WriteAll(), a);
  ASSERT_EQ(second.WriteAll(), b);
  const std::string target = dir_ + "shared.fbd";
  ASSERT_TRUE(first.Save(target.c_str()));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = true;
    for (int i = 0; i < 60; ++i) ok = first.Save(target.c_str()) && ok;
    _exit(ok ? 0 : 1);
  }
  int mixed = 0, failed = 0;
  for (int i = 0; i < 60; ++i) {
    if (!second.Save(target.c_str())) ++failed;
    const std::string now = Slurp(target);
    if (now != a && now != b) ++mixed;
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every save of the other process succeeded";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(mixed, 0);
  const std::string last = Slurp(target);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";
}
#endif

TEST_F(DocumentTest, InsertRecordsRenumbersMovesAndDropsLinksWithoutBothEnds) {
  ASSERT_TRUE(doc_.LoadText(Text("@VAR:5,Y=N,P=(0,0),S=(4,1),C=(1,1),X=Old\r\n"
                                 "@ARC:9,Y=N,D=0,Z=(50,50),F=(5,0),T=(5,0)\r\n")
                                .c_str()));
  const std::string records = Text(
      "@VAR:1,Y=N,P=(0,1),S=(4,1),C=(1,1),X=A\r\n"
      "@BOX:2,Y=N,P=(6,0),S=(4,3),C=(2,1),X=GT\r\n"
      "@ARC:1,Y=N,D=3,Z=(50,50),F=(1,0),T=(2,1)\r\n"  // kept
      "@ARC:2,Y=N,D=0,Z=(50,50),F=(8,0),T=(2,0)\r\n"  // source not pasted
      "@ARC:3,Y=N,D=0,Z=(50,50),F=(1,0),T=(2,2)\r\n"  // target pin out of range
      "@ARC:4,Y=N,D=0,Z=(50,50),F=(1,1),T=(2,0)\r\n"  // source pin out of range
      "@PRO:2,Y=N,P=(6,0),S=(4,3),C=(2,1),X={\r\nMode=1\r\n}\r\n"
      "@PAR:131072,Y=N,P=(6,0),T=(2,0),X=7\r\n");
  std::vector<std::unique_ptr<CQ7Item>> items = doc_.InsertRecords(records.c_str(), POINT{10, 20});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(doc_.GetCount(), 2u) << "nothing is in the document yet";
  const CQ7Item& var = *items[0];
  auto& block = dynamic_cast<CQ7ItemFB&>(*items[1]);
  const CQ7Item& link = *items[2];
  EXPECT_EQ(var.Id(), 6u);
  EXPECT_EQ(var.Rect().left, 10);
  EXPECT_EQ(var.Rect().top, 21);
  EXPECT_EQ(block.Id(), 7u);
  EXPECT_EQ(block.Rect().left, 16);
  EXPECT_EQ(block.GetPropertyText(), "Mode=1");
  ASSERT_FALSE(block.Pins().empty());
  EXPECT_EQ(block.Pins()[0]->text, "7");
  EXPECT_EQ(link.Id(), 10u);
  EXPECT_EQ(link.FromId(), 6u);
  EXPECT_EQ(link.ToId(), 7u);
  EXPECT_EQ(link.ToPin(), 1u);
  EXPECT_EQ(link.Lane(), 3u);

  EXPECT_TRUE(doc_.InsertRecords(nullptr, POINT{0, 0}).empty());
  // Records in sixteenths of a cell: 32/16 = 2, 17/16 = 1.
  auto sixteenths =
      doc_.InsertRecordsSixteenths(Text("@VAR:1,Y=N,P=(32,17),S=(64,16),C=(1,1),X=S\r\n").c_str(), POINT{1, 1});
  ASSERT_EQ(sixteenths.size(), 1u);
  EXPECT_EQ(sixteenths[0]->Rect().left, 3);
  EXPECT_EQ(sixteenths[0]->Rect().top, 2);
  EXPECT_EQ(sixteenths[0]->Rect().right, 7);
}

// The worked files of tests/data, copied beside the test program.
std::string DataFile(const char* name) { return q7test::BinDir() + "data/" + name; }

// A block recorded with more pins than its type has, links on the surplus pins (inputs and outputs,
// plain and negated): loading drops those links and keeps the others, and nothing that walks the
// items afterwards (texts, save, delete, undo) meets a freed link.
TEST_F(DocumentTest, LinksOnSurplusPinsAreDroppedOnceWhenLoading) {
  ASSERT_TRUE(doc_.Load(DataFile("surplus_pins.fbd").c_str()));
  for (DWORD gone : {1u, 2u, 3u, 4u}) EXPECT_EQ(doc_.FindLink(gone), nullptr) << "link " << gone;
  ASSERT_NE(doc_.FindLink(5), nullptr);
  ASSERT_NE(doc_.FindLink(6), nullptr);
  EXPECT_EQ(doc_.GetCount(), 6u);
  const std::string text = doc_.WriteAll();
  EXPECT_NE(text.find("@BOX:2,Y=N,P=(10,1),S=(4,4),C=(2,2),X=T1:TON\r\n"), std::string::npos) << text;
  EXPECT_EQ(doc_.WriteAll(), text);
  const std::string path = dir_ + "surplus.fbd";
  ASSERT_TRUE(doc_.Save(path.c_str()));
  EXPECT_EQ(Slurp(path).find("T=(2,4)"), std::string::npos);

  // Editing after the load: replace a name, delete the block, take both back.
  ASSERT_TRUE(doc_.Edit([&] { return doc_.FindItem(1)->SetText("Go"); }));
  doc_.Select(doc_.FindItem(2), 1);
  ASSERT_TRUE(doc_.DeleteSelected());
  EXPECT_EQ(doc_.GetCount(), 3u);
  ASSERT_TRUE(doc_.Undo());
  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(doc_.WriteAll(), text);
}

// The first text after loading already shows every block resolved, so that two texts of an
// unchanged document, its length and its saved file agree.
TEST_F(DocumentTest, TextsOfAnUnchangedDocumentAreEqual) {
  ASSERT_TRUE(doc_.Load(DataFile("resolve_once.fbd").c_str()));
  const std::string first = doc_.WriteAll();
  EXPECT_NE(first.find("@BOX:1,Y=N,P=(2,2),S=(4,12),C=(11,1),X=ADD\r\n"), std::string::npos) << first;
  EXPECT_NE(first.find("@BOX:2,Y=N,P=(14,2),S=(4,4),C=(2,2),X=T1:TON\r\n"), std::string::npos) << first;
  EXPECT_EQ(doc_.WriteAll(), first);
  const std::string a = dir_ + "a.fbd", b = dir_ + "b.fbd";
  ASSERT_TRUE(doc_.Save(a.c_str()));
  ASSERT_TRUE(doc_.Save(b.c_str()));
  EXPECT_EQ(Slurp(a), Slurp(b));
  EXPECT_EQ(Slurp(a), first) << "two blocks: the saved file has the text's order";
  EXPECT_EQ(doc_.WriteAll(), first);
}

// A pin without stub (status 0) has a "@PAR" record, text or not, written in style "N" as the file
// has it; the undo history marks it (style "D"), so undo and redo bring every status back, also that
// of a pin with a text. Reading a record in style "D" gives the pin that status.
TEST_F(DocumentTest, PinStatusesTravelInTheirRecordsThroughUndoAndRedo) {
  const std::string original = Text(
      "@BOX:2,Y=N,P=(6,0),S=(4,3),C=(2,1),X=GT\r\n"
      "@PAR:131072,Y=N,P=(6,0),T=(2,0),X=TRUE\r\n"
      "@PAR:131073,Y=D,P=(6,0),T=(2,1)\r\n");
  ASSERT_TRUE(doc_.LoadText(original.c_str()));
  auto* block = dynamic_cast<CQ7ItemFB*>(doc_.FindItem(2));
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->Pins().size(), 2u);
  EXPECT_EQ(block->Pins()[0]->status, 1u);
  EXPECT_EQ(block->Pins()[1]->status, 0u);
  EXPECT_TRUE(block->IsInputLinked(1)) << "a pin without stub takes no link";
  const std::string written = Text(
      "@BOX:2,Y=N,P=(6,0),S=(4,3),C=(2,1),X=GT\r\n"
      "@PAR:131072,Y=N,P=(6,0),T=(2,0),X=TRUE\r\n"
      "@PAR:131073,Y=N,P=(6,0),T=(2,1)\r\n");
  EXPECT_EQ(doc_.WriteAll(), written);

  // The text handed on after each change is the file's form too.
  std::string passed;
  doc_.contentChanged = [&passed](const std::string& text) { passed = text; };
  // Swapped in one step: the text pin loses its stub, the other gets it back.
  ASSERT_TRUE(doc_.Edit([&]() -> BOOL {
    block->SetPinStatus(0, 0);
    block->SetPinStatus(1, 1);
    return TRUE;
  }));
  const std::string swapped = doc_.WriteAll();
  EXPECT_NE(swapped.find("@PAR:131072,Y=N,P=(6,0),T=(2,0),X=TRUE\r\n"), std::string::npos) << swapped;
  EXPECT_EQ(swapped.find("@PAR:131073"), std::string::npos) << swapped;
  EXPECT_EQ(passed, swapped);
  struct Step {
    BOOL (CQ7EditFBDDoc::*apply)();
    const std::string& text;
    DWORD first, second;
  };
  for (const Step& step : {Step{&CQ7EditFBDDoc::Undo, written, 1, 0}, Step{&CQ7EditFBDDoc::Redo, swapped, 0, 1}}) {
    ASSERT_TRUE((doc_.*step.apply)());
    EXPECT_EQ(doc_.WriteAll(), step.text);
    EXPECT_EQ(passed, step.text);
    block = dynamic_cast<CQ7ItemFB*>(doc_.FindItem(2));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Pins()[0]->status, step.first);
    EXPECT_EQ(block->Pins()[1]->status, step.second);
  }
}

// A NUL byte ends the text it stands in; the rest of that line goes, every later record stays, the
// same in the text, in undo and in the saved file.
TEST_F(DocumentTest, ANulByteEndsItsTextAndHidesNothingAfterIt) {
  ASSERT_TRUE(doc_.Load(DataFile("nul_in_text.fbd").c_str()));
  ASSERT_EQ(doc_.GetCount(), 4u);
  EXPECT_EQ(doc_.FindItem(1)->Text(), "Lev");
  EXPECT_EQ(doc_.FindItem(2)->Text(), "firstsecond");
  EXPECT_EQ(doc_.FindItem(3)->Text(), "After");
  const std::string text = doc_.WriteAll();
  EXPECT_EQ(std::strlen(text.c_str()), text.size()) << "the text holds no NUL";
  EXPECT_NE(text.find("X=After"), std::string::npos);
  EXPECT_NE(text.find("@ARC:1,"), std::string::npos);

  doc_.FindItem(1)->SetText(std::string("Lo\0w", 4));
  EXPECT_EQ(doc_.FindItem(1)->Text(), "Lo");
  ASSERT_TRUE(doc_.Edit([&] { return doc_.FindItem(3)->SetText("Later"); }));
  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(doc_.GetCount(), 4u);
  EXPECT_EQ(doc_.FindItem(3)->Text(), "After");
  const std::string path = dir_ + "saved.fbd";  // not "nul.*": Windows reserves the device name
  ASSERT_TRUE(doc_.Save(path.c_str()));
  CQ7EditFBDDoc back;
  ASSERT_TRUE(back.Load(path.c_str()));
  EXPECT_EQ(back.GetCount(), 4u);
  EXPECT_EQ(back.WriteAll(), doc_.WriteAll());
}

// Comments and breaks recorded without a colour take colour 9 of the drawing library.
TEST_F(DocumentTest, CommentsAndBreaksWithoutAColourTakeColourNine) {
  const CZ8GDIWrapApi gdi(q7test::BinDir().c_str());
  ASSERT_TRUE(gdi.IsLoaded()) << "the drawing library is built into the bin folder";
  const DWORD nine = gdi.GetColor(9);
  ASSERT_NE(nine, 0xFFFFFFu);
  ASSERT_TRUE(doc_.Load(DataFile("default_colour.fbd").c_str()));
  for (DWORD id : {1u, 2u, 3u, 4u}) {
    EXPECT_EQ(doc_.FindItem(id)->StyleMode(), 3u) << id;
    EXPECT_EQ(doc_.FindItem(id)->StyleValue(), nine) << id;
  }
  EXPECT_EQ(doc_.FindItem(5)->StyleValue(), 255u) << "a recorded colour stays";
  EXPECT_NE(doc_.WriteAll().find("@TXT:4,Y=C" + std::to_string(nine) + ","), std::string::npos);
  ItemDesc d;
  d.kind = kQ7KindComment;
  EXPECT_EQ(doc_.AddNew(doc_.CreateItem(d, "new"))->StyleValue(), nine) << "a new comment";
}

// Numbers beyond 32 bits, and positions, sizes and pin counts beyond the diagram's limits, are
// brought within them as the records are read, never wrapped: the diagram then writes what it shows,
// and reads back the same.
TEST_F(DocumentTest, NumbersBeyondTheLimitsAreClampedAndSavedAsShown) {
  ASSERT_TRUE(doc_.Load(DataFile("numbers_beyond_range.fbd").c_str()));
  constexpr LONG kMax = static_cast<LONG>(ItemDesc::kMaxCell);
  struct Expect {
    DWORD id;
    RECT rect;
    DWORD in;
  };
  const Expect expected[] = {
      {1, {kMax - 8, 3, kMax, 4}, 1},   // x of 20 digits: at the far edge, its width kept
      {2, {2, kMax - 1, 10, kMax}, 1},  // a y saved wrapped from a negative number
      {3, {0, 5, kMax, 6}, 1},          // a width of 11 digits
      {4, {10, 5, 14, 5 + 257}, 256},   // an extensible block of 300 inputs: 256, not above row 0
      {5, {20, 1, 24, 1 + 257}, 256},   // 100,000 inputs
      {6, {30, 0, 34, 65537}, 65536},   // an unknown block: as many pins as a block may have
  };
  for (const Expect& e : expected) {
    const CQ7Item* item = doc_.FindItem(e.id);
    ASSERT_NE(item, nullptr) << e.id;
    const RECT r = item->Rect();
    EXPECT_EQ(r.left, e.rect.left) << e.id;
    EXPECT_EQ(r.top, e.rect.top) << e.id;
    EXPECT_EQ(r.right, e.rect.right) << e.id;
    EXPECT_EQ(r.bottom, e.rect.bottom) << e.id;
    EXPECT_EQ(item->ConnIn(), e.in) << e.id;
  }
  // A link's words stay at the largest word rather than wrapping to a small one.
  ItemDesc link;
  doc_.FindLink(1)->Export(link);
  EXPECT_EQ(link.lane, 0xFFFFFFFFu);
  EXPECT_EQ(link.bendX, 0xFFFFFFFFu);

  const std::string shown = doc_.WriteAll();
  const std::string saved = dir_ + "saved.fbd";
  ASSERT_TRUE(doc_.Save(saved.c_str()));
  CQ7EditFBDDoc again;
  again.db = &db_;
  ASSERT_TRUE(again.Load(saved.c_str()));
  EXPECT_EQ(again.WriteAll(), shown);
}

// A real project: the option file of program "Main" and new programs for user-defined blocks.
class ProjectDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (db_.Api() == nullptr) GTEST_SKIP() << "the project database library is not built here";
    ASSERT_TRUE(db_.Create((q7test::MakeTempDir("fbdprj") + "prj").c_str(), "alice"));
    doc_.db = &db_;
    doc_.programName = "Main";
    ASSERT_FALSE(doc_.OptionFilePath().empty());
  }
  std::string Entry(DWORD id) {
    char value[64] = "";
    GetPrivateProfileStringA("PINSTATUS", std::to_string(id).c_str(), "<none>", value, sizeof value,
                             doc_.OptionFilePath().c_str());
    return value;
  }
  // name -> attribute bits of the program's local variables.
  std::vector<std::pair<std::string, DWORD>> ProgramVars(const char* program) {
    std::vector<std::pair<std::string, DWORD>> out;
    const DWORD id = db_.FindProgram(program);
    if (id == 0) return out;
    db_.EnumVars(db_.Api()->Z8DB_GetLocalGroup(db_.ConnectionHandle(), db_.ProjectHandle(), id), false);
    std::vector<DWORD> vars;
    for (DWORD i = 0; i < db_.Count(); ++i) vars.push_back(db_.IdAt(i));
    for (DWORD v : vars) {
      Z8DBVarDesc desc{};
      std::string name;
      if (db_.VarDesc(v, name, &desc)) out.emplace_back(name, desc.attrs & (Z8DB_VA_INPUT | Z8DB_VA_OUTPUT));
    }
    return out;
  }

  CQ7EditDB db_{q7test::BinDir().c_str()};
  CQ7EditFBDDoc doc_;
};

// The blocks' settings live in the program's option file: the document reads them for its blocks and
// writes them when it is told to.
TEST_F(ProjectDocumentTest, PinStatusIsReadWrittenAndClearedThroughTheOptionFile) {
  auto block = [&](const std::string& text, LONG h) {
    return static_cast<CQ7ItemFB*>(doc_.AddNew(doc_.CreateItem(q7test::Desc(kQ7KindBlock, 0, 0, 6, h, 2, 1), text)));
  };
  CQ7ItemFB* b = block("&", 5);
  ASSERT_TRUE(
      WritePrivateProfileStringA("PINSTATUS", std::to_string(b->Id()).c_str(), "0,1,", doc_.OptionFilePath().c_str()));
  ASSERT_EQ(b->Pins().size(), 4u);
  std::vector<DWORD> status;
  for (const auto& pin : b->Pins()) status.push_back(pin->status);
  EXPECT_EQ(status, (std::vector<DWORD>{0, 1, 1, 1})) << "empty and missing flags count as 1";
  EXPECT_TRUE(b->IsInputLinked(0));

  b->SetPinStatus(3, 0);
  EXPECT_EQ(Entry(b->Id()), "0,1,") << "a status alone is not written";
  doc_.SavePinStatus(*b);
  EXPECT_EQ(Entry(b->Id()), "0,1,1,0");

  doc_.ClearPinStatus(*b);
  EXPECT_EQ(Entry(b->Id()), "");
  ASSERT_EQ(b->Pins().size(), 4u);
  for (const auto& pin : b->Pins()) EXPECT_EQ(pin->status, 1u);

  // A block without an entry reads it, which writes the entry back empty.
  CQ7ItemFB* other = block("GT", 3);
  ASSERT_EQ(other->Pins().size(), 2u);
  EXPECT_EQ(Entry(other->Id()), "");
}

TEST_F(ProjectDocumentTest, WatchPanelIsStoredPerBlockAndReadBack) {
  auto* b = static_cast<CQ7ItemFB*>(doc_.AddNew(doc_.CreateItem(q7test::Desc(kQ7KindBlock, 0, 0, 6, 3, 2, 1), "GT")));
  ASSERT_EQ(b->PanelEntries(), 3);
  EXPECT_FALSE(b->IsPanelShown());
  EXPECT_EQ(b->GetPanelRect().right, 0) << "hidden";
  b->ShowPanel(1);
  ASSERT_TRUE(b->MovePanel(7, 1));
  ASSERT_TRUE(b->SizePanel(1, 0));
  const RECT panel = b->GetPanelRect();
  EXPECT_EQ(panel.left, 7);
  EXPECT_EQ(panel.top, 1);
  EXPECT_EQ(panel.right, 15);
  EXPECT_EQ(panel.bottom, 5);
  EXPECT_EQ(b->GetDrawRect().right, 15);
  doc_.SavePanel(*b);

  // Another document of the same program finds the settings by block id.
  CQ7EditFBDDoc again;
  again.db = &db_;
  again.programName = "Main";
  auto* copy =
      static_cast<CQ7ItemFB*>(again.AddNew(again.CreateItem(q7test::Desc(kQ7KindBlock, 0, 0, 6, 3, 2, 1), "GT")));
  ASSERT_EQ(copy->Id(), b->Id());
  ASSERT_EQ(copy->Pins().size(), 2u);
  EXPECT_EQ(copy->Panel().Format(), "1,7,1,8,4,50,0");
}

// What the pin dialog confirms: texts and statuses in one undo step, the statuses in the option
// file after the step, its undo and its redo.
TEST_F(ProjectDocumentTest, SetBlockPinsIsOneStepThatTheOptionFileFollows) {
  ASSERT_TRUE(doc_.LoadText(Text("@BOX:1,Y=N,P=(0,0),S=(4,4),C=(3,1),X=&\r\n").c_str()));
  EXPECT_EQ(doc_.SetBlockPins(9, {}), 0) << "no block with that id";
  const size_t steps = doc_.History().UndoCount();
  ASSERT_TRUE(doc_.SetBlockPins(1, {{"TRUE", false, 1}, {"", false, 0}, {"", true, 0}}));
  EXPECT_EQ(doc_.History().UndoCount(), steps + 1);
  auto* b = dynamic_cast<CQ7ItemFB*>(doc_.FindItem(1));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Pins()[0]->text, "TRUE");
  EXPECT_EQ(b->Pins()[1]->status, 0u);
  EXPECT_EQ(b->Pins()[2]->status, 1u) << "a linked pin keeps its status";
  EXPECT_EQ(Entry(1), "1,0,1");
  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(Entry(1), "1,1,1");
  ASSERT_TRUE(doc_.Redo());
  EXPECT_EQ(Entry(1), "1,0,1");
}

TEST_F(ProjectDocumentTest, PastedCopyOfABlockTakesThePinStatusOfItsOriginal) {
  ASSERT_TRUE(doc_.LoadText(Text("@BOX:1,Y=N,P=(0,0),S=(4,4),C=(3,1),X=&\r\n").c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("PINSTATUS", "1", "0,1,0", doc_.OptionFilePath().c_str()));
  auto same = doc_.InsertRecords(Text("@BOX:1,Y=N,P=(0,0),S=(4,4),C=(3,1),X=&\r\n").c_str(), POINT{0, 10});
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(Entry(same[0]->Id()), "0,1,0");
  auto& copy = dynamic_cast<CQ7ItemFB&>(*same[0]);
  ASSERT_EQ(copy.Pins().size(), 3u);
  EXPECT_EQ(copy.Pins()[0]->status, 0u);
  EXPECT_EQ(copy.Pins()[1]->status, 1u);
  doc_.AddLoaded(std::move(same[0]));

  // Another block type under the same recorded id copies nothing.
  auto other = doc_.InsertRecords(Text("@box:1,Y=N,P=(0,0),S=(4,3),C=(2,1),X=GT\r\n").c_str(), POINT{0, 20});
  ASSERT_EQ(other.size(), 1u);
  EXPECT_NE(Entry(other[0]->Id()), "0,1,0");
}

TEST_F(ProjectDocumentTest, MakeUserBlockCreatesNumberedProgramsWithPinsNamedAfterOutsideVariables) {
  ASSERT_TRUE(doc_.LoadText(Text("@VAR:1,Y=N,P=(0,0),S=(6,1),C=(1,1),X=Level\r\n"
                                 "@CST:2,Y=N,P=(0,2),S=(6,1),C=(1,1),X=100\r\n"
                                 "@BOX:3,Y=N,P=(10,0),S=(4,3),C=(2,1),X=GT\r\n"
                                 "@VAR:4,Y=N,P=(20,0),S=(6,1),C=(1,1),X=Alarm\r\n"
                                 "@VAR:5,Y=N,P=(20,4),S=(6,1),C=(1,1),X=Level\r\n"
                                 "@ARC:1,Y=N,D=0,Z=(50,50),F=(1,0),T=(3,0)\r\n"
                                 "@ARC:2,Y=N,D=0,Z=(50,50),F=(2,0),T=(3,1)\r\n"
                                 "@ARC:3,Y=N,D=0,Z=(50,50),F=(3,0),T=(4,0)\r\n"
                                 "@ARC:4,Y=N,D=0,Z=(50,50),F=(3,0),T=(5,0)\r\n")
                                .c_str()));
  EXPECT_FALSE(doc_.MakeUserBlock()) << "nothing selected";
  doc_.Select(doc_.FindItem(3), 1);
  std::string name;
  ASSERT_TRUE(doc_.MakeUserBlock(&name));
  EXPECT_EQ(name, "UDFB1");
  // The constant is no variable: its input is numbered; the second "Level" gets a number.
  const std::vector<std::pair<std::string, DWORD>> expected{
      {"Level", Z8DB_VA_INPUT}, {"In1", Z8DB_VA_INPUT}, {"Alarm", Z8DB_VA_OUTPUT}, {"Level1", Z8DB_VA_OUTPUT}};
  EXPECT_EQ(ProgramVars("UDFB1"), expected);
  const std::string file = doc_.ProgramFilePath("UDFB1");
  ASSERT_TRUE(std::filesystem::exists(file));
  CQ7EditFBDDoc inside;
  ASSERT_TRUE(inside.Load(file.c_str()));
  ASSERT_EQ(inside.GetCount(), 1u);
  EXPECT_EQ(inside.Items()[0]->Text(), "GT");
  EXPECT_EQ(doc_.GetCount(), 9u) << "the diagram itself is left as it was";

  ASSERT_TRUE(doc_.MakeUserBlock(&name));
  EXPECT_EQ(name, "UDFB2");
  EXPECT_EQ(ProgramVars("UDFB2").size(), 4u);

  // A closed project makes nothing.
  db_.Close();
  EXPECT_FALSE(doc_.MakeUserBlock(&name));
}

}  // namespace
