/*
 * Implements a window class that shows rows in columns. The rows form a tree through a depth and a
 * parent id, and are kept flat in display order so that a row's descendants directly follow it. A
 * host drives the list with named text commands through Execute, which answers with a number or
 * with a pointer into answer_. The window procedure creates the instance on WM_NCCREATE, keeps it
 * in the window's extra bytes and deletes it on WM_NCDESTROY. Clicks and keys move the selection
 * and flip check cells whose text is kTrue or kFalse; other cells are edited in a subclassed child
 * EDIT that writes its text back when the edit ends and tells the parent through WM_COMMAND.
 * Register must run before any window of kClassName is created.
 */
#include "CQ7TreeList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kIndent = 12;    // pixels per level of a row under another
constexpr int kCheckBox = 11;  // side of a check cell's box
// Posted by the list to itself, so that an ended edit box is destroyed only after the message it
// is handling has returned.
constexpr UINT kDropEdit = WM_APP + 1;
constexpr COLORREF kGridColor = RGB(0xD0, 0xD0, 0xD0);

// A number of a command: decimal, or hexadecimal after "0x"; a leading "-" wraps as atol would.
unsigned long Number(unsigned argc, char** argv, unsigned i) {
  // A missing argument gives 0, and so does text that is no number. "0x1F" gives 31. "-5" parses 5
  // and wraps it to the largest value minus 4, which a cast to a signed type reads back as -5.
  if (i >= argc || !argv[i]) return 0;
  const char* s = argv[i];
  const bool negative = *s == '-';
  if (negative) ++s;
  const int base = (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) ? 16 : 10;
  const unsigned long v = std::strtoul(s, nullptr, base);
  return negative ? 0ul - v : v;
}

// A missing argument gives "", so callers never receive null.
const char* Word(unsigned argc, char** argv, unsigned i) { return i < argc && argv[i] ? argv[i] : ""; }

// Compares without case, so "insertitem" matches "InsertItem".
bool Is(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

}  // namespace

bool CQ7TreeList::Register(HINSTANCE instance) {
  WNDCLASSA wc = {};
  // CS_DBLCLKS makes double clicks arrive as WM_LBUTTONDBLCLK, and CS_GLOBALCLASS lets any module
  // create the class by name. The extra bytes hold the instance pointer at offset 0.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &CQ7TreeList::WndProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

void CQ7TreeList::Unregister(HINSTANCE instance) { UnregisterClassA(kClassName, instance); }

LRESULT CALLBACK CQ7TreeList::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    // Messages that arrive before WM_NCCREATE find no pointer and get the default handling.
    // Returning FALSE when allocation fails makes window creation fail.
    if (msg == WM_NCCREATE) {
      auto* tree = new (std::nothrow) CQ7TreeList(hwnd);
      if (!tree) return FALSE;
      SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(tree));
      return DefWindowProcA(hwnd, msg, wp, lp);
    }
    auto* tree = reinterpret_cast<CQ7TreeList*>(GetWindowLongPtrA(hwnd, 0));
    if (msg == WM_NCDESTROY) {
      // The slot is cleared before the delete, so no later message reaches the freed instance.
      SetWindowLongPtrA(hwnd, 0, 0);
      delete tree;
      return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return tree ? tree->Handle(msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
  } catch (...) {
    // Exceptions stop here, so none crosses back into the system's message dispatch; the message
    // then answers 0.
    return 0;
  }
}

// --- commands ---

ULONG_PTR CQ7TreeList::Answer(std::string text) {
  // The pointer stays valid only until the next Answer replaces the text, so a host must copy it
  // before issuing another command that answers with text.
  answer_ = std::move(text);
  return reinterpret_cast<ULONG_PTR>(answer_.c_str());
}

// Finds a row by id with a linear search, and gives -1 when no row has that id.
int CQ7TreeList::IndexOf(DWORD id) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return static_cast<int>(i);
  return -1;
}

