#include "CQ7EditFBDWnd.h"

#include "CQ7CellView.h"
#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7EditTooltip.h"
#include "CQ7FBDDropTarget.h"
#include "CQ7FBDKeyboard.h"
#include "CQ7FBDLinkRouter.h"
#include "CQ7FBDMouse.h"
#include "CQ7InPlaceEdit.h"
#include "db/CQ7EditDB.h"

#include <algorithm>

namespace {
// Change notifications of the host: a diagram change is coming, the diagram changed.
using q7notify::kNotifyChanging, q7notify::kNotifyChanged, q7notify::kNotifyLoadFailed, q7notify::kNotifySaveFailed;
// The database's kind of a program object.
constexpr DWORD kKindProgram = 3;

// Cursor resource of each tool; the rule tool (15) has none. The structured-text break (16)
// shares the break's cursor.
constexpr const char* kToolCursorNames[CQ7EditFBDWnd::kToolCount] = {
    "IDC_SELECT", "IDC_FB",    "IDC_VAR",   "IDC_COMMENT", "IDC_ARC",     "IDC_CORNER",
    "IDC_BREAK",  "IDC_LABEL", "IDC_JUMP",  "IDC_LRAIL",   "IDC_CONTACT", "IDC_OR",
    "IDC_COIL",   "IDC_RRAIL", "IDC_PASTE", nullptr,       "IDC_BREAK"};

// A cursor of the module; the system arrow when the module has none of that name (the Windows
// build carries no cursor resources yet), so the window never shows no cursor at all.
HCURSOR ModuleCursor(HINSTANCE module, const char* name) {
  HCURSOR cursor = module ? LoadCursorA(module, name) : nullptr;
  return cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW);
}

// The program's files (its option file) are named after the program inside the project folder:
// only a plain file name may name them, never a path ("../x", "a/b", "C:x") that would lead out.
std::string ProgramFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return {};
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || std::string("/\\:*?\"<>|").find(c) != std::string::npos) return {};
  return name;
}
}  // namespace

CQ7EditFBDWnd::CQ7EditFBDWnd(const char* gdiFolder)
    : m_view(std::make_unique<CQ7FBDView>(gdiFolder)), m_doc(std::make_unique<CQ7EditFBDDoc>(&m_view->DrawContext())) {
  m_view->SetDocument(m_doc.get());
  m_doc->db = m_db.get();
  m_doc->cellView = &m_view->DrawContext();
  // Links take the router's path on screen, snapped to half cells while the snap switch is on.
  m_doc->linkRouter = CQ7FBDLinkRouter([dco = &m_view->DrawContext()] { return dco->Snap(); });
  m_doc->Selection().SetNotify([this](int code) { NotifyHost(code); });
  // Every change of the program's text reaches the intellisense service.
  m_doc->contentChanged = [this](const std::string& text) { m_db->Intellisense().ChangeProgram(text); };
  m_tools = std::make_unique<CQ7DragItems>();
  m_tools->SetDefaults(m_doc->defaultBlockWidth, m_doc->defaultVarWidth, m_doc->defaultVarHeight);
  m_mouse = std::make_unique<CQ7FBDMouse>(*this);
  m_keys = std::make_unique<CQ7FBDKeyboard>(*this);
}

CQ7EditFBDWnd::~CQ7EditFBDWnd() {
  m_inPlace.reset();
  m_pTooltip.reset();
  // Emptying the document on the way out is no change the host must hear of.
  m_doc->Selection().SetNotify({});
  m_doc.reset();
}

void CQ7EditFBDWnd::CreateFBD(HWND hwnd, LPVOID createParams, HINSTANCE resources) {
  Create(hwnd, createParams);
  m_view->SetWindow(hwnd);
  // Drags of other processes find the window through the platform's list of drop windows.
  DropTarget().Register(hwnd);
  // The document and drawing state bind to the window here as they arrive.
  LoadCursors(resources);
  m_pTooltip = std::make_unique<CQ7EditTooltip>();
  if (!m_pTooltip->Create(hwnd, resources)) {
    // Without its window the tooltip has nothing to show: the editor goes on without one.
    m_pTooltip.reset();
    return;
  }
  m_pTooltip->SetDescriber([this](POINT client, CQ7EditTooltip::Description* out) { return DescribeAt(client, out); });
  m_pTooltip->SetDebug(m_bDebug);
  m_pTooltip->SetID(m_dwID);
  m_pTooltip->SetProjectPath(m_projectPath.c_str());
}

