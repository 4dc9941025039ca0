// CQ7EditOperations: the table of operations that the text commands call, in their fixed slot
// order. The interpreter (command/) calls it; the editors (editor/) implement it. Each operation
// answers 0, null or nothing here; an editor overrides the ones it implements.
#pragma once

#include "Q7EditTypes.h"
#include "win32.h"

// A stateless base table of virtual operations. Every command slot ignores its arguments and
// answers a neutral value, so any slot can be called on any editor, and an editor overrides only
// the ones it supports. Most defaults are 0, FALSE or a null pointer. Five answer -1 (SetTab,
// InsertCol, GetSortedCol, GetCurrentCol, SetChildOffset) and five answer TRUE (CanSetZoom,
// CanSetGrid, CanPrint, IsPrintGraphic, CheckAllProp). Because nothing is stored, a setter
// followed by its getter on the base gives the getter's default: SetZoom then GetZoom returns 0.
class CQ7EditOperations {
 public:
  // Defaulted because the base has no members to initialise; derived editors set up their own
  // state.
  CQ7EditOperations() = default;
  // Copy construction and copy assignment are deleted, so an editor is handed around only by
  // pointer or reference and cannot be sliced into a bare copy of this base.
  CQ7EditOperations(const CQ7EditOperations&) = delete;
  CQ7EditOperations& operator=(const CQ7EditOperations&) = delete;