std::string* CQ7TreeList::CellOf(DWORD id, long col) {
  // Pads the row's cells to the column count, so a cell of a column added after the row was filled
  // can still be set. The pointer stays valid only until rows_ changes.
  const int row = IndexOf(id);
  if (row < 0 || col < 0 || col >= static_cast<long>(columns_.size())) return nullptr;
  std::vector<std::string>& cells = rows_[static_cast<size_t>(row)].cells;
  if (cells.size() < columns_.size()) cells.resize(columns_.size());
  return &cells[static_cast<size_t>(col)];
}

ULONG_PTR CQ7TreeList::Execute(unsigned argc, char** argv) {
  // argv[0] must be the command name. Names are matched without case, in order, and an unknown
  // name returns 0; setters answer 1 or the previous value, and failures answer 0.
  const char* name = argv[0];
  auto num = [&](unsigned i) { return Number(argc, argv, i); };
  auto word = [&](unsigned i) { return Word(argc, argv, i); };
  auto repaint = [&] { InvalidateRect(hwnd_, nullptr, TRUE); };

  if (Is(name, "SetStyle")) {
    // The style words of the list (kept for the host; the list draws the same way with any).
    const DWORD old = style_;
    style_ = static_cast<DWORD>(num(1));
    if (argc > 2) styleEx_ = static_cast<DWORD>(num(2));
    repaint();
    return old;
  }
  if (Is(name, "SetAutoEdit")) {
    // Nonzero: typing a character on the selected row starts editing its first editable cell.
    const DWORD old = autoEdit_;
    autoEdit_ = static_cast<DWORD>(num(1));
    return old;
  }
  if (Is(name, "SetGrid")) {
    const DWORD old = grid_;
    grid_ = static_cast<DWORD>(num(1));
    repaint();
    return old;
  }
  if (Is(name, "SetProgramName")) {
    programName_ = word(1);
    return 1;
  }
  if (Is(name, "GetProgramName")) return Answer(programName_);
  if (Is(name, "InsertCol")) {
    // InsertCol title width [index]: the new column's index.
    Column c;
    c.title = word(1);
    // A negative width such as "-5" comes back negative through the signed cast and is clamped to
    // 0.
    c.width = std::max(0, static_cast<int>(static_cast<long>(num(2))));
    // The index is clamped to the column count, so with 3 columns an index of 9 appends at 3. Rows
    // with fewer cells than the index are left for CellOf to pad later.
    size_t at = argc > 3 ? std::min<size_t>(num(3), columns_.size()) : columns_.size();
    columns_.insert(columns_.begin() + static_cast<long>(at), c);
    for (Row& r : rows_)
      if (r.cells.size() >= at) r.cells.insert(r.cells.begin() + static_cast<long>(at), std::string());
    repaint();
    return at;
  }
  if (Is(name, "GetColCount")) return columns_.size();
  if (Is(name, "SetColEditable")) {
    if (num(1) >= columns_.size()) return 0;
    columns_[num(1)].editable = num(2) != 0;
    return 1;
  }
  if (Is(name, "InsertItem")) {
    // InsertItem text [parent]: a row at the end of the parent's rows (of the top level without
    // one); its id, 0 when the parent does not exist.
    Row r;
    r.parent = static_cast<DWORD>(num(2));
    size_t at = rows_.size();
    // A child goes after its parent's last descendant. With rows A (depth 0), B (depth 1, under A)
    // and C (depth 0), a new child of A gets depth 1; the scan passes B, stops at C and inserts at
    // index 2.
    if (r.parent) {
      const int p = IndexOf(r.parent);
      if (p < 0) return 0;
      r.depth = rows_[static_cast<size_t>(p)].depth + 1;
      at = static_cast<size_t>(p) + 1;
      while (at < rows_.size() && rows_[at].depth >= r.depth) ++at;
    }
    r.id = nextId_++;
    // Every row has at least one cell, so cells[0] exists even before any column is added.
    r.cells.assign(std::max<size_t>(columns_.size(), 1), std::string());
    r.cells[0] = word(1);
    rows_.insert(rows_.begin() + static_cast<long>(at), std::move(r));
    // Shifts the selection index so that the row selected before stays selected.
    if (selected_ >= static_cast<int>(at)) ++selected_;
    repaint();
    return rows_[at].id;
  }
  if (Is(name, "DeleteAllItems")) {
    // The text is not kept, because the row being edited is about to vanish.
    EndEdit(false);
    rows_.clear();
    selected_ = -1;
    top_ = 0;
    repaint();
    return 1;
  }
  if (Is(name, "GetItemCount")) return rows_.size();
  if (Is(name, "EndEdit")) {
    // EndEdit [keep]: ends an edit in progress, keeping its text unless keep is 0.
    const bool editing = edit_ != nullptr;
    // With no argument the text is kept. The answer tells whether an edit was in progress.
    EndEdit(argc < 2 || num(1) != 0);
    return editing ? 1 : 0;
  }
  if (Is(name, "SetColItemText")) {
    std::string* cell = CellOf(static_cast<DWORD>(num(1)), static_cast<long>(num(2)));
    if (!cell) return 0;
    *cell = word(3);
    repaint();
    return 1;
  }
  if (Is(name, "GetColItemText")) {
    const std::string* cell = CellOf(static_cast<DWORD>(num(1)), static_cast<long>(num(2)));
    return cell ? Answer(*cell) : 0;
  }
  // All remaining commands take an item id as their first argument; its row is looked up once here
  // and is -1 when the id is unknown.
  const int row = IndexOf(static_cast<DWORD>(num(1)));
  if (Is(name, "SetItemColor")) {
    if (row < 0) return 0;
    rows_[static_cast<size_t>(row)].color = static_cast<COLORREF>(num(2));
    repaint();
    return 1;
  }
  // CLR_INVALID also marks a row that Paint draws in the system text color.
  if (Is(name, "GetItemColor")) return row < 0 ? CLR_INVALID : rows_[static_cast<size_t>(row)].color;
  if (Is(name, "SetItemData")) {
    if (row < 0) return 0;
    rows_[static_cast<size_t>(row)].data = static_cast<ULONG_PTR>(num(2));
    return 1;
  }
  if (Is(name, "GetItemData")) return row < 0 ? 0 : rows_[static_cast<size_t>(row)].data;
  if (Is(name, "SetItemReadOnly")) {
    if (row < 0) return 0;
    rows_[static_cast<size_t>(row)].readOnly = num(2) != 0;
    return 1;
  }
  if (Is(name, "GetFirstItem")) return rows_.empty() ? 0 : rows_.front().id;
  if (Is(name, "GetNextSiblingItem")) {
    if (row < 0) return 0;
    const int depth = rows_[static_cast<size_t>(row)].depth;
    // The scan stops at the first shallower row, which ends the parent's subtree, so only rows at
    // the same depth under the same parent can match.
    for (size_t i = static_cast<size_t>(row) + 1; i < rows_.size() && rows_[i].depth >= depth; ++i)
      if (rows_[i].depth == depth) return rows_[i].id;
    return 0;
  }
  if (Is(name, "GetChildItem")) {
    // Children directly follow their parent, so the first child, if any, is the next row. `row >=
    // 0` is tested before `next` is used.
    const size_t next = static_cast<size_t>(row) + 1;
    return row >= 0 && next < rows_.size() && rows_[next].parent == rows_[static_cast<size_t>(row)].id ? rows_[next].id
                                                                                                       : 0;
  }
  if (Is(name, "GetParentItem")) return row < 0 ? 0 : rows_[static_cast<size_t>(row)].parent;
  if (Is(name, "SelectItem")) {
    if (row < 0) return 0;
    Select(row);
    return 1;
  }
  if (Is(name, "GetSelectedItem")) return selected_ < 0 ? 0 : rows_[static_cast<size_t>(selected_)].id;
  if (Is(name, "EditItem")) {
    // EditItem item column: starts editing that cell in place, as a click on it does.
    if (row < 0) return 0;
    Select(row);
    // The column comes from the third argument; the answer is 0 when that cell cannot be edited.
    return BeginEdit(row, static_cast<int>(num(2))) ? 1 : 0;
  }
  return 0;
}

