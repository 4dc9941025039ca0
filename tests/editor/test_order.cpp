// The execution order on a real FBD window: "DISPLAYFBDORDER" through the real calculator library,
// tags cleared by every change, Ctrl+D, and the host told when the library is really left out.
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "editor_window.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// In - AND - Out on one row, a second input below, a comment.
const char* const kChain =
    "#info=WSED1EDT\r\n"
    "@VAR:1,Y=N,P=(30,2),S=(8,1),C=(1,1),X=Out\r\n"
    "@BOX:2,Y=N,P=(16,2),S=(4,3),C=(2,1),X=AND\r\n"
    "@VAR:3,Y=N,P=(2,2),S=(8,1),C=(1,1),X=In\r\n"
    "@VAR:4,Y=N,P=(2,4),S=(8,1),C=(1,1),X=Low\r\n"
    "@TXT:5,Y=N,P=(2,8),S=(8,2),C=(0,0),X={\r\nnote\r\n}\r\n"
    "@ARC:1,Y=N,D=0,Z=(50,50),F=(3,0),T=(2,0)\r\n"
    "@ARC:2,Y=N,D=0,Z=(50,50),F=(4,0),T=(2,1)\r\n"
    "@ARC:3,Y=N,D=0,Z=(50,50),F=(2,0),T=(1,0)\r\n"
    "#endinfo\r\n";

// The editor lives in a child window, with control id 9, of a frame. The editor's notifications
// reach the frame as posted WM_COMMAND messages, and Posted collects them.
class OrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = std::make_unique<q7edtest::PlainWindow>(640, 480);
    // The child uses the class that MakePlainWindow registers, so the frame has to be created
    // first.
    child_ = CreateWindowExA(0, "Q7EditorTestWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, frame_->get(),
                             reinterpret_cast<HMENU>(9), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child_, nullptr);
    editor_ = std::make_unique<CQ7EditFBDWnd>("");
    editor_->CreateFBD(child_, nullptr, nullptr);
    ASSERT_TRUE(Doc().LoadText(kChain));
    // Anything posted while loading is drained here, so each test sees only its own notifications.
    Posted();
  }
  void TearDown() override {
    // The editor is released while its window still exists. Destroying the frame then takes the
    // child window with it.
    editor_.reset();
    frame_.reset();
  }
  CQ7EditFBDDoc& Doc() { return editor_->Document(); }
  std::vector<int> Ranks() {
    std::vector<int> r;
    // Items are numbered 1 to 5 as in kChain, and -1 means the item has no order tag.
    for (DWORD id = 1; id <= 5; ++id) r.push_back(Doc().GetOrder(id));
    return r;
  }
  // The notification codes posted to the frame since the last call.
  std::vector<int> Posted() {
    std::vector<int> codes;
    MSG msg;
    while (PeekMessageA(&msg, frame_->get(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) codes.push_back(HIWORD(msg.wParam));
    return codes;
  }

  std::unique_ptr<q7edtest::PlainWindow> frame_;
  HWND child_ = nullptr;
  std::unique_ptr<CQ7EditFBDWnd> editor_;
};

TEST_F(OrderTest, DisplayNumbersTheItemsThenClearsThem) {
  EXPECT_TRUE(editor_->CanDisplayFBDOrder());
  EXPECT_EQ(editor_->DisplayFBDOrder(), 4u);
  // The order is In, then Low, then AND, then Out, so the count of 4 excludes the comment.
  EXPECT_EQ(Ranks(), (std::vector<int>{4, 3, 1, 2, -1})) << "inputs, block, output; the comment has none";
  EXPECT_TRUE(editor_->IsOrderDisplay());
  EXPECT_FALSE(Doc().IsModified()) << "writing the temporary file is no change";
  EXPECT_FALSE(std::filesystem::exists(CQ7EditFBDOrder::TempFilePath(""))) << "the temporary file is deleted";
  // A second call clears the tags and returns 65535 instead of a count.
  EXPECT_EQ(editor_->DisplayFBDOrder(), 65535u);
  EXPECT_EQ(Ranks(), (std::vector<int>{-1, -1, -1, -1, -1}));
  EXPECT_FALSE(editor_->IsOrderDisplay());
  EXPECT_TRUE(Posted().empty());
}

TEST_F(OrderTest, EveryChangeClearsTheTags) {
  ASSERT_EQ(editor_->DisplayFBDOrder(), 4u);
  // This adds a link from item 4 to item 1.
  ASSERT_TRUE(Doc().AddLinks({{4, 0, 1, 0}}));
  EXPECT_EQ(Ranks(), (std::vector<int>{-1, -1, -1, -1, -1})) << "an edit";
  ASSERT_EQ(editor_->DisplayFBDOrder(), 4u);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Ranks(), (std::vector<int>{-1, -1, -1, -1, -1})) << "an undo";
  ASSERT_EQ(editor_->DisplayFBDOrder(), 4u);
  ASSERT_TRUE(Doc().LoadText(kChain));
  EXPECT_EQ(Ranks(), (std::vector<int>{-1, -1, -1, -1, -1})) << "a new text";
}

TEST_F(OrderTest, CtrlDTogglesTheOrder) {
  LRESULT result = 0;
  // The character code 4 is what Ctrl+D produces. The first Ctrl+D shows the order, and the second
  // clears it.
  ASSERT_TRUE(editor_->HandleEditMessage(child_, WM_CHAR, 4, 0, &result));
  EXPECT_EQ(Doc().GetOrder(2), 3);
  ASSERT_TRUE(editor_->HandleEditMessage(child_, WM_CHAR, 4, 0, &result));
  EXPECT_EQ(Doc().GetOrder(2), -1);
}

TEST_F(OrderTest, WithoutTheLibraryNoTagsAndTheHostIsTold) {
  const std::string empty = q7test::MakeTempDir("order-nolib");
  // Binding to a folder without the calculator library makes ordering impossible, and the frame is
  // notified once.
  Doc().OrderCalculator().Rebind(empty.c_str());
  EXPECT_FALSE(editor_->CanDisplayFBDOrder());
  EXPECT_EQ(editor_->DisplayFBDOrder(), 0u);
  EXPECT_EQ(Ranks(), (std::vector<int>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(Posted(), std::vector<int>{CQ7EditFBDWnd::kNotifyOrderFailed});
  // An empty diagram has nothing to order: no failure to report.
  Doc().Clear();
  EXPECT_EQ(editor_->DisplayFBDOrder(), 0u);
  EXPECT_TRUE(Posted().empty());
  // Bound again from the bin folder, the order is back.
  Doc().OrderCalculator().Rebind(q7test::BinDir().c_str());
  // The text is loaded again because Clear emptied the diagram.
  ASSERT_TRUE(Doc().LoadText(kChain));
  EXPECT_EQ(editor_->DisplayFBDOrder(), 4u);
}

}  // namespace
