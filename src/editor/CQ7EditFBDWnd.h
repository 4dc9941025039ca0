// CQ7EditFBDWnd: the FBD editor object bound to each "Q7EditFBD" window. It overrides the generic
// operations that the FBD editor answers differently; the editing, drawing and document operations
// join it part by part.
#pragma once

#include "CQ7EditWnd.h"
#include "CQ7FBDLinkIndex.h"

#include <array>
#include <memory>
#include <string>

class CQ7CellView;
class CQ7EditFBDDCo;
struct CQ7PaintContext;
class CQ7EditDB;
class CQ7EditFBDDoc;

class CQ7EditFBDWnd : public CQ7EditWnd {
 public:
  static constexpr int kToolCount = 17;

  // Makes the drawing context and the (empty) document, whose selection reports every change to the
  // host; links take the router's path.
  // `gdiFolder`: the folder the drawing library is loaded from (null: the usual search); an
  // empty folder leaves the library out and the stock fallbacks draw.
  explicit CQ7EditFBDWnd(const char* gdiFolder = nullptr);
  // Destroys the tooltip with its window, then the document before the database it points at.
  ~CQ7EditFBDWnd() override;

  // The FBD creation step: the generic one, then the FBD editor's own binding to the window, its
  // cursors from the module `resources` and its tooltip.
  void CreateFBD(HWND hwnd, LPVOID createParams, HINSTANCE resources);

  // Cursors loaded at creation, kept for the mouse handlers.
  HCURSOR GetLinkPossibleCursor() const { return m_cursorLinkPossible; }
  HCURSOR GetArrowCursor() const { return m_cursorArrow; }
  HCURSOR GetMiddleCursor() const { return m_cursorMiddle; }
  HCURSOR GetArcNoCursor() const { return m_cursorArcNo; }
  // The cursor of a tool (0 to 16); tools without one, and numbers outside, get the default cursor.
  HCURSOR GetToolCursor(int tool) const;
  CQ7EditTooltip* GetTooltip() const { return m_pTooltip.get(); }
  CQ7EditFBDDoc& Document() { return *m_doc; }
  // Editing is allowed: enabled, not read-only and not in debug mode.
  bool IsEditable() const { return m_bEnable && !m_bReadOnly && !m_bDebug; }

  // The FBD editor's own message handler, asked after the generic one while the editor is enabled.
  bool HandleFBDMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Host messages of the FBD window that no earlier step handled.
  bool HandleHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

  LPCSTR GetEditorClassName() override { return "CQ7EditFBDWnd"; }
  // Taking the focus is reported to the host (code 8), once: giving the window the focus comes
  // back here as WM_SETFOCUS while the editor is already active.
  void SetActive(BOOL bActive) override {
    const BOOL wasActive = m_bActive;
    CQ7EditWnd::SetActive(bActive);
    if (bActive && !wasActive) NotifyHost(q7notify::kNotifyFocus);
  }
  BOOL IsReadOnly() override { return m_bReadOnly || m_bDebug; }
  LONG GetCurPos() override { return (static_cast<LONG>(m_curPos.y) << 16) | (m_curPos.x & 0xFFFF); }
  LPCSTR GetItemTypeSel() override { return ""; }
  LPCSTR GetHeaderXY(int, int, LPCRECT) override { return ""; }
  WORD GetDisplay() override { return 65535; }
  void SetInstance(LPCSTR szInstance) override { m_instance = szInstance ? szInstance : ""; }
  void SetParent(LPCSTR szParent) override { m_parent = szParent ? szParent : ""; }
  LPCSTR GetInstance() override { return m_instance.c_str(); }
  LPCSTR GetParent() override { return m_parent.c_str(); }
  DWORD SetAutoEdit(DWORD dwAutoEdit) override { return m_autoEdit = dwAutoEdit; }
  BOOL SetCurrentFB(LPCSTR szName, DWORD dwID, int nbIn, int nbOut, BOOL bInstanciable, BOOL bDBObject) override;
  LPCSTR GetFB() override { return m_currentFB.c_str(); }
  void Check(int iMode) override { m_tool = iMode; }
  BOOL IsCheck(int iMode) override { return m_tool == iMode; }

  // Program: the document resolves its blocks through the editor's database.
  BOOL SetInfos(DWORD dwInfo, void* pInfos) override;
  void SetID(DWORD dwID) override;
  void Reload() override;

  // Document: files, text, modified flag.
  BOOL CanSave() override;
  void Save(LPCSTR szPath) override;
  void Load(LPCSTR szPath) override;
  void SetText(LPCSTR szText) override;
  LPCSTR GetText() override;
  int GetTextLenght() override;
  BOOL IsEmpty() override;
  BOOL IsModified() override;
  void SetModified(BOOL bModified) override;

  // Undo history and deleting.
  BOOL CanUndo() override;
  void Undo() override;
  BOOL CanRedo() override;
  void Redo() override;
  void EmptyUndoStack() override;
  int UndoRedoSize(int iSize) override;
  BOOL CanClear() override;
  void Clear() override;

  // Selection.
  BOOL HasSelection() override;
  BOOL CanSelectAll() override;
  void SelectAll() override;
  void DeselectAll() override;
  DWORD GetItemID() override;
  DWORD GetItemType() override;
  LONG GetSelSize() override;
  LONG GetSelPos() override;

  // Blocks of the diagram and user-defined blocks made from the selection.
  LPCSTR GetUsedBlock() override;
  BOOL CanCreateUDFB() override;
  BOOL CreateUDFB() override;

