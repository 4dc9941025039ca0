/*
 * Turns key presses and typed characters of an FBD window into calls on the window and its
 * document. KeyDown maps each virtual key, with its Shift and Ctrl state, to navigation,
 * scrolling, moving, aligning or opening rows, and returns false only for keys it leaves to
 * default processing. Char handles zoom, the order display and the item-ID box, then starts
 * editing the single selected item. The class keeps no state of its own beyond the window it
 * holds.
 */
#include "CQ7FBDKeyboard.h"

#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDMouse.h"
#include "contracts/q7protocol.h"

#include <climits>
#include <cstdio>

namespace {
// The row step used by Space and Shift+Page, and the number of rows that Ctrl+Shift+Down opens.
constexpr int kPageRows = 4;
constexpr unsigned char kCtrlD = 4, kDegree = 176;
}  // namespace

// Used by the Ctrl+Page and F2 searches, which may find nothing.
void CQ7FBDKeyboard::SelectAndShow(CQ7Item* item) {
  if (!item) return;
  m_wnd.Document().Selection().Add(item, 1);
  m_wnd.EnsureSelVisible();
  if (m_wnd.GetWindowHandle()) InvalidateRect(m_wnd.GetWindowHandle(), nullptr, FALSE);
}

void CQ7FBDKeyboard::Move(int dx, int dy) {
  // Does nothing when the window is read-only or nothing is selected. The changing notice is sent
  // even if MoveSelection then reports no move, but AfterEdit runs only after a move.
  if (!m_wnd.IsEditable() || m_wnd.Document().Selection().GetCount() == 0) return;
  m_wnd.NotifyHost(q7notify::kNotifyChanging);
  if (CQ7EditFBDOps(m_wnd.Document()).MoveSelection(dx, dy)) m_wnd.AfterEdit();
}

void CQ7FBDKeyboard::Align(int dx, int dy) {
  // Needs two or more selected items. AfterEdit runs only when AlignSelection reports a change.
  if (!m_wnd.IsEditable() || m_wnd.Document().Selection().GetCount() < 2) return;
  if (CQ7EditFBDOps(m_wnd.Document()).AlignSelection(dx, dy)) m_wnd.AfterEdit();
}

void CQ7FBDKeyboard::SelectRows(int first, int last) {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  // The hold makes the clear and the adds one selection change for the host.
  CQ7Selection::Hold hold(doc.Selection());
  doc.Selection().Clear();
  // Links are skipped, and both bounds are inclusive. With first 0 and last 7, an item whose top
  // is 7 is selected and one at 8 is not.
  for (CQ7Item* c : doc.Items())
    if (!c->IsLink() && c->Rect().top >= first && c->Rect().top <= last) doc.Select(c, 0);
  if (m_wnd.GetWindowHandle()) InvalidateRect(m_wnd.GetWindowHandle(), nullptr, FALSE);
}

