// Editing an FBD diagram with the mouse and the keyboard, end to end: the host program's input verbs
// inject real input at diagram cells into a window of the control library, and the diagram text
// that the control answers shows what the interaction did. Every edit is undone to the text it
// started from, byte for byte.
#include "script_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using q7test::Diagram;
using q7test::Has;
using q7test::kLinkAB;
using q7test::kVars;

class EditingScript : public q7test::ScriptWindowTest<'e'> {
 protected:
  static void SetUpTestSuite() { StartHost("q7edit"); }
  // Runs the script lines; the diagram must then differ from `before`, and UNDO must bring it back.
  void ExpectUndoRestores(const std::string& before) {
    EXPECT_NE(Text(), before);
    EXPECT_EQ(Cmd({"CANUNDO"}), 1u);
    Cmd({"UNDO"});
    EXPECT_EQ(Text(), before);
  }
};

TEST_F(EditingScript, LinkFromOutputToInput) {
  const std::string before = Load(kVars);
  ASSERT_TRUE(Run("mousedown 7 2"));
  ASSERT_TRUE(Run("mousemove 14 2"));
  EXPECT_TRUE(Run("expect-cursor IDC_LINKPOSSIBLE"));
  ASSERT_TRUE(Run("mouseup 14 2"));
  EXPECT_TRUE(Has(Text(), "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"));
  EXPECT_EQ(Cmd({"ISMODIFIED"}), 1u);
  ExpectUndoRestores(before);
}

TEST_F(EditingScript, LinkIntoEmptySpaceEndsAtANewCorner) {
  const std::string before = Load(kVars);
  ASSERT_TRUE(Run("drag 7 5 10 8"));
  const std::string text = Text();
  EXPECT_TRUE(Has(text, "@BOX:4,Y=N,P=(10,8),S=(1,1),C=(1,1),X={\\div}\r\n"));
  EXPECT_TRUE(Has(text, "F=(3,0),T=(4,0)"));
  ExpectUndoRestores(before);
}

TEST_F(EditingScript, LinkOntoATakenInputIsRefused) {
  const std::string before = Load(kVars + kLinkAB);
  ASSERT_TRUE(Run("mousedown 7 5"));
  ASSERT_TRUE(Run("mousemove 14 2"));
  EXPECT_TRUE(Run("expect-cursor IDC_ARCNO"));
  ASSERT_TRUE(Run("mouseup 14 2"));
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(Cmd({"CANUNDO"}), 0u);
  EXPECT_EQ(Cmd({"ISMODIFIED"}), 0u);
  // Onto the same cell it started from: nothing either.
  ASSERT_TRUE(Run("drag 7 5 8 5"));
  EXPECT_EQ(Text(), before);
}

TEST_F(EditingScript, EscapeAndLostCaptureLeaveTheDiagramAlone) {
  const std::string before = Load(kVars);
  ASSERT_TRUE(Run("mousedown 7 2"));
  ASSERT_TRUE(Run("mousemove 14 2"));
  ASSERT_TRUE(Run("key Esc"));
  ASSERT_TRUE(Run("mouseup 14 2"));
  EXPECT_EQ(Text(), before);
  // Another window takes the mouse in the middle of the drag.
  ASSERT_TRUE(Run("mousedown 7 2"));
  ASSERT_TRUE(Run("mousemove 14 2"));
  SetCapture(host_->WindowNamed("main"));
  ReleaseCapture();
  ASSERT_TRUE(Run("mouseup 14 2"));
  EXPECT_EQ(Text(), before);
  // A rubber band (started with Ctrl, which keeps the selection) cancelled by Esc selects nothing.
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("mousedown 1 10 ctrl"));
  ASSERT_TRUE(Run("mousemove 20 12"));
  ASSERT_TRUE(Run("key Esc"));
  ASSERT_TRUE(Run("mouseup 20 12"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 1u);
  EXPECT_EQ(Cmd({"CANUNDO"}), 0u);
}

