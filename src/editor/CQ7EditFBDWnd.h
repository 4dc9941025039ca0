// CQ7EditFBDWnd: the FBD editor object bound to each "Q7EditFBD" window. It overrides the generic
// operations that the FBD editor answers differently; the editing, drawing and document operations
// join it part by part.
#pragma once

#include "CQ7EditWnd.h"

#include <array>
#include <memory>
#include <string>

class CQ7CellView;
class CQ7EditDB;
class CQ7EditFBDDoc;

class CQ7EditFBDWnd : public CQ7EditWnd {
 public:
  static constexpr int kToolCount = 17;

  // Makes the editor's database object and its (empty) document, whose selection reports every
  // change to the host.
  CQ7EditFBDWnd();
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
  CQ7EditTooltip* GetTooltip() const { return m_pTooltip; }
  CQ7EditFBDDoc& Document() { return *m_doc; }
  CQ7EditDB& Database() { return *m_db; }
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
    if (bActive && !wasActive) NotifyHost(8);
  }
  BOOL IsReadOnly() override { return m_bReadOnly || m_bDebug; }
  int GetZoom() override { return m_zoom; }
  void SetZoom(int iDir, int iRatio) override;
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

  // Project and program: the document resolves its blocks through the editor's database.
  BOOL SetProjectPath(LPCSTR szProjectPath) override;
  BOOL SetInfos(DWORD dwInfo, void* pInfos) override;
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
  BOOL SetBW(BOOL b) override { return m_blackWhite = b, TRUE; }
  BOOL SnapFBDGrid(BOOL b) override { return m_snapGrid = b, TRUE; }
  BOOL DrawFBDBridge(BOOL b) override { return m_drawBridge = b, TRUE; }
  BOOL AutoDeclareSymbol(BOOL b) override { return m_fbdAutoDeclareSymbol = b, CQ7EditWnd::AutoDeclareSymbol(b); }

 private:
  void LoadCursors(HINSTANCE resources);
  // After the diagram was replaced or changed: extent and statement depths, repaint.
  void Refresh();
  // The selection's rectangle in cells, normalised; empty when no item but links is selected.
  RECT SelectionRect() const;

  // Declared before the document, which points at it, so that it is destroyed after it.
  std::unique_ptr<CQ7EditDB> m_db;
  std::unique_ptr<CQ7CellView> m_view;
  std::unique_ptr<CQ7EditFBDDoc> m_doc;
  // The project the database was opened with; empty when none is open.
  std::string m_openProject;
  // Texts answered to the host, valid until the next command that produces the same kind of text.
  std::string m_textResult;
  std::string m_usedBlocks;

  HCURSOR m_cursorLinkPossible = nullptr, m_cursorArrow = nullptr, m_cursorMiddle = nullptr, m_cursorArcNo = nullptr;
  std::array<HCURSOR, kToolCount> m_toolCursors = {};
  HCURSOR m_defaultCursor = nullptr;
  int m_zoom = 100;
  POINT m_curPos = {0, 0};
  int m_tool = 0;
  std::string m_currentFB;
  DWORD m_currentFBID = 0;
  int m_currentFBIn = 0, m_currentFBOut = 0;
  BOOL m_currentFBInst = FALSE, m_currentFBDB = FALSE;
  std::string m_instance, m_parent;
  DWORD m_autoEdit = 0;
  BOOL m_keepSelect = FALSE, m_autoConnect = FALSE, m_insertVarAfterFB = FALSE, m_underlineGlobal = FALSE;
  BOOL m_hideIOName = FALSE, m_blackWhite = FALSE, m_snapGrid = FALSE, m_drawBridge = FALSE;
  BOOL m_fbdAutoDeclareSymbol = FALSE;
};
