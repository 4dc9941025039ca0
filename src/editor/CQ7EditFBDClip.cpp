// Clipboard commands of the FBD window: "CANCOPY"/"COPY", "CANCUT"/"CUT", "CANPASTE"/"PASTE", the
// bitmap of the selection and the definitions of the copied symbols.
#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDClipboard.h"
#include "CQ7FBDDropTarget.h"
#include "CQ7Item.h"
#include "CZ8RTLOle.h"
#include "contracts/q7protocol.h"
#include "db/CQ7EditDB.h"
#include "q7raii.h"

#include <algorithm>

// A single format table is shared by every window. It is built on first use, and C++ runs that
// initialization only once.
const CZ8RTLOle& CQ7EditFBDWnd::Formats() {
  static const CZ8RTLOle table;
  return table;
}

CQ7FBDDropTarget& CQ7EditFBDWnd::DropTarget() {
  // Created on first use and bound to this window.
  if (!m_drop) m_drop = std::make_shared<CQ7FBDDropTarget>(*this);
  return *m_drop;
}

// Copy needs the copy flag, while cut needs an editable window instead. Both need a non-empty
// selection.
BOOL CQ7EditFBDWnd::CanCopy() { return m_bEnableCopy && m_doc->Selection().GetCount() > 0; }
BOOL CQ7EditFBDWnd::CanCut() { return IsEditable() && m_doc->Selection().GetCount() > 0; }

BOOL CQ7EditFBDWnd::CanPaste() {
  const CZ8RTLOle& f = Formats();
  // Either the FBD format or the function block format on the clipboard is enough.
  return IsEditable() && (f.IsAvailable(CZ8RTLOle::kFBD) || f.IsAvailable(CZ8RTLOle::kFuncBlock));
}

void CQ7EditFBDWnd::Copy() {
  if (!CanCopy()) return;
  CopySelection(m_bCopyBitmap != FALSE);
}

void CQ7EditFBDWnd::Cut() {
  if (!CanCut()) return;
  // Nothing is deleted unless the items are on the clipboard.
  if (!CopySelection(true)) return;
  Clear();
}

void CQ7EditFBDWnd::Paste() {
  if (!IsEditable()) return;
  // Paste inserts nothing itself; it only chooses the paste tool.
  ChooseTool(CQ7DragItems::kPaste);
}

DWORD CQ7EditFBDWnd::ProjectProgram() {
  // The program given by id, else the one named by "SETINFOS" 3.
  if (!m_db->IsOpen()) return 0;
  // An id takes precedence over the name. With the database closed the answer is 0, which callers
  // treat as no program.
  if (m_dwID != 0) return m_dwID;
  return m_programName.empty() ? 0 : m_db->FindProgram(m_programName.c_str());
}

std::vector<DWORD> CQ7EditFBDWnd::SelectionVariables() {
  std::vector<DWORD> vars;
  const DWORD program = ProjectProgram();
  if (program == 0) return vars;
  for (const std::string& name : CQ7FBDClipboard::SymbolNames(*m_doc)) {
    const DWORD var = m_db->FindVar(name.c_str(), 0, program, true);
    // Unknown names (0) are skipped and repeats dropped, so the ids keep the order in which each
    // first appears.
    if (var != 0 && std::find(vars.begin(), vars.end(), var) == vars.end()) vars.push_back(var);
  }
  return vars;
}

BOOL CQ7EditFBDWnd::CopySelection(bool withBitmap) {
  const std::string payload = CQ7FBDClipboard::SelectionPayload(*m_doc);
  // An empty payload leaves the clipboard untouched.
  if (payload.empty()) return FALSE;
  // The definitions: the first symbol's alone, and every symbol's for a paste into another project.
  std::string first, all;
  const std::vector<DWORD> vars = SelectionVariables();
  if (!vars.empty()) {
    m_db->SerializeVar(0, vars.front(), first);
    m_db->SerializeSelection(vars, all);
  }
  const std::string userBlocks = SelectionUserBlocks();
  // The bitmap is built before the clipboard opens, and it is deleted on each path where the
  // clipboard does not take it.
  HBITMAP bitmap = withBitmap ? SelectionBitmap() : nullptr;
  const CZ8RTLOle& f = Formats();
  if (!OpenClipboard(m_hWnd)) {
    if (bitmap) DeleteObject(bitmap);
    return FALSE;
  }
  EmptyClipboard();
  // The answer depends only on the FBD text. The other formats are extras whose failure goes
  // unreported.
  BOOL ok = f.SetText(CZ8RTLOle::kFBD, payload);
  if (!first.empty()) f.SetText(CZ8RTLOle::kDBEdit, first);
  if (!all.empty()) f.SetText(CZ8RTLOle::kVarSpy, all);
  if (!userBlocks.empty()) f.SetText(CZ8RTLOle::kImportProgram, userBlocks);
  // Once SetHandle succeeds, the clipboard owns the bitmap.
  if (bitmap && !f.SetHandle(CZ8RTLOle::kBitmap, bitmap)) DeleteObject(bitmap);
  CloseClipboard();
  return ok;
}

