// The tree-list control loaded as a real library: rows built and read back through its commands,
// cells edited in place (Enter keeps, Escape drops), check cells toggled by click and space, the
// selection moved by the arrow keys.
#include "q7test.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ExecuteFn = ULONG_PTR (*)(HWND, unsigned, char**);
using ClassNameFn = const char* (*)();

template <typename T>
T Proc(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class TreeList : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("Q7EditTree.dll");
    ASSERT_NE(module_, nullptr);
    execute_ = Proc<ExecuteFn>(module_, "Z8ExecuteCommand");
    const auto className = Proc<ClassNameFn>(module_, "Z8GetClassName");
    ASSERT_TRUE(execute_ && className);
    tree_ =
        CreateWindowExA(0, className(), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(tree_, nullptr);
    Run({"InsertCol", "Name", "150"});
    Run({"InsertCol", "Value", "150"});
    Run({"InsertCol", "", "20"});
    Run({"SetColEditable", "1", "1"});
    for (const char* name : {"IN", "PT", "RESET"}) {
      const auto id = static_cast<DWORD>(Run({"InsertItem", name}));
      ids_.push_back(id);
      Run({"SetColItemText", std::to_string(id), "2", "#FALSE#"});
    }
    rowHeight_ = RowHeight();
  }
  void TearDown() override {
    if (tree_) DestroyWindow(tree_);
    if (module_) FreeLibrary(module_);
  }
  uint64_t Run(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& s : words) argv.push_back(s.data());
    argv.push_back(nullptr);
    return execute_(tree_, static_cast<unsigned>(words.size()), argv.data());
  }
  std::string Cell(DWORD id, int col) {
    auto p = reinterpret_cast<const char*>(
        static_cast<uintptr_t>(Run({"GetColItemText", std::to_string(id), std::to_string(col)})));
    return p ? p : "<null>";
  }
  // The middle of a cell in client pixels (rows below the title row).
  LPARAM At(int row, int col) {
    const int rowHeight = rowHeight_;
    const int x[] = {75, 225, 310};
    return MAKELPARAM(x[col], rowHeight + 2 + row * rowHeight + rowHeight / 2);
  }
  // The first row's top is below the titles: found by where a click starts selecting row 0, which
  // leaves row 0 selected.
  int RowHeight() {
    for (int y = 0; y < 60; ++y) {
      SendMessageA(tree_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, y));
      if (Run({"GetSelectedItem"}) == ids_[0]) return y - 2;
    }
    return 16;
  }
  void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }

  HMODULE module_ = nullptr;
  ExecuteFn execute_ = nullptr;
  HWND tree_ = nullptr;
  std::vector<DWORD> ids_;
  int rowHeight_ = 16;
};

TEST_F(TreeList, CommandsBuildAndReadRows) {
  EXPECT_EQ(Run({"GetColCount"}), 3u);
  EXPECT_EQ(Run({"GetFirstItem"}), ids_[0]);
  EXPECT_EQ(Run({"GetNextSiblingItem", std::to_string(ids_[0])}), ids_[1]);
  EXPECT_EQ(Run({"GetNextSiblingItem", std::to_string(ids_[2])}), 0u);
  EXPECT_EQ(Cell(ids_[1], 0), "PT");
  EXPECT_EQ(Cell(ids_[1], 2), "#FALSE#");
  EXPECT_EQ(Run({"GetColItemText", "99", "0"}), 0u) << "no such row";
  EXPECT_EQ(Run({"GetColItemText", std::to_string(ids_[0]), "3"}), 0u) << "no such column";
  Run({"SetItemData", std::to_string(ids_[2]), "7"});
  EXPECT_EQ(Run({"GetItemData", std::to_string(ids_[2])}), 7u);
  Run({"SetItemColor", std::to_string(ids_[1]), "0x808080"});
  EXPECT_EQ(Run({"GetItemColor", std::to_string(ids_[1])}), 0x808080u);
  // A row under another comes after its parent's rows and is not a sibling of the top level.
  const auto child = static_cast<DWORD>(Run({"InsertItem", "Q", std::to_string(ids_[0])}));
  EXPECT_EQ(Run({"GetChildItem", std::to_string(ids_[0])}), child);
  EXPECT_EQ(Run({"GetNextSiblingItem", std::to_string(ids_[0])}), ids_[1]);
  EXPECT_EQ(Run({"InsertItem", "X", "999"}), 0u) << "unknown parent";
  EXPECT_EQ(Run({"NoSuchCommand"}), 0u);
}

TEST_F(TreeList, ValueCellsAreEditedInPlace) {
  // A click on the selected row's editable cell opens the edit; Enter keeps its text.
  SendMessageA(tree_, WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
  SendMessageA(tree_, WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
  HWND edit = GetFocus();
  ASSERT_NE(edit, tree_);
  ASSERT_EQ(GetParent(edit), tree_);
  SetWindowTextA(edit, "T#5s");
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_EQ(Cell(ids_[1], 1), "T#5s");
  EXPECT_FALSE(IsWindow(edit)) << "the edit goes once it ended";

  // F2 edits the selected row; Escape drops the text.
  SetFocus(tree_);
  SendMessageA(tree_, WM_KEYDOWN, VK_F2, 0);
  edit = GetFocus();
  ASSERT_NE(edit, tree_);
  SetWindowTextA(edit, "dropped");
  SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  EXPECT_EQ(Cell(ids_[1], 1), "T#5s");

  // The name column and read-only rows are not edited.
  EXPECT_EQ(Run({"EditItem", std::to_string(ids_[0]), "0"}), 0u);
  Run({"SetItemReadOnly", std::to_string(ids_[0]), "1"});
  EXPECT_EQ(Run({"EditItem", std::to_string(ids_[0]), "1"}), 0u);
  EXPECT_EQ(Run({"EditItem", std::to_string(ids_[2]), "1"}), 1u);
}

TEST_F(TreeList, ChecksToggleByClickAndSpaceAndArrowsMoveTheSelection) {
  SendMessageA(tree_, WM_LBUTTONDOWN, MK_LBUTTON, At(0, 2));
  EXPECT_EQ(Cell(ids_[0], 2), "#TRUE#");
  EXPECT_EQ(Run({"GetSelectedItem"}), ids_[0]);
  SendMessageA(tree_, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(tree_, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(tree_, WM_KEYDOWN, VK_DOWN, 0);  // stays on the last row
  EXPECT_EQ(Run({"GetSelectedItem"}), ids_[2]);
  SendMessageA(tree_, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Cell(ids_[2], 2), "#TRUE#");
  SendMessageA(tree_, WM_KEYDOWN, VK_UP, 0);
  SendMessageA(tree_, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageA(tree_, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Cell(ids_[1], 2), "#FALSE#");
  // A row without a check cell has nothing to toggle; a read-only row keeps its check.
  Run({"SetItemReadOnly", std::to_string(ids_[0]), "1"});
  SendMessageA(tree_, WM_LBUTTONDOWN, MK_LBUTTON, At(0, 2));
  EXPECT_EQ(Cell(ids_[0], 2), "#TRUE#");
}

}  // namespace
