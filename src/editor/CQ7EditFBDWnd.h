// CQ7EditFBDWnd: the FBD editor object bound to each "Q7EditFBD" window. It overrides the generic
// operations that the FBD editor answers differently; the editing, drawing and document operations
// join it part by part.
#pragma once

#include "CQ7EditWnd.h"

#include <array>
#include <string>

class CQ7EditFBDWnd : public CQ7EditWnd {
 public:
  static constexpr int kToolCount = 17;

  CQ7EditFBDWnd() = default;
  // Destroys the tooltip with its window.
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
