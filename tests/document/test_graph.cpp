// The network graph: joining, signal names of links through corners and rails, the line map and the
// descriptions.
#include "CZ8FBDFGraph.h"
#include "db/CQ7EditDB.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wraps record lines between the "#info=WSED1EDT" header and the "#endinfo" footer, each line
// ending in CR LF, so each fixture only has to spell out its records.
std::string Fbd(const std::string& records) { return "#info=WSED1EDT\r\n" + records + "#endinfo\r\n"; }

// Input A and a constant into a block, the block's output into Out; a second block fans out to two
// variables and to a negated link; a rung; corners both ways; two broken links.
const std::string kNet =
    Fbd("@VAR:1,Y=N,P=(2,2),S=(8,1),C=(1,1),X=A\r\n"
        "@CST:2,Y=N,P=(2,4),S=(6,1),C=(1,1),X=100\r\n"
        "@BOX:3,Y=N,P=(14,2),S=(4,3),C=(2,1),X=GT\r\n"
        "@VAR:4,Y=N,P=(26,2),S=(8,1),C=(1,1),X=Out\r\n"
        "@BOX:5,Y=N,P=(14,8),S=(4,3),C=(1,1),X=NOT\r\n"
        "@VAR:6,Y=N,P=(26,8),S=(8,1),C=(1,1),X=X1\r\n"
        "@VAR:7,Y=N,P=(26,10),S=(8,1),C=(1,1),X=X2\r\n"
        "@LPR:8,Y=N,P=(0,14),S=(1,3),C=(1,1)\r\n"
        "@CTP:9,Y=N,P=(3,14),S=(3,1),C=(1,1),X=Start\r\n"
        "@BOX:10,Y=N,P=(8,20),S=(1,1),C=(1,1),X={\\div}\r\n"
        "@BOX:11,Y=N,P=(10,20),S=(1,1),C=(1,1),X={\\div}\r\n"
        "@BOX:12,Y=N,P=(14,20),S=(4,3),C=(1,1),X=T1:TON\r\n"
        "@BOX:13,Y=N,P=(20,20),S=(1,1),C=(1,1),X={\\div}\r\n"
        "@BOX:14,Y=N,P=(22,20),S=(1,1),C=(1,1),X={\\div}\r\n"
        "@VAR:15,Y=N,P=(26,20),S=(8,1),C=(1,1),X=Done\r\n"
        "@VAR:16,Y=N,P=(2,20),S=(6,1),C=(1,1),X=Go\r\n"
        "@BOX:17,Y=N,P=(14,26),S=(4,3),C=(1,2),X=Sub\r\n"
        "@VAR:18,Y=N,P=(26,26),S=(6,1),C=(1,1),X=Y\r\n"
        "@PRO:12,Y=N,P=(14,20),S=(4,3),C=(1,1),X={\r\nPT=T#1s\r\n}\r\n"
        "@ARC:1,Y=N,D=0,Z=(50,50),F=(1,0),T=(3,0)\r\n"
        "@ARC:2,Y=N,D=0,Z=(50,50),F=(2,0),T=(3,1)\r\n"
        "@ARC:3,Y=N,D=0,Z=(50,50),F=(3,0),T=(4,0)\r\n"
        "@ARC:4,Y=N,D=0,Z=(50,50),F=(5,0),T=(6,0)\r\n"
        "@ARC:5,Y=N,D=0,Z=(50,50),F=(5,0),T=(7,0)\r\n"
        "@NOT:6,Y=N,D=0,Z=(50,50),F=(3,0),T=(5,0)\r\n"
        "@ARC:7,Y=N,D=0,Z=(50,50),F=(8,0),T=(9,0)\r\n"
        "@ARC:8,Y=N,D=0,Z=(50,50),F=(16,0),T=(10,0)\r\n"
        "@ARC:9,Y=N,D=0,Z=(50,50),F=(10,0),T=(11,0)\r\n"
        "@ARC:10,Y=N,D=0,Z=(50,50),F=(11,0),T=(12,0)\r\n"
        "@ARC:11,Y=N,D=0,Z=(50,50),F=(12,0),T=(13,0)\r\n"
        "@ARC:12,Y=N,D=0,Z=(50,50),F=(13,0),T=(14,0)\r\n"
        "@ARC:13,Y=N,D=0,Z=(50,50),F=(14,0),T=(15,0)\r\n"
        "@NOT:14,Y=N,D=0,Z=(50,50),F=(17,1),T=(18,0)\r\n"
        "@ARC:15,Y=N,D=0,Z=(50,50),F=(99,0),T=(4,0)\r\n"
        "@ARC:16,Y=N,D=0,Z=(50,50),F=(1,3),T=(3,0)\r\n");