  // Virtual so that deleting an editor through a CQ7EditOperations pointer runs the derived
  // destructor first.
  virtual ~CQ7EditOperations() = default;
  // A value-initialised LPCSTR is a null pointer, so a caller that prints or compares the class
  // name has to test for null first.
  virtual LPCSTR GetEditorClassName() { return {}; }
  virtual void SetActive(BOOL bActive) {}
  virtual void Paint(HDC hDC, LPCRECT pRect) {}
  // The folio queries take folio coordinates iX and iY; with no override they report no folio
  // (FALSE) and zero symbols for every pair.
  virtual BOOL PrintGetFolio(int iX, int iY) { return 0; }
  virtual int PrintGetNbSymbols(int iX, int iY) { return 0; }
  // The four find and replace slots share a caller-owned str_Q7FindReplace; the defaults neither
  // read nor write it and return 0, so the structure comes back exactly as the caller filled it.
  virtual BOOL ReplaceAll(str_Q7FindReplace* pStrFR) { return 0; }
  virtual BOOL ReplaceNext(str_Q7FindReplace* pStrFR) { return 0; }
  virtual BOOL FindNext(str_Q7FindReplace* pStrFR) { return 0; }
  virtual BOOL FindOther(str_Q7FindReplace* pStrFR) { return 0; }
  virtual void Reload() {}
  // SetFB takes the same six parameters as SetCurrentFB further down but returns nothing, so only
  // SetCurrentFB can report whether the block was taken.
  virtual void SetFB(LPCSTR szName, DWORD dwID, int nbIn, int nbOut, BOOL bInstanciable, BOOL bDBObject) {}
  virtual void InsertText(int iX, int iY, LPCSTR szText) {}
  // An LRESULT of {} is 0; the event code and argument are dropped.
  virtual LRESULT OnDatabaseEvent(DWORD dwCode, DWORD dwArg) { return {}; }
  // Enable, read-only, modified and debug flags come as setter and getter pairs; the base stores
  // none of them, so each getter keeps answering FALSE whatever was set before.
  virtual void SetEnable(BOOL bEnable) {}
  virtual BOOL IsEnable() { return {}; }
  virtual void SetReadOnly(BOOL bReadOnly) {}
  virtual BOOL IsReadOnly() { return {}; }
  virtual void SetModified(BOOL bModified) {}
  virtual BOOL IsModified() { return 0; }
  virtual void SetDebug(BOOL bDebug) {}
  virtual void DebugProject(DWORD dwPrj, BOOL bDebug) {}
  virtual BOOL IsDebug() { return {}; }
  // IsEmpty answers 0 even though the base holds no content, so its answer cannot tell an editor
  // without an override from one that is really empty.
  virtual BOOL IsEmpty() { return 0; }
  virtual BOOL HasSelection() { return 0; }
  // SetProjectPath reports FALSE and the path is not kept, so GetProjectPath and GetProjectID keep
  // answering null and 0.
  virtual BOOL SetProjectPath(LPCSTR szProjectPath) { return {}; }
  virtual void RemoveProject() {}
  virtual void SetID(DWORD dwID) {}
  virtual DWORD GetProjectID() { return {}; }
  // Each clipboard and history action has a Can query that answers 0 here; the matching action
  // does nothing even when called without the check.
  virtual BOOL CanCut() { return 0; }
  virtual void Cut() {}
  virtual BOOL CanClear() { return {}; }
  virtual void Clear() {}
  virtual BOOL CanCopy() { return 0; }
  virtual void Copy() {}
  virtual BOOL CanPaste() { return 0; }
  virtual void Paste() {}
  virtual BOOL CanUndo() { return 0; }
  virtual void Undo() {}
  virtual BOOL CanRedo() { return 0; }
  virtual void Redo() {}
  // SelectAll and DeselectAll sit behind the one CanSelectAll query; DeselectAll has no query of
  // its own.
  virtual BOOL CanSelectAll() { return 0; }
  virtual void SelectAll() {}
  virtual void DeselectAll() {}
  // Unlike most Can queries this answers TRUE, yet SetZoom does nothing unless overridden, so a
  // zoom request passes the check and still has no effect on the base.
  virtual BOOL CanSetZoom() { return TRUE; }
  virtual void SetZoom(int iDir, int iRatio) {}
  virtual int GetZoom() { return {}; }
  // CanSetGrid also answers TRUE, while SetGrid is empty and IsGridVisible stays FALSE.
  virtual BOOL CanSetGrid() { return TRUE; }
  virtual void SetGrid(BOOL bGrid) {}
  virtual BOOL IsGridVisible() { return {}; }
  virtual void EnsureSelVisible() {}
  virtual void EmptyUndoStack() {}
  virtual BOOL CanSave() { return 0; }
  // 1 when the file was written or read, 0 when it could not be (the diagram stays as it was).
  virtual void Save(LPCSTR szPath) {}
  // Load, InsertFile, LoadExpand and SaveExpand take a path that the defaults never open, so no
  // file is read or written.
  virtual void Load(LPCSTR szPath) {}
  virtual void InsertFile(LPCSTR szPath) {}
  virtual BOOL CanInsertFile() { return 0; }
  virtual void LoadExpand(LPCSTR szPath) {}
  virtual void SaveExpand(LPCSTR szPath) {}
  virtual void NewFile() {}
  virtual void SetText(LPCSTR szText) {}
  // GetText and GetSelText return null while their length queries return 0; a caller copying text
  // must check the pointer itself before reading it.
  virtual LPCSTR GetText() { return nullptr; }
  virtual int GetTextLenght() { return 0; }
  virtual int GetSelTextLength() { return 0; }
  virtual LPCSTR GetSelText() { return nullptr; }
  virtual BOOL CanInsertText() { return 0; }
  virtual void LocateError(LPCSTR szError) {}
  virtual LONG_PTR FindReplace(str_Q7FindReplace* pStrFR) { return {}; }
  virtual void Goto(LPCSTR szGoto) {}
  // All four position queries answer 0, which is also a valid position, so a 0 from the base
  // cannot be told apart from a caret at the start.
  virtual LONG GetCurPos() { return 0; }
  virtual LONG GetSelSize() { return 0; }
  virtual LONG GetSelPos() { return 0; }
  virtual LONG GetSymbolPos() { return 0; }
  virtual BOOL CanSetTab() { return 0; }
  // SetTab signals its default with -1 rather than 0, so a caller testing the result has to
  // compare against -1.
  virtual int SetTab(int iTab) { return -1; }
  virtual BOOL CanFormatProgram() { return 0; }
  virtual void FormatProgram() {}
  virtual BOOL CanViewInfo() { return 0; }
  virtual void ViewInfo() {}
  // Cell sizes read back as 0 whatever the two setters below were given.
  virtual int GetCellHeight() { return 0; }
  virtual int GetCellWidth() { return 0; }
  virtual void SetCellHeight(int iHeight) {}
  virtual void SetCellWidth(int iWidth) {}
  // PaintToDC draws nothing into hDC for the rectangle iLeft, iTop, iRight, iBottom and returns 0.
  virtual int PaintToDC(HDC hDC, int iLeft, int iTop, int iRight, int iBottom) { return 0; }
  virtual void SetBGColor(COLORREF rgbColor, BOOL bRepaint) {}
  virtual BOOL SetCurrentFB(LPCSTR szName, DWORD dwID, int nbIn, int nbOut, BOOL bInstanciable, BOOL bDBObject) {
    return 0;
  }
  virtual BOOL CanInsertFB() { return 0; }
  virtual void InsertFB() {}
  // GetFB, GetProperties, GetSymbolName and GetTypeName all return null pointers, so their text
  // must be null-checked before use.
  virtual LPCSTR GetFB() { return nullptr; }
  virtual BOOL CanChangeProperties() { return 0; }
  virtual void SetProperties(LPCSTR szProp) {}
  virtual void SetGraphicProperties(LPCSTR szProp) {}
  virtual LPCSTR GetProperties() { return nullptr; }
  virtual BOOL CanInsertSymbol() { return 0; }
  virtual void InsertSymbol(LPCSTR szSymbol) {}
  virtual LPCSTR GetSymbolName() { return nullptr; }
  virtual LPCSTR GetTypeName() { return nullptr; }
  virtual DWORD GetItemType() { return 0; }
  virtual DWORD GetItemSubType() { return 0; }
  virtual LPCSTR GetItemTypeSel() { return nullptr; }
  // A value-initialised TCHAR is the zero character.
  virtual TCHAR GetFirstChar() { return {}; }
  // From here most option slots take a BOOL and return a BOOL; the defaults ignore the flag and
  // return 0, and void ones such as SetValueInText keep nothing for GetValueInText to report.
  virtual BOOL EnableDragnDrop(BOOL bEnable) { return {}; }
  virtual int UndoRedoSize(int iSize) { return 0; }
  virtual BOOL KeepFBDSelect(BOOL bSet) { return 0; }
  virtual BOOL CopyBitmap(BOOL bSet) { return {}; }
  virtual void SetValueInText(BOOL bSet) {}
  virtual BOOL PromptVarname(BOOL bSet) { return {}; }
  virtual BOOL PromptInstance(BOOL bSet) { return {}; }
  virtual BOOL EnablePulse(BOOL bSet) { return {}; }
  // The size setters return an int that is 0 here; the requested height or width is dropped.
  virtual int SetVertVarSize(int iHeight) { return 0; }
  virtual int SetHorzVarSize(int iWidth) { return 0; }
  virtual int SetPageWidth(int iWidth) { return 0; }
  virtual int SetContents(int iContentType, LPCSTR szQualifPrefix) { return {}; }
  virtual BOOL AutoDeclareInst(BOOL bSet) { return {}; }
  virtual BOOL AutoDeclareSymbol(BOOL bSet) { return {}; }
  virtual BOOL HideOptionDlgVar(BOOL bHide) { return {}; }
  virtual BOOL EnableCopy(BOOL bEnable) { return {}; }
  virtual BOOL HideScroll(BOOL bHide) { return {}; }
  virtual void DisplayConfirmation(BOOL bDisplay) {}
  virtual BOOL DisplayIO(BOOL bDisplay) { return 0; }
  virtual BOOL SetAutoConnectVariable(BOOL bAuto) { return 0; }
  // Both SFC settings slots take a pointer that the defaults never dereference, so the structure
  // is left as the caller filled it.
  virtual void SetSFCSettings(str_Q7SFCSettings* pStrSettings) {}
  virtual void SetSFCSettings2(str_Q7SFCSettings* pStrSettings) {}
  virtual BOOL UnderlineGlobal(BOOL bUnderline) { return 0; }
  virtual BOOL SnapFBDGrid(BOOL bSnap) { return 0; }
  virtual BOOL DrawFBDBridge(BOOL bDraw) { return 0; }
  virtual BOOL SetCsvSeparatorComa(BOOL bSetComa) { return {}; }
  // Printing has plain folio calls and Ex calls that take an explicit HDC and position; every
  // folio count here is 0, so a loop bounded by these counts runs zero times.
  virtual void PrintSetProperty(int iProperty, DWORD dwValue) {}
  virtual int PrintGetNbVertFolio() { return 0; }
  virtual int PrintGetNbHorzFolio() { return 0; }
  virtual void PrintFolio(int iX, int iY, LPCSTR szFile) {}
  virtual LPCSTR PrintGetSymbols(int iX, int iY) { return nullptr; }
  // CanPrint and IsPrintGraphic answer TRUE while IsPrintText answers 0, so the base describes
  // itself as printable as graphics even though its print slots draw nothing.
  virtual BOOL CanPrint() { return TRUE; }
  virtual BOOL IsPrintText() { return 0; }
  virtual BOOL IsPrintGraphic() { return TRUE; }
  virtual BOOL SummaryPrint(BOOL bAll, HDC hDC) { return 0; }
  virtual int SetWidthSummaryPrint(int iWidth) { return {}; }
  virtual int SetHeightSummaryPrint(int iHeight) { return {}; }
  // SetPrinter ignores the DPI and folio size, so nothing set here changes what the folio queries
  // report.
  virtual BOOL SetPrinter(int iDPIX, int iDPIY, int iFolioWidth, int iFolioHeight) { return 0; }
  // PrintFolioEx and GetFolioRect return null rectangles, which a caller must check before reading
  // any field.
  virtual LPCRECT PrintFolioEx(int iFolioX, int iFolioY, HDC hDC, int iLeftPos, int iTopPos) { return nullptr; }
  virtual int GetNbVertFolioEx() { return 0; }
  virtual int GetNbHorzFolioEx() { return 0; }
  virtual void DisplayFolio(BOOL bDisplay) {}
  virtual BOOL IsDisplayFolio() { return 0; }
  virtual BOOL ForcePrintZoom(BOOL bForce, int iZoom) { return 0; }
  virtual BOOL AdjustFolio(int iMaxFolioX, int iMaxFolioY) { return 0; }
  virtual LPCRECT GetFolioRect(int iFolioX, int iFolioY) { return nullptr; }
  // GetHeaderXY does not read rctLog and returns null.
  virtual LPCSTR GetHeaderXY(int iX, int iY, LPCRECT rctLog) { return nullptr; }
  // The focus calls report 0, meaning nothing was focused, and the filter setters keep nothing, in
  // line with CanFilter answering 0.
  virtual BOOL FocusVar(LPCSTR szGroup, LPCSTR szVar) { return 0; }
  virtual void FilterGroup(LPCSTR szFilter) {}
  virtual int GetSelGroupName() { return 0; }
  virtual BOOL FocusGroup(LPCSTR szGroup) { return 0; }
  virtual void SetFilter(LPCSTR szFilter) {}
  virtual BOOL CanFilter() { return 0; }
  virtual void SetSyntaxColoring(BOOL bSet) {}
  virtual BOOL EnableSyntax(BOOL bEnable) { return 0; }
  virtual BOOL CanIndent() { return 0; }
  virtual void Indent(BOOL bRight) {}
  virtual BOOL CanAlign() { return 0; }
  virtual BOOL Align(int iAlign) { return 0; }
  // IsCheck, CanCheck and Check take the same iMode; all three ignore it here.
  virtual BOOL IsCheck(int iMode) { return 0; }
  virtual BOOL CanCheck(int iMode) { return 0; }
  virtual void Check(int iMode) {}
  virtual BOOL CanDisplayFBDOrder() { return 0; }
  virtual DWORD DisplayFBDOrder() { return 0; }
  virtual BOOL CanAlignCoils() { return 0; }
  virtual void AlignCoils() {}
  virtual void WrapRungs() {}
  // The ladder insertion slots come as Can and action pairs; every Can answers 0 and every action
  // does nothing.
  virtual BOOL CanInsertContactBefore() { return 0; }
  virtual void InsertContactBefore() {}
  virtual BOOL CanInsertContactAfter() { return 0; }
  virtual void InsertContactAfter() {}
  virtual BOOL CanInsertContactParallel() { return 0; }
  virtual void InsertContactParallel() {}
  virtual BOOL CanInsertCoil() { return 0; }
  virtual void InsertCoil() {}
  virtual BOOL CanInsertFBBefore() { return 0; }
  virtual void InsertFBBefore() {}
  virtual BOOL CanInsertFBAfter() { return 0; }
  virtual void InsertFBAfter() {}
  virtual BOOL CanInsertFBParallel() { return 0; }
  virtual void InsertFBParallel() {}
  virtual BOOL CanInsertJump() { return 0; }
  virtual void InsertJump() {}
  virtual BOOL CanInsertRung() { return 0; }
  virtual void InsertRung() {}
  virtual BOOL CanInsertComment() { return 0; }
  virtual void InsertComment() {}
  virtual BOOL CanRemoveComment() { return 0; }
  virtual void RemoveComment() {}
  virtual BOOL CanInsertHorz() { return 0; }
  virtual void InsertHorz() {}
  // LockStep and IsStepLock address an item by iKind and iRef; the lock is not kept, so IsStepLock
  // answers 0 even after LockStep.
  virtual BOOL LockStep(BOOL bLock, int iKind, int iRef) { return 0; }
  virtual BOOL IsStepLock(int iKind, int iRef) { return 0; }
  // CanInsert is the only query for InsertStep through InsertMacroBody and for InsertInitStep;
  // none of those inserts has its own.
  virtual BOOL CanInsert() { return 0; }
  virtual void InsertStep() {}
  virtual void InsertTrans() {}
  virtual void InsertMainDiv() {}
  virtual void InsertDiv() {}
  virtual void InsertCnv() {}
  virtual void InsertMacro() {}
  virtual void InsertMacroBody() {}
  virtual BOOL CanSwapStyle() { return 0; }
  virtual BOOL SwapStyle() { return 0; }
  virtual void InsertInitStep() {}
  // GetTransCode, SetTransNote and GetStepLanguageP1 address a field by iKind, iRef and iField;
  // nothing is stored, so GetTransCode stays null after SetTransNote.
  virtual LPCSTR GetTransCode(int iKind, int iRef, int iField) { return nullptr; }
  virtual BOOL SetTransNote(int iKind, int iRef, int iField, LPCSTR szCode) { return 0; }
  virtual BOOL IsSelStep() { return 0; }
  virtual BOOL IsSelTrans() { return 0; }
  virtual BOOL IsSelMacro() { return 0; }
  // IsSelComment returns an int, not a BOOL.
  virtual int IsSelComment() { return 0; }
  virtual int GetSelRefNum() { return 0; }
  virtual void Lock(BOOL bLock) {}
  virtual void EnterSelRef() {}
  virtual BOOL CanEnterSelRef() { return 0; }
  virtual BOOL CanEditSelCode() { return 0; }
  virtual int GetStepLanguageP1(int iKind, int iRef, int iField) { return 0; }
  virtual void SetNoteDisplay(BOOL bDisplay) {}
  virtual BOOL GetNoteDisplay() { return 0; }
  virtual void SetDisplay(WORD wDisplay) {}
  virtual WORD GetDisplay() { return 0; }
  virtual BOOL CanRenumber() { return 0; }
  virtual BOOL Renumber() { return 0; }
  virtual void NextPosItem(int iDir) {}
  virtual void ActiveStep(int iRef, BOOL bActive) {}
  // The item kind tests answer 0 for every reference number.
  virtual BOOL IsStep(int iRef) { return 0; }
  virtual BOOL IsTrans(int iRef) { return 0; }
  virtual BOOL IsComment(int iRef) { return 0; }
  virtual BOOL IsMacro(int iRef) { return 0; }
  virtual BOOL CanSwapItemStyle() { return 0; }
  virtual void SwapItemStyle() {}
  virtual BOOL CanChangeBkColor() { return 0; }
  virtual void ChangeBkColor(COLORREF rgbColor) {}
  virtual LPCSTR GetParent() { return nullptr; }
  virtual LPCSTR GetInstance() { return nullptr; }
  virtual void SetTimer(int iPeriod) {}
  // Tree slots work on HTREEITEM handles; getters answer null handles and the selectors change
  // nothing.
  virtual void SelectTreeItem(HTREEITEM hItem) {}
  virtual void SelectItem(DWORD dwID) {}
  virtual DWORD GetItemID() { return 0; }
  virtual LPCSTR GetItemGUID(HTREEITEM hItem) { return nullptr; }
  virtual BOOL CanActivate() { return 0; }
  virtual BOOL GetActivation() { return 0; }
  virtual void SetActivation(BOOL bActive) {}
  virtual void SetUserID(DWORD dwID) {}
  virtual LPCSTR GetLink() { return nullptr; }
  virtual void GotoXY(DWORD dwX, DWORD dwY) {}
  virtual DWORD GetHeight() { return 0; }
  virtual DWORD GetWidth() { return 0; }
  // SaveSel keeps no selection, so RestoreSel after it changes nothing.
  virtual void SaveSel() {}
  virtual void RestoreSel() {}
  virtual HTREEITEM GetTreeParent(HTREEITEM hItem) { return nullptr; }
  virtual void FocusTree() {}
  virtual void Empty() {}
  virtual void CollapseAll() {}
  virtual void ExpandAll() {}
  virtual LPCSTR GetProgramName() { return {}; }
  virtual void SetProgramName(LPCSTR szName) {}
  virtual BOOL CanMoveDown() { return 0; }
  virtual BOOL MoveDown() { return 0; }
  virtual BOOL CanMoveUp() { return 0; }
  virtual BOOL MoveUp() { return 0; }
  virtual BOOL CanHexDisplay() { return 0; }
  virtual BOOL IsHexDisplay() { return 0; }
  virtual void SwapHexDisplay() {}
  virtual BOOL CanSort() { return 0; }
  virtual BOOL Sort() { return 0; }
  // InsertItem returns a null handle, so a caller should treat the result as nothing inserted
  // before using it as hParent for further inserts.
  virtual HTREEITEM InsertItem(LPCSTR szText, HTREEITEM hParent) { return nullptr; }
  virtual BOOL CanSaveValues() { return 0; }
  virtual BOOL SaveValues() { return 0; }
  virtual BOOL CanSendReceipe() { return 0; }
  virtual BOOL SendReceipe() { return 0; }
  // Column edits are Can and action pairs; InsertCol returns -1 where the other column actions
  // return 0 or nothing.
  virtual BOOL CanRemoveCol() { return 0; }
  virtual void RemoveCol(int iCol) {}
  virtual BOOL CanInsertCol() { return 0; }
  virtual int InsertCol(int iCol, LPCSTR szTitle) { return -1; }
  virtual BOOL CanRenameCol() { return 0; }
  virtual BOOL RenameCol(int iCol, LPCSTR szTitle) { return 0; }
  virtual BOOL CanCopyCol() { return 0; }
  virtual BOOL CopyCol(int iCol) { return 0; }
  virtual BOOL CanDecrease() { return 0; }
  virtual BOOL Decrease() { return 0; }
  virtual BOOL CanIncrease() { return 0; }
  virtual BOOL Increase() { return 0; }
  virtual BOOL CanUncheck() { return 0; }
  virtual BOOL Uncheck() { return 0; }
  virtual BOOL CanCheckTree() { return 0; }
  virtual BOOL CheckTree() { return 0; }
  virtual BOOL ResetValues() { return 0; }
  virtual LPCSTR GetSerialCol() { return nullptr; }
  virtual LPCSTR GetSerialExpand() { return nullptr; }
  virtual void SetSerialCol(LPCSTR szSerial) {}
  virtual void SetSerialExpand(LPCSTR szSerial) {}
  virtual void SetLocalSel(BOOL bLocal) {}
  virtual void Expand() {}
  virtual void SwapCollapse() {}
  virtual int GetEditMode() { return 0; }
  virtual void SetEditMode(int iMode) {}
  virtual void EditInPlace(HTREEITEM hItem) {}
  virtual DWORD GetGroupID(LPCSTR szGroup) { return 0; }
  virtual DWORD GetSelVarID() { return 0; }
  virtual BOOL IsDicoEnable() { return 0; }
  virtual void ArrangeColumns() {}
  virtual BOOL CanInsertStructure() { return 0; }
  virtual BOOL InsertStructure() { return 0; }
  virtual BOOL CanMoveStructure() { return 0; }
  virtual BOOL MoveStructure(int iDir) { return 0; }
  virtual BOOL EditStructure() { return 0; }
  virtual BOOL CanEdit() { return 0; }
  virtual BOOL CanExpand() { return 0; }
  virtual void Collapse() {}
  virtual BOOL CanExpandAll() { return 0; }
  virtual BOOL CanSwapGlobalRet() { return 0; }
  virtual BOOL SwapGlobalRet() { return 0; }
  virtual LPCSTR GetSelVarName() { return nullptr; }
  virtual BOOL CanEditProperties() { return 0; }
  // GetSortedCol answers -1 for no sorted column, and SetSortCol further down stores nothing to
  // change that.
  virtual int GetSortedCol() { return -1; }
  virtual BOOL IsSortAscending() { return 0; }
  virtual BOOL CanCollapse() { return 0; }
  virtual BOOL CanCollapseAll() { return 0; }
  virtual BOOL MoveItemAfter(HTREEITEM hItem, HTREEITEM hAfter) { return 0; }
  virtual BOOL IsItemExpanded(HTREEITEM hItem) { return 0; }
  virtual void ExpandItem(HTREEITEM hItem, BOOL bExpand) {}
  virtual void SetItemText(HTREEITEM hItem, LPCSTR szText) {}
  virtual LPCSTR GetItemText(HTREEITEM hItem) { return nullptr; }
  virtual void SetColWidth(int iCol, int iWidth) {}
  virtual int GetColWidth(int iCol) { return 0; }
  // A walk that starts at GetFirstItem and steps with GetNextLineItem while the handle is not null
  // ends before its first step on the base, because both return null.
  virtual HTREEITEM GetFirstItem() { return nullptr; }
  virtual HTREEITEM GetNextLineItem(HTREEITEM hItem) { return nullptr; }
  virtual BOOL IsOutOfDate() { return 0; }
  virtual BOOL IsLoaded() { return 0; }
  virtual LPCSTR GetProjectPath() { return {}; }
  virtual void EVTChanged(DWORD dwEvent) {}
  virtual void LockBinding(BOOL bLock) {}
  virtual void Refresh() {}
  virtual DWORD GetPrgID() { return 0; }
  virtual LPCSTR GetPrgName() { return nullptr; }
  virtual BOOL CanMovePrg() { return 0; }
  virtual BOOL MovePrg(int iDir) { return 0; }
  virtual BOOL CanAddPrg() { return 0; }
  virtual BOOL AddPrg(LPCSTR szName) { return 0; }
  virtual BOOL CanRenamePrg() { return 0; }
  virtual BOOL CanCmdPrg(int iCommand) { return 0; }
  virtual BOOL CmdPrg(int iCommand) { return 0; }
  virtual BOOL CanOpenPrg() { return 0; }
  virtual int GetNbPrg() { return 0; }
  virtual BOOL CanCopyPrg() { return 0; }
  virtual int GetColType(int iCol) { return 0; }
  virtual int GetExColType(int iCol) { return 0; }
  virtual HTREEITEM GetSelectedItem() { return nullptr; }
  virtual int GetCurrentCol() { return -1; }
  // SetItemData does not keep dwData, so GetItemData answers 0 after any SetItemData.
  virtual DWORD_PTR GetItemData(HTREEITEM hItem) { return 0; }
  virtual void SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {}
  virtual int GetNbCol() { return 0; }
  virtual void SetItemColor(HTREEITEM hItem, COLORREF rgbColor) {}
  virtual HTREEITEM GetPrevLineItem(HTREEITEM hItem) { return nullptr; }
  virtual void SetCurrentCol(int iCol) {}
  virtual void SetSortCol(int iCol, BOOL bAscending) {}
  // GetFirstSel and GetNextSel follow the same null-ended walk as the line items.
  virtual HTREEITEM GetFirstSel() { return nullptr; }
  virtual HTREEITEM GetNextSel(HTREEITEM hItem) { return nullptr; }
  // InsertItemEx adds hAfter for placement and dwData for the item's data; the default creates
  // nothing and returns null.
  virtual HTREEITEM InsertItemEx(LPCSTR szText, HTREEITEM hParent, HTREEITEM hAfter, DWORD_PTR dwData) {
    return nullptr;
  }
  virtual void SetItemBold(HTREEITEM hItem, BOOL bBold) {}
  virtual void SetColItemText(HTREEITEM hItem, int iCol, LPCSTR szText) {}
  // Per-column text and parameters are addressed by item and column; the getters answer null and 0
  // whatever was set.
  virtual void SetColItemParam(HTREEITEM hItem, int iCol, DWORD dwParam) {}
  virtual DWORD GetColItemParam(HTREEITEM hItem, int iCol) { return 0; }
  virtual LPCSTR GetColItemText(HTREEITEM hItem, int iCol) { return nullptr; }
  virtual void EnsureVisible(HTREEITEM hItem) {}
  virtual HTREEITEM GetParentItem(HTREEITEM hItem) { return nullptr; }
  virtual HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) { return nullptr; }
  virtual HTREEITEM GetNextSiblingItem(HTREEITEM hItem) { return nullptr; }
  virtual HTREEITEM GetChildItem(HTREEITEM hItem) { return nullptr; }
  virtual HTREEITEM GetNextVisibleItem(HTREEITEM hItem) { return nullptr; }
  virtual HTREEITEM GetFirstVisibleItem() { return nullptr; }
  virtual BOOL DeleteItem(HTREEITEM hItem) { return 0; }
  virtual LPCSTR GetCSVFormat() { return nullptr; }
  // Sampling and recording sit behind Can queries that answer 0; IsRecording stays 0 even after
  // StartRecordSampling, which keeps no path.
  virtual BOOL CanStartSampling() { return 0; }
  virtual void ChangeSetup() {}
  virtual BOOL NeedSetup() { return 0; }
  virtual BOOL StartSampling() { return 0; }
  virtual BOOL CanStopSampling() { return 0; }
  virtual void StopSampling() {}
  virtual BOOL CanSetupSampling() { return 0; }
  virtual BOOL StartRecordSampling(LPCSTR szPath) { return 0; }
  virtual void StopRecordSampling() {}
  virtual BOOL CanRecordSampling() { return 0; }
  virtual BOOL IsRecording() { return 0; }
  virtual BOOL IsAutoScroll() { return 0; }
  virtual void EnableAutoScroll(BOOL bEnable) {}
  virtual LPCSTR GetUsedBlock() { return nullptr; }
  // Property slots are indexed by iProp; the setters describe one property at a time, and since
  // nothing is stored the getters answer null or 0 for every index.
  virtual void SetPropGroup(int iProp, LPCSTR szGroup) {}
  virtual void SetPropValue(int iProp, LPCSTR szValue) {}
  virtual void SetPropName(int iProp, LPCSTR szName) {}
  virtual void SetPropReadOnly(int iProp, BOOL bReadOnly) {}
  virtual BOOL IsPropReadOnly(int iProp) { return 0; }
  virtual void SetPropHeader(int iProp, LPCSTR szHeader) {}
  virtual LPCSTR GetPropHeader(int iProp) { return nullptr; }
  virtual void SetPropType(int iProp, int iType) {}
  virtual int GetPropType(int iProp) { return 0; }
  virtual void SetPropDesc(int iProp, LPCSTR szDesc) {}
  virtual void SetPropMaxLen(int iProp, int iMaxLen) {}
  virtual void SetPropMinInt(int iProp, int iMin) {}
  virtual void SetPropMaxInt(int iProp, int iMax) {}
  virtual void SetPropEnum(int iProp, LPCSTR szEnum) {}
  virtual void SetPropEnumEdit(int iProp, BOOL bEdit) {}
  virtual void SetPropFilter(LPCSTR szFilter) {}
  virtual LPCSTR GetPropValue(int iProp) { return nullptr; }
  virtual LPCSTR GetPropName(int iProp) { return nullptr; }
  virtual void SetPropSyntax(int iProp, LPCSTR szSyntax) {}
  // CheckAllProp answers TRUE where the neighbouring property getters answer null, so a validation
  // step passes on the base.
  virtual BOOL CheckAllProp() { return TRUE; }
  virtual LPCSTR GetAllProps() { return nullptr; }
  virtual void SetUsed(BOOL bUsed) {}
  virtual void SortTree(int iMethod) {}
  virtual int GetSortMethod() { return 0; }
  virtual DWORD GetProgramID() { return 0; }
  virtual DWORD GetFolderID() { return 0; }
  virtual DWORD GetScreenID() { return 0; }
  virtual void SetScreenID(DWORD dwID) {}
  virtual BOOL EditProperties() { return 0; }
  virtual BOOL CanEditParameters() { return 0; }
  virtual BOOL EditParameters() { return 0; }
  virtual BOOL CanCreateFile() { return 0; }
  virtual BOOL CreateFile(LPCSTR szPath, DWORD dwType) { return 0; }
  virtual void AddFileTypes(LPCSTR szTypes) {}
  virtual DWORD GetFileID() { return 0; }
  virtual LPCSTR GetFileSection(DWORD dwFile) { return nullptr; }
  virtual BOOL CanCreateItem() { return 0; }
  virtual BOOL CreateItem(int iType, int iSubType, LPCSTR szLibrary) { return 0; }
  virtual void SetRedraw(BOOL bRedraw) {}
  virtual void SetErrorMode(int iMode) {}
  virtual LPCSTR GetPrintableText() { return nullptr; }
  virtual void NotifChanges(DWORD dwChanges) {}
  virtual void EnableNotif(BOOL bEnable) {}
  virtual BOOL CanInsertNetwork() { return 0; }
  virtual BOOL InsertNetwork() { return 0; }
  virtual BOOL CanInsertMasterPort() { return 0; }
  virtual BOOL InsertMasterPort() { return 0; }
  virtual BOOL CanInsertSlaveRequest() { return 0; }
  virtual BOOL InsertSlaveRequest() { return 0; }
  virtual void LockConfig(BOOL bLock) {}
  virtual LPCSTR GetKey() { return nullptr; }
  // GetNbCommand answers 0, so enumerating from 0 up to that count asks GetCommand for nothing;
  // CanExecCommand and ExecCommand still answer 0 for any index passed.
  virtual BOOL CanExecCommand(int iCommand) { return 0; }
  virtual BOOL ExecCommand(int iCommand) { return 0; }
  virtual int GetNbCommand() { return 0; }
  virtual LPCSTR GetCommand(int iCommand) { return nullptr; }
  // Each import and export has its own Can query answering 0; the action returns 0 and reads or
  // writes no file.
  virtual BOOL CanExport() { return 0; }
  virtual BOOL Export(LPCSTR szPath) { return 0; }
  virtual BOOL CanImport() { return 0; }
  virtual BOOL Import(LPCSTR szPath) { return 0; }
  virtual BOOL CanExportTree() { return 0; }
  virtual BOOL ExportTree(LPCSTR szPath) { return 0; }
  virtual BOOL CanImportTree() { return 0; }
  virtual BOOL ImportTree(LPCSTR szPath) { return 0; }
  virtual LPCSTR GetError() { return nullptr; }
  virtual DWORD GetLastChar() { return 0; }
  virtual DWORD GetLastKeyDown() { return 0; }
  virtual BOOL GetValueInText() { return 0; }
  virtual void HideArrangeCol(BOOL bHide) {}
  virtual void SetStyle(DWORD dwStyle) {}
  virtual void RemoveStyle(DWORD dwStyle) {}
  virtual void SelectItems(LPCSTR szItems) {}
  virtual int GetContentWidth() { return 0; }
  virtual int GetContentHeight() { return 0; }
  virtual DWORD GetTargetMark() { return 0; }
  virtual BOOL IsUndef() { return 0; }
  virtual void SetUndef(BOOL bUndef) {}
  virtual BOOL CanInsertFFLDItem() { return 0; }
  virtual BOOL InsertFFLDItem(int iType) { return 0; }
  virtual int GetNetSel() { return 0; }
  virtual int GetNetItemSel() { return 0; }
  virtual BOOL UpdateUDFB(LPCSTR szName) { return 0; }
  virtual BOOL NeedUpdateUDFB() { return 0; }
  virtual int ListUpdateUDFB() { return 0; }
  virtual void SetLinePerComment(int iLines) {}
  virtual BOOL ImportComment(LPCSTR szPath) { return 0; }
  virtual BOOL ExportComment(LPCSTR szPath) { return 0; }
  virtual BOOL CanClearRow() { return 0; }
  virtual BOOL ClearRow() { return 0; }
  virtual BOOL CanClearNetwork() { return 0; }
  virtual BOOL ClearNetwork() { return 0; }
  // SetCallback keeps neither the function pointer nor the data pointer, so no callback is ever
  // invoked through the base.
  virtual BOOL SetCallback(int iCallBack, void* pfCB, void* pData) { return 0; }
  virtual void SetTreeIcon(HTREEITEM hItem, int iIcon) {}
  virtual void EditPropAfterInsertVar(BOOL bEdit) {}
  virtual int SetChildOffset(int iOffset) { return -1; }
  virtual void SetFirstNetworkTag(int iTag) {}
  virtual void LockItemType(DWORD dwType, BOOL bLock) {}
  virtual void SetRules(LPCSTR szRules) {}
  virtual LPCSTR GetRules() { return nullptr; }
  virtual BOOL CanConnect() { return 0; }
  virtual BOOL Connect() { return 0; }
  virtual BOOL CanRotateCorners() { return 0; }
  virtual void RotateCorners(int iSym) {}
  virtual DWORD SetAutoEdit(DWORD dwAutoEdit) { return 0; }
  virtual void SetItemImage(HTREEITEM hItem, int iImage) {}
  virtual void SetItemTooltip(HTREEITEM hItem, LPCSTR szTooltip) {}
  virtual void SetItemBitmap(HTREEITEM hItem, HBITMAP hBitmap) {}
  virtual void SetItemImageStatus(HTREEITEM hItem, int iStatus) {}
  virtual void SetItemBreakpoint(HTREEITEM hItem, BOOL bSet) {}
  virtual void SetItemCurPos(HTREEITEM hItem, BOOL bSet) {}
  // GetDBID returns 0 and writes nothing through pArrID, so the array keeps whatever the caller
  // put there.
  virtual int GetDBID(DWORD* pArrID) { return 0; }
  virtual LPCSTR GetInputBlockVar(int iPin) { return nullptr; }
  // The defaults leave pInfos untouched and answer FALSE, so after a failed GetInfos the buffer
  // still holds the caller's own contents.
  virtual BOOL SetInfos(DWORD dwInfo, void* pInfos) { return {}; }
  virtual BOOL GetInfos(DWORD dwInfo, void* pInfos) { return {}; }
  virtual BOOL HideIOName(BOOL bHide) { return 0; }
  virtual BOOL CanShowSpy() { return 0; }
  virtual BOOL IsSpyVisible() { return 0; }
  virtual void ShowSpy(BOOL bShow) {}
  virtual BOOL CanPreview() { return 0; }
  virtual BOOL IsPreview() { return 0; }
  virtual void TogglePreview() {}
  virtual void SetMaxWidth(int iWidth) {}
  virtual void SetMaxHeight(int iHeight) {}
  virtual BOOL SetBW(BOOL bBackWhite) { return 0; }
  virtual BOOL DlgCreateVar(LPCSTR szName, DWORD dwType) { return 0; }
  virtual void AutoComplete() {}
  virtual BOOL CanFindVariables() { return 0; }
  virtual BOOL FindVariables() { return 0; }
  virtual BOOL CanRenameVariables() { return 0; }
  virtual BOOL RenameVariables() { return 0; }
  virtual BOOL CanForceInitValue() { return 0; }
  virtual BOOL ForceInitValue() { return 0; }
  virtual LPCSTR FindVarInput(LPCSTR szInput) { return nullptr; }
  virtual BOOL CanGenerateShared() { return 0; }
  virtual BOOL GenerateShared() { return 0; }
  virtual void SetInstance(LPCSTR szInstance) {}
  virtual void SetParent(LPCSTR szParent) {}
  virtual void SetBookmark(BOOL bSet) {}
  virtual BOOL IsBookmark() { return 0; }
  virtual void DeleteAllBookmark() {}
  virtual void GoNextBookmark() {}
  virtual void GoPrevBookmark() {}
  // Breakpoint, tracepoint and step-position calls take a location string that the defaults never
  // parse; HasBreakpoint and HasTracepoint answer 0, and GetBkpList answers null.
  virtual BOOL ResetStepPos() { return 0; }
  virtual BOOL SetStepPos(LPCSTR szLocation) { return 0; }
  virtual void RemoveAllBkp() {}
  virtual void SetBkp(LPCSTR szLocation) {}
  virtual void SetTracePoint(LPCSTR szLocation) {}
  virtual BOOL HasTracepoint() { return 0; }
  virtual void RemoveBkp(LPCSTR szLocation) {}
  virtual LONG GetCaret() { return 0; }
  virtual BOOL HasBreakpoint() { return 0; }
  virtual BOOL SetBkpEx(LPCSTR szLocation, DWORD dwType) { return 0; }
  virtual LPCSTR GetBkpList() { return nullptr; }
  virtual BOOL ReloadBitmap() { return 0; }
  virtual int GetNbItem() { return 0; }
  virtual DWORD_PTR GetZOrderStruct() { return 0; }
  virtual BOOL CanMoveTop() { return 0; }
  virtual BOOL MoveTop() { return 0; }
  virtual BOOL CanMoveBottom() { return 0; }
  virtual BOOL MoveBottom() { return 0; }
  virtual BOOL MoveBefore() { return 0; }
  virtual BOOL MoveAfter() { return 0; }
  virtual BOOL CanResize() { return 0; }
  virtual BOOL Resize(int iDir) { return 0; }
  virtual void SetPrompt(LPCSTR szPrompt) {}
  virtual LPCSTR GetCommandLine() { return nullptr; }
  virtual BOOL CanCreateUDFB() { return 0; }
  virtual BOOL CreateUDFB() { return 0; }
  virtual BOOL InsertVarAfterInsertFB(BOOL bInsert) { return 0; }
  // SetPrinterSetup does not read the setup structure, and GetSymbolInFolio answers null for every
  // folio.
  virtual void SetPrinterSetup(str_Q7PrintFolioSetup* pStrSetup) {}
  virtual LPCSTR GetSymbolInFolio(int iX, int iY) { return nullptr; }
  virtual BOOL CanEditPins() { return 0; }
  virtual BOOL EditPins() { return 0; }
  virtual BOOL CanGroupVar() { return 0; }
  virtual BOOL GroupVar() { return 0; }
  virtual void SelectItemType(DWORD dwType) {}

  // After the command slots, which keep their order: the window the operations act on (null
  // before it is bound), and the tooltip information the host gives (SETTOOLTIPINFOS,
  // SETTOOLTIPINFOSEX), which the interpreter arranges itself.
  virtual HWND GetWindowHandle() const { return nullptr; }
  // Both tooltip setters answer 0, and SetTooltipInfos leaves the caller's str_Q7TooltipInfos
  // unread.
  virtual BOOL SetTooltipInfos(BOOL bEdit, str_Q7TooltipInfos* pStrTI) { return 0; }
  virtual BOOL SetTooltipInfosEx(BOOL bEdit, BOOL bSet, int iTooltipInfo) { return 0; }
};