bool CQ7FBDKeyboard::KeyDown(UINT vk, bool shift, bool ctrl) {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  CQ7Selection& sel = doc.Selection();
  HWND hwnd = m_wnd.GetWindowHandle();
  // Read once here; Ctrl+Shift+Home, Ctrl+Shift+End and Ctrl+Shift+Down all work from this row.
  const int cursorRow = m_wnd.CursorCell().y;
  auto scroll = [&](UINT msg, int code) { SendMessageA(hwnd, msg, static_cast<WPARAM>(code), 0); };
  auto invalidate = [&] {
    if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
  };
  switch (vk) {
    case VK_TAB:
      if (shift)
        doc.SelectPrevious();
      else
        doc.SelectNext();
      // The view follows only when the step left something selected.
      if (sel.GetCount() > 0) m_wnd.EnsureSelVisible();
      invalidate();
      return true;
    case VK_RETURN:
      // With no item or several items selected, Enter is swallowed.
      if (sel.GetCount() == 1) m_wnd.EditItem(sel.GetFirst());
      return true;
    case VK_ESCAPE:
      // Escape backs out one level at a time: first a drag in progress, then the selection, then
      // the current tool. When an insertion is pending, it only repaints.
      if (!m_wnd.Mouse().Cancel() && !m_wnd.Tools().Pending()) {
        if (sel.GetCount() > 0)
          sel.Clear();
        else
          m_wnd.ChooseTool(CQ7DragItems::kSelect);
      }
      invalidate();
      return true;
    case VK_SPACE:
      // In debug view Space scrolls a line. Elsewhere it moves the selection kPageRows rows down.
      if (m_wnd.IsDebug())
        scroll(WM_VSCROLL, SB_LINEDOWN);
      else
        Move(0, kPageRows);
      return true;
    case VK_PRIOR:
    case VK_NEXT: {
      const bool up = vk == VK_PRIOR;
      // Ctrl+Shift with a Page key is consumed and does nothing.
      if (ctrl && shift) return true;
      if (ctrl) {
        // Ctrl+Page searches for breaks from the first selected item. With nothing selected, Page
        // Up takes the break with the largest top and Page Down the one with the smallest; on
        // equal tops the first in item order wins.
        CQ7Item* from = sel.GetFirst();
        CQ7Item* found = nullptr;
        if (from)
          found =
              up ? doc.FindPrevious(from, 0, CQ7ListItem::kNavBreak) : doc.FindNext(from, 0, CQ7ListItem::kNavBreak);
        else
          for (CQ7Item* c : doc.Items())
            if (c->IsBreak() &&
                (!found || (up ? c->Rect().top > found->Rect().top : c->Rect().top < found->Rect().top)))
              found = c;
        SelectAndShow(found);
      } else if (shift) {
        Move(0, up ? -kPageRows : kPageRows);
      } else {
        scroll(WM_VSCROLL, up ? SB_PAGEUP : SB_PAGEDOWN);
      }
      return true;
    }
    case VK_HOME:
    case VK_END: {
      const bool home = vk == VK_HOME;
      // Ctrl+Shift+Home takes rows 0 through the cursor row, and Ctrl+Shift+End takes the cursor
      // row and everything below it. Home and End without Ctrl are consumed.
      if (ctrl && shift) {
        if (home)
          SelectRows(0, cursorRow);
        else
          SelectRows(cursorRow, INT_MAX);
      } else if (ctrl) {
        // Ctrl+Home clears the selection and steps forward, and Ctrl+End clears it and steps back,
        // as one selection change.
        CQ7Selection::Hold hold(sel);
        sel.Clear();
        if (home)
          doc.SelectNext();
        else
          doc.SelectPrevious();
        if (sel.GetCount() > 0) m_wnd.EnsureSelVisible();
        invalidate();
      }
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      const int dx = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0;
      const int dy = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
      // Only Down acts here, and only in an editable window; the other Ctrl+Shift arrows are
      // swallowed.
      if (ctrl && shift) {
        if (vk == VK_DOWN && m_wnd.IsEditable()) {
          m_wnd.NotifyHost(q7notify::kNotifyChanging);
          if (CQ7EditFBDOps(doc).OpenRows(cursorRow, kPageRows)) m_wnd.AfterEdit();
          invalidate();
        }
      } else if (ctrl) {
        // Ctrl aligns, Shift moves one cell, and a plain arrow scrolls a line.
        Align(dx, dy);
      } else if (shift) {
        Move(dx, dy);
      } else if (dx != 0) {
        scroll(WM_HSCROLL, dx < 0 ? SB_LINEUP : SB_LINEDOWN);
      } else {
        scroll(WM_VSCROLL, dy < 0 ? SB_LINEUP : SB_LINEDOWN);
      }
      return true;
    }
    case VK_DELETE:
      m_wnd.Clear();
      return true;
    case VK_F1:
      m_wnd.ShowHelp();
      return true;
    case VK_F2: {
      CQ7Item* from = sel.GetFirst();
      // Ctrl+F2 toggles the mark of a single selected item. Shift+F2 searches forward, and
      // Ctrl+Shift+F2 searches backward because next is false whenever Ctrl is down.
      if (ctrl && !shift) {
        if (sel.GetCount() == 1) doc.ToggleMarkOfSelected();
      } else if (shift || ctrl) {
        const bool next = !ctrl;
        CQ7Item* found = nullptr;
        if (from) {
          found = next ? doc.FindNext(from, 0, CQ7ListItem::kNavMarked)
                       : doc.FindPrevious(from, 0, CQ7ListItem::kNavMarked);
        } else {
          // With nothing selected, forward takes the marked item with the smallest top and
          // backward takes the one with the largest.
          for (CQ7Item* c : doc.Items())
            if (c->IsMarked() &&
                (!found || (next ? c->Rect().top < found->Rect().top : c->Rect().top > found->Rect().top)))
              found = c;
        }
        SelectAndShow(found);
      }
      invalidate();
      return true;
    }
    default:
      return false;
  }
}

void CQ7FBDKeyboard::Char(unsigned char ch) {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  const CQ7Selection& sel = doc.Selection();
  // Zoom and the order display need no selection and work read-only.
  if (ch == '+') return m_wnd.SetZoom(1, 0);
  if (ch == '-') return m_wnd.SetZoom(-1, 0);
  if (ch == kCtrlD) {
    m_wnd.DisplayFBDOrder();
    return;
  }
  // Everything below needs exactly one selected item.
  CQ7Item* only = sel.GetCount() == 1 ? sel.GetFirst() : nullptr;
  if (!only) return;
  // The ID box also works read-only. A link's title is Arc; other items show their display text.
  if (ch == kDegree) {
    char text[64];
    std::snprintf(text, sizeof(text), "Item ID= %d", static_cast<int>(only->Id()));
    const std::string title = only->IsLink() ? std::string("Arc") : only->GetDisplayText();
    MessageBoxA(m_wnd.GetWindowHandle(), text, title.c_str(), MB_OK);
    return;
  }
  // Control characters and DEL never start an edit.
  if (!m_wnd.IsEditable() || ch < 32 || ch == 127) return;
  const bool nameChar = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '\'';
  if ((only->HasVariableName() || only->IsBlock()) && nameChar) {
    // The name editor (in place, or the host's) starts with the character typed.
    m_wnd.SetFirstChar(static_cast<char>(ch));
    using Part = CQ7EditFBDWnd::NamePart;
    // Bit 0 of the auto-edit setting asks for the in-place editor. When that bit is off, or
    // BeginInPlaceEdit fails, the host is asked to edit the name.
    if ((m_wnd.GetAutoEdit() & 1) &&
        m_wnd.BeginInPlaceEdit(only, only->IsBlock() ? Part::kBlockType : Part::kVariable, static_cast<char>(ch)))
      return;
    m_wnd.NotifyHost(q7notify::kNotifyEditNamePair);
    m_wnd.NotifyHost(q7notify::kNotifyEditName);
    return;
  }
  // Any other printable character opens the item's editor seeded with that character.
  m_wnd.EditItem(only, nullptr, static_cast<char>(ch));
}
