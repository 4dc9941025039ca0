// The FBD window's editing: tools, the mouse and keyboard messages, and the editing commands that
// run the document operations.
#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7EditTooltip.h"
#include "CQ7FBDClipboard.h"
#include "CQ7FBDDropTarget.h"
#include "CQ7FBDKeyboard.h"
#include "CQ7FBDMouse.h"
#include "CQ7InPlaceEdit.h"
#include "CQ7ItemDialogs.h"
#include "Q7BlockHelp.h"
#include "binders/CQ7EditResApi.h"
#include "binders/CZ8CapsApi.h"
#include "binders/CZ8DBRegApi.h"
#include "binders/CZ8HLPApi.h"
#include "contracts/q7protocol.h"
#include "db/CQ7EditDB.h"

#include <cstdlib>
#include <sstream>

namespace {

using q7notify::kNotifyChanging, q7notify::kNotifyChanged;
// Bit 0 of the auto-edit value: names are edited in place rather than by the host; bit 1: the
// same for the instance names of blocks.
constexpr DWORD kAutoEditInPlace = 1;
constexpr DWORD kAutoEditInstance = 2;
// The timer of every editor window (auto-scroll while dragging).
constexpr UINT_PTR kEditorTimer = 1000;

POINT PointOf(LPARAM pos) {
  return POINT{static_cast<short>(LOWORD(static_cast<DWORD>(pos))),
               static_cast<short>(HIWORD(static_cast<DWORD>(pos)))};
}

}  // namespace

// --- tools ---

void CQ7EditFBDWnd::ChooseTool(int tool) {
  m_tools->Choose(tool);
  m_tool = m_tools->Current();
  if (m_hWnd && GetCapture() != m_hWnd)
    m_mouse->SetCursorShape(m_tools->Current() == CQ7DragItems::kSelect ? m_cursorArrow
                                                                        : m_tools->Cursor(m_tools->Current()));
}

