// The standard "EDIT" window class, drawn with the subset's own GDI.
//
// Single-line and multi-line (lines end with "\r\n"; no word wrap) text with a caret, a selection
// made with the mouse or Shift and the movement keys, the clipboard (CF_TEXT), one level of undo,
// a length limit, scrolling that keeps the caret in view (horizontally with ES_AUTOHSCROLL; a
// single-line edit without it takes no more than fits), ES_PASSWORD, ES_READONLY, ES_NUMBER,
// ES_UPPERCASE/ES_LOWERCASE, and the EN_* notifications. The state lives in an object whose
// pointer is the window's extra data.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ctl_common.h"

using namespace q7w::ctl;

namespace {

// Default limit until EM_LIMITTEXT changes it.
constexpr size_t kDefaultLimit = 30000;
// Gap between border and text; the vertical gap applies only to multi-line edits.
constexpr int kMargin = 2;

// Owned by its window: created at WM_NCCREATE and deleted at WM_NCDESTROY.
struct Edit {
  HWND hwnd = nullptr;
  std::string text;
  size_t anchor = 0, caret = 0;  // the selection runs between them; the caret is where the user moves
  HFONT font = nullptr;
  size_t limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  bool dragging = false;
  int xOffset = 0;  // pixels scrolled to the left
  int topLine = 0;  // first visible line
  // 0 shows the text as it is; any other character is drawn in place of every character.
  char password = 0;
  // One level of undo: the text and selection before the last change; undo swaps them.
  std::string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  bool typing = false;  // typed characters since the last other action join one undo step
};

// Null before WM_NCCREATE and after WM_NCDESTROY.
Edit* Of(HWND hwnd) { return reinterpret_cast<Edit*>(GetWindowLongPtrA(hwnd, 0)); }

bool Multi(const Edit& e) { return (StyleOf(e.hwnd) & ES_MULTILINE) != 0; }
size_t SelMin(const Edit& e) { return std::min(e.anchor, e.caret); }
size_t SelMax(const Edit& e) { return std::max(e.anchor, e.caret); }

// Line starts: single-line text is one line; multi-line text breaks after each "\r\n".
std::vector<size_t> LineStarts(const Edit& e) {
  std::vector<size_t> starts{0};
  if (!Multi(e)) return starts;
  // Example: "ab\r\ncd" gives starts {0, 4}.
  for (size_t at = e.text.find("\r\n"); at != std::string::npos; at = e.text.find("\r\n", at + 2))
    starts.push_back(at + 2);
  return starts;
}

size_t LineEnd(const Edit& e, const std::vector<size_t>& starts, size_t line) {
  return line + 1 < starts.size() ? starts[line + 1] - 2 : e.text.size();
}

size_t LineOf(const std::vector<size_t>& starts, size_t pos) {
  return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin() - 1);
}

std::string Shown(const Edit& e, size_t from, size_t to) {
  // A run of the password character of the same length keeps measurement and hit testing in step
  // with what is drawn.
  if (e.password) return std::string(to - from, e.password);
  return e.text.substr(from, to - from);
}

