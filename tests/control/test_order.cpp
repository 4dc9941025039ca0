// "DISPLAYFBDORDER" and "CANDISPLAYFBDORDER" through the exported entry of the real control, which
// finds the order calculator beside itself.
#include "control_fixture.h"

namespace {

// Adds nothing to EditorTest; it only gives these tests a suite name of their own.
class OrderCommandTest : public q7ctl::EditorTest {};

TEST_F(OrderCommandTest, DisplayNumbersThenClearsAndEditsClear) {
  EXPECT_EQ(Run({"CANDISPLAYFBDORDER"}), 0u) << "an empty diagram has no order";
  EXPECT_EQ(Run({"DISPLAYFBDORDER"}), 0u);
  // Two variables joined by one arc, plus a comment record, so the order has exactly two items to
  // number.
  Run({"SETTEXT",
       "#info=WSED1EDT\r\n@VAR:1,Y=N,P=(2,2),S=(8,1),C=(1,1),X=A\r\n@VAR:2,Y=N,P=(20,2),S=(8,1),C=(1,1),X=B\r\n"
       "@TXT:3,Y=N,P=(2,6),S=(8,2),C=(0,0),X={\r\nnote\r\n}\r\n@ARC:1,Y=N,D=0,Z=(50,50),F=(1,0),T=(2,0)\r\n"
       "#endinfo\r\n"});
  EXPECT_EQ(Run({"CANDISPLAYFBDORDER"}), 1u);
  EXPECT_EQ(Run({"DISPLAYFBDORDER"}), 2u) << "two variables numbered, the comment not";
  // Showing the numbers does not count as an edit of the diagram.
  EXPECT_EQ(Run({"ISMODIFIED"}), 0u);
  EXPECT_EQ(Run({"DISPLAYFBDORDER"}), 65535u) << "the second call switches the numbers off";
  EXPECT_EQ(Run({"DISPLAYFBDORDER"}), 2u);
  // Clear and its undo restore the same diagram, so only the edits themselves can have switched
  // the numbers off.
  Run({"SELECTALL"});
  Run({"CLEAR"});
  Run({"UNDO"});
  EXPECT_EQ(Run({"DISPLAYFBDORDER"}), 2u) << "the edits cleared the numbers: this call numbers again";
}

}  // namespace