void CQ7EditFBDWnd::LoadCursors(HINSTANCE resources) {
  m_cursorLinkPossible = ModuleCursor(resources, "IDC_LINKPOSSIBLE");
  m_cursorArrow = ModuleCursor(resources, "IDC_ARROW");
  m_cursorMiddle = ModuleCursor(resources, "IDC_MIDDLE");
  m_cursorArcNo = ModuleCursor(resources, "IDC_ARCNO");
  m_defaultCursor = LoadCursorA(nullptr, IDC_ARROW);
  for (int tool = 0; tool < kToolCount; ++tool)
    m_toolCursors[tool] = kToolCursorNames[tool] ? ModuleCursor(resources, kToolCursorNames[tool]) : m_defaultCursor;
  for (int tool = 0; tool < kToolCount; ++tool) m_tools->SetCursor(tool, m_toolCursors[tool]);
  m_tools->SetDefaultCursor(m_defaultCursor);
}

HCURSOR CQ7EditFBDWnd::GetToolCursor(int tool) const {
  return tool >= 0 && tool < kToolCount ? m_toolCursors[tool] : m_defaultCursor;
}

bool CQ7EditFBDWnd::HandleFBDMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The tooltip sees every message first: clicks, keys, moves and scrolling hide it.
  if (m_pTooltip) m_pTooltip->RelayMessage(msg, wParam, lParam);
  if (msg == WM_TIMER && wParam == CQ7EditTooltip::kTimerId) {
    if (m_pTooltip) m_pTooltip->Tick();
    *result = 0;
    return true;
  }
  return HandleEditMessage(hwnd, msg, wParam, lParam, result);
}

bool CQ7EditFBDWnd::HandleHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto ret = [&](LONG_PTR v) {
    *result = v;
    return true;
  };
  const BOOL wb = wParam != 0 ? TRUE : FALSE;
  const auto text = reinterpret_cast<LPCSTR>(lParam);
  switch (msg) {
    // Scrolling and size changes reach the view whether or not editing is enabled.
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnScroll(msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), HIWORD(wParam));
      return ret(0);
    case WM_SIZE:
      OnSize();
      return ret(0);
    case q7msg::kMsgSetId:
      SetID(static_cast<DWORD>(lParam));
      return ret(0);
    case q7msg::kMsgCanInsertSymbol:
      return ret(CanInsertSymbol());
    case q7msg::kMsgInsertSymbol:
      InsertSymbol(text);
      return ret(0);
    case q7msg::kMsgReserved1054:
    case q7msg::kMsgReserved1056:
    case q7msg::kMsgReserved1083:
    case q7msg::kMsgReserved1148:
    case q7msg::kMsgReserved1075:
    case q7msg::kMsgReserved1076:
      return ret(0);
    case q7msg::kMsgCanSetTab:
      return ret(CanSetTab());
    case q7msg::kMsgCanSetZoom:
      return ret(CanSetZoom());
    case q7msg::kMsgSetZoom:
      SetZoom(static_cast<int>(wParam), static_cast<int>(lParam));
      return ret(0);
    case q7msg::kMsgCanSetGrid:
      return ret(CanSetGrid());
    case q7msg::kMsgSetGrid:
      SetGrid(wb);
      return ret(0);
    case q7msg::kMsgGetCurPos:
      return ret(GetCurPos());
    case q7msg::kMsgIsCheck:
      return ret(IsCheck(static_cast<int>(wParam)));
    case q7msg::kMsgCanCheck:
      return ret(CanCheck(static_cast<int>(wParam)));
    case q7msg::kMsgCheck:
      Check(static_cast<int>(wParam));
      return ret(0);
    case q7msg::kMsgCanFormatProgram:
      return ret(CanFormatProgram());
    case q7msg::kMsgFormatProgram:
      FormatProgram();
      return ret(0);
    case q7msg::kMsgCanViewInfo:
      return ret(CanViewInfo());
    case q7msg::kMsgViewInfo:
      ViewInfo();
      return ret(0);
    case q7msg::kMsgCanInsertFile:
      return ret(CanInsertFile());
    case q7msg::kMsgSetBGColor:
      SetBGColor(static_cast<COLORREF>(wParam), static_cast<BOOL>(lParam));
      return ret(0);
    case q7msg::kMsgCanInsertFB:
      return ret(CanInsertFB());
    case q7msg::kMsgGetSymbolName:
      return ret(reinterpret_cast<LONG_PTR>(GetSymbolName()));
    case q7msg::kMsgGetTypeName:
      return ret(reinterpret_cast<LONG_PTR>(GetTypeName()));
    case q7msg::kMsgIsGridVisible:
      return ret(IsGridVisible());
    case q7msg::kMsgSetPageWidth:
      SetPageWidth(static_cast<int>(wParam));
      return ret(0);
    case q7msg::kMsgHasSelection:
      return ret(HasSelection());
    case q7msg::kMsgDisplayFBDOrder:
      return ret(static_cast<LONG_PTR>(DisplayFBDOrder()));
    case q7msg::kMsgCanChangeProperties:
      return ret(CanChangeProperties());
    case q7msg::kMsgSetProperties:
      SetProperties(text);
      return ret(0);
    case q7msg::kMsgGetProperties:
      return ret(reinterpret_cast<LONG_PTR>(GetProperties()));
    case q7msg::kMsgEnsureSelVisible:
      EnsureSelVisible();
      return ret(0);
    default:
      return false;
  }
}