// --- geometry ---

int CQ7TreeList::RowHeight() const {
  // Measured anew on each call as the current font's height plus 4 pixels, never less than 16, and
  // 16 when no device context is available.
  HDC dc = GetDC(hwnd_);
  if (!dc) return 16;
  HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return std::max(16, static_cast<int>(tm.tmHeight) + 4);
}

int CQ7TreeList::VisibleRows() const {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // Never less than 1, so paging always moves the selection.
  return std::max(1, static_cast<int>(rc.bottom - HeaderHeight()) / RowHeight());
}

int CQ7TreeList::RowAt(int y) const {
  // Example: with a header of 20, rows of 16 and top_ 5, y = 52 gives 5 + 32 / 16 = 7. A y in the
  // header, or below the last row, gives -1.
  if (y < HeaderHeight()) return -1;
  const int row = top_ + (y - HeaderHeight()) / RowHeight();
  return row < static_cast<int>(rows_.size()) ? row : -1;
}

int CQ7TreeList::ColumnAt(int x) const {
  // Returns -1 for an x left of 0 or right of the last column.
  int left = 0;
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (x >= left && x < left + columns_[c].width) return static_cast<int>(c);
    left += columns_[c].width;
  }
  return -1;
}

RECT CQ7TreeList::CellRect(int row, int col) const {
  // Rows above top_ get a negative top. A column out of range gives a zero-width rectangle that
  // starts after the last column.
  int left = 0;
  for (int c = 0; c < col && c < static_cast<int>(columns_.size()); ++c) left += columns_[static_cast<size_t>(c)].width;
  const int top = HeaderHeight() + (row - top_) * RowHeight();
  const int width = col >= 0 && col < static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(col)].width : 0;
  return RECT{left, top, left + width, top + RowHeight()};
}