void CQ7EditFBDWnd::Check(int iMode) {
  if (iMode >= 0 && iMode < kToolCount && m_tools->IsChecked(iMode)) {
    m_doc->Selection().Clear();
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  ChooseTool(iMode);
}

BOOL CQ7EditFBDWnd::IsCheck(int iMode) { return m_tools->IsChecked(iMode); }

BOOL CQ7EditFBDWnd::CanCheck(int iMode) { return IsEditable() && iMode >= 0 && iMode < kToolCount ? TRUE : FALSE; }

bool CQ7EditFBDWnd::CornersAllowed() const {
  CZ8CapsApi caps;
  return !(caps.Z8CAPS_CommandState && caps.Z8CAPS_CommandState("FBD_AddCorner") == Z8CAPS_STATE_DISABLED);
}

// --- messages ---

void CQ7EditFBDWnd::OnButtonDown(WPARAM keys, LPARAM pos) {
  const POINT px = PointOf(pos);
  m_curPos = DrawContext().PixelToCell(px);
  if (!IsEditable()) return;
  if (m_pTooltip) m_pTooltip->Hide();
  if (m_hWnd) SetFocus(m_hWnd);
  m_mouse->ButtonDown(px, keys);
}

void CQ7EditFBDWnd::OnButtonUp(WPARAM keys, LPARAM pos) {
  const POINT px = PointOf(pos);
  m_curPos = DrawContext().PixelToCell(px);
  if (!IsEditable()) {
    m_mouse->Abort();
    return;
  }
  m_mouse->ButtonUp(px, keys);
}

void CQ7EditFBDWnd::OnMouseMove(WPARAM keys, LPARAM pos, bool captured) {
  const POINT px = PointOf(pos);
  m_curPos = DrawContext().PixelToCell(px);
  if (captured)
    m_mouse->Drag(px, keys);
  else
    m_mouse->Hover(px, keys);
}

void CQ7EditFBDWnd::OnRightButtonUp(WPARAM, LPARAM pos) {
  // The context menu is the host's in every mode (it carries the debug commands too); the click
  // changes the selection and the tool only.
  const POINT px = PointOf(pos);
  m_curPos = DrawContext().PixelToCell(px);
  m_mouse->RightClick(px);
}

void CQ7EditFBDWnd::OnDoubleClick(WPARAM, LPARAM pos) {
  const POINT px = PointOf(pos);
  m_curPos = DrawContext().PixelToCell(px);
  m_mouse->DoubleClick(px);
}

bool CQ7EditFBDWnd::HandleEditMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_KEYDOWN:
      if (!m_keys->KeyDown(static_cast<UINT>(wParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0))
        return false;
      *result = 0;
      return true;
    case WM_CHAR:
      m_keys->Char(static_cast<unsigned char>(wParam));
      *result = 0;
      return true;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(wParam, lParam);
      *result = 0;
      return true;
    case WM_SETCURSOR:
      // Inside the client area the editor's own cursor shows.
      if (reinterpret_cast<HWND>(wParam) == hwnd && LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT &&
          m_mouse->Cursor()) {
        ::SetCursor(m_mouse->Cursor());
        *result = TRUE;
        return true;
      }
      return false;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the drag ends without a change.
      if (reinterpret_cast<HWND>(lParam) != hwnd) m_mouse->Abort();
      return false;
    case WM_CANCELMODE:
      m_mouse->Abort();
      return false;
    case WM_CONTEXTMENU:
      NotifyHost(q7notify::kNotifyContextMenuPair);
      NotifyHost(q7notify::kNotifyContextMenu);
      *result = 0;
      return true;
    case q7msg::kMsgGraphicClick:
      // A click on the item at the cursor cell as the select tool makes it: Ctrl keeps the
      // selection, Shift takes a selected item out of it.
      if (CQ7Item* item = m_doc->ItemAtCell(m_curPos)) {
        CQ7Selection& sel = m_doc->Selection();
        if (GetKeyState(VK_SHIFT) < 0 && item->IsSelected()) {
          sel.Remove(item);
        } else {
          if (GetKeyState(VK_CONTROL) >= 0) sel.Clear();
          sel.Add(item, 0);
        }
        if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
      }
      *result = 0;
      return true;
    case CQ7FBDDropTarget::kMessage:
      // Drag-and-drop: enter, over, drop, leave; the answer is the drop effect.
      *result = DropTarget().OnWindowMessage(wParam, lParam);
      return true;
    case q7msg::kMsgConnectionList:
      // The connections for the next "CONNECT", given by the host.
      SetConnectionList(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      *result = 1;
      return true;
    case WM_TIMER:
      if (wParam == kEditorTimer && GetCapture() == hwnd) m_mouse->AutoScroll();
      return false;
    default:
      return false;
  }
}

// --- operations ---

void CQ7EditFBDWnd::AfterEdit() {
  Refresh();
  NotifyHost(kNotifyChanged);
}

std::string CQ7EditFBDWnd::ClipboardRecords() const {
  // FBD records, else a block name (from the host's block list) made into a block record.
  auto read = [&](const char* formatName) {
    const UINT format = RegisterClipboardFormatA(formatName);
    std::string text;
    if (!format || !IsClipboardFormatAvailable(format) || !OpenClipboard(m_hWnd)) return text;
    if (HANDLE data = GetClipboardData(format)) {
      if (const auto* p = static_cast<const char*>(GlobalLock(data))) {
        text = p;
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    return text;
  };
  std::string text = read("CF_Z8FBD");
  // A damaged or foreign payload is refused whole: nothing of it is pasted.
  if (!text.empty()) return CQ7FBDClipboard::Check(text) == CQ7FBDClipboard::Verdict::kOk ? text : std::string();
  const std::string block = read("CF_Z8FUNCBLOCK");
  if (block.empty()) return {};
  const bool plain = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0;
  return CQ7EditFBDOps(*m_doc).BlockText(block, m_insertVarAfterFB && !plain);
}

BOOL CQ7EditFBDWnd::InsertRecordsAt(const std::string& text, POINT cell) {
  if (!IsEditable() || !m_bDragnDrop || text.empty()) return 0;
  NotifyHost(kNotifyChanging);
  CQ7EditFBDOps ops(*m_doc);
  CQ7EditFBDOps::InsertOptions options;
  options.autoConnect = m_autoConnect != FALSE;
  std::vector<CQ7Item*> added;
  if (!ops.InsertAt(text.c_str(), cell, options, &added)) return 0;
  AfterEdit();
  // Naming: a single new item, or each new instance while instances are declared automatically.
  std::vector<CQ7Item*> items, toName;
  for (CQ7Item* c : added)
    if (!c->IsLink()) items.push_back(c);
  for (CQ7Item* c : items)
    if (items.size() == 1 || (c->HasInstanceName() && m_bAutoDeclareInst)) toName.push_back(c);
  for (CQ7Item* c : toName) {
    const bool askVariable = c->HasVariableName() && m_bPromptVarname;
    const bool askInstance = c->HasInstanceName() && m_bPromptInstance && !m_bAutoDeclareInst;
    if (askVariable || askInstance) {
      ChooseTool(CQ7DragItems::kSelect);
      m_doc->Selection().Add(c, 1);
      const NamePart part = askVariable ? NamePart::kVariable : NamePart::kInstance;
      if ((m_autoEdit & kAutoEditInPlace) && !(m_inPlace && m_inPlace->IsOpen()) && BeginInPlaceEdit(c, part)) continue;
      NotifyHost(q7notify::kNotifyEditNameFirstPair);
      NotifyHost(q7notify::kNotifyEditNameFirst);
    } else if (c->HasInstanceName() && m_bAutoDeclareInst) {
      ChooseTool(CQ7DragItems::kSelect);
      m_doc->Selection().Add(c, 1);
      const std::string type = c->Symbol().After();
      if (c->Symbol().Before().empty() && ops.RenameItem(c, NewInstance(type) + ":" + type)) Refresh();
      NotifyHost(kNotifyChanged);
    }
  }
  return 1;
}

std::string CQ7EditFBDWnd::NewInstance(const std::string& type) {
  // Declared in the project when one is open (the project chooses the final name), else a name
  // that no block of the diagram uses.
  if (m_db->IsOpen() && m_dwID != 0) {
    const std::string declared = m_db->NewInstanceVar(m_dwID, type.c_str(), nullptr, true);
    if (!declared.empty()) return declared;
  }
  return CQ7EditFBDOps(*m_doc).NewInstanceName(type);
}

void CQ7EditFBDWnd::ShowHelp() {
  const CQ7Selection& sel = m_doc->Selection();
  CQ7Item* item = sel.GetCount() == 1 ? sel.GetFirst() : m_doc->ItemAtCell(m_curPos);
  if (item && item->IsBlock()) {
    const std::string type = item->GetDbTypeText();
    if (m_db->FindBlock(type.c_str()) != 0 && Q7ShowBlockHelp(*m_db, m_hWnd, type.c_str())) return;
  }
  CZ8HLPApi help;
  if (help.Z8HLP_Call) help.Z8HLP_Call(m_hWnd, "FBD", "Main");
}

void CQ7EditFBDWnd::EditItem(CQ7Item* item, const POINT* cell, char typed) {
  if (!item || !IsEditable()) return;
  if (item->IsBlock() && cell) {
    // The instance row above the block's body, and the input pins' parameter cells on its left
    // edge, have editors of their own on the host's side.
    const RECT& r = item->Rect();
    if (item->HasInstanceName() && cell->y == r.top) {
      if ((m_autoEdit & kAutoEditInstance) && BeginInPlaceEdit(item, NamePart::kInstance)) return;
      NotifyHost(q7notify::kNotifyEditNameSecondPair);
      NotifyHost(q7notify::kNotifyEditNameSecond);
      return;
    }
    const int pin = item->InputPinAtRow(cell->y);
    if (cell->x == r.left && pin >= 0 && !m_doc->LinkInto(item->Id(), static_cast<DWORD>(pin))) {
      NotifyHost(q7notify::kNotifyEditNameThirdPair);
      NotifyHost(q7notify::kNotifyEditNameThird);
      return;
    }
  }
  if (item->HasVariableName() || item->IsBlock()) {
    if ((m_autoEdit & kAutoEditInPlace) &&
        BeginInPlaceEdit(item, item->IsBlock() ? NamePart::kBlockType : NamePart::kVariable, typed))
      return;
    NotifyHost(q7notify::kNotifyEditNameFirstPair);
    NotifyHost(q7notify::kNotifyEditNameFirst);
    return;
  }
  if (item->IsJump() || item->IsLabel() || item->IsComment() || item->IsBreak()) {
    RunItemEditor(item, typed);
    return;
  }
  NotifyHost(q7notify::kNotifyDoubleClick);
}

bool CQ7EditFBDWnd::BeginInPlaceEdit(CQ7Item* item, NamePart part, char typed) {
  if (!item || !m_hWnd || !IsEditable()) return false;
  if (part != NamePart::kVariable && !item->IsBlock()) return false;
  if (part == NamePart::kInstance && !item->HasInstanceName()) return false;
  if (part == NamePart::kVariable && !item->HasVariableName()) return false;
  // The name's row: a variable's whole box; a block's title row (below its instance row) or its
  // instance row.
  const RECT& r = item->Rect();
  LONG top = r.top, bottom = r.bottom;
  if (part == NamePart::kBlockType) top = r.top + (item->HasInstanceName() ? 1 : 0);
  if (part != NamePart::kVariable) bottom = top + 1;
  const POINT a = DrawContext().CellToPixel(POINT{r.left, top});
  const POINT b = DrawContext().CellToPixel(POINT{r.right, std::max(bottom, top + 1)});
  std::string text;
  switch (part) {
    case NamePart::kVariable:
      text = item->Text();
      break;
    case NamePart::kBlockType:
      text = item->Symbol().After();
      break;
    case NamePart::kInstance:
      text = item->Symbol().Before();
      break;
  }
  if (typed) text.assign(1, typed);
  if (m_pTooltip) m_pTooltip->Hide();
  if (!m_inPlace) m_inPlace = std::make_unique<CQ7InPlaceEdit>();
  const DWORD id = item->Id();
  const HWND hwnd = m_hWnd;
  return m_inPlace->Open(hwnd, RECT{a.x, a.y, b.x, b.y}, text, typed != 0,
                         [this, id, part, hwnd](const std::string& name, bool closing) {
                           std::string why;
                           if (ApplyInPlaceName(id, part, name, &why) || why.empty())
                             return CQ7InPlaceEdit::Verdict::kApplied;
                           // Closing anyway: the refused name is dropped without a word.
                           if (closing) return CQ7InPlaceEdit::Verdict::kRefused;
                           CQ7EditResApi res;
                           if (res.Q7RES_DisplayError)
                             res.Q7RES_DisplayError(hwnd, why.c_str(), "Error");
                           else
                             MessageBoxA(hwnd, why.c_str(), "Error", MB_OK | MB_ICONERROR);
                           return CQ7InPlaceEdit::Verdict::kRefused;
                         });
}

bool CQ7EditFBDWnd::ApplyInPlaceName(DWORD itemId, NamePart part, const std::string& text, std::string* why) {
  // The item may have gone, or the window turned read-only, while the edit was open: nothing to do.
  CQ7Item* item = m_doc->FindItem(itemId);
  if (!item || !IsEditable()) return false;
  // A name is one line of printable characters; the parts of a block's name hold no colon.
  bool plain = !text.empty() && text.size() <= 255;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 || (part != NamePart::kVariable && c == ':')) plain = false;
  if (!plain) {
    *why = text.empty() ? "The name is empty." : "\"" + text + "\" is not a valid name.";
    return false;
  }
  m_doc->Selection().Clear();
  m_doc->Select(item, 0);
  CQ7EditFBDOps ops(*m_doc);
  if (part == NamePart::kBlockType) {
    if (item->Symbol().After() == text) return false;
    // The block is replaced by the block of that name, with its pins.
    const CZ8DBRegApi& registry = m_db->Registry();
    const DWORD handle = registry.Z8DBReg_FindBlock ? registry.Z8DBReg_FindBlock(text.c_str()) : 0;
    DWORD kind = 0, inputs = 0, outputs = 0;
    BOOL instance = FALSE;
    if (handle != 0 && registry.Z8DBReg_GetBlockDesc &&
        registry.Z8DBReg_GetBlockDesc(handle, &kind, nullptr, &inputs, &outputs) != nullptr) {
      instance = kind == 1 ? TRUE : FALSE;
    } else {
      bool user = false;
      if (m_db->FindBlock(text.c_str(), &user) == 0 || !user || !m_db->PinCounts(text.c_str(), inputs, outputs)) {
        *why = "There is no block \"" + text + "\".";
        return false;
      }
      instance = TRUE;
    }
    SetFB(text.c_str(), 0, static_cast<int>(inputs), static_cast<int>(outputs), instance, FALSE);
    return true;
  }
  const std::string name = part == NamePart::kInstance ? text + ":" + item->Symbol().After() : text;
  if (name == item->Text()) return false;
  NotifyHost(kNotifyChanging);
  if (!ops.RenameItem(item, name)) return false;
  AfterEdit();
  return true;
}

void CQ7EditFBDWnd::RunItemEditor(CQ7Item* item, char typed) {
  // The pop-ups open on the item: the cell right of its top-left cell; the comment and jump/label
  // editors 10 pixels lower.
  const RECT& r = item->Rect();
  POINT at = DrawContext().CellToPixel(POINT{r.left + 1, r.top});
  ClientToScreen(m_hWnd, &at);
  const HWND hwnd = m_hWnd;
  const DWORD id = item->Id();
  // Opened by typing, the comment and jump/label editors start from the character typed.
  const std::string text = typed && !item->IsStatement() ? std::string(1, typed) : item->Text();
  std::string edited;
  bool confirmed = false;
  if (item->IsJump() || item->IsLabel()) {
    std::vector<std::string> labels;
    for (const CQ7Item* c : m_doc->Items())
      if (c->IsLabel()) labels.push_back(c->Text());
    at.y += 10;
    confirmed = q7dlg::EditJumpLabel(hwnd, text, labels, at, &edited);
  } else if (item->IsStatement()) {
    confirmed = q7dlg::EditStatement(hwnd, text, at, &edited);
  } else {
    at.y += 10;
    confirmed = q7dlg::EditComment(hwnd, text, at, &edited);
  }
  // The host may have destroyed the window, and this editor with it, while the pop-up ran: then
  // nothing of it may be touched. Else the item must still be there and alone in the selection.
  if (!IsWindow(hwnd) || GetWindowLongPtrA(hwnd, 0) != reinterpret_cast<LONG_PTR>(this)) return;
  CQ7Item* still = m_doc->FindItem(id);
  if (!confirmed || !still || still != SymbolItem() || edited == still->Text()) return;
  NotifyHost(kNotifyChanging);
  if (CQ7EditFBDOps(*m_doc).RenameItem(still, edited)) {
    AfterEdit();
  }
  SetFocus(m_hWnd);
}

// --- editing commands ---

void CQ7EditFBDWnd::SetFB(LPCSTR szName, DWORD, int nbIn, int nbOut, BOOL bInstanciable, BOOL) {
  if (!IsEditable() || !szName || !*szName) return;
  CQ7EditFBDOps ops(*m_doc);
  NotifyHost(kNotifyChanging);
  if (!ops.ChangeBlock(szName, nbIn, nbOut, bInstanciable, FALSE)) return;
  CQ7Item* block = m_doc->Selection().GetFirst();
  if (block && block->HasInstanceName() && block->Symbol().Before().empty() && m_bAutoDeclareInst) {
    const std::string type = block->Symbol().After();
    ops.RenameItem(block, NewInstance(type) + ":" + type);
  }
  AfterEdit();
}

BOOL CQ7EditFBDWnd::CanConnect() { return IsEditable() && CQ7EditFBDOps(*m_doc).CanConnectSelection(); }

BOOL CQ7EditFBDWnd::Connect() {
  if (!CanConnect()) return FALSE;
  // The host's list ("fromId,fromPin,toId,toPin" entries separated by ";", used once), else the
  // links the user draws in the connection dialog.
  std::string list;
  list.swap(m_connectionList);
  // After the dialog the window may be gone (its host destroyed it meanwhile): the list is then
  // empty, and nothing of the editor is touched below.
  if (list.empty()) list = ConnectThroughDialog();
  std::vector<CQ7EditFBDDoc::LinkSpec> links;
  std::stringstream in(list);
  std::string entry;
  while (std::getline(in, entry, ';')) {
    unsigned long v[4] = {};
    char* p = entry.data();
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
      char* end = nullptr;
      v[i] = std::strtoul(p, &end, 10);
      ok = end != p && (i == 3 ? (*end == 0 || *end == ' ') : *end == ',');
      p = end + (i < 3 ? 1 : 0);
    }
    if (ok)
      links.push_back(
          {static_cast<DWORD>(v[0]), static_cast<DWORD>(v[1]), static_cast<DWORD>(v[2]), static_cast<DWORD>(v[3])});
  }
  // Only pins that exist and inputs that are free (no link, no parameter text, a stub), each taken once.
  std::vector<CQ7EditFBDDoc::LinkSpec> valid;
  for (const CQ7EditFBDDoc::LinkSpec& spec : links) {
    const CQ7Item* from = m_doc->FindItem(spec.fromId);
    const CQ7Item* to = m_doc->FindItem(spec.toId);
    if (!from || !to || spec.fromPin >= from->ConnOut() || spec.toPin >= to->ConnIn() ||
        m_doc->LinkInto(spec.toId, spec.toPin) || to->IsInputLinked(static_cast<int>(spec.toPin)))
      continue;
    bool taken = false;
    for (const CQ7EditFBDDoc::LinkSpec& v : valid) taken = taken || (v.toId == spec.toId && v.toPin == spec.toPin);
    if (!taken) valid.push_back(spec);
  }
  if (valid.empty()) return FALSE;
  NotifyHost(kNotifyChanging);
  if (!m_doc->AddLinks(valid)) return FALSE;
  AfterEdit();
  return TRUE;
}

BOOL CQ7EditFBDWnd::CanRotateCorners() {
  if (!IsEditable()) return FALSE;
  int corners = 0;
  for (const CQ7Item* m : m_doc->Selection().Members()) {
    if (!m->IsCorner() && !m->IsLink()) return FALSE;
    if (m->IsCorner()) ++corners;
  }
  return corners >= 2;
}

void CQ7EditFBDWnd::RotateCorners(int iSym) {
  if (!CanRotateCorners()) return;
  NotifyHost(kNotifyChanging);
  if (m_doc->MirrorSelectedCorners(iSym)) AfterEdit();
}

BOOL CQ7EditFBDWnd::CanSwapItemStyle() {
  if (!IsEditable()) return FALSE;
  for (const CQ7Item* m : m_doc->Selection().Members())
    if (m->CanCycleStyle()) return TRUE;
  return FALSE;
}

void CQ7EditFBDWnd::SwapItemStyle() {
  if (!CanSwapItemStyle()) return;
  NotifyHost(kNotifyChanging);
  const std::vector<CQ7Item*> members = m_doc->Selection().Members();
  if (m_doc->Edit([&]() -> BOOL {
        BOOL any = 0;
        for (CQ7Item* m : members)
          if (m->CanCycleStyle() && m->CycleStyle(TRUE)) any = 1;
        return any;
      }))
    AfterEdit();
}

BOOL CQ7EditFBDWnd::CanInsertSymbol() { return IsEditable() && m_doc->Selection().GetCount() == 1; }

void CQ7EditFBDWnd::InsertSymbol(LPCSTR szSymbol) {
  if (!CanInsertSymbol() || !szSymbol) return;
  NotifyHost(kNotifyChanging);
  if (CQ7EditFBDOps(*m_doc).RenameItem(m_doc->Selection().GetFirst(), szSymbol)) AfterEdit();
  if (m_hWnd) SetFocus(m_hWnd);
}

BOOL CQ7EditFBDWnd::CanChangeProperties() { return IsEditable() && m_doc->Selection().GetCount() == 1; }

void CQ7EditFBDWnd::SetProperties(LPCSTR szProp) {
  if (!CanChangeProperties()) return;
  CQ7Item* item = m_doc->Selection().GetFirst();
  const std::string text = szProp ? szProp : "";
  if (item->GetPropertyText() == text) return;
  NotifyHost(kNotifyChanging);
  if (m_doc->Edit([&]() -> BOOL { return item->SetPropertyText(text); })) AfterEdit();
}

LPCSTR CQ7EditFBDWnd::GetProperties() {
  const CQ7Selection& sel = m_doc->Selection();
  m_propertiesResult = sel.GetCount() == 1 ? sel.GetFirst()->GetPropertyText() : std::string();
  return m_propertiesResult.c_str();
}

int CQ7EditFBDWnd::SetVertVarSize(int iHeight) {
  if (iHeight > 0) {
    m_tools->SetVariableSize(0, iHeight);
    m_doc->defaultVarHeight = static_cast<DWORD>(iHeight);
  }
  return static_cast<int>(m_doc->defaultVarHeight);
}

int CQ7EditFBDWnd::SetHorzVarSize(int iWidth) {
  if (iWidth > 0) {
    m_tools->SetVariableSize(iWidth, 0);
    m_doc->defaultVarWidth = static_cast<DWORD>(iWidth);
  }
  return static_cast<int>(m_doc->defaultVarWidth);
}

BOOL CQ7EditFBDWnd::DlgCreateVar(LPCSTR szName, DWORD dwType) {
  if (!m_hWnd || !m_db->IsOpen() || m_dwID == 0 || m_projectPath.empty()) return FALSE;
  CQ7EditResApi res;
  if (!res.Q7RES_CreateVar) return FALSE;
  const HWND hwnd = m_hWnd;
  const std::string path = m_projectPath;
  const DWORD var = res.Q7RES_CreateVar(hwnd, path.c_str(), m_dwID, szName, dwType);
  // The host may have destroyed the window while the dialog ran.
  if (!IsWindow(hwnd) || GetWindowLongPtrA(hwnd, 0) != reinterpret_cast<LONG_PTR>(this)) return var != 0;
  if (var != 0) {
    // A name of the diagram may now be declared: its tooltip and marks change.
    InvalidateRect(hwnd, nullptr, FALSE);
    SetFocus(hwnd);
  }
  return var != 0 ? TRUE : FALSE;
}

LPCSTR CQ7EditFBDWnd::FindVarInput(LPCSTR szInput) {
  m_varInputResult = m_doc->FindVarInput(szInput ? szInput : "");
  return m_varInputResult.c_str();
}