// Each case looks up a link by its number from the ARC or NOT records and compares the name
// SignalName derives for it. A block output that feeds more than one link gets "_id_FBD_Q"
// followed by the block's id, while chains of corners resolve to the variable at the far end.
TEST(Graph, SignalNamesOfLinks) {
  CZ8FBDFGraph g;
  // Build has to succeed before any lookup. Every FindLine and FindNode call below depends on the
  // nodes and links it creates.
  ASSERT_TRUE(g.Build(kNet.c_str()));
  // The project knows TON (outputs Q, ET) and the on-call program Sub (outputs OK, ERR).
  g.SetOutputNames([](const std::string& name, bool program, std::vector<std::string>& outs) {
    // The callback is the only source of output names here. It fills outs and returns true for a
    // type it knows. In this fixture, "T1:TON" is asked about with program false and the bare box
    // text "Sub" with program true.
    if (!program && name == "TON")
      outs = {"Q", "ET"};
    else if (program && name == "Sub")
      outs = {"OK", "ERR"};
    else
      return false;
    // Returning false leaves the node on its temporary name, which is how GT ends up as
    // "_id_FBD_Q3".
    return true;
  });
  // Each row holds a link number, its expected name and a reason that SCOPED_TRACE prints when the
  // row fails.
  const struct {
    DWORD link;
    const char* name;
    const char* why;
  } cases[] = {
      {1, "A", "a variable into a block input"},
      {2, "100", "a constant gives its literal"},
      {3, "_id_FBD_Q3", "block output fans out (also negated): the block's temporary, not Out"},
      {4, "_id_FBD_Q5", "fan-out to two variables"},
      {5, "_id_FBD_Q5", "fan-out, second branch"},
      {6, "_id_FBD_Q3", "negated link"},
      {7, "TRUE", "the left power rail"},
      {8, "Go", "into a chain of corners: the source variable"},
      {10, "Go", "out of a chain of corners"},
      {11, "Done", "block into corners into a variable: the variable"},
      {13, "Done", "the last corner into the variable"},
      {14, "Sub.ERR", "a program called by name, negated into Y: its second output"},
      {15, "", "a link from a missing item"},
      {16, "", "a pin out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CZ8FBDFLine* line = g.FindLine(c.link);
    // Broken links 15 and 16 still exist as lines. This assert would end the test only if a link
    // number were missing altogether.
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->SignalName(), c.name);
  }
  // The instance of a known type is named by instance and output.
  EXPECT_EQ(g.FindNode(12)->OutputName(0), "T1.Q");
  // Index 1 selects the second name the callback gave for TON, so T1's outputs are "T1.Q" and
  // "T1.ET".
  EXPECT_EQ(g.FindNode(12)->OutputName(1), "T1.ET");
  EXPECT_EQ(g.FindNode(3)->OutputName(0), "_id_FBD_Q3") << "GT is not a project block";
  // Link 15 starts at item 99, which no record defines, so it has no source end. Link 1 has both
  // ends.
  EXPECT_FALSE(g.FindLine(15)->IsJoined());
  EXPECT_TRUE(g.FindLine(1)->IsJoined());
}

TEST(Graph, LineMapKeepsExistingEntriesAndCountsNamedLinks) {
  CZ8FBDFGraph g;
  ASSERT_TRUE(g.Build(kNet.c_str()));
  CZ8FBDFMapLines map;
  map.Add(1, "kept");
  // BuildLineMap returns 14, which is 16 links minus the two broken ones. That count includes link
  // 1 even though the map already had an entry for it.
  EXPECT_EQ(g.BuildLineMap(map), 14) << "16 links, the two broken ones unnamed";
  // The existing entry for link 1 is not replaced by its signal name "A".
  EXPECT_EQ(*map.Find(1), "kept");
  EXPECT_EQ(*map.Find(14), "_id_FBD_Q17") << "without a project the program is unknown";
  // An unnamed link gets no map entry, so Find returns nullptr for it.
  EXPECT_EQ(map.Find(15), nullptr);
}