BOOL CQ7EditFBDWnd::SetCurrentFB(LPCSTR szName, DWORD dwID, int nbIn, int nbOut, BOOL bInstanciable, BOOL bDBObject) {
  m_currentFB = szName ? szName : "";
  m_currentFBID = dwID;
  m_currentFBIn = nbIn;
  m_currentFBOut = nbOut;
  m_currentFBInst = bInstanciable;
  m_currentFBDB = bDBObject;
  m_tools->SetBlock(m_currentFB, nbIn, nbOut, bInstanciable);
  ChooseTool(m_bDebug ? 0 : 1);
  return TRUE;
}

void CQ7EditFBDWnd::Refresh() {
  m_doc->ComputeExtent();
  m_doc->ComputeStatementDepths();
  m_view->DiagramChanged();
}

BOOL CQ7EditFBDWnd::SetInfos(DWORD dwInfo, void* pInfos) {
  const BOOL ok = CQ7EditWnd::SetInfos(dwInfo, pInfos);
  // The program name also names the program's option file beside the project.
  if (ok && dwInfo == 3) m_doc->programName = ProgramFileName(m_programName);
  return ok;
}

void CQ7EditFBDWnd::SetID(DWORD dwID) {
  CQ7EditWnd::SetID(dwID);
  // A program id names the program from the database; its option file follows that name.
  if (!m_programName.empty()) m_doc->programName = ProgramFileName(m_programName);
  TakeProgram();
}

BOOL CQ7EditFBDWnd::SetProjectPath(LPCSTR szProjectPath) {
  const BOOL opened = CQ7EditWnd::SetProjectPath(szProjectPath);
  TakeProgram();
  return opened;
}

void CQ7EditFBDWnd::TakeProgram() {
  CWEditIntellisense& is = m_db->Intellisense();
  const bool program =
      m_db->IsOpen() && m_dwID != 0 && m_db->Api() && m_db->Api()->Z8DB_GetKindOfObject(m_dwID) == kKindProgram;
  if (!program) {
    is.ReleaseProgram();
    return;
  }
  if (is.ProgramId() == m_dwID && is.Project() == m_db->ProjectHandle()) return;
  is.SetProgram(m_dwID, m_db->ProjectHandle(), m_doc->GetCount() ? m_doc->WriteAll() : std::string(), m_projectPath);
}

void CQ7EditFBDWnd::Reload() {
  // Handles and block descriptions of the old project mean nothing in the new one.
  m_doc->ResetAllDbHandles();
  m_doc->UnresolveAllBlocks();
}

// A document always exists, read-only or not: saving never changes the diagram.
BOOL CQ7EditFBDWnd::CanSave() { return TRUE; }

void CQ7EditFBDWnd::Save(LPCSTR szPath) {
  // A save that cannot write leaves the old file and the modified flag as they were; the host hears
  // of the failure by its own notification. The command keeps its answer of nothing (0), which hosts
  // and the interface descriptions know it by.
  if (!szPath || !*szPath || !m_doc->Save(szPath)) {
    NotifyHost(kNotifySaveFailed);
    return;
  }
  NotifyHost(kNotifyChanged);
}

void CQ7EditFBDWnd::Load(LPCSTR szPath) {
  // A file that cannot be read changes nothing: the diagram, its modified flag and its undo history
  // stay as they were, so that a host saving modified documents cannot write an empty diagram over
  // the real file.
  if (!szPath || !*szPath || !m_doc->Load(szPath)) {
    NotifyHost(kNotifyLoadFailed);
    return;
  }
  Refresh();
  m_db->Intellisense().ChangeProgram(m_doc->GetCount() ? m_doc->WriteAll() : std::string());
  NotifyHost(kNotifyChanged);
}

void CQ7EditFBDWnd::SetText(LPCSTR szText) {
  m_doc->LoadText(szText);
  Refresh();
  m_db->Intellisense().ChangeProgram(m_doc->GetCount() ? m_doc->WriteAll() : std::string());
}

LPCSTR CQ7EditFBDWnd::GetText() {
  m_textResult = m_doc->GetCount() ? m_doc->WriteAll() : std::string();
  return m_textResult.c_str();
}

int CQ7EditFBDWnd::GetTextLenght() { return m_doc->GetCount() ? static_cast<int>(m_doc->WriteAll().size()) : 0; }