bool CQ7TreeList::IsCheckCell(int row, int col) const {
  // A cell counts as a check box only while its text is exactly kTrue or kFalse.
  if (row < 0 || row >= static_cast<int>(rows_.size()) || col < 0) return false;
  const auto& cells = rows_[static_cast<size_t>(row)].cells;
  if (static_cast<size_t>(col) >= cells.size()) return false;
  return cells[static_cast<size_t>(col)] == kTrue || cells[static_cast<size_t>(col)] == kFalse;
}

bool CQ7TreeList::CanEdit(int row, int col) const {
  // Check cells are flipped by Toggle and never edited as text. Read-only rows and columns not
  // marked editable refuse editing as well.
  return row >= 0 && row < static_cast<int>(rows_.size()) && col >= 0 && col < static_cast<int>(columns_.size()) &&
         columns_[static_cast<size_t>(col)].editable && !rows_[static_cast<size_t>(row)].readOnly &&
         !IsCheckCell(row, col);
}

int CQ7TreeList::FirstEditableColumn(int row) const {
  for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
    if (CanEdit(row, c)) return c;
  return -1;
}

// --- user actions ---

void CQ7TreeList::Notify(WORD code) {
  const HWND parent = GetParent(hwnd_);
  // A list with no parent sends nothing.
  if (parent) SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), code), reinterpret_cast<LPARAM>(hwnd_));
}