TEST(Graph, JoinsPinsAndDescribesNodes) {
  CZ8FBDFGraph g;
  ASSERT_TRUE(g.Build(kNet.c_str()));
  const CZ8FBDFNode* gt = g.FindNode(3);
  ASSERT_NE(gt, nullptr);
  // Sources and Destinations take a pin index. GT's output 0 feeds Out through link 3 and NOT
  // through negated link 6, listed in that order.
  EXPECT_EQ(gt->Sources(0), std::vector<CZ8FBDFNode*>{g.FindNode(1)});
  EXPECT_EQ(gt->Destinations(0), (std::vector<CZ8FBDFNode*>{g.FindNode(4), g.FindNode(5)}));
  EXPECT_TRUE(g.FindNode(5)->IsFedByNegatedLink());
  EXPECT_EQ(g.FindNode(10)->GetKind(), CZ8FBDFNode::kCorner);
  EXPECT_TRUE(g.FindNode(1)->Question()) << "A feeds a node";
  EXPECT_FALSE(g.FindNode(4)->Question()) << "Out feeds none";
  // The long form prints position, size, pin counts from the C=(2,1) pair and then the box text.
  // For block 12, the PRO record's text follows after CR LF.
  EXPECT_EQ(gt->Describe(true), "!Block!: (14,2) [4x3] [2i/1o]GT");
  EXPECT_EQ(g.FindNode(12)->Describe(true), "!Block!: (14,20) [4x3] [1i/1o]T1:TON\r\nPT=T#1s");
  EXPECT_EQ(g.FindNode(9)->Describe(true), "!Contact!: (3,14): [P]: Start");
  EXPECT_EQ(g.FindNode(1)->Describe(true), "!Var!: (2,2) [8x1]: A");
  EXPECT_EQ(g.FindNode(1)->Describe(false), "!Var!: A ");
  // A line description names each end's pin and node. An end with no node is printed as "(NULL)".
  EXPECT_EQ(g.FindLine(6)->Describe(false), "!NegLine!\r\n!From! ![o0]! !Block!: GT \r\n!To! ![i0]! !Block!: NOT ");
  EXPECT_EQ(g.FindLine(15)->Describe(false), "!Line!\r\n!From! ![o0]! (NULL)\r\n!To! ![i0]! !Var!: Out ");
  // A failed Build also clears the graph it had built before, so no nodes remain.
  EXPECT_FALSE(g.Build("not fbd"));
  EXPECT_TRUE(g.Nodes().empty());
}

}  // namespace

namespace {

// Output names from a real project: a user block type and a program called on demand.
TEST(GraphProject, BlockOutputsAreNamedFromTheProjectDatabase) {
  CQ7EditDB db{q7test::BinDir().c_str()};
  // The database library is loaded from the binary directory. Without it, Api() is null and the
  // test is skipped.
  if (db.Api() == nullptr) GTEST_SKIP() << "the project database library is not built here";
  const std::string dir = q7test::MakeTempDir("graphprj") + "prj";
  ASSERT_TRUE(db.Create(dir.c_str(), "alice"));
  const DWORD fb = db.CreateProgram("Limiter", Z8DB_PK_UDFB, 4, 0);
  const DWORD sub = db.CreateProgram("Sub", Z8DB_PK_SUBPROGRAM, 4, 0);
  const DWORD plain = db.CreateProgram("Plain", Z8DB_PK_SUBPROGRAM, 4, 0);
  ASSERT_TRUE(fb && sub && plain);
  const DWORD real = db.FindType("REAL");
  // Returns the local variable group of a program. Variables created in it with input or output
  // attributes become that program's pins.
  auto group = [&](DWORD program) {
    return db.Api()->Z8DB_GetLocalGroup(db.ConnectionHandle(), db.ProjectHandle(), program);
  };
  ASSERT_NE(db.CreateVar("Value", group(fb), real, Z8DB_VA_INPUT, "0.0"), 0u);
  ASSERT_NE(db.CreateVar("Out", group(fb), real, Z8DB_VA_OUTPUT, ""), 0u);
  ASSERT_NE(db.CreateVar("OK", group(sub), real, Z8DB_VA_OUTPUT, ""), 0u);
  ASSERT_NE(db.CreateVar("ERR", group(sub), real, Z8DB_VA_OUTPUT, ""), 0u);
  ASSERT_NE(db.CreateVar("R", group(plain), real, Z8DB_VA_OUTPUT, ""), 0u);
  // A return of 0 is taken as success.
  ASSERT_EQ(db.Api()->Z8DB_SetProgramOnCall(db.ConnectionHandle(), db.ProjectHandle(), sub, 1), 0u);

  CZ8FBDFGraph g;
  // The box texts cover four forms: an instance of the user type, two bare program names, and an
  // instance of an unknown type.
  ASSERT_TRUE(g.Build(Fbd("@BOX:1,Y=N,P=(4,2),S=(4,3),C=(1,1),X=L1:Limiter\r\n"
                          "@BOX:2,Y=N,P=(4,8),S=(4,3),C=(0,2),X=Sub\r\n"
                          "@BOX:3,Y=N,P=(4,14),S=(4,3),C=(0,1),X=Plain\r\n"
                          "@BOX:4,Y=N,P=(4,20),S=(4,3),C=(1,1),X=L2:NoSuchType\r\n")
                          .c_str()));
  // The project path is set after Build and reaches the nodes, as node 1's projectPath shows.
  // OutputName then draws on the project.
  g.SetProjectPath(dir);
  EXPECT_EQ(g.FindNode(1)->projectPath, dir);
  EXPECT_EQ(g.FindNode(1)->OutputName(0), "L1.Out");
  EXPECT_EQ(g.FindNode(2)->OutputName(1), "Sub.ERR");
  // Plain falls back to the temporary name built from its box id, 3.
  EXPECT_EQ(g.FindNode(3)->OutputName(0), "_id_FBD_Q3") << "a program not called on demand";
  EXPECT_EQ(g.FindNode(4)->OutputName(0), "_id_FBD_Q4") << "a type the project does not know";
}

}  // namespace
