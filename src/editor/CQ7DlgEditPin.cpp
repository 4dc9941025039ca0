/*
 * Builds and runs the pin dialog around a tree-list control loaded from kLibrary. Every exchange
 * with the control goes through Execute or ExecuteText as a command name plus text arguments, and
 * numbers come back as ULONG_PTR. Fill sets the style and columns first, then adds one list item
 * per Row and stores that Row's index as the item's data. ReadBack walks the items and uses the
 * stored index to write values and check states back into m_rows, so the order of the list does
 * not matter. The control exists only during DoModal, and m_control is valid only for that time.
 */
#include "CQ7DlgEditPin.h"

#include "CQ7EditWrapApi.h"
#include "CQ7ItemDialogs.h"
#include "binders/CQ7EditResApi.h"
#include "q7dlgtemplate.h"

#include <cstdlib>

namespace {

// The list's style words and its columns after the pin name (column 0): value, check.
constexpr const char* kStyle = "21570";
constexpr const char* kStyleEx = "8192";
// Column 0 holds the pin name. Only the value column is made editable, and check cells hold kTrue
// or kFalse as text.
constexpr int kValueColumn = 1, kCheckColumn = 2;

std::string ResourceText(const CQ7EditResApi& res, UINT id) {
  // A missing loader function or a null string gives an empty column title.
  const char* text = res.Q7RES_LoadString ? res.Q7RES_LoadString(id) : nullptr;
  return text ? std::string(text) : std::string();
}

}  // namespace

bool CQ7DlgEditPin::DoModal(HWND owner) {
  q7::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 235, 178, "Dialog", 8,
                              "MS Sans Serif");
  t.Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 126, 155, 50, 16, IDOK);
  t.Item(q7::kButtonAtom, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 178, 155, 50, 16, IDCANCEL);
  CQ7Ctrl control(kLibrary, m_folder.empty() ? nullptr : m_folder.c_str());
  m_control = &control;
  const INT_PTR answer = q7dlg::RunDialog(owner, t, &CQ7DlgEditPin::Proc, this);
  m_control = nullptr;
  return answer == IDOK;
}

void CQ7DlgEditPin::Fill() const {
  const CQ7Ctrl& c = *m_control;
  c.Execute({"SetStyle", kStyle, kStyleEx});
  c.Execute({"SetAutoEdit", "0"});
  c.Execute({"SetGrid", "1"});
  c.Execute({"SetProgramName", m_programName});
  CQ7EditResApi res;
  c.Execute({"InsertCol", ResourceText(res, Q7RES_IDS_PINCOLUMN1), "150"});
  c.Execute({"InsertCol", ResourceText(res, Q7RES_IDS_PINCOLUMN2), "150"});
  // The untitled 20-wide third column holds the check text.
  c.Execute({"InsertCol", "", "20"});
  c.Execute({"SetColEditable", std::to_string(kValueColumn), "1"});
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const Row& r = m_rows[i];
    // InsertItem answers the new item's handle, which later commands take as a decimal string.
    const std::string item = std::to_string(c.Execute({"InsertItem", r.name}));
    // The row index as item data is what ReadBack maps the items back by.
    c.Execute({"SetItemData", item, std::to_string(i)});
    c.Execute({"SetColItemText", item, std::to_string(kValueColumn), r.value});
    if (r.linked) {
      // A linked pin keeps its link: grey, no check, nothing to edit.
      c.Execute({"SetItemColor", item, std::to_string(kLinkedColor)});
      c.Execute({"SetItemReadOnly", item, "1"});
    } else {
      // Only pins without a link get check text. A linked row's check cell stays empty.
      c.Execute({"SetColItemText", item, std::to_string(kCheckColumn), r.checked ? kTrue : kFalse});
    }
  }
  // Selects the first item; the handle from GetFirstItem is passed back as text.
  c.Execute({"SelectItem", std::to_string(c.Execute({"GetFirstItem"}))});
}

bool CQ7DlgEditPin::ReadBack() {
  const CQ7Ctrl& c = *m_control;
  // A value still being edited counts as entered.
  c.Execute({"EndEdit", "1"});
  // The walk stops when the control answers 0 for "no next item".
  for (ULONG_PTR item = c.Execute({"GetFirstItem"}); item;
       item = c.Execute({"GetNextSiblingItem", std::to_string(item)})) {
    const ULONG_PTR index = c.Execute({"GetItemData", std::to_string(item)});
    // Item data outside m_rows is skipped rather than used as an index.
    if (index >= m_rows.size()) continue;
    Row& r = m_rows[index];
    if (r.linked) continue;
    r.value = c.ExecuteText({"GetColItemText", std::to_string(item), std::to_string(kValueColumn)});
    // A value is one line of the diagram's records.
    std::erase_if(r.value, [](char ch) { return ch == '\r' || ch == '\n'; });
    // Any text other than kFalse counts as checked, empty text included.
    r.checked = c.ExecuteText({"GetColItemText", std::to_string(item), std::to_string(kCheckColumn)}) != kFalse;
  }
  return true;
}

INT_PTR CALLBACK CQ7DlgEditPin::Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = q7dlg::Attach<CQ7DlgEditPin>(dlg, msg, lp);
  if (!self) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowTextA(dlg, self->m_caption.c_str());
      q7dlg::UseResourceCaptions(dlg);
      // The list fills the dialog above the buttons.
      if (self->m_control->Create(dlg, q7dlg::ControlArea(dlg, 155))) {
        // The list takes the dialog's font.
        SendMessageA(self->m_control->Window(), WM_SETFONT, SendMessageA(dlg, WM_GETFONT, 0, 0), FALSE);
        self->Fill();
        SetFocus(self->m_control->Window());
      }
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // Without the list there is nothing to take over: OK changes nothing.
        EndDialog(dlg, self->m_control->Window() && self->ReadBack() ? IDOK : IDCANCEL);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