void CQ7TreeList::Select(int row) {
  // Does nothing when there are no rows. Any out-of-range row, including -1 or one past the end,
  // is clamped.
  if (rows_.empty()) return;
  row = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
  selected_ = row;
  // Keep the selected row in view.
  if (row < top_) top_ = row;
  // Example: with top_ 0 and 10 visible rows, selecting row 12 sets top_ to 3, which leaves row 12
  // at the bottom.
  if (row >= top_ + VisibleRows()) top_ = row - VisibleRows() + 1;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void CQ7TreeList::Toggle(int row, int col) {
  // Read-only rows keep their value; the parent is notified after each flip.
  if (!IsCheckCell(row, col) || rows_[static_cast<size_t>(row)].readOnly) return;
  std::string& cell = rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(col)];
  cell = cell == kTrue ? kFalse : kTrue;
  InvalidateRect(hwnd_, nullptr, TRUE);
  Notify(kNotifyCellChanged);
}

bool CQ7TreeList::BeginEdit(int row, int col) {
  if (!CanEdit(row, col)) return false;
  // Any edit in progress is ended first, keeping its text, so only one edit box exists at a time.
  EndEdit(true);
  Select(row);
  const RECT rc = CellRect(row, col);
  const std::string& text = rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(col)];
  edit_ = CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rc.left, rc.top,
                          rc.right - rc.left, rc.bottom - rc.top, hwnd_, reinterpret_cast<HMENU>(1),
                          reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE)), nullptr);
  if (!edit_) return false;
  editRow_ = row;
  editCol_ = col;
  SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  // The edit answers Enter and Escape itself, even inside a dialog.
  SetWindowLongPtrA(edit_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The edit's own procedure is kept in editProc_, so EditProc can pass on every message it does
  // not handle.
  editProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CQ7TreeList::EditProc)));
  SetFocus(edit_);
  // All the text is selected, so typing replaces it.
  SendMessageA(edit_, EM_SETSEL, 0, -1);
  return true;
}

void CQ7TreeList::EndEdit(bool keep) {
  if (!edit_) return;
  // Taken first: the focus change below comes back here as the edit's WM_KILLFOCUS.
  const HWND edit = edit_;
  edit_ = nullptr;
  const int row = editRow_, col = editCol_;
  editRow_ = editCol_ = -1;
  bool changed = false;
  // The text is written back only when it is kept and the row still exists. changed is set only
  // when the text differs, so Notify fires only on a real change.
  if (keep && row >= 0 && row < static_cast<int>(rows_.size())) {
    const int length = GetWindowTextLengthA(edit);
    // The buffer has one extra character for the terminator, and is then cut at the first NUL in
    // case fewer characters were copied.
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
    text.resize(std::strlen(text.c_str()));
    std::string& cell = rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(col)];
    changed = cell != text;
    cell = text;
  }
  ShowWindow(edit, SW_HIDE);
  // Focus returns to the list only if the edit had it, so a click elsewhere keeps its focus.
  if (GetFocus() == edit) SetFocus(hwnd_);
  // The edit may be ending inside its own key message: it is destroyed once that has returned.
  PostMessageA(hwnd_, kDropEdit, reinterpret_cast<WPARAM>(edit), 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
  if (changed) Notify(kNotifyCellChanged);
}

LRESULT CALLBACK CQ7TreeList::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Once EndEdit has cleared edit_, active is false, and the hidden box waiting for kDropEdit just
  // passes its messages on.
  auto* tree = reinterpret_cast<CQ7TreeList*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!tree || !tree->editProc_) return DefWindowProcA(hwnd, msg, wp, lp);
  const WNDPROC base = tree->editProc_;
  const bool active = tree->edit_ == hwnd;
  switch (msg) {
    case WM_GETDLGCODE:
      // DLGC_WANTALLKEYS makes a dialog hand Enter and Escape to the edit instead of using them
      // for its default and cancel buttons.
      return CallWindowProcA(base, hwnd, msg, wp, lp) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (active && (wp == VK_RETURN || wp == VK_ESCAPE)) {
        tree->EndEdit(wp == VK_RETURN);
        return 0;
      }
      break;
    case WM_CHAR:
      // The characters that follow the Enter and Escape keys already handled are swallowed, so the
      // edit never receives them.
      if (wp == '\r' || wp == 27) return 0;
      break;
    case WM_KILLFOCUS:
      // Losing focus ends the edit and keeps its text, as Enter does.
      if (active) tree->EndEdit(true);
      break;
    default:
      break;
  }
  return CallWindowProcA(base, hwnd, msg, wp, lp);
}