TEST_F(EditingScript, ContactDroppedOnALinkSplicesIt) {
  const std::string before = Load(kVars + kLinkAB);
  ASSERT_TRUE(Run("tool 10"));
  ASSERT_TRUE(Run("click 10 2"));
  const std::string text = Text();
  EXPECT_TRUE(Has(text, "@CTD:4,Y=N,P=(10,2),S=(2,2),C=(1,1)\r\n")) << text;
  EXPECT_TRUE(Has(text, "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(4,0)\r\n")) << text;
  EXPECT_TRUE(Has(text, "F=(4,0),T=(2,0)")) << text;
  ExpectUndoRestores(before);
}

TEST_F(EditingScript, ContactBetweenTwoRailsIsLinkedToBoth) {
  const std::string before = Load(
      "@LPR:1,Y=N,P=(2,10),S=(1,8),C=(0,1),X=\r\n"
      "@RPR:2,Y=N,P=(20,10),S=(1,8),C=(1,0),X=\r\n");
  ASSERT_TRUE(Run("tool 10"));
  ASSERT_TRUE(Run("click 10 12"));
  const std::string text = Text();
  EXPECT_TRUE(Has(text, "F=(1,0),T=(3,0)")) << text;
  EXPECT_TRUE(Has(text, "F=(3,0),T=(2,0)")) << text;
  ExpectUndoRestores(before);
}

TEST_F(EditingScript, AutoConnectLinksTouchingAndNearPinsOnly) {
  // A block's output on row 11 (cell 6, 11); variable B's output at (8, 2).
  const std::string records =
      "@BOX:1,Y=N,P=(2,10),S=(4,3),C=(2,1),X=XOR\r\n"
      "@VAR:2,Y=N,P=(2,2),S=(6,1),C=(1,1),X=B\r\n";
  struct Case {
    bool on;
    const char* cell;
    const char* link;  // null: no link
  };
  const Case cases[] = {
      {true, "6 11", "F=(1,0),T=("},  // touching the block
      {true, "9 2", "F=(2,0),T=("},   // one empty cell from a variable
      {true, "10 2", nullptr},        // two empty cells
      {false, "6 11", nullptr},       // switched off
  };
  for (const Case& c : cases) {
    const std::string before = Load(records);
    Cmd({"SETAUTOCONNECTVARIABLE", c.on ? "1" : "0"});
    ASSERT_TRUE(Run("tool 2"));
    ASSERT_TRUE(Run(std::string("click ") + c.cell));
    const std::string text = Text();
    EXPECT_TRUE(Has(text, std::string(",P=(") +
                              (c.cell[0] == '6'   ? "6,11"
                               : c.cell[1] == '0' ? "10,2"
                                                  : "9,2") +
                              "),S=(8,1)"))
        << c.cell << "\n"
        << text;
    EXPECT_EQ(Has(text, "@ARC"), c.link != nullptr) << c.cell << "\n" << text;
    if (c.link) {
      EXPECT_TRUE(Has(text, c.link)) << c.cell << "\n" << text;
    }
    ExpectUndoRestores(before);
  }
}

TEST_F(EditingScript, DeletingASingleCornerJoinsItsLinks) {
  const std::string before = Load(kVars +
                                  "@BOX:4,Y=N,P=(10,4),S=(1,1),C=(1,1),X={\\div}\r\n"
                                  "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(4,0)\r\n"
                                  "@ARC:2,Y=N,D=2,Z=(50,50),F=(4,0),T=(2,0)\r\n");
  // The left half of a corner selects it (its right half starts a link).
  ASSERT_TRUE(Run("click 10.2 4"));
  ASSERT_EQ(Cmd({"GETITEMID"}), 4u);
  ASSERT_TRUE(Run("key Delete"));
  const std::string text = Text();
  EXPECT_FALSE(Has(text, "{\\div}"));
  EXPECT_TRUE(Has(text, "F=(1,0),T=(2,0)")) << text;
  ExpectUndoRestores(before);
}

TEST_F(EditingScript, CtrlShiftDownOpensFourRowsFromTheCursorRow) {
  const std::string before = Load(kVars);
  ASSERT_TRUE(Run("mousemove 1 5"));
  ASSERT_TRUE(Run("key Down ctrl+shift"));
  const std::string text = Text();
  EXPECT_TRUE(Has(text, "P=(2,2),S=(6,1),C=(1,1),X=A"));
  EXPECT_TRUE(Has(text, "P=(14,2),S=(6,1),C=(1,1),X=B"));
  EXPECT_TRUE(Has(text, "P=(2,9),S=(6,1),C=(1,1),X=C")) << text;
  ExpectUndoRestores(before);
}

