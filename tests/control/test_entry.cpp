// The control as a host sees it: the exported entry on real windows of the control's class.
#include "CQ7CommandCatalogue.h"
#include "control_fixture.h"

namespace {

using q7ctl::EditorTest;
using q7ctl::Library;

TEST(ControlEntry, ClassNameAndForeignWindows) {
  ASSERT_NE(Library().className, nullptr);
  EXPECT_STREQ(Library().className(), "Q7EditFBD");
  char name[] = "ISENABLE";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(Library().execute(nullptr, 1, argv), 0u);
  HWND other = CreateWindowExA(0, "Q7EditFBDTooltip", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Library().execute(other, 1, argv), 0u);
  DestroyWindow(other);
}

TEST_F(EditorTest, NamesIgnoreCaseAndUnknownNamesAnswerZero) {
  EXPECT_EQ(Run({"isenable"}), 1u);
  EXPECT_EQ(Run({"IsEnable"}), 1u);
  EXPECT_EQ(Run({"NOSUCHCOMMAND", "1"}), 0u);
  EXPECT_EQ(Run({""}), 0u);
  EXPECT_EQ(Library().execute(editor_, 0, nullptr), 0u);
}

TEST_F(EditorTest, BoolArgumentsConvertAsDocumented) {
  struct Case {
    std::vector<std::string> args;
    uint64_t enabled;
  };
  const Case cases[] = {
      {{"ON"}, 1},   {{"yes"}, 0}, {{"2"}, 1},     {{"-1"}, 1}, {{}, 0},     {{"on"}, 1},
      {{"true"}, 1}, {{"OFF"}, 0}, {{"FALSE"}, 0}, {{"0"}, 0},  {{"1x"}, 1}, {{""}, 0},
  };
  for (const auto& c : cases) {
    Run({"SETENABLE", "1"});
    std::vector<std::string> words = {"SETENABLE"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    Run(words);
    EXPECT_EQ(Run({"ISENABLE"}), c.enabled) << (c.args.empty() ? "<absent>" : c.args[0]);
  }
}

TEST_F(EditorTest, ZoomStepsAndMissingRatio) {
  EXPECT_EQ(Run({"GETZOOM"}), 100u);
  Run({"SETZOOM", "0"});  // the missing ratio is 0, clamped to the smallest zoom
  EXPECT_EQ(Run({"GETZOOM"}), 20u);
  Run({"SETZOOM", "0", "110"});
  Run({"SETZOOM", "1"});
  EXPECT_EQ(Run({"GETZOOM"}), 125u);
  Run({"SETZOOM", "0", "110"});
  Run({"SETZOOM", "-1"});
  EXPECT_EQ(Run({"GETZOOM"}), 100u);
  Run({"SETZOOM", "0", "400"});
  Run({"SETZOOM", "1"});
  EXPECT_EQ(Run({"GETZOOM"}), 400u);
}

TEST_F(EditorTest, StoredStateAndFixedAnswers) {
  // A long argument reaches the operation whole.
  const std::string longPath(300, 'p');
  Run({"SETPROJECTPATH", longPath});
  EXPECT_EQ(RunText({"GETPROJECTPATH"}), longPath);
  Run({"SETREADONLY", "0"});
  EXPECT_EQ(Run({"ISREADONLY"}), 0u);
  Run({"DEBUGPROJECT", "77", "1"});
  EXPECT_EQ(Run({"ISDEBUG"}), 1u);
  EXPECT_EQ(Run({"ISREADONLY"}), 1u);  // debug mode makes the editor read-only
  Run({"DEBUGPROJECT", "5"});
  EXPECT_EQ(Run({"ISDEBUG"}), 0u);
  EXPECT_EQ(RunText({"GETITEMTYPESEL"}), "");
  EXPECT_EQ(RunText({"GETHEADERXY", "1", "2"}), "");
  EXPECT_EQ(Run({"GETDISPLAY"}), 65535u);
  EXPECT_EQ(Run({"SETAUTOEDIT", "4294967295"}), 0xFFFFFFFFu);  // DWORD results are zero-extended
  EXPECT_EQ(Run({"ENABLEDRAGNDROP", "0"}), 1u);
  EXPECT_EQ(RunText({"GETFB"}), "&");  // the creation step selects the default block
  EXPECT_EQ(Run({"ISCHECK", "0"}), 1u);
  Run({"SETINSTANCE", "inst1"});
  EXPECT_EQ(RunText({"GETINSTANCE"}), "inst1");
}

// Every command that the FBD editor does not implement answers its class value.
TEST_F(EditorTest, EveryUnimplementedCommandAnswersItsClassValue) {
  int checked = 0;
  for (const Q7CommandInfo* c = CQ7CommandCatalogue::Begin(); c != CQ7CommandCatalogue::End(); ++c) {
    uint64_t expected;
    switch (c->behaviour) {
      case Q7Behaviour::kAnswersZero:
      case Q7Behaviour::kDoesNothing:
        expected = 0;
        break;
      case Q7Behaviour::kAnswersTrue:
        expected = 1;
        break;
      case Q7Behaviour::kAnswersMinusOne:
        expected = ~0ull;
        break;
      default:
        continue;
    }
    if (c->name[0] == '\0') continue;  // reached only by number
    EXPECT_EQ(Run({c->name}), expected) << c->name;
    EXPECT_EQ(Run({c->name, "1", "2", "3", "4", "5", "6"}), expected) << c->name;
    ++checked;
  }
  EXPECT_EQ(checked, 259 + 134 + 5 + 5 - 1);
  // Carried out by the FBD editor, with nothing to act on here: a window without a project and
  // program creates no variable, and a refresh returns nothing.
  for (const char* name : {"DLGCREATEVAR", "REFRESH"}) {
    EXPECT_EQ(Run({name}), 0u) << name;
    EXPECT_EQ(Run({name, "1", "2", "3", "4", "5", "6"}), 0u) << name;
  }
}

TEST_F(EditorTest, DestroyedWindowAnswersZero) {
  HWND second = NewEditor();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Run({"ISENABLE"}, second), 1u);
  DestroyWindow(second);
  EXPECT_EQ(Run({"ISENABLE"}, second), 0u);
}

TEST_F(EditorTest, HostMessagesReachTheEditor) {
  EXPECT_EQ(SendMessageA(editor_, WM_GETDLGCODE, 0, 0), 0x84);
  EXPECT_EQ(SendMessageA(editor_, 1054, 0, 0), 0);
  SendMessageA(editor_, 1031, 0, 0);  // SetEnable(FALSE)
  EXPECT_EQ(SendMessageA(editor_, 1030, 0, 0), 0);
  SendMessageA(editor_, 1031, 1, 0);
  SendMessageA(editor_, 1058, 0, 150);  // SetZoom(0, 150)
  EXPECT_EQ(Run({"GETZOOM"}), 150u);
  SendMessageA(editor_, WM_MBUTTONDOWN, 0, 0);
  EXPECT_EQ(SendMessageA(editor_, 1066, 0, 0), 1);  // the selection tool is on
  SendMessageA(editor_, WM_MBUTTONUP, 0, 0);
}

}  // namespace