BOOL CQ7EditFBDWnd::IsEmpty() { return m_doc->GetCount() == 0; }
BOOL CQ7EditFBDWnd::IsModified() { return m_doc->IsModified(); }
void CQ7EditFBDWnd::SetModified(BOOL bModified) { m_doc->SetModified(bModified); }

BOOL CQ7EditFBDWnd::CanUndo() { return IsEditable() && m_doc->History().CanUndo(); }
BOOL CQ7EditFBDWnd::CanRedo() { return IsEditable() && m_doc->History().CanRedo(); }

void CQ7EditFBDWnd::Undo() {
  bool undone = false;
  {
    CQ7Selection::Hold hold(m_doc->Selection());
    undone = IsEditable() && m_doc->Undo();
  }
  if (!undone) return;
  Refresh();
  NotifyHost(kNotifyChanging);
  NotifyHost(kNotifyChanged);
}

void CQ7EditFBDWnd::Redo() {
  bool redone = false;
  {
    CQ7Selection::Hold hold(m_doc->Selection());
    redone = IsEditable() && m_doc->Redo();
  }
  if (!redone) return;
  Refresh();
  NotifyHost(kNotifyChanging);
  NotifyHost(kNotifyChanged);
}

void CQ7EditFBDWnd::EmptyUndoStack() { m_doc->History().Clear(); }
int CQ7EditFBDWnd::UndoRedoSize(int iSize) { return m_doc->History().SetSize(iSize); }

BOOL CQ7EditFBDWnd::CanClear() { return IsEditable() && m_doc->Selection().GetCount() > 0; }

void CQ7EditFBDWnd::Clear() {
  if (!CanClear()) return;
  NotifyHost(kNotifyChanging);
  bool deleted = false;
  {
    // Every deleted member leaves the selection; the host hears of that once.
    CQ7Selection::Hold hold(m_doc->Selection());
    deleted = CQ7EditFBDOps(*m_doc).DeleteSelection();
  }
  if (!deleted) return;
  Refresh();
  NotifyHost(kNotifyChanged);
}

BOOL CQ7EditFBDWnd::HasSelection() { return m_doc->Selection().GetCount() > 0; }
BOOL CQ7EditFBDWnd::CanSelectAll() { return m_doc->GetCount() > 0; }

void CQ7EditFBDWnd::SelectAll() {
  {
    CQ7Selection::Hold hold(m_doc->Selection());
    m_doc->SelectAll();
  }
  if (m_doc->Selection().GetCount() > 0 && m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CQ7EditFBDWnd::DeselectAll() {
  m_doc->Selection().Clear();
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

DWORD CQ7EditFBDWnd::GetItemID() {
  const CQ7Selection& sel = m_doc->Selection();
  return sel.GetCount() == 1 ? sel.GetFirst()->Id() : 0;
}

DWORD CQ7EditFBDWnd::GetItemType() {
  const CQ7Selection& sel = m_doc->Selection();
  return sel.GetCount() == 1 ? static_cast<DWORD>(sel.GetFirst()->GetItemType()) : 0;
}

RECT CQ7EditFBDWnd::SelectionRect() const {
  // While a rubber band or a resize runs, the rectangle being dragged; else the selection's own.
  RECT r = m_doc->Selection().BoundingRect();
  if (m_mouse) m_mouse->DraggedRect(&r);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

LONG CQ7EditFBDWnd::GetSelSize() {
  const RECT r = SelectionRect();
  const DWORD packed =
      ((static_cast<DWORD>(r.bottom - r.top) & 0xFFFF) << 16) | (static_cast<DWORD>(r.right - r.left) & 0xFFFF);
  return static_cast<LONG>(packed);
}

LONG CQ7EditFBDWnd::GetSelPos() {
  if (m_doc->Selection().GetCount() == 0) return 0;
  const RECT r = SelectionRect();
  const DWORD packed = ((static_cast<DWORD>(r.top) & 0xFFFF) << 16) | (static_cast<DWORD>(r.left) & 0xFFFF);
  return static_cast<LONG>(packed);
}

LPCSTR CQ7EditFBDWnd::GetUsedBlock() {
  m_usedBlocks = m_doc->BlockTypeList();
  return m_usedBlocks.c_str();
}

BOOL CQ7EditFBDWnd::CanCreateUDFB() { return m_doc->Selection().GetCount() > 0; }

BOOL CQ7EditFBDWnd::CreateUDFB() {
  const BOOL made = m_doc->MakeUserBlock();
  if (made) Refresh();
  // A project open read-only refuses every change: the user hears why instead of nothing happening.
  if (!made && m_db->IsOpen() && m_db->LastError() == Z8DB_E_READONLY)
    MessageBoxA(m_hWnd, m_db->LastMessage().c_str(), "Error", MB_OK | MB_ICONERROR);
  return made;
}
