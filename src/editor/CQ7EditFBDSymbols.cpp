// The FBD window's symbols: what the tooltip tells of the item under the cursor, the symbol queries
// of the host ("GETSYMBOLNAME", "GETTYPENAME", "GETSYMBOLPOS") and text insertion ("INSERTTEXT").
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7ItemArc.h"
#include "CQ7ItemFB.h"
#include "CZ8FBDFile.h"
#include "db/CQ7EditDB.h"

namespace {

using q7notify::kNotifyChanging;

// A name given by the host: one line of printable characters.
bool IsPlainName(const std::string& text) {
  if (text.empty() || text.size() > 255) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32) return false;
  return true;
}

bool IsRecordText(const std::string& text) { return text.rfind("#info=", 0) == 0 || text.rfind("@", 0) == 0; }

}  // namespace

CQ7Item* CQ7EditFBDWnd::SymbolItem() const {
  const CQ7Selection& sel = m_doc->Selection();
  return sel.GetCount() == 1 ? sel.GetFirst() : nullptr;
}

std::string CQ7EditFBDWnd::SymbolNameOf(const CQ7Item& item) const {
  if (item.IsLink()) return static_cast<const CQ7ItemArc&>(item).SourceName();
  if (item.IsBlock()) {
    const auto& block = static_cast<const CQ7ItemFB&>(item);
    return block.HasInstanceName() ? block.GetInstanceName() : block.TypeName();
  }
  if (item.HasVariableName()) return item.GetDisplayText();
  if (item.IsJump() || item.IsLabel()) return item.Text();
  return {};
}

std::string CQ7EditFBDWnd::SymbolTypeOf(const CQ7Item& item, std::string* comment) {
  if (comment) comment->clear();
  if (item.IsLink()) return item.GetDataType();
  if (item.IsBlock()) return static_cast<const CQ7ItemFB&>(item).TypeName();
  if (!item.HasVariableName()) return {};
  const std::string name = item.GetDisplayText();
  if (name.empty() || CQ7Item::IsLiteral(item.Text())) return {};
  const DWORD program = ProjectProgram();
  const DWORD var = m_db->IsOpen() ? m_db->FindVar(name.c_str(), 0, program, true) : 0;
  if (var == 0) return {};
  std::string type;
  m_db->VarTypeName(var, type);
  if (comment) m_db->Comment(var, 1, *comment);
  return type;
}

bool CQ7EditFBDWnd::DescribeAt(POINT client, CQ7EditTooltip::Description* out) {
  const POINT cell = DrawContext().PixelToCell(client);
  CQ7Item* item = m_doc->ItemAtCell(cell);
  if (!item) item = m_doc->LinkAtPixel(&DrawContext(), client);
  if (!item) return false;
  std::string comment;
  if (item->IsBlock()) {
    const auto& block = static_cast<const CQ7ItemFB&>(*item);
    out->word = block.Text();
    std::string desc = m_db->BlockDescription(block.TypeName().c_str());
    if (!desc.empty() && desc[0] == '\n') desc.erase(0, 1);
    out->text = desc;
    return !out->word.empty();
  }
  if (item->IsLink()) {
    const std::string source = SymbolNameOf(*item);
    out->word = source.empty() ? "???" : source;
    out->text = item->GetDataType();
    return true;
  }
  if (item->HasVariableName()) {
    out->word = item->GetDisplayText();
    if (out->word.empty()) return false;
    out->text = SymbolTypeOf(*item, &comment);
    if (!comment.empty()) {
      // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal joined to a string.
      if (!out->text.empty()) out->text += '\n';
      out->text.append("(* ").append(comment).append(" *)");
    }
    if (m_bDebug) out->liveValue = item->LiveValue();
    return true;
  }
  if (item->IsJump() || item->IsLabel()) {
    out->word = item->Text();
    return !out->word.empty();
  }
  // Comments show their text in the diagram itself; breaks, rails and corners have nothing to tell.
  return false;
}

LPCSTR CQ7EditFBDWnd::GetSymbolName() {
  const CQ7Item* item = SymbolItem();
  m_symbolResult = item ? SymbolNameOf(*item) : std::string();
  return m_symbolResult.c_str();
}

LPCSTR CQ7EditFBDWnd::GetTypeName() {
  const CQ7Item* item = SymbolItem();
  m_symbolResult = item ? SymbolTypeOf(*item, nullptr) : std::string();
  return m_symbolResult.c_str();
}

LONG CQ7EditFBDWnd::GetSymbolPos() {
  const CQ7Item* item = SymbolItem();
  if (!item || item->IsLink()) return -1;
  const RECT& r = item->Rect();
  return static_cast<LONG>(((static_cast<DWORD>(r.top) & 0xFFFF) << 16) | (static_cast<DWORD>(r.left) & 0xFFFF));
}

BOOL CQ7EditFBDWnd::CanInsertText() { return IsEditable() && m_bDragnDrop ? TRUE : FALSE; }

void CQ7EditFBDWnd::InsertText(int iX, int iY, LPCSTR szText) {
  if (!CanInsertText() || !szText || iX < 0 || iY < 0) return;
  const std::string text = szText;
  const POINT cell{iX, iY};
  if (IsRecordText(text)) {
    // Items in the diagram's own format land with their top-left item at the cell.
    InsertRecordsAt(text, cell);
    return;
  }
  if (!IsPlainName(text)) return;
  if (CQ7Item* item = m_doc->ItemAtCell(cell)) {
    // A name onto an item names it.
    if (!item->HasVariableName() && !item->IsBlock()) return;
    m_doc->Selection().Clear();
    m_doc->Select(item, 0);
    NotifyHost(kNotifyChanging);
    if (CQ7EditFBDOps(*m_doc).RenameItem(item, text)) AfterEdit();
    return;
  }
  // A name on an empty cell becomes a variable of the default size.
  // The record writer escapes what the name holds, so no name can read back as more records.
  ItemDesc desc;
  desc.kind = kQ7KindVariable;
  desc.id = 1;
  desc.styleMode = 0;
  desc.width = m_doc->defaultVarWidth;
  desc.height = m_doc->defaultVarHeight;
  desc.connIn = 1;
  desc.connOut = 1;
  const std::string records =
      std::string(CZ8FBDFile::kHeader) + "\r\n" + CZ8FBDFile::FormatRecord(desc, text) + CZ8FBDFile::kFooter + "\r\n";
  InsertRecordsAt(records, cell);
}