// --- messages ---

LRESULT CQ7TreeList::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      if (dc) Paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Nonzero tells the system the background is done; Paint fills the whole client area itself.
      return 1;
    case WM_SETFONT:
      // The font is only used here and never deleted. The low word of lParam asks for a redraw.
      font_ = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
      // Lets a dialog deliver arrow keys and characters to the list instead of using them for its
      // own navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selected row is drawn differently with and without focus, so any focus change needs a
      // repaint.
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Coordinates are read as signed 16-bit values from lParam.
      const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
      EndEdit(true);
      SetFocus(hwnd_);
      const int row = RowAt(y), col = ColumnAt(x);
      if (row < 0) return 0;
      // A click on the row already selected, or a double click, starts editing an editable cell. A
      // check cell flips on any click.
      const bool wasSelected = row == selected_;
      Select(row);
      if (IsCheckCell(row, col))
        Toggle(row, col);
      else if ((wasSelected || msg == WM_LBUTTONDBLCLK) && CanEdit(row, col))
        BeginEdit(row, col);
      return 0;
    }
    case WM_KEYDOWN:
      switch (wp) {
        case VK_UP:
          // Up with no selection goes to row 0. Down from -1 also gives row 0, and Select clamps
          // at both ends.
          Select(selected_ < 0 ? 0 : selected_ - 1);
          return 0;
        case VK_DOWN:
          Select(selected_ + 1);
          return 0;
        case VK_HOME:
          Select(0);
          return 0;
        case VK_END:
          Select(static_cast<int>(rows_.size()) - 1);
          return 0;
        case VK_PRIOR:
          Select(std::max(0, selected_ - VisibleRows()));
          return 0;
        case VK_NEXT:
          Select(selected_ + VisibleRows());
          return 0;
        case VK_F2:
          // With nothing selected, or no editable cell in the row, BeginEdit refuses.
          BeginEdit(selected_, FirstEditableColumn(selected_));
          return 0;
        case VK_SPACE:
          // Space flips every check cell of the selected row.
          for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
            if (IsCheckCell(selected_, c)) Toggle(selected_, c);
          return 0;
        default:
          return 0;
      }
    case WM_CHAR:
      // With auto-edit on, a character typed on the selected row starts editing with it.
      if (autoEdit_ && wp >= 0x20 && wp != ' ' && BeginEdit(selected_, FirstEditableColumn(selected_))) {
        const char typed[2] = {static_cast<char>(wp), 0};
        SetWindowTextA(edit_, typed);
        SendMessageA(edit_, EM_SETSEL, 1, 1);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      // One notch of 120 scrolls 3 rows, downward for a negative delta: -240 gives 6 rows, and
      // less than a notch gives 0. top_ is clamped so the last row cannot rise above the bottom.
      const int steps = -static_cast<short>(HIWORD(wp)) / WHEEL_DELTA * 3;
      const int last = std::max(0, static_cast<int>(rows_.size()) - VisibleRows());
      top_ = std::clamp(top_ + steps, 0, last);
      // Scrolling ends any edit and keeps its text, since the box would otherwise stay at its old
      // position.
      EndEdit(true);
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    }
    case kDropEdit:
      // The box may already be gone, for instance when it was destroyed along with the list.
      if (IsWindow(reinterpret_cast<HWND>(wp))) DestroyWindow(reinterpret_cast<HWND>(wp));
      return 0;
    default:
      return DefWindowProcA(hwnd_, msg, wp, lp);
  }
}