class Measure {
 public:
  explicit Measure(const Edit& e) : dc_(GetDC(e.hwnd)) { old_ = SelectObject(dc_, FontOr(e.font)); }
  ~Measure() {
    SelectObject(dc_, old_);
    ReleaseDC(nullptr, dc_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  // Pixel offsets of each character boundary of a text: n + 1 entries, the first 0.
  std::vector<int> Offsets(const std::string& s) {
    // GetTextExtentExPointA gives cumulative extents, so dx[i] is the right edge of character i.
    // Example: "ab" at 6 pixels each gives {0, 6, 12}.
    std::vector<int> out(s.size() + 1, 0);
    if (s.empty()) return out;
    std::vector<INT> dx(s.size(), 0);
    INT fit = 0;
    SIZE size{};
    GetTextExtentExPointA(dc_, s.c_str(), static_cast<int>(s.size()), 0, &fit, dx.data(), &size);
    for (size_t i = 0; i < s.size(); ++i) out[i + 1] = dx[i];
    return out;
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

RECT TextRect(const Edit& e) {
  RECT rc;
  GetClientRect(e.hwnd, &rc);
  // Clamped so width and height never go negative in a tiny window.
  InflateRect(&rc, -(BorderWidth(e.hwnd) + kMargin), -BorderWidth(e.hwnd) - (Multi(e) ? kMargin : 0));
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

int VisibleLines(const Edit& e) {
  RECT rc = TextRect(e);
  // At least 1, so even a very low edit scrolls line by line.
  return std::max(1, static_cast<int>((rc.bottom - rc.top) / LineHeight(e.font)));
}

// Left edge of a line's text in the text rectangle's coordinates, before scrolling (alignment).
int AlignOffset(const Edit& e, int width, int textWidth) {
  DWORD align = StyleOf(e.hwnd) & (ES_CENTER | ES_RIGHT);
  // Multi-line text is always left-aligned. A single-line text is aligned only while it fits;
  // wider text starts at 0. Example: width 100, text 40 gives 30 with ES_CENTER and 60 with
  // ES_RIGHT.
  if (Multi(e) || (StyleOf(e.hwnd) & ES_AUTOHSCROLL) || textWidth >= width) {
    if (!Multi(e) && align && textWidth < width) return align == ES_RIGHT ? width - textWidth : (width - textWidth) / 2;
    return 0;
  }
  return align == ES_RIGHT ? width - textWidth : align == ES_CENTER ? (width - textWidth) / 2 : 0;
}

void ScrollToCaret(Edit& e) {
  auto starts = LineStarts(e);
  size_t line = LineOf(starts, e.caret);
  RECT rc = TextRect(e);
  int width = rc.right - rc.left;
  if (Multi(e)) {
    int visible = VisibleLines(e);
    if (static_cast<int>(line) < e.topLine) e.topLine = static_cast<int>(line);
    if (static_cast<int>(line) >= e.topLine + visible) e.topLine = static_cast<int>(line) - visible + 1;
  }
  Measure m(e);
  size_t from = starts[line];
  auto offs = m.Offsets(Shown(e, from, LineEnd(e, starts, line)));
  int x = offs[e.caret - from];
  // Horizontal scrolling jumps an extra quarter width, so it does not move on every character.
  // Example: width 100, caret x 150, offset 0 gives offset 76. The offset is then clamped between
  // 0 and the line width, and kept at 0 for a single-line edit without ES_AUTOHSCROLL.
  if (x - e.xOffset > width - 1) e.xOffset = x - width + 1 + width / 4;
  if (x < e.xOffset) e.xOffset = std::max(0, x - width / 4);
  if (!(StyleOf(e.hwnd) & ES_AUTOHSCROLL) && !Multi(e)) e.xOffset = 0;
  e.xOffset = std::max(0, std::min(e.xOffset, offs.back()));
}

void Redraw(const Edit& e) { InvalidateRect(e.hwnd, nullptr, TRUE); }

void SetSel(Edit& e, size_t anchor, size_t caret) {
  e.anchor = std::min(anchor, e.text.size());
  e.caret = std::min(caret, e.text.size());
  // A position never falls between "\r" and "\n".
  auto mend = [&](size_t& p) {
    // A position between "\r" and "\n" moves back to the end of the line.
    if (p > 0 && p < e.text.size() && e.text[p - 1] == '\r' && e.text[p] == '\n') --p;
  };
  mend(e.anchor);
  mend(e.caret);
  ScrollToCaret(e);
  Redraw(e);
}

// Replaces the selection with text as the user would: refused when read-only (by user actions
// only), cut to the limit (EN_MAXTEXT), one line for a single-line edit. Returns whether anything changed.
bool Replace(Edit& e, std::string s, bool byUser, bool typed, bool undoable = true) {
  DWORD style = StyleOf(e.hwnd);
  if (byUser && (style & ES_READONLY)) return false;
  if (!Multi(e)) {
    // Example: "ab\ncd" pasted into a single-line edit becomes "ab".
    size_t cut = s.find_first_of("\r\n");
    if (cut != std::string::npos) s.resize(cut);
  } else {
    std::string fixed;  // lone line feeds and returns become "\r\n"
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
        fixed += "\r\n";
        ++i;
      } else if (c == '\r' || c == '\n') {
        fixed += "\r\n";
      } else {
        fixed += c;
      }
    }
    s.swap(fixed);
  }
  // The case conversion covers ASCII letters only.
  if (style & ES_UPPERCASE)
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  if (style & ES_LOWERCASE)
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  size_t lo = SelMin(e), hi = SelMax(e);
  // Room is the limit minus the text that stays once the selection is removed. Example: limit 10,
  // text 8, selection 3 gives room 5. If the limit was lowered below the kept length, room is 0.
  size_t room = e.limit > e.text.size() - (hi - lo) ? e.limit - (e.text.size() - (hi - lo)) : 0;
  bool full = false;
  if (s.size() > room) {
    s.resize(room);
    // Keeps the cut from leaving a lone "\r" without its "\n".
    if (Multi(e) && !s.empty() && s.back() == '\r') s.pop_back();
    full = true;
  }
  // With nothing to insert and nothing to delete there is no change, though a user still hears
  // EN_MAXTEXT.
  if (s.empty() && lo == hi) {
    if (full && byUser) Notify(e.hwnd, EN_MAXTEXT);
    return false;
  }
  // This copy serves both the width rollback below and the undo state.
  std::string before = e.text;
  size_t beforeAnchor = e.anchor, beforeCaret = e.caret;
  e.text.replace(lo, hi - lo, s);
  e.anchor = e.caret = lo + s.size();
  // A single-line edit without ES_AUTOHSCROLL takes only what fits in its width.
  if (byUser && !Multi(e) && !(style & ES_AUTOHSCROLL) && !s.empty()) {
    Measure m(e);
    RECT rc = TextRect(e);
    auto offs = m.Offsets(Shown(e, 0, e.text.size()));
    // If the whole text is wider than the rectangle, the old text and selection are restored, and
    // the undo state is not touched.
    if (offs.back() > rc.right - rc.left) {
      e.text.swap(before);
      e.anchor = beforeAnchor;
      e.caret = beforeCaret;
      Notify(e.hwnd, EN_MAXTEXT);
      return false;
    }
  }
  // A run of typed characters saves undo state only at its first character, so one undo removes
  // the whole run. A non-undoable change keeps the previous undo state.
  if (undoable && !(typed && e.typing)) {
    e.undoText.swap(before);
    e.undoAnchor = beforeAnchor;
    e.undoCaret = beforeCaret;
    e.canUndo = true;
  }
  e.typing = typed;
  e.modified = true;
  ScrollToCaret(e);
  Redraw(e);
  if (full && byUser) Notify(e.hwnd, EN_MAXTEXT);
  Notify(e.hwnd, EN_UPDATE);
  Notify(e.hwnd, EN_CHANGE);
  return true;
}

void Undo(Edit& e) {
  if (!e.canUndo || (StyleOf(e.hwnd) & ES_READONLY)) return;
  // Swapping rather than copying means a second undo redoes the change.
  std::swap(e.text, e.undoText);
  std::swap(e.anchor, e.undoAnchor);
  std::swap(e.caret, e.undoCaret);
  e.anchor = std::min(e.anchor, e.text.size());
  e.caret = std::min(e.caret, e.text.size());
  e.typing = false;
  e.modified = true;
  ScrollToCaret(e);
  Redraw(e);
  Notify(e.hwnd, EN_UPDATE);
  Notify(e.hwnd, EN_CHANGE);
}

bool Copy(const Edit& e) {
  if (e.password || SelMin(e) == SelMax(e)) return false;
  std::string s = e.text.substr(SelMin(e), SelMax(e) - SelMin(e));
  if (!OpenClipboard(e.hwnd)) return false;
  EmptyClipboard();
  // On success the clipboard takes the block; otherwise it is freed here.
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1)) {
    if (auto* p = static_cast<char*>(GlobalLock(h))) {
      std::memcpy(p, s.c_str(), s.size() + 1);
      GlobalUnlock(h);
      if (!SetClipboardData(CF_TEXT, h)) GlobalFree(h);
    } else {
      GlobalFree(h);
    }
  }
  CloseClipboard();
  return true;
}

void Paste(Edit& e) {
  if (!OpenClipboard(e.hwnd)) return;
  std::string s;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const auto* p = static_cast<const char*>(GlobalLock(h))) {
      // strnlen is bounded by the block size, so a block without a terminator is not read past its
      // end.
      s.assign(p, strnlen(p, GlobalSize(h)));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  // Pasted text is not a typed run, so it forms its own undo step.
  if (!s.empty()) Replace(e, s, true, false);
}

// Anything but blanks and line breaks counts, so punctuation belongs to words.
bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

size_t WordLeft(const Edit& e, size_t p) {
  while (p > 0 && !IsWordChar(e.text[p - 1])) --p;
  while (p > 0 && IsWordChar(e.text[p - 1])) --p;
  return p;
}
size_t WordRight(const Edit& e, size_t p) {
  while (p < e.text.size() && IsWordChar(e.text[p])) ++p;
  while (p < e.text.size() && !IsWordChar(e.text[p])) ++p;
  return p;
}

// The character position nearest a point of the client area.
size_t PosFromPoint(const Edit& e, int x, int y) {
  auto starts = LineStarts(e);
  RECT rc = TextRect(e);
  int lh = LineHeight(e.font);
  int line = Multi(e) ? e.topLine + (y - rc.top) / lh : 0;
  // A point above the text picks the line before the top one, so dragging upward scrolls.
  if (y < rc.top && Multi(e)) line = e.topLine - 1;
  line = std::max(0, std::min(line, static_cast<int>(starts.size()) - 1));
  size_t from = starts[static_cast<size_t>(line)];
  size_t to = LineEnd(e, starts, static_cast<size_t>(line));
  Measure m(e);
  auto offs = m.Offsets(Shown(e, from, to));
  int width = rc.right - rc.left;
  int rel = x - rc.left + e.xOffset - AlignOffset(e, width, offs.back());
  size_t best = 0;
  while (best + 1 < offs.size() && (offs[best] + offs[best + 1]) / 2 < rel) ++best;
  return from + best;
}

POINT PointFromPos(const Edit& e, size_t pos) {
  auto starts = LineStarts(e);
  size_t line = LineOf(starts, pos);
  RECT rc = TextRect(e);
  Measure m(e);
  auto offs = m.Offsets(Shown(e, starts[line], LineEnd(e, starts, line)));
  int width = rc.right - rc.left;
  // The y value lies outside the client area when the line is scrolled out of view.
  return POINT{rc.left - e.xOffset + AlignOffset(e, width, offs.back()) + offs[pos - starts[line]],
               rc.top + (static_cast<int>(line) - e.topLine) * LineHeight(e.font)};
}

void Paint(const Edit& e, HDC dc) {
  RECT client;
  GetClientRect(e.hwnd, &client);
  DWORD style = StyleOf(e.hwnd);
  bool enabled = IsWindowEnabled(e.hwnd) != FALSE;
  bool readOnly = (style & ES_READONLY) != 0;
  // A read-only or disabled edit asks for the static colour and falls back to the button face
  // colour.
  HBRUSH back = Background(e.hwnd, dc, (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                           (readOnly || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
  FillRect(dc, &client, back);
  DrawBorder(e.hwnd, dc, client);
  RECT rc = TextRect(e);
  // Clipping to the text rectangle keeps scrolled text off the border.
  HRGN clip = CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
  SelectClipRgn(dc, clip);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(e.font));
  SetBkMode(dc, TRANSPARENT);
  COLORREF textColor = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  auto starts = LineStarts(e);
  int lh = LineHeight(e.font);
  int width = rc.right - rc.left;
  bool showSel = e.focused || (style & ES_NOHIDESEL);
  size_t lo = SelMin(e), hi = SelMax(e);
  Measure m(e);
  // One extra line covers a partly visible bottom line.
  int last = std::min(static_cast<int>(starts.size()), e.topLine + VisibleLines(e) + 1);
  for (int line = std::max(0, e.topLine); line < last; ++line) {
    size_t from = starts[static_cast<size_t>(line)], to = LineEnd(e, starts, static_cast<size_t>(line));
    std::string shown = Shown(e, from, to);
    auto offs = m.Offsets(shown);
    int x0 = rc.left - e.xOffset + AlignOffset(e, width, offs.back());
    int y = rc.top + (line - e.topLine) * lh;
    // Only the characters inside the visible width are drawn (over-long lines stay cheap).
    size_t first = 0, end = shown.size();
    while (first < shown.size() && x0 + offs[first + 1] < rc.left) ++first;
    while (end > first && x0 + offs[end - 1] > rc.right) --end;
    // The selection is clamped to this line, so a selection spanning lines highlights every
    // visible part; the line break itself is never highlighted.
    size_t a = std::clamp(lo, from, to) - from, b = std::clamp(hi, from, to) - from;
    if (showSel && a < b) {
      RECT sel{x0 + offs[a], y, x0 + offs[b], y + lh};
      FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    // Each slice is drawn only inside the visible [first, end) range, in its own colour.
    auto run = [&](size_t s, size_t t, COLORREF color) {
      s = std::max(s, first);
      t = std::min(t, end);
      if (s >= t) return;
      SetTextColor(dc, color);
      TextOutA(dc, x0 + offs[s], y, shown.c_str() + s, static_cast<int>(t - s));
    };
    if (showSel && a < b) {
      run(0, a, textColor);
      run(a, b, GetSysColor(COLOR_HIGHLIGHTTEXT));
      run(b, shown.size(), textColor);
    } else {
      run(0, shown.size(), textColor);
    }
  }
  // The caret is a 1-pixel black bar drawn only while focused; no system caret is used.
  if (e.focused) {
    POINT p = PointFromPos(e, e.caret);
    RECT caret{p.x, p.y, p.x + 1, p.y + lh};
    FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  SelectObject(dc, oldFont);
  // The region is deselected before it is deleted.
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

void MoveTo(Edit& e, size_t pos, bool extend) {
  // Any move ends the typing run, so the next character starts a new undo step. When extending,
  // the anchor stays put.
  e.typing = false;
  SetSel(e, extend ? e.anchor : pos, pos);
}

void KeyDown(Edit& e, WPARAM vk) {
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  auto starts = LineStarts(e);
  size_t line = LineOf(starts, e.caret);
  switch (vk) {
    case VK_LEFT:
      // Without Shift or Ctrl, a selection collapses to its left end.
      if (!shift && e.anchor != e.caret && !ctrl) return MoveTo(e, SelMin(e), false);
      if (ctrl) return MoveTo(e, WordLeft(e, e.caret), shift);
      // Steps over "\r\n" as one position.
      if (e.caret >= 2 && e.text.compare(e.caret - 2, 2, "\r\n") == 0) return MoveTo(e, e.caret - 2, shift);
      return MoveTo(e, e.caret > 0 ? e.caret - 1 : 0, shift);
    case VK_RIGHT:
      if (!shift && e.anchor != e.caret && !ctrl) return MoveTo(e, SelMax(e), false);
      if (ctrl) return MoveTo(e, WordRight(e, e.caret), shift);
      if (e.text.compare(e.caret, 2, "\r\n") == 0) return MoveTo(e, e.caret + 2, shift);
      return MoveTo(e, std::min(e.caret + 1, e.text.size()), shift);
    case VK_HOME:
      return MoveTo(e, ctrl ? 0 : starts[line], shift);
    case VK_END:
      return MoveTo(e, ctrl ? e.text.size() : LineEnd(e, starts, line), shift);
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Multi(e)) {
        if (vk == VK_UP) return MoveTo(e, e.caret > 0 ? e.caret - 1 : 0, shift);
        if (vk == VK_DOWN) return MoveTo(e, std::min(e.caret + 1, e.text.size()), shift);
        return;
      }
      // A single-line edit treats Up and Down like Left and Right. A multi-line edit moves 1 line,
      // or a page of visible lines minus one. It keeps the caret's x, measured before scrolling,
      // and picks the character at that x on the middle of the target row.
      int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : std::max(1, VisibleLines(e) - 1);
      int target = static_cast<int>(line) + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step);
      target = std::max(0, std::min(target, static_cast<int>(starts.size()) - 1));
      POINT p = PointFromPos(e, e.caret);
      RECT rc = TextRect(e);
      int lh = LineHeight(e.font);
      if (target < e.topLine) e.topLine = target;
      if (target >= e.topLine + VisibleLines(e)) e.topLine = target - VisibleLines(e) + 1;
      return MoveTo(e, PosFromPoint(e, p.x, rc.top + (target - e.topLine) * lh + lh / 2), shift);
    }
    case VK_DELETE:
      // Shift+Delete cuts.
      if (shift) {
        if (Copy(e)) Replace(e, "", true, false);
        return;
      }
      // With no selection, the next character, or the whole "\r\n", is selected and then removed.
      if (e.anchor == e.caret) {
        if (e.caret >= e.text.size()) return;
        e.anchor = e.text.compare(e.caret, 2, "\r\n") == 0 ? e.caret + 2 : e.caret + 1;
      }
      Replace(e, "", true, false);
      return;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes.
      if (ctrl) Copy(e);
      if (shift) Paste(e);
      return;
    default:
      return;
  }
}

void Char(Edit& e, WPARAM wp) {
  auto c = static_cast<unsigned char>(wp);
  DWORD style = StyleOf(e.hwnd);
  switch (c) {
    case 0x01:  // Ctrl+A
      // MoveTo ends the typing run, and then all the text is selected with the caret at the end.
      MoveTo(e, 0, false);
      SetSel(e, 0, e.text.size());
      return;
    case 0x03:  // Ctrl+C
      Copy(e);
      return;
    case 0x18:  // Ctrl+X
      if (!(style & ES_READONLY) && Copy(e)) Replace(e, "", true, false);
      return;
    case 0x16:  // Ctrl+V
      Paste(e);
      return;
    case 0x1A:  // Ctrl+Z
      Undo(e);
      return;
    case '\b':
      if (e.anchor == e.caret) {
        if (e.caret == 0) return;
        e.anchor = (e.caret >= 2 && e.text.compare(e.caret - 2, 2, "\r\n") == 0) ? e.caret - 2 : e.caret - 1;
      }
      Replace(e, "", true, false);
      return;
    case '\r':
    case '\n':
      if (Multi(e)) Replace(e, "\r\n", true, false);
      return;
    case '\t':
      if (Multi(e)) Replace(e, "\t", true, true);
      return;
    default:
      // Other control characters and DEL are dropped, and ES_NUMBER lets only digits through;
      // bytes from 0x80 up are accepted.
      if (c < 0x20 || c == 0x7F) return;
      if ((style & ES_NUMBER) && (c < '0' || c > '9')) return;
      Replace(e, std::string(1, static_cast<char>(c)), true, true);
      return;
  }
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Edit* e = Of(hwnd);
  // Messages before WM_NCCREATE take the default path. The state is created at WM_NCCREATE with
  // the initial text from the create struct, and a single-line edit keeps only its first line.
  if (!e) {
    if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
    e = new Edit;
    e->hwnd = hwnd;
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(e));
    auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
    if (cs && (cs->style & ES_PASSWORD)) e->password = '*';
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
      e->text = cs->lpszName;
      if (!(cs->style & ES_MULTILINE)) e->text = e->text.substr(0, e->text.find_first_of("\r\n"));
    }
    return TRUE;
  }
  switch (msg) {
    case WM_NCDESTROY:
      // The pointer is cleared before delete, so later messages take the default path.
      SetWindowLongPtrA(hwnd, 0, 0);
      delete e;
      return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) Paint(*e, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      // The width may have changed, so the scroll is recomputed.
      ScrollToCaret(*e);
      return 0;
    case WM_SETFOCUS:
      e->focused = true;
      Redraw(*e);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      // Losing focus ends the typing run.
      e->typing = false;
      Redraw(*e);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi(*e)) {
        code |= DLGC_WANTALLKEYS;
        // In a dialog, Tab moves on, Escape cancels and Enter presses the default button
        // unless the edit has ES_WANTRETURN.
        const auto* m = reinterpret_cast<const MSG*>(lp);
        if (m && m->message == WM_KEYDOWN &&
            (m->wParam == VK_TAB || m->wParam == VK_ESCAPE ||
             (m->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN))))
          code &= ~DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      size_t pos = PosFromPoint(*e, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
      e->typing = false;
      // A double-click selects the run of word characters around the point. A single press, with
      // Shift, extends from the anchor, and it starts a captured drag.
      if (msg == WM_LBUTTONDBLCLK) {
        size_t lo = pos, hi = pos;
        while (lo > 0 && IsWordChar(e->text[lo - 1])) --lo;
        while (hi < e->text.size() && IsWordChar(e->text[hi])) ++hi;
        SetSel(*e, lo, hi);
        return 0;
      }
      SetSel(*e, (wp & MK_SHIFT) ? e->anchor : pos, pos);
      e->dragging = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->dragging && GetCapture() == hwnd) {
        size_t pos = PosFromPoint(*e, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
        // The selection changes only when the position actually moves, which saves repaints.
        if (pos != e->caret) SetSel(*e, e->anchor, pos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->dragging) {
        e->dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      e->dragging = false;
      return 0;
    case WM_KEYDOWN:
      KeyDown(*e, wp);
      return 0;
    case WM_CHAR:
      Char(*e, wp);
      return 0;
    case WM_SETTEXT: {
      // The text is set directly, without the limit or the read-only check. Selection, scrolling,
      // the modified flag and undo are all reset, and only a single-line edit notifies.
      const char* s = reinterpret_cast<const char*>(lp);
      std::string text = s ? s : "";
      if (!Multi(*e)) text = text.substr(0, text.find_first_of("\r\n"));
      e->text = text;
      e->anchor = e->caret = 0;
      e->xOffset = 0;
      e->topLine = 0;
      e->modified = false;
      e->canUndo = false;
      e->typing = false;
      Redraw(*e);
      if (!Multi(*e)) {
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char*>(lp);
      if (!out || wp == 0) return 0;
      // Copies at most wp - 1 characters plus a terminator. Example: "hello" with wp 4 gives "hel"
      // and returns 3.
      size_t n = std::min(e->text.size(), static_cast<size_t>(wp) - 1);
      std::memcpy(out, e->text.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(e->text.size());
    case WM_SETFONT:
      // The font is not owned by the edit.
      e->font = reinterpret_cast<HFONT>(wp);
      ScrollToCaret(*e);
      if (lp) Redraw(*e);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(e->font);
    case WM_ENABLE:
    case WM_STYLECHANGED:
      Redraw(*e);
      return 0;
    case WM_CUT:
      if (!(StyleOf(hwnd) & ES_READONLY) && Copy(*e)) Replace(*e, "", true, false);
      return 0;
    case WM_COPY:
      Copy(*e);
      return 0;
    case WM_PASTE:
      Paste(*e);
      return 0;
    case WM_CLEAR:
      if (SelMin(*e) != SelMax(*e)) Replace(*e, "", true, false);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!e->canUndo) return FALSE;
      Undo(*e);
      return TRUE;
    case EM_CANUNDO:
      return e->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      e->canUndo = false;
      e->typing = false;
      return 0;
    case EM_GETSEL: {
      // The pointers receive full positions; the return value packs both into 16 bits, capped at
      // 0xFFFF.
      auto lo = static_cast<DWORD>(SelMin(*e)), hi = static_cast<DWORD>(SelMax(*e));
      if (wp) *reinterpret_cast<DWORD*>(wp) = lo;
      if (lp) *reinterpret_cast<DWORD*>(lp) = hi;
      return MAKELONG(std::min<DWORD>(lo, 0xFFFF), std::min<DWORD>(hi, 0xFFFF));
    }
    case EM_SETSEL: {
      // -1 as the start removes the selection; -1 (or beyond the end) as the end means the end.
      auto start = static_cast<int>(wp), end = static_cast<int>(lp);
      size_t n = e->text.size();
      e->typing = false;
      if (start < 0) {
        SetSel(*e, e->caret, e->caret);
        return 0;
      }
      size_t s = std::min(static_cast<size_t>(start), n);
      size_t t = end < 0 ? n : std::min(static_cast<size_t>(end), n);
      SetSel(*e, s, t);
      return 0;
    }
    case EM_REPLACESEL:
      // Not a user action, so read-only is ignored and EN_MAXTEXT is not sent; wp decides whether
      // the change can be undone.
      Replace(*e, lp ? reinterpret_cast<const char*>(lp) : "", false, false, wp != 0);
      return 0;
    case EM_LIMITTEXT:
      // wp 0 sets a large default limit that depends on the mode.
      e->limit = wp ? static_cast<size_t>(wp) : (Multi(*e) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(e->limit);
    case EM_GETMODIFY:
      return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      e->modified = wp != 0;
      return 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      // Only the style bit changes; Replace reads it on every call.
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wp ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      Redraw(*e);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      // Only a single-line edit takes a password character, and the ES_PASSWORD bit follows it.
      if (!Multi(*e)) {
        e->password = static_cast<char>(wp);
        DWORD style = StyleOf(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wp ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
        Redraw(*e);
      }
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<unsigned char>(e->password);
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(LineStarts(*e).size());
    case EM_LINEINDEX: {
      auto starts = LineStarts(*e);
      auto line = static_cast<int>(wp);
      // A negative line gives the start of the caret's line; a line past the end gives -1.
      if (line < 0) return static_cast<LRESULT>(starts[LineOf(starts, e->caret)]);
      return static_cast<size_t>(line) < starts.size() ? static_cast<LRESULT>(starts[static_cast<size_t>(line)]) : -1;
    }
    case EM_LINEFROMCHAR: {
      auto starts = LineStarts(*e);
      auto pos = static_cast<int>(wp);
      // A negative position uses the start of the selection.
      return static_cast<LRESULT>(
          LineOf(starts, pos < 0 ? SelMin(*e) : std::min(static_cast<size_t>(pos), e->text.size())));
    }
    case EM_LINELENGTH: {
      auto starts = LineStarts(*e);
      auto pos = static_cast<int>(wp);
      size_t line = LineOf(starts, pos < 0 ? e->caret : std::min(static_cast<size_t>(pos), e->text.size()));
      // The length excludes the line break.
      return static_cast<LRESULT>(LineEnd(*e, starts, line) - starts[line]);
    }
    case EM_GETLINE: {
      auto starts = LineStarts(*e);
      auto* out = reinterpret_cast<char*>(lp);
      // The first WORD of the buffer holds its capacity. The copied line is not terminated, and
      // the count is returned. Example: capacity 10 and line "abcdef" copy and return 6.
      if (!out || wp >= starts.size()) return 0;
      WORD max;
      std::memcpy(&max, out, sizeof max);
      size_t from = starts[wp], n = std::min<size_t>(LineEnd(*e, starts, wp) - from, max);
      std::memcpy(out, e->text.data() + from, n);
      return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
      // A single-line edit reports the first visible character instead of a line.
      return Multi(*e) ? e->topLine : static_cast<LRESULT>(PosFromPoint(*e, TextRect(*e).left, TextRect(*e).top));
    case EM_LINESCROLL:
      if (!Multi(*e)) return FALSE;
      // lp scrolls lines; each unit of wp moves half a line height in pixels.
      e->topLine =
          std::max(0, std::min(e->topLine + static_cast<int>(lp), static_cast<int>(LineStarts(*e).size()) - 1));
      e->xOffset = std::max(0, e->xOffset + static_cast<int>(wp) * LineHeight(e->font) / 2);
      Redraw(*e);
      return TRUE;
    case EM_SCROLLCARET:
      ScrollToCaret(*e);
      Redraw(*e);
      return TRUE;
    case WM_VSCROLL:
    case EM_SCROLL: {
      if (!Multi(*e)) return 0;
      // A page is the visible lines minus one. The thumb position comes from the high word.
      int lines = static_cast<int>(LineStarts(*e).size()), page = std::max(1, VisibleLines(*e) - 1);
      int to = e->topLine;
      switch (LOWORD(wp)) {
        case SB_LINEUP:
          --to;
          break;
        case SB_LINEDOWN:
          ++to;
          break;
        case SB_PAGEUP:
          to -= page;
          break;
        case SB_PAGEDOWN:
          to += page;
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          to = static_cast<short>(HIWORD(wp));
          break;
        case SB_TOP:
          to = 0;
          break;
        case SB_BOTTOM:
          to = lines - 1;
          break;
        default:
          break;
      }
      to = std::max(0, std::min(to, lines - 1));
      int moved = to - e->topLine;
      e->topLine = to;
      Redraw(*e);
      // EM_SCROLL reports the lines moved in the low word and TRUE in the high word.
      if (msg == EM_SCROLL) return MAKELONG(static_cast<WORD>(moved), TRUE);
      return 0;
    }
    case EM_GETRECT: {
      if (lp) *reinterpret_cast<RECT*>(lp) = TextRect(*e);
      return 0;
    }
    case EM_POSFROMCHAR: {
      // A position past the end gives -1; the coordinates are packed as 16 bits each.
      if (wp > e->text.size()) return -1;
      POINT p = PointFromPos(*e, static_cast<size_t>(wp));
      return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
      size_t pos = PosFromPoint(*e, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
      auto starts = LineStarts(*e);
      // The low word is the character index, capped at 0xFFFF, and the high word its line.
      return MAKELONG(static_cast<WORD>(std::min<size_t>(pos, 0xFFFF)), static_cast<WORD>(LineOf(starts, pos)));
    }
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

struct Registration {
  // One LONG_PTR slot holds the Edit pointer. CS_DBLCLKS enables the double-click word selection,
  // and the I-beam cursor is shown over the edit.
  Registration() {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpfnWndProc = EditProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = "Edit";
    RegisterClassA(&wc);
  }
};

const Registration g_registration;

}  // namespace
