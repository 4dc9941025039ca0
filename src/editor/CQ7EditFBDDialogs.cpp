// The FBD window's dialogs that embed controls of the family: the connection dialog of "CONNECT"
// and the pin dialog of "EDITPINS".
#include "CQ7DlgConnect.h"
#include "CQ7DlgEditPin.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7ItemFB.h"
#include "contracts/q7protocol.h"

namespace {

// Whether the window still exists with this editor: a host may destroy it while a dialog runs.
bool StillThere(HWND hwnd, const void* editor) {
  // Slot 0 of the window must still hold this editor's pointer, so a destroyed window or a reused
  // handle fails one of the two tests.
  return IsWindow(hwnd) && GetWindowLongPtrA(hwnd, 0) == reinterpret_cast<LONG_PTR>(editor);
}

// Null unless the selection is exactly one block and that block is a function block item.
CQ7ItemFB* SingleBlock(CQ7EditFBDDoc& doc) {
  if (!doc.Selection().IsSingleBlock()) return nullptr;
  return dynamic_cast<CQ7ItemFB*>(doc.Selection().GetFirst());
}

}  // namespace

std::string CQ7EditFBDWnd::ConnectThroughDialog() {
  const std::vector<CQ7Item*>& members = m_doc->Selection().Members();
  // Exactly two selected items; the ids are kept because only they are used once the dialog has
  // run.
  if (members.size() != 2) return {};
  const CQ7Item& first = *members.front();
  const CQ7Item& second = *members.back();
  const DWORD firstId = first.Id(), secondId = second.Id();
  CQ7DlgConnect dlg(CQ7DlgConnect::Caption(first, second), CQ7DlgConnect::BuildText(*m_doc, first, second),
                    m_projectPath);
  const HWND hwnd = m_hWnd;
  // Cancelled, or the window gone: an empty list, which Connect then treats as nothing to connect.
  if (!dlg.DoModal(hwnd) || !StillThere(hwnd, this)) return {};
  std::string list;
  for (const CQ7EditFBDDoc::LinkSpec& l : CQ7DlgConnect::NewLinks(dlg.Result(), firstId, secondId)) {
    if (!list.empty()) list += ';';
    // Entries are "fromId,fromPin,toId,toPin", joined by ';', which is the form Connect parses.
    list += std::to_string(l.fromId) + "," + std::to_string(l.fromPin) + "," + std::to_string(l.toId) + "," +
            std::to_string(l.toPin);
  }
  return list;
}

BOOL CQ7EditFBDWnd::CanEditPins() {
  if (!IsEditable()) return FALSE;
  const CQ7ItemFB* block = SingleBlock(*m_doc);
  // A block qualifies only if it has at least one input connection and a non-empty pin list.
  return block && block->ConnIn() > 0 && !block->Pins().empty() ? TRUE : FALSE;
}

BOOL CQ7EditFBDWnd::EditPins() {
  if (!CanEditPins()) return FALSE;
  return RunPinEditor(m_hWnd, *SingleBlock(*m_doc), -1);
}

BOOL CQ7EditFBDWnd::RunPinEditor(HWND window, CQ7Item& item, int) {
  auto* block = dynamic_cast<CQ7ItemFB*>(&item);
  if (!block || !IsEditable()) return FALSE;
  const DWORD id = block->Id();
  std::vector<CQ7DlgEditPin::Row> rows;
  for (size_t i = 0; i < block->Pins().size(); ++i) {
    const CPin& pin = *block->Pins()[i];
    // Row i stands for pin i, so only the leading run of input pins is offered.
    if (pin.direction != CPin::kInput) break;  // the inputs come first
    rows.push_back({pin.name, pin.text, m_doc->LinkInto(id, static_cast<DWORD>(i)) != nullptr, pin.status != 0});
  }
  if (rows.empty()) return FALSE;
  CQ7DlgEditPin dlg(block->GetDisplayText(), m_programName, rows);
  const HWND hwnd = m_hWnd;
  // The dialog is owned by `window`, but the check after it is made against this editor's own
  // window.
  if (!dlg.DoModal(window) || !StillThere(hwnd, this)) return FALSE;
  // The block must still be there with the same pins.
  block = dynamic_cast<CQ7ItemFB*>(m_doc->FindItem(id));
  if (!block) return FALSE;
  const std::vector<CQ7DlgEditPin::Row>& edited = dlg.Rows();
  auto differs = [&](size_t i) {
    const CPin& pin = *block->Pins()[i];
    // The check box counts only for pins without a link.
    return pin.text != edited[i].value || (!edited[i].linked && (pin.status != 0) != edited[i].checked);
  };
  bool changed = false;
  for (size_t i = 0; i < edited.size(); ++i) {
    // A pin that is missing or renamed drops the whole edit, so nothing is applied.
    if (i >= block->Pins().size() || block->Pins()[i]->name != edited[i].name) return FALSE;
    changed = changed || differs(i);
  }
  if (!changed) return FALSE;
  std::vector<CQ7EditFBDDoc::PinEdit> pins;
  for (const CQ7DlgEditPin::Row& row : edited)
    pins.push_back({row.value, row.linked, static_cast<DWORD>(row.checked ? 1 : 0)});
  // The host hears of the coming change first, and AfterEdit sends the completed change only when
  // the document accepted the pins.
  NotifyHost(q7notify::kNotifyChanging);
  const BOOL done = m_doc->SetBlockPins(id, pins);
  if (done) AfterEdit();
  return done;
}