HBITMAP CQ7EditFBDWnd::SelectionBitmap() {
  const RECT cells = m_doc->Selection().BoundingRect();
  // An empty or inverted cell rectangle gives no bitmap.
  if (cells.right <= cells.left || cells.bottom <= cells.top) return nullptr;
  const RECT px = DrawContext().CellsToPixels(cells);
  // The +1 counts both edge pixels, so pixels 0..99 give a width of 100. Each side is capped at
  // 8192.
  const int w = px.right - px.left + 1, h = px.bottom - px.top + 1;
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
  HDC screen = GetDC(m_hWnd);
  const q7::MemoryDC dc(screen);
  // Falls back to the memory DC when GetDC fails.
  q7::GdiObject<HBITMAP> bitmap(dc ? CreateCompatibleBitmap(screen ? screen : dc.get(), w, h) : nullptr);
  if (screen) ReleaseDC(m_hWnd, screen);
  if (!bitmap) return nullptr;
  {
    // This scope deselects the bitmap from the DC before it is released.
    const q7::SelectedObject selected(dc.get(), bitmap.get());
    const RECT local{0, 0, w, h};
    FillRect(dc.get(), &local, DrawContext().GetBrush(q7role::kRoleBackground));
    // The selection's top-left pixel lands on the bitmap's origin.
    SetViewportOrgEx(dc.get(), -px.left, -px.top, nullptr);
    CQ7PaintContext pc;
    pc.dc = dc.get();
    pc.visibleCells = cells;
    // Drawn as they look unselected.
    const std::vector<CQ7Item*> members = m_doc->Selection().Members();
    // Items are drawn unselected and then reselected. Links are drawn after the other items so
    // that they end up on top of them.
    for (CQ7Item* m : members)
      if (m) m->SetSelected(FALSE);
    for (CQ7Item* m : members)
      if (m && !m->IsLink()) m->Draw(pc, &DrawContext());
    for (CQ7Item* m : members)
      if (m && m->IsLink()) m->Draw(pc, &DrawContext());
    for (CQ7Item* m : members)
      if (m) m->SetSelected(TRUE);
  }
  // Deselected above: the caller owns the bitmap.
  return bitmap.release();
}

void CQ7EditFBDWnd::PasteDefinitions() {
  const CZ8RTLOle& f = Formats();
  // The full set of definitions is preferred over the first symbol's alone.
  std::string defs = f.GetText(CZ8RTLOle::kVarSpy, m_hWnd);
  if (defs.empty()) defs = f.GetText(CZ8RTLOle::kDBEdit, m_hWnd);
  CreateDefinitions(defs);
  ImportUserBlocks(f.GetText(CZ8RTLOle::kImportProgram, m_hWnd));
}

std::string CQ7EditFBDWnd::SelectionUserBlocks() {
  std::string out;
  if (!m_db->IsOpen()) return out;
  std::vector<std::string> seen;
  // Each block type is exported once, as a decimal size, an LF, and that many bytes.
  for (const CQ7Item* m : m_doc->Selection().Members()) {
    if (!m || !m->IsBlock()) continue;
    const std::string type = m->GetTypeName();
    if (type.empty() || std::find(seen.begin(), seen.end(), type) != seen.end()) continue;
    seen.push_back(type);
    const DWORD program = m_db->FindProgram(type.c_str());
    char* buffer = nullptr;
    DWORD size = 0;
    if (program == 0 || !m_db->ExportProgram(program, buffer, size) || !buffer) continue;
    out += std::to_string(size) + "\n";
    out.append(buffer, size);
    // The export buffer is freed with delete[].
    delete[] buffer;
  }
  return out;
}

void CQ7EditFBDWnd::ImportUserBlocks(const std::string& exports) {
  if (exports.empty() || !m_db->IsOpen()) return;
  bool imported = false;
  size_t pos = 0;
  while (pos < exports.size()) {
    const size_t eol = exports.find('\n', pos);
    // Parsing stops at the first bad entry: no LF, an empty size or one over 10 digits, a
    // non-digit, a size of 0 or over 32 bits, or a size past the data that remains. For example,
    // "5\nabcde" gives size 5 and data "abcde", and pos then moves to 7.
    if (eol == std::string::npos || eol == pos || eol - pos > 10) break;
    const std::string digits = exports.substr(pos, eol - pos);
    if (digits.find_first_not_of("0123456789") != std::string::npos) break;
    const unsigned long long size = std::stoull(digits);
    if (size == 0 || size > 0xFFFFFFFFull || size > exports.size() - eol - 1) break;
    const char* data = exports.data() + eol + 1;
    const std::string name = m_db->ImportProgramName(data, static_cast<DWORD>(size));
    // A program is imported only under a name that the database knows as neither a program nor a
    // block.
    if (!name.empty() && m_db->FindProgram(name.c_str()) == 0 && m_db->FindBlock(name.c_str()) == 0 &&
        m_db->ImportProgram(data, static_cast<DWORD>(size)))
      imported = true;
    pos = eol + 1 + static_cast<size_t>(size);
  }
  if (!imported) return;
  // After any import, every block is unresolved and the window refreshed.
  m_doc->UnresolveAllBlocks();
  Refresh();
}

void CQ7EditFBDWnd::CreateDefinitions(const std::string& defs) {
  // The symbols of the new (now selected) items that the target project lacks are created from the
  // definitions that came with them; names it knows stay as they are.
  const DWORD program = ProjectProgram();
  if (program == 0 || defs.empty()) return;
  bool missing = false;
  for (const std::string& name : CQ7FBDClipboard::SymbolNames(*m_doc))
    if (m_db->FindVar(name.c_str(), 0, program, true) == 0) missing = true;
  if (!missing) return;
  const DWORD group = m_db->LocalGroup(program);
  if (group != 0) m_db->PasteSerializedVar(group, defs.c_str());
}