TEST_F(EditingScript, NudgingAndAligning) {
  const std::string blocked = "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n@VAR:2,Y=N,P=(8,2),S=(6,1),C=(1,1),X=B\r\n";
  const std::string before = Load(blocked);
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("key Right shift"));
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(Cmd({"CANUNDO"}), 0u);
  // Shift+Left moves it; Ctrl+Left with one item does nothing.
  ASSERT_TRUE(Run("key Left shift"));
  EXPECT_TRUE(Has(Text(), "P=(1,2),S=(6,1),C=(1,1),X=A"));
  ExpectUndoRestores(before);
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("key Left ctrl"));
  EXPECT_EQ(Text(), before);

  // Ctrl+Up aligns the tops of the selected items on the topmost.
  const std::string two = Load(kVars);
  ASSERT_TRUE(Run("click 3 5"));
  ASSERT_TRUE(Run("click 15 2 ctrl"));
  ASSERT_TRUE(Run("key Up ctrl"));
  EXPECT_TRUE(Has(Text(), "P=(2,2),S=(6,1),C=(1,1),X=A"));
  // C would land on A: it stays; B is already at the top: nothing moved, no step.
  EXPECT_EQ(Text(), two);
  ASSERT_TRUE(Run("key Down ctrl"));
  EXPECT_TRUE(Has(Text(), "P=(14,5),S=(6,1),C=(1,1),X=B")) << Text();
  ExpectUndoRestores(two);
}

