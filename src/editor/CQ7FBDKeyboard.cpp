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
constexpr int kPageRows = 4;
constexpr unsigned char kCtrlD = 4, kDegree = 176;
}  // namespace

void CQ7FBDKeyboard::SelectAndShow(CQ7Item* item) {
  if (!item) return;
  wnd_.Document().Selection().Add(item, 1);
  wnd_.EnsureSelVisible();
  if (wnd_.GetWindowHandle()) InvalidateRect(wnd_.GetWindowHandle(), nullptr, FALSE);
}

void CQ7FBDKeyboard::Move(int dx, int dy) {
  if (!wnd_.IsEditable() || wnd_.Document().Selection().GetCount() == 0) return;
  wnd_.NotifyHost(q7notify::kNotifyChanging);
  if (CQ7EditFBDOps(wnd_.Document()).MoveSelection(dx, dy)) wnd_.AfterEdit();
}

void CQ7FBDKeyboard::Align(int dx, int dy) {
  if (!wnd_.IsEditable() || wnd_.Document().Selection().GetCount() < 2) return;
  if (CQ7EditFBDOps(wnd_.Document()).AlignSelection(dx, dy)) wnd_.AfterEdit();
}

void CQ7FBDKeyboard::SelectRows(int first, int last) {
  CQ7EditFBDDoc& doc = wnd_.Document();
  CQ7Selection::Hold hold(doc.Selection());
  doc.Selection().Clear();
  for (CQ7Item* c : doc.Items())
    if (!c->IsLink() && c->Rect().top >= first && c->Rect().top <= last) doc.Select(c, 0);
  if (wnd_.GetWindowHandle()) InvalidateRect(wnd_.GetWindowHandle(), nullptr, FALSE);
}

bool CQ7FBDKeyboard::KeyDown(UINT vk, bool shift, bool ctrl) {
  CQ7EditFBDDoc& doc = wnd_.Document();
  CQ7Selection& sel = doc.Selection();
  HWND hwnd = wnd_.GetWindowHandle();
  const int cursorRow = wnd_.CursorCell().y;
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
      if (sel.GetCount() > 0) wnd_.EnsureSelVisible();
      invalidate();
      return true;
    case VK_RETURN:
      if (sel.GetCount() == 1) wnd_.EditItem(sel.GetFirst());
      return true;
    case VK_ESCAPE:
      if (!wnd_.Mouse().Cancel() && !wnd_.Tools().Pending()) {
        if (sel.GetCount() > 0)
          sel.Clear();
        else
          wnd_.ChooseTool(CQ7DragItems::kSelect);
      }
      invalidate();
      return true;
    case VK_SPACE:
      if (wnd_.IsDebug())
        scroll(WM_VSCROLL, SB_LINEDOWN);
      else
        Move(0, kPageRows);
      return true;
    case VK_PRIOR:
    case VK_NEXT: {
      const bool up = vk == VK_PRIOR;
      if (ctrl && shift) return true;
      if (ctrl) {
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
      if (ctrl && shift) {
        if (home)
          SelectRows(0, cursorRow);
        else
          SelectRows(cursorRow, INT_MAX);
      } else if (ctrl) {
        CQ7Selection::Hold hold(sel);
        sel.Clear();
        if (home)
          doc.SelectNext();
        else
          doc.SelectPrevious();
        if (sel.GetCount() > 0) wnd_.EnsureSelVisible();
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
      if (ctrl && shift) {
        if (vk == VK_DOWN && wnd_.IsEditable()) {
          wnd_.NotifyHost(q7notify::kNotifyChanging);
          if (CQ7EditFBDOps(doc).OpenRows(cursorRow, kPageRows)) wnd_.AfterEdit();
          invalidate();
        }
      } else if (ctrl) {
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
      wnd_.Clear();
      return true;
    case VK_F1:
      wnd_.ShowHelp();
      return true;
    case VK_F2: {
      CQ7Item* from = sel.GetFirst();
      if (ctrl && !shift) {
        if (sel.GetCount() == 1) doc.ToggleMarkOfSelected();
      } else if (shift || ctrl) {
        const bool next = !ctrl;
        CQ7Item* found = nullptr;
        if (from) {
          found = next ? doc.FindNext(from, 0, CQ7ListItem::kNavMarked)
                       : doc.FindPrevious(from, 0, CQ7ListItem::kNavMarked);
        } else {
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
  CQ7EditFBDDoc& doc = wnd_.Document();
  const CQ7Selection& sel = doc.Selection();
  if (ch == '+') return wnd_.SetZoom(1, 0);
  if (ch == '-') return wnd_.SetZoom(-1, 0);
  if (ch == kCtrlD) {
    wnd_.DisplayFBDOrder();
    return;
  }
  CQ7Item* only = sel.GetCount() == 1 ? sel.GetFirst() : nullptr;
  if (!only) return;
  if (ch == kDegree) {
    char text[64];
    std::snprintf(text, sizeof(text), "Item ID= %d", static_cast<int>(only->Id()));
    const std::string title = only->IsLink() ? std::string("Arc") : only->GetDisplayText();
    MessageBoxA(wnd_.GetWindowHandle(), text, title.c_str(), MB_OK);
    return;
  }
  if (!wnd_.IsEditable() || ch < 32 || ch == 127) return;
  const bool nameChar = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '\'';
  if ((only->HasVariableName() || only->IsBlock()) && nameChar) {
    // The name editor (in place, or the host's) starts with the character typed.
    wnd_.SetFirstChar(static_cast<char>(ch));
    using Part = CQ7EditFBDWnd::NamePart;
    if ((wnd_.GetAutoEdit() & 1) &&
        wnd_.BeginInPlaceEdit(only, only->IsBlock() ? Part::kBlockType : Part::kVariable, static_cast<char>(ch)))
      return;
    wnd_.NotifyHost(q7notify::kNotifyEditNamePair);
    wnd_.NotifyHost(q7notify::kNotifyEditName);
    return;
  }
  wnd_.EditItem(only, nullptr, static_cast<char>(ch));
}