void CQ7TreeList::Paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  // Paints the whole client area itself. The pens created here are deleted at the end, after the
  // previous pen and font are selected back.
  const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &client, white);
  HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const int rowH = RowHeight(), headH = HeaderHeight();
  HPEN gridPen = CreatePen(PS_SOLID, 1, kGridColor);
  HPEN darkPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, darkPen);

  // The column titles.
  RECT head = {0, 0, client.right, headH};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &head, face);
  DeleteObject(face);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int left = 0;
  for (const Column& c : columns_) {
    RECT cell = {left + 4, 0, left + c.width - 2, headH};
    DrawTextA(dc, c.title.c_str(), -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    left += c.width;
    MoveToEx(dc, left - 1, 0, nullptr);
    LineTo(dc, left - 1, headH);
  }
  MoveToEx(dc, 0, headH - 1, nullptr);
  LineTo(dc, client.right, headH - 1);

  // The rows in view.
  const bool focused = GetFocus() == hwnd_ || (edit_ && GetFocus() == edit_);
  for (int r = top_; r < static_cast<int>(rows_.size()); ++r) {
    const int y = headH + (r - top_) * rowH;
    if (y >= client.bottom) break;
    const Row& row = rows_[static_cast<size_t>(r)];
    RECT line = {0, y, client.right, y + rowH};
    COLORREF text = row.color == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : row.color;
    if (r == selected_) {
      // Without focus the selected row is drawn light gray. A row with its own color keeps that
      // color on the highlight.
      HBRUSH b = CreateSolidBrush(focused ? GetSysColor(COLOR_HIGHLIGHT) : RGB(0xE0, 0xE0, 0xE0));
      FillRect(dc, &line, b);
      DeleteObject(b);
      if (focused && row.color == CLR_INVALID) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    SetTextColor(dc, text);
    left = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
      const int width = columns_[c].width;
      const std::string& value = c < row.cells.size() ? row.cells[c] : std::string();
      if (value == kTrue || value == kFalse) {
        // A check cell: a box, ticked when true.
        const int bx = left + (width - kCheckBox) / 2, by = y + (rowH - kCheckBox) / 2;
        SelectObject(dc, darkPen);
        HGDIOBJ oldBrush = SelectObject(dc, white);
        Rectangle(dc, bx, by, bx + kCheckBox, by + kCheckBox);
        SelectObject(dc, oldBrush);
        if (value == kTrue) {
          HPEN tick = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
          HGDIOBJ before = SelectObject(dc, tick);
          MoveToEx(dc, bx + 2, by + 5, nullptr);
          LineTo(dc, bx + 4, by + 8);
          LineTo(dc, bx + 9, by + 2);
          SelectObject(dc, before);
          DeleteObject(tick);
        }
      } else {
        // Only the first column is indented, by 12 pixels per level: a row at depth 2 starts its
        // text 24 pixels further right.
        const int indent = c == 0 ? row.depth * kIndent : 0;
        RECT cell = {left + 4 + indent, y, left + width - 2, y + rowH};
        DrawTextA(dc, value.c_str(), -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      }
      left += width;
    }
    // Grid lines run along each row's bottom and each column's right edge in the light grid pen;
    // the next check cell selects darkPen again.
    if (grid_) {
      SelectObject(dc, gridPen);
      MoveToEx(dc, 0, y + rowH - 1, nullptr);
      LineTo(dc, client.right, y + rowH - 1);
      left = 0;
      for (const Column& c : columns_) {
        left += c.width;
        MoveToEx(dc, left - 1, y, nullptr);
        LineTo(dc, left - 1, y + rowH);
      }
    }
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  DeleteObject(gridPen);
  DeleteObject(darkPen);
}
