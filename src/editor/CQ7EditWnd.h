// CQ7EditWnd: the editor object that every editor of the family shares. It holds the common state,
// owns the text-command interpreter, answers the generic host messages, notifies the host, and
// defines the table of virtual operations that the text commands call.
#pragma once

#include "CQ7EditCommand.h"
#include "CQ7EditOperations.h"
#include "Q7EditTypes.h"
#include "contracts/q7protocol.h"
#include "win32.h"

#include <memory>
#include <string>
#include <vector>

class CQ7EditDB;
class CQ7EditTooltip;

class CQ7EditWnd : public CQ7EditOperations {
 public:
  CQ7EditWnd();

  // Generic creation step: binds the window, selects the default block and the selection tool,
  // clips the children and starts the 50 ms editor timer.
  void Create(HWND hwnd, LPVOID createParams);
  HWND GetWindowHandle() const override { return m_hWnd; }

  // Runs one text command through the embedded interpreter.
  uint64_t ExecuteCommand(unsigned argc, char** argv) { return m_command.Execute(argc, argv); }
  CQ7EditCommand& Command() { return m_command; }

  // Answers the generic message set for the editor's own window. Returns true and stores the result
  // when the message was handled.
  bool HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // Posts WM_COMMAND with the code to the parent window and mirrors it to the monitor.
  void NotifyHost(int code);

  // The editor's connection to the project database; open once SetProjectPath found the project.
  CQ7EditDB& Database() { return *m_db; }

  // One hit of a find-and-replace step: the text found and, for a replacement, what replaced it.
  struct FindHit {
    std::string found;
    std::string replacement;
    bool replaced = false;
  };

  // Bitmap export (message 1108): renders what Paint draws over the client area into a bitmap and
  // saves it as PNG through the drawing-resource library. FALSE when nothing was saved.
  BOOL ExportBitmap(WPARAM what, LPCSTR szPath);

  // Tooltip information given by the host (SETTOOLTIPINFOS, SETTOOLTIPINFOSEX). The tooltip object
  // keeps it; without one they refuse.
  BOOL SetTooltipInfos(BOOL bEdit, str_Q7TooltipInfos* pStrTI) override;
  BOOL SetTooltipInfosEx(BOOL bEdit, BOOL bSet, int iTooltipInfo) override;

  // The operations of the command table (CQ7EditOperations) that every editor of the family
  // implements alike.
  ~CQ7EditWnd() override;
  LPCSTR GetEditorClassName() override;
  void SetActive(BOOL bActive) override;
  void Paint(HDC hDC, LPCRECT pRect) override;
  LRESULT OnDatabaseEvent(DWORD dwCode, DWORD dwArg) override;
  void SetEnable(BOOL bEnable) override;
  BOOL IsEnable() override;
  void SetReadOnly(BOOL bReadOnly) override;
  BOOL IsReadOnly() override;
  void SetDebug(BOOL bDebug) override;
  void DebugProject(DWORD dwPrj, BOOL bDebug) override;
  BOOL IsDebug() override;
  BOOL SetProjectPath(LPCSTR szProjectPath) override;
  void SetID(DWORD dwID) override;
  DWORD GetProjectID() override;
  BOOL CanClear() override;
  int GetZoom() override;
  void SetGrid(BOOL bGrid) override;
  BOOL IsGridVisible() override;
  LONG_PTR FindReplace(str_Q7FindReplace* pStrFR) override;
  TCHAR GetFirstChar() override;
  BOOL EnableDragnDrop(BOOL bEnable) override;
  BOOL CopyBitmap(BOOL bSet) override;
  void SetValueInText(BOOL bSet) override;
  BOOL PromptVarname(BOOL bSet) override;
  BOOL PromptInstance(BOOL bSet) override;
  BOOL EnablePulse(BOOL bSet) override;
  int SetContents(int iContentType, LPCSTR szQualifPrefix) override;
  BOOL AutoDeclareInst(BOOL bSet) override;
  BOOL AutoDeclareSymbol(BOOL bSet) override;
  BOOL HideOptionDlgVar(BOOL bHide) override;
  BOOL EnableCopy(BOOL bEnable) override;
  BOOL HideScroll(BOOL bHide) override;
  BOOL SetCsvSeparatorComa(BOOL bSetComa) override;
  int SetWidthSummaryPrint(int iWidth) override;
  int SetHeightSummaryPrint(int iHeight) override;
  LPCSTR GetProgramName() override;
  LPCSTR GetProjectPath() override;
  BOOL SetInfos(DWORD dwInfo, void* pInfos) override;
  BOOL GetInfos(DWORD dwInfo, void* pInfos) override;

  // Scroll position of the content (after the command slots, which keep their order): the window's
  // scroll bars here; an editor that keeps its own position answers that one.
  virtual POINT GetScrollOrigin();
  virtual void SetScrollOrigin(POINT origin);

 protected:
  // The find steps record their hits here; FindReplace reports them to the host's list box.
  void AddFindHit(const std::string& found, const std::string& replacement, bool replaced) {
    m_findHits.push_back({found, replacement, replaced});
  }
  // Prefix of the report lines: the program the hits belong to.
  std::string ReportPrefix();

  // Declared first: the derived editors' documents point at it, so it is destroyed after them.
  std::unique_ptr<CQ7EditDB> m_db;
  // The project the database was opened with; empty when none is open.
  std::string m_openProject;
  std::vector<FindHit> m_findHits;
  // Host-visible state shared by every editor (defaults as the family documents them).
  DWORD m_dwID = 0;
  UINT_PTR m_timerId = 0;
  BOOL m_bGrid = FALSE;
  HWND m_hWnd = nullptr;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bDebug = FALSE;
  BOOL m_bActive = FALSE;
  std::string m_projectPath;
  std::string m_programName;
  char m_firstChar = 0;
  BOOL m_bEnable = TRUE;
  std::string m_scratch;
  BOOL m_bValueInText = TRUE;
  BOOL m_bPromptVarname = FALSE;
  BOOL m_bPromptInstance = FALSE;
  BOOL m_bEnablePulse = TRUE;
  BOOL m_bDragnDrop = TRUE;
  BOOL m_bCopyBitmap = TRUE;
  BOOL m_bAutoDeclareInst = FALSE;
  BOOL m_bAutoDeclareSymbol = FALSE;
  BOOL m_bEnableCopy = TRUE;
  BOOL m_bReserved = TRUE;
  BOOL m_bHideOptionDlgVar = FALSE;
  BOOL m_bCsvSeparatorComa = FALSE;
  int m_summaryPrintWidth = 0;
  int m_summaryPrintHeight = 0;
  BOOL m_bHideScroll = FALSE;
  int m_contentType = 1;
  std::string m_qualifierFirst;
  std::string m_qualifierSecond;
  RECT m_invalidRect = {0, 0, 0, 0};
  CQ7EditCommand m_command;
  std::string m_text1;
  std::string m_text2;
  POINT* m_panOrigin = nullptr;
  // Made by the FBD editor at creation; the generic operations pass their values on.
  std::unique_ptr<CQ7EditTooltip> m_pTooltip;
};
