// One window of the tree-list control: titled columns of fixed widths and rows of text cells, a row
// under another row when inserted with a parent, one selected row. The text commands of
// Z8ExecuteCommand build and read it; the user moves the selection with the mouse and the arrow
// keys, edits a cell of an editable column in place (an EDIT child: Enter keeps the text, Escape
// drops it) and toggles a check cell ("#TRUE#" or "#FALSE#") by a click or the space bar.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

class CQ7TreeList {
 public:
  static constexpr const char* kClassName = "Q7EditTree";
  static constexpr const char* kTrue = "#TRUE#";
  static constexpr const char* kFalse = "#FALSE#";
  // Notification (WM_COMMAND code to the parent, with the control's id) after the user changed a cell.
  static constexpr WORD kNotifyCellChanged = 1;

  explicit CQ7TreeList(HWND hwnd) : hwnd_(hwnd) {}

  // The window class of the control; registered while the library is loaded.
  static bool Register(HINSTANCE instance);
  static void Unregister(HINSTANCE instance);
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  // A text command: argv[0] is its name (without regard to case). Texts answered stay valid until
  // the next command.
  ULONG_PTR Execute(unsigned argc, char** argv);

 private:
  struct Column {
    std::string title;
    int width = 0;
    bool editable = false;
  };
  struct Row {
    DWORD id = 0;
    DWORD parent = 0;
    int depth = 0;
    std::vector<std::string> cells;
    COLORREF color = CLR_INVALID;
    ULONG_PTR data = 0;
    bool readOnly = false;
  };

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void Paint(HDC dc);
  int RowHeight() const;
  int HeaderHeight() const { return RowHeight() + 2; }
  // Row index and column at a client point; -1 outside.
  int RowAt(int y) const;
  int ColumnAt(int x) const;
  RECT CellRect(int row, int col) const;
  int VisibleRows() const;
  void Select(int row);
  void Toggle(int row, int col);
  bool IsCheckCell(int row, int col) const;
  bool CanEdit(int row, int col) const;
  bool BeginEdit(int row, int col);
  void EndEdit(bool keep);
  int FirstEditableColumn(int row) const;
  void Notify(WORD code);
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  int IndexOf(DWORD id) const;
  std::string* CellOf(DWORD id, long col);
  ULONG_PTR Answer(std::string text);

  HWND hwnd_;
  HFONT font_ = nullptr;
  std::vector<Column> columns_;
  std::vector<Row> rows_;
  DWORD nextId_ = 1;
  int selected_ = -1;
  int top_ = 0;
  DWORD style_ = 0, styleEx_ = 0, autoEdit_ = 0, grid_ = 0;
  std::string programName_;
  std::string answer_;
  HWND edit_ = nullptr;
  WNDPROC editProc_ = nullptr;
  int editRow_ = -1, editCol_ = -1;
};