  // Options of the FBD editor: stored, answered TRUE.
  BOOL KeepFBDSelect(BOOL b) override { return m_keepSelect = b, TRUE; }
  BOOL SetAutoConnectVariable(BOOL b) override { return m_autoConnect = b, TRUE; }
  BOOL InsertVarAfterInsertFB(BOOL b) override { return m_insertVarAfterFB = b, TRUE; }
  BOOL UnderlineGlobal(BOOL b) override { return m_underlineGlobal = b, TRUE; }
  BOOL HideIOName(BOOL b) override { return m_hideIOName = b, TRUE; }
  BOOL AutoDeclareSymbol(BOOL b) override { return m_fbdAutoDeclareSymbol = b, CQ7EditWnd::AutoDeclareSymbol(b); }

  // Drawing and view (CQ7EditFBDPaint.cpp): the off-screen paint, zoom, scrolling, extents and the
  // display switches of the drawing context.
  void Paint(HDC hDC, LPCRECT pRect) override;
  int PaintToDC(HDC hDC, int iLeft, int iTop, int iRight, int iBottom) override;
  int GetZoom() override;
  void SetZoom(int iDir, int iRatio) override;
  int SetPageWidth(int iWidth) override;
  void SetRules(LPCSTR szRules) override;
  // The rule columns as the document keeps them: "10,20", or "-1" when there are none.
  LPCSTR GetRules() override;
  // The rectangle the items take, from cell (0,0): what zoom to fit, the content size and the
  // scroll extents measure. `recompute` asks the document for its extent anew.
  RECT DiagramBounds(bool recompute);
  BOOL SetBW(BOOL b) override;
  BOOL SnapFBDGrid(BOOL b) override;
  BOOL DrawFBDBridge(BOOL b) override;
  BOOL HideScroll(BOOL bHide) override;
  // The diagram's size in pixels at the current zoom, from cell (0,0) to the right and bottom edges
  // of its bounding cells: what the host must give the window to show it without scrolling.
  int GetContentWidth() override;
  int GetContentHeight() override;
  void GotoXY(DWORD dwX, DWORD dwY) override;
  void EnsureSelVisible() override;
  // Scroll-bar messages: `bar` SB_HORZ or SB_VERT.
  void OnScroll(int bar, int code, int thumb);
  // A new client size: the scroll ranges follow.
  void OnSize();
  // The execution-order tags are drawn while this is on.
  void SetOrderDisplay(bool on);
  bool IsOrderDisplay() const { return m_orderDisplay; }
  CQ7EditFBDDCo& DrawContext() { return *m_dco; }
  // The content's scroll position is the drawing context's, in cells.
  POINT GetScrollOrigin() override;
  void SetScrollOrigin(POINT origin) override;
  // The diagram painter: background, page-width band, grid and the item pass for the cells, into
  // `dc` whose pixel (0,0) is the window's client origin.
  void PaintDiagram(HDC dc, const RECT& client, const RECT& cells);
  // The item pass alone, for the cells of the paint context.
  void PaintItems(CQ7PaintContext& pc);
  // Folio boundaries over the visible cells, every `folioW` columns and `folioH` rows.
  void PaintFolioOverlay(HDC dc, const RECT& client, int folioW, int folioH);

  // Find and replace on item names (CQ7EditFBDFind.cpp): find selects the matching items, replace
  // renames them as one undo step; every hit is recorded for the host's report.
  BOOL FindNext(str_Q7FindReplace* pStrFR) override;
  BOOL ReplaceNext(str_Q7FindReplace* pStrFR) override;
  BOOL ReplaceAll(str_Q7FindReplace* pStrFR) override;
  BOOL FindOther(str_Q7FindReplace* pStrFR) override;
  // Project database events (CQ7EditFBDEvents.cpp): the items re-read or refresh what they took from
  // the project; nonzero when the window was repainted.
  LRESULT OnDatabaseEvent(DWORD dwCode, DWORD dwArg) override;

 private:
  void LoadCursors(HINSTANCE resources);
  // After the diagram was replaced or changed: extent and statement depths, repaint.
  void Refresh();
  // The selection's rectangle in cells, normalised; empty when no item but links is selected.
  RECT SelectionRect() const;

  std::unique_ptr<CQ7EditFBDDCo> m_dco;
  CQ7FBDLinkIndex m_linkIndex;
  bool m_orderDisplay = false;
  std::unique_ptr<CQ7EditFBDDoc> m_doc;
  // Texts answered to the host, valid until the next command that produces the same kind of text.
  std::string m_textResult;
  std::string m_rulesText;
  std::string m_usedBlocks;

  HCURSOR m_cursorLinkPossible = nullptr, m_cursorArrow = nullptr, m_cursorMiddle = nullptr, m_cursorArcNo = nullptr;
  std::array<HCURSOR, kToolCount> m_toolCursors = {};
  HCURSOR m_defaultCursor = nullptr;
  POINT m_curPos = {0, 0};
  int m_tool = 0;
  std::string m_currentFB;
  DWORD m_currentFBID = 0;
  int m_currentFBIn = 0, m_currentFBOut = 0;
  BOOL m_currentFBInst = FALSE, m_currentFBDB = FALSE;
  std::string m_instance, m_parent;
  DWORD m_autoEdit = 0;
  BOOL m_keepSelect = FALSE, m_autoConnect = FALSE, m_insertVarAfterFB = FALSE, m_underlineGlobal = FALSE;
  BOOL m_hideIOName = FALSE;
  BOOL m_fbdAutoDeclareSymbol = FALSE;
};