TEST_F(EditingScript, RubberBandSelectsExactlyTheItemsInside) {
  Load(kVars);
  ASSERT_TRUE(Run("drag 1 1 9 3"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 1u);
  ASSERT_TRUE(Run("drag 1 1 9 6"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 0u);  // two selected
  EXPECT_EQ(Cmd({"GETSELPOS"}), (2u << 16) | 2u);
  EXPECT_EQ(Cmd({"GETSELSIZE"}), (4u << 16) | 6u);
  // While a band is dragged, GETSELSIZE answers its rectangle.
  ASSERT_TRUE(Run("mousedown 0 10"));
  ASSERT_TRUE(Run("mousemove 4 12"));
  EXPECT_EQ(Cmd({"GETSELSIZE"}), (3u << 16) | 5u);
  ASSERT_TRUE(Run("mouseup 4 12"));
  EXPECT_EQ(Cmd({"HASSELECTION"}), 0u);
}

TEST_F(EditingScript, DraggingALinksMiddleSegmentSetsItsBend) {
  // A on row 2 to B on row 6: a four-point path whose jog is dragged sideways.
  const std::string before = Load(
      "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=A\r\n"
      "@VAR:2,Y=N,P=(14,6),S=(6,1),C=(1,1),X=B\r\n"
      "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n");
  // The jog lies half way between the ends (pixels 136 and 216 at 16 pixels a cell).
  ASSERT_TRUE(Run("click 11.0 4"));
  ASSERT_EQ(Cmd({"GETITEMTYPE"}), 28u);
  ASSERT_TRUE(Run("mousemove 11.0 4"));
  EXPECT_TRUE(Run("expect-cursor SIZEWE"));
  // Two cells right: the jog's share of the routed span from the first to the last point.
  ASSERT_TRUE(Run("drag 11.0 4 13.0 4"));
  EXPECT_TRUE(Has(Text(), "@ARC:1,Y=N,D=1,Z=(82,50),")) << Text();
  ExpectUndoRestores(before);
  // Far to the left the bend stops at 5 %.
  ASSERT_TRUE(Run("click 11.0 4"));
  ASSERT_TRUE(Run("drag 11.0 4 0.0 4"));
  EXPECT_TRUE(Has(Text(), "@ARC:1,Y=N,D=1,Z=(5,50),")) << Text();
}

TEST_F(EditingScript, KeepSelectReturnsToTheSelectToolAfterOneInsertion) {
  const std::string before = Load(kVars);
  Cmd({"KEEPFBDSELECT", "1"});
  ASSERT_TRUE(Run("tool 2"));
  EXPECT_EQ(Cmd({"ISCHECK", "2"}), 1u);
  ASSERT_TRUE(Run("click 2 9"));
  EXPECT_EQ(Cmd({"ISCHECK", "0"}), 1u);
  EXPECT_TRUE(Has(Text(), "@VAR:4,Y=N,P=(2,9),S=(8,1),C=(1,1)\r\n")) << Text();
  ExpectUndoRestores(before);
  // Without it the tool stays; a second insertion onto the first is refused.
  Cmd({"KEEPFBDSELECT", "0"});
  ASSERT_TRUE(Run("tool 2"));
  ASSERT_TRUE(Run("click 2 9"));
  const std::string one = Text();
  ASSERT_TRUE(Run("click 3 9"));
  EXPECT_EQ(Cmd({"ISCHECK", "2"}), 1u);
  EXPECT_EQ(Text(), one);
}

TEST_F(EditingScript, ToolsChecksAndCursors) {
  Load(kVars);
  EXPECT_EQ(Cmd({"ISCHECK", "0"}), 1u);
  EXPECT_EQ(Cmd({"CANCHECK", "12"}), 1u);
  EXPECT_EQ(Cmd({"CANCHECK", "17"}), 0u);
  ASSERT_TRUE(Run("tool 12"));
  EXPECT_EQ(Cmd({"ISCHECK", "12"}), 1u);
  EXPECT_EQ(Cmd({"ISCHECK", "0"}), 0u);
  ASSERT_TRUE(Run("mousemove 30 20"));
  EXPECT_TRUE(Run("expect-cursor IDC_COIL"));
  ASSERT_TRUE(Run("tool 99"));
  EXPECT_EQ(Cmd({"ISCHECK", "0"}), 1u);
  EXPECT_EQ(Cmd({"ISCHECK", "99"}), 0u);
  ASSERT_TRUE(Run("mousemove 30 20"));
  EXPECT_TRUE(Run("expect-cursor IDC_ARROW"));
  ASSERT_TRUE(Run("mousemove 7 2"));
  EXPECT_TRUE(Run("expect-cursor IDC_LINKPOSSIBLE"));
  // Choosing the current tool again clears the selection.
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_EQ(Cmd({"HASSELECTION"}), 1u);
  ASSERT_TRUE(Run("tool 0"));
  EXPECT_EQ(Cmd({"HASSELECTION"}), 0u);
  // Right-click on empty space with another tool returns to select.
  ASSERT_TRUE(Run("tool 3"));
  ASSERT_TRUE(Run("rclick 30 20"));
  EXPECT_EQ(Cmd({"ISCHECK", "0"}), 1u);
}

TEST_F(EditingScript, ReadOnlyDebugAndDisabledChangeNothing) {
  for (const char* mode : {"SETREADONLY", "SETDEBUG", "SETENABLE"}) {
    const std::string before = Load(kVars);
    Cmd({mode, std::string(mode) == "SETENABLE" ? "0" : "1"});
    ASSERT_TRUE(Run("drag 7 2 14 2"));
    ASSERT_TRUE(Run("tool 2"));
    ASSERT_TRUE(Run("click 2 9"));
    ASSERT_TRUE(Run("tool 0"));
    ASSERT_TRUE(Run("click 3 2"));
    ASSERT_TRUE(Run("key Delete"));
    ASSERT_TRUE(Run("key Down ctrl+shift"));
    ASSERT_TRUE(Run("type x"));
    EXPECT_EQ(Text(), before) << mode;
    EXPECT_EQ(Cmd({"ISMODIFIED"}), 0u) << mode;
    EXPECT_EQ(Cmd({"CANCHECK", "2"}), 0u) << mode;
    Cmd({mode, std::string(mode) == "SETENABLE" ? "1" : "0"});
  }
}

TEST_F(EditingScript, NotificationsOfClicksAndTyping) {
  Load(kVars);
  // Typing a letter on the selected variable asks the host to edit its name, starting with it.
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("watch on"));
  std::fflush(out_);
  const long start = std::ftell(out_);
  ASSERT_TRUE(Run("type k"));
  ASSERT_TRUE(Run("rclick 3 5"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 3u);
  ASSERT_TRUE(Run("dblclick 15 2"));
  ASSERT_TRUE(Run("watch off"));
  std::fflush(out_);
  std::fseek(out_, start, SEEK_SET);
  std::string seen;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out_)) seen += buf;
  std::fseek(out_, 0, SEEK_END);
  auto pos = [&](const std::string& code, size_t from = 0) { return seen.find("code=" + code + " ", from); };
  ASSERT_NE(pos("1027"), std::string::npos) << seen;
  EXPECT_NE(pos("5", pos("1027")), std::string::npos) << seen;
  EXPECT_EQ(Cmd({"GETFIRSTCHAR"}), static_cast<uint64_t>('k'));
  // Right-click on a variable: 37, 36 (a selection), then the context-menu pair.
  const size_t v = pos("37");
  ASSERT_NE(v, std::string::npos) << seen;
  EXPECT_NE(pos("1028", v), std::string::npos) << seen;
  // A double-click on a variable asks for its name: 1025 then 6.
  const size_t d = pos("1025");
  ASSERT_NE(d, std::string::npos) << seen;
  EXPECT_NE(pos("6", d), std::string::npos) << seen;
}

TEST_F(EditingScript, KeyboardNavigation) {
  Load(kVars +
       "@BRK:4,Y=N,P=(0,8),S=(1,1),C=(0,0),X=\r\n"
       "@BRK:5,Y=N,P=(0,12),S=(1,1),C=(0,0),X=\r\n");
  ASSERT_TRUE(Run("key Home ctrl"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 1u);
  ASSERT_TRUE(Run("key Tab"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 2u);
  ASSERT_TRUE(Run("key Tab shift"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 1u);
  ASSERT_TRUE(Run("key End ctrl"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 5u);
  ASSERT_TRUE(Run("key Tab"));  // wraps to the first
  EXPECT_EQ(Cmd({"GETITEMID"}), 1u);
  ASSERT_TRUE(Run("key PageDown ctrl"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 4u);
  ASSERT_TRUE(Run("key PageDown ctrl"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 5u);
  ASSERT_TRUE(Run("key PageDown ctrl"));  // no wrap for breaks
  EXPECT_EQ(Cmd({"GETITEMID"}), 5u);
  // Bookmarks: Ctrl+F2 marks, Shift+F2 finds the next marked item.
  ASSERT_TRUE(Run("click 15 2"));
  ASSERT_TRUE(Run("key F2 ctrl"));
  ASSERT_TRUE(Run("key Home ctrl"));
  ASSERT_TRUE(Run("key F2 shift"));
  EXPECT_EQ(Cmd({"GETITEMID"}), 2u);
  // Ctrl+Shift+End selects from the cursor row down.
  ASSERT_TRUE(Run("mousemove 30 5"));
  ASSERT_TRUE(Run("key End ctrl+shift"));
  EXPECT_EQ(Cmd({"GETSELPOS"}), (5u << 16) | 0u);
  // Esc clears the selection, then chooses the select tool.
  ASSERT_TRUE(Run("tool 3"));
  ASSERT_TRUE(Run("key Esc"));
  EXPECT_EQ(Cmd({"HASSELECTION"}), 0u);
  EXPECT_EQ(Cmd({"ISCHECK", "3"}), 1u);
  ASSERT_TRUE(Run("key Esc"));
  EXPECT_EQ(Cmd({"ISCHECK", "0"}), 1u);
}

TEST_F(EditingScript, CommandsConnectRotateAndChangeBlocks) {
  const std::string before = Load(kVars);
  EXPECT_EQ(Cmd({"CANCONNECT"}), 0u);
  ASSERT_TRUE(Run("click 3 2"));
  ASSERT_TRUE(Run("click 15 2 ctrl"));
  EXPECT_EQ(Cmd({"CANCONNECT"}), 1u);
  // A host may give the list instead of the connection dialog; entries on missing pins are dropped.
  SendMessageA(hwnd_, 1834, 0, reinterpret_cast<LPARAM>("1,0,2,0;1,5,2,0;9,0,2,0"));
  EXPECT_EQ(Cmd({"CONNECT"}), 1u);
  EXPECT_TRUE(Has(Text(), "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"));
  EXPECT_FALSE(Has(Text(), "@ARC:2"));
  ExpectUndoRestores(before);

  const std::string corners = Load(
      "@BOX:1,Y=N,P=(2,2),S=(1,1),C=(1,1),X={\\div}\r\n"
      "@BOX:2,Y=N,P=(6,4),S=(1,1),C=(1,1),X={\\div}\r\n");
  Cmd({"SELECTALL"});
  EXPECT_EQ(Cmd({"CANROTATECORNERS"}), 1u);
  Cmd({"ROTATECORNERS", "1"});
  const std::string text = Text();
  EXPECT_TRUE(Has(text, "@BOX:1,Y=N,P=(6,2)")) << text;
  EXPECT_TRUE(Has(text, "@BOX:2,Y=N,P=(2,4)")) << text;
  ExpectUndoRestores(corners);
}

// Puts a text on the clipboard under a registered format.
void PutClipboard(const char* format, const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  ASSERT_NE(mem, nullptr);
  std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
  GlobalUnlock(mem);
  SetClipboardData(RegisterClipboardFormatA(format), mem);
  CloseClipboard();
}

TEST_F(EditingScript, PasteToolInsertsTheClipboardAtTheCell) {
  const std::string before = Load(kVars);
  PutClipboard("CF_Z8FBD", Diagram("@VAR:7,Y=N,P=(0,0),S=(4,1),C=(1,1),X=Pasted\r\n"));
  ASSERT_TRUE(Run("tool 14"));
  ASSERT_TRUE(Run("click 30 10"));
  EXPECT_TRUE(Has(Text(), "P=(30,10),S=(4,1),C=(1,1),X=Pasted")) << Text();
  ExpectUndoRestores(before);
  // A block name from the host's block list becomes a block record.
  PutClipboard("CF_Z8FUNCBLOCK", "NOSUCHBLOCK");
  ASSERT_TRUE(Run("click 30 10"));
  EXPECT_TRUE(Has(Text(), "P=(30,10),S=(4,2),C=(1,1),X=NOSUCHBLOCK")) << Text();
  ExpectUndoRestores(before);
}

TEST_F(EditingScript, ResizingACommentByItsCornerHandle) {
  const std::string before =
      Load("@TXT:1,Y=N,P=(2,2),S=(8,3),C=(0,0),X={\r\nnote\r\n}\r\n@VAR:2,Y=N,P=(20,2),S=(6,1),C=(1,1),X=B\r\n");
  ASSERT_TRUE(Run("click 4 3"));
  // The bottom-right handle sits on the corner of the comment's rectangle.
  ASSERT_TRUE(Run("mousemove 10.0 5.0"));
  EXPECT_TRUE(Run("expect-cursor SIZENWSE"));
  ASSERT_TRUE(Run("mousedown 10.0 5.0"));
  ASSERT_TRUE(Run("mousemove 14.0 7.0"));
  EXPECT_TRUE(Run("expect-cursor SIZENWSE"));
  EXPECT_EQ(Cmd({"GETSELSIZE"}), (5u << 16) | 12u);  // the rectangle being dragged
  ASSERT_TRUE(Run("mouseup 14.0 7.0"));
  EXPECT_TRUE(Has(Text(), ",P=(2,2),S=(12,5),")) << Text();
  ExpectUndoRestores(before);
  // Onto B: refused, with the refusal cursor while it is dragged there.
  ASSERT_TRUE(Run("click 4 3"));
  ASSERT_TRUE(Run("mousedown 10.0 5.0"));
  ASSERT_TRUE(Run("mousemove 22.0 5.0"));
  EXPECT_TRUE(Run("expect-cursor IDC_ARCNO"));
  ASSERT_TRUE(Run("mouseup 22.0 5.0"));
  EXPECT_EQ(Text(), before);
}

TEST_F(EditingScript, DraggingNearTheBorderScrolls) {
  Load(kVars);
  Run("resize " + name_ + " 320 200");
  const int before = GetScrollPos(hwnd_, SB_VERT);
  ASSERT_TRUE(Run("mousedown 1 8"));
  // The bottom margin of the client area, held while the editor's timer runs.
  RECT rc;
  GetClientRect(hwnd_, &rc);
  POINT p{100, rc.bottom - 3};
  ClientToScreen(hwnd_, &p);
  Q7Plat_InjectMouse(WM_MOUSEMOVE, p.x, p.y, 0);
  Run("pump 300");
  EXPECT_GT(GetScrollPos(hwnd_, SB_VERT), before);
  Q7Plat_InjectMouse(WM_LBUTTONUP, p.x, p.y, 0);
  Run("pump");
}

TEST_F(EditingScript, ContextMenuAsksTheHost) {
  Load(kVars);
  std::fflush(out_);
  const long start = std::ftell(out_);
  ASSERT_TRUE(Run("watch on"));
  SendMessageA(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd_), 0);
  ASSERT_TRUE(Run("pump"));
  ASSERT_TRUE(Run("watch off"));
  std::fflush(out_);
  std::fseek(out_, start, SEEK_SET);
  std::string seen;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out_)) seen += buf;
  std::fseek(out_, 0, SEEK_END);
  const size_t menu = seen.find("code=1028 ");
  ASSERT_NE(menu, std::string::npos) << seen;
  EXPECT_NE(seen.find("code=2 ", menu), std::string::npos) << seen;
}

TEST_F(EditingScript, AnInterruptedDragDoesNotBlockTheNextOne) {
  const std::string before = Load(kVars);
  // Another window takes the capture and the button goes up outside the editor.
  ASSERT_TRUE(Run("mousedown 7 2"));
  HWND frame = host_->WindowNamed("main");
  SetCapture(frame);
  ReleaseCapture();
  POINT outside{700, 550};
  ClientToScreen(frame, &outside);
  Q7Plat_InjectMouse(WM_LBUTTONUP, outside.x, outside.y, 0);
  ASSERT_TRUE(Run("pump"));
  Q7Plat_AdvanceClock(GetDoubleClickTime() + 1);  // the next press is no double-click
  EXPECT_EQ(Text(), before);
  ASSERT_TRUE(Run("drag 7 2 14 2"));
  EXPECT_TRUE(Has(Text(), "F=(1,0),T=(2,0)")) << Text();
  // The window goes away in the middle of a drag; the next window drags as usual.
  ASSERT_TRUE(Run("mousedown 7 5"));
  ASSERT_TRUE(Run("destroy " + name_));
  OpenWindow();
  Load(kVars);
  ASSERT_TRUE(Run("drag 7 5 14 2"));
  EXPECT_TRUE(Has(Text(), "F=(3,0),T=(2,0)")) << Text();
}

#ifndef _WIN32
// The degree sign on one selected item shows its id, titled with its name ("Arc" for a link).
TEST_F(EditingScript, TheDegreeSignShowsTheItemId) {
  Load(kVars + kLinkAB);
  Q7Plat_ResetMessageBoxes();
  ASSERT_TRUE(Run("click 15 2"));
  PostMessageA(hwnd_, WM_CHAR, 176, 1);
  ASSERT_TRUE(Run("pump"));
  ASSERT_EQ(Q7Plat_MessageBoxCount(), 1);
  EXPECT_STREQ(Q7Plat_LastMessageBoxText(), "Item ID= 2");
  EXPECT_STREQ(Q7Plat_LastMessageBoxCaption(), "B");
  ASSERT_TRUE(Run("click 11 2"));  // on the link
  PostMessageA(hwnd_, WM_CHAR, 176, 1);
  ASSERT_TRUE(Run("pump"));
  ASSERT_EQ(Q7Plat_MessageBoxCount(), 2);
  EXPECT_STREQ(Q7Plat_LastMessageBoxText(), "Item ID= 1");
  EXPECT_STREQ(Q7Plat_LastMessageBoxCaption(), "Arc");
}
#endif

}  // namespace
