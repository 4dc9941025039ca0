// CQ7EditFBDWnd: the FBD editor object bound to each "Q7EditFBD" window. It answers the operation
// table where the FBD editor differs from the generic one and hands the work on: what is shown to
// the view (CQ7FBDView), the diagram's changes to the document and its operations, the mouse to
// its dispatcher and drag tools (CQ7FBDMouse, CQ7FBDTools, and CQ7FBDSelectionDrag for the drag of
// the selection to a drop), keys to CQ7FBDKeyboard and drops to CQ7FBDDropTarget. Those reach the
// window through its public members only.
#pragma once

#include "CQ7EditTooltip.h"
#include "CQ7EditWnd.h"
#include "CQ7FBDView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CQ7CellView;
class CQ7EditFBDDCo;
struct CQ7PaintContext;
class CQ7EditDB;
class CQ7EditFBDDoc;
class CQ7DragItems;
class CQ7FBDMouse;
class CQ7FBDKeyboard;
class CQ7InPlaceEdit;
class CQ7Item;
class CQ7FBDDropTarget;
class CZ8RTLOle;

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
  DWORD GetAutoEdit() const { return m_autoEdit; }
  // The cell under the mouse at its last message.
  POINT CursorCell() const { return m_curPos; }
  // The character that opened the host's name editor ("GETFIRSTCHAR" answers it).
  void SetFirstChar(char ch) { m_firstChar = ch; }
  BOOL SetCurrentFB(LPCSTR szName, DWORD dwID, int nbIn, int nbOut, BOOL bInstanciable, BOOL bDBObject) override;
  LPCSTR GetFB() override { return m_currentFB.c_str(); }
  // Tools (CQ7EditFBDEdit.cpp): choosing a tool again clears the selection and sets the repeat flag.
  void Check(int iMode) override;
  BOOL IsCheck(int iMode) override;
  BOOL CanCheck(int iMode) override;

  // Program: the document resolves its blocks through the editor's database.
  BOOL SetInfos(DWORD dwInfo, void* pInfos) override;
  void SetID(DWORD dwID) override;
  BOOL SetProjectPath(LPCSTR szProjectPath) override;
  void Reload() override;
  // The intellisense service follows the program while one is set in an open project.
  void TakeProgram();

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
  // The select tool comes back after an insertion or a link ("KEEPFBDSELECT").
  bool KeepsSelectTool() const { return m_keepSelect != FALSE; }
  // Items may be inserted and dragged with the mouse.
  bool DragAndDropEnabled() const { return m_bDragnDrop != FALSE; }
  // A block inserted by name ("INSERTVARAFTERINSERTFB") brings a linked variable on each pin.
  bool InsertsVarAfterBlock() const { return m_insertVarAfterFB != FALSE; }

  // Drawing and view (CQ7EditFBDPaint.cpp): each forwards to the view object, which owns the
  // drawing context, the off-screen paint, zoom, scrolling, extents and the display switches.
  void Paint(HDC hDC, LPCRECT pRect) override;
  int PaintToDC(HDC hDC, int iLeft, int iTop, int iRight, int iBottom) override;
  int GetZoom() override;
  void SetZoom(int iDir, int iRatio) override;
  int SetPageWidth(int iWidth) override;
  void SetRules(LPCSTR szRules) override;
  // The rule columns as the document keeps them: "10,20", or "-1" when there are none.
  LPCSTR GetRules() override;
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
  bool IsOrderDisplay() const;
  // "DISPLAYFBDORDER" numbers the items (or clears the numbers shown); when the calculator is missing
  // or fails the host gets kNotifyOrderFailed (CQ7EditFBDOrderCmd.cpp).
  static constexpr int kNotifyOrderFailed = q7notify::kNotifyOrderFailed;
  BOOL CanDisplayFBDOrder() override;
  DWORD DisplayFBDOrder() override;
  CQ7FBDView& View() { return *m_view; }
  CQ7EditFBDDCo& DrawContext();
  // The content's scroll position is the drawing context's, in cells.
  POINT GetScrollOrigin() override;
  void SetScrollOrigin(POINT origin) override;

  // Find and replace on item names (CQ7EditFBDFind.cpp): find selects the matching items, replace
  // renames them as one undo step; every hit is recorded for the host's report.
  BOOL FindNext(str_Q7FindReplace* pStrFR) override;
  BOOL ReplaceNext(str_Q7FindReplace* pStrFR) override;
  BOOL ReplaceAll(str_Q7FindReplace* pStrFR) override;
  BOOL FindOther(str_Q7FindReplace* pStrFR) override;
  // Project database events (CQ7EditFBDEvents.cpp): the items re-read or refresh what they took from
  // the project; nonzero when the window was repainted.
  LRESULT OnDatabaseEvent(DWORD dwCode, DWORD dwArg) override;

  // Mouse and keyboard editing (CQ7EditFBDEdit.cpp, CQ7FBDMouse.cpp, CQ7FBDTools.cpp,
  // CQ7FBDKeyboard.cpp). The window procedure hands the mouse messages over; keys, characters, the
  // cursor, the timer and capture changes come through HandleFBDMessage.
  void OnButtonDown(WPARAM keys, LPARAM pos);
  void OnButtonUp(WPARAM keys, LPARAM pos);
  void OnMouseMove(WPARAM keys, LPARAM pos, bool captured);
  void OnRightButtonUp(WPARAM keys, LPARAM pos);
  void OnDoubleClick(WPARAM keys, LPARAM pos);
  bool HandleEditMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  CQ7DragItems& Tools() { return *m_tools; }
  CQ7FBDMouse& Mouse() { return *m_mouse; }
  // Chooses a tool and shows its cursor.
  void ChooseTool(int tool);
  // After a document operation changed the diagram: extents, repaint, notification 20.
  void AfterEdit();
  // Inserts FBD records at a cell (tool click, paste tool), then names the new items.
  BOOL InsertRecordsAt(const std::string& text, POINT cell);
  // The FBD records on the clipboard; empty when it holds none.
  std::string ClipboardRecords() const;
  // Starts editing an item: the host is asked to edit the name of a variable or a block, or, with
  // the cell double-clicked, a block's instance name or an input's parameter; other items open
  // their pop-up editor, which starts from `typed` when a character opened it.
  void EditItem(CQ7Item* item, const POINT* cell = nullptr, char typed = 0);
  // Which name an in-place edit changes.
  enum class NamePart { kVariable, kBlockType, kInstance };
  // Lays the in-place editor over that name of the item; `typed` (when not 0) replaces the name
  // and the caret goes after it. False when the window cannot edit it.
  bool BeginInPlaceEdit(CQ7Item* item, NamePart part, char typed = 0);
  // What an in-place edit offers on Enter or focus loss: applied as one undo step, or refused with
  // a message (a name that is no plain name, a block type that does not exist).
  bool ApplyInPlaceName(DWORD itemId, NamePart part, const std::string& text, std::string* why);
  // The pop-up editor of a jump or label, a structured statement, or a comment or break; what it
  // confirms becomes the item's text as one undo step.
  void RunItemEditor(CQ7Item* item, char typed = 0);
  // A generated instance name for a block of that type.
  std::string NewInstance(const std::string& type);
  // F1: the help of the selected block (or the one under the cursor), else the FBD help.
  void ShowHelp();
  // Corners may be added at the end of a link drawn into empty space.
  bool CornersAllowed() const;
  // The connections that "CONNECT" makes, given by the host until the connection dialog exists:
  // "fromId,fromPin,toId,toPin" entries separated by ";".
  void SetConnectionList(const std::string& list) { m_connectionList = list; }
  // The connection dialog on the two selected items: the links the user drew between them, as a
  // connection list; "" after Cancel.
  std::string ConnectThroughDialog();
  // The pin dialog of a block, opened from `window`; what it confirms is stored on the block as one
  // undo step. Answers whether the block changed.
  BOOL RunPinEditor(HWND window, CQ7Item& block, int pin);

  // Editing commands.
  void SetFB(LPCSTR szName, DWORD dwID, int nbIn, int nbOut, BOOL bInstanciable, BOOL bDBObject) override;
  BOOL CanConnect() override;
  BOOL Connect() override;
  // The pin dialog of the single selected block (CQ7EditFBDDialogs.cpp).
  BOOL CanEditPins() override;
  BOOL EditPins() override;
  BOOL CanRotateCorners() override;
  void RotateCorners(int iSym) override;
  BOOL CanSwapItemStyle() override;
  void SwapItemStyle() override;
  BOOL CanInsertSymbol() override;
  void InsertSymbol(LPCSTR szSymbol) override;
  // Asks for a new variable of the program (name prefilled, type id preselected) with the resource
  // library's dialog and declares it in the project. FALSE without a project and program, without
  // the library, or when cancelled.
  BOOL DlgCreateVar(LPCSTR szName, DWORD dwType) override;
  // Symbols (CQ7EditFBDSymbols.cpp): the single selected item's name, type and cell, and text
  // inserted at a cell (records, or a name that names the item there or becomes a variable).
  LPCSTR GetSymbolName() override;
  LPCSTR GetTypeName() override;
  LONG GetSymbolPos() override;
  BOOL CanInsertText() override;
  void InsertText(int iX, int iY, LPCSTR szText) override;
  // What the tooltip shows for the point of the client area: false when nothing lies there.
  bool DescribeAt(POINT client, CQ7EditTooltip::Description* out);
  BOOL CanChangeProperties() override;
  void SetProperties(LPCSTR szProp) override;
  LPCSTR GetProperties() override;
  int SetVertVarSize(int iHeight) override;
  int SetHorzVarSize(int iWidth) override;
  LPCSTR FindVarInput(LPCSTR szInput) override;

  // Clipboard and drag-and-drop (CQ7EditFBDClip.cpp, CQ7FBDDropTarget.cpp).
  BOOL CanCut() override;
  void Cut() override;
  BOOL CanCopy() override;
  void Copy() override;
  BOOL CanPaste() override;
  void Paste() override;
  // The registered clipboard formats.
  static const CZ8RTLOle& Formats();
  CQ7FBDDropTarget& DropTarget();
  // Puts the selection on the clipboard: records, definitions and, when asked, its bitmap.
  BOOL CopySelection(bool withBitmap);
  // The selected items drawn unselected on the background, at the current zoom; null when empty.
  HBITMAP SelectionBitmap();
  // After a paste: definitions that came with the items are created in the window's project.
  void PasteDefinitions();
  // Creates the symbols of the selected items that the project lacks from definition texts.
  void CreateDefinitions(const std::string& defs);
  // The user-defined blocks (programs of the project) that the selected blocks call, each exported
  // whole and preceded by its size in decimal and a line feed; empty without a project.
  std::string SelectionUserBlocks();
  // Imports the user-defined blocks of such a text that the window's project lacks (neither a
  // program nor a block of that name exists); the diagram's blocks then take their pins again.
  // A text that does not parse imports nothing after the damage.
  void ImportUserBlocks(const std::string& exports);

  // The project's ids of the selected items' variables (for the definitions a drag carries).
  std::vector<DWORD> SelectionVariables();

 private:
  DWORD ProjectProgram();
  CQ7Item* SymbolItem() const;
  std::string SymbolNameOf(const CQ7Item& item) const;
  // The type of the item's symbol (from the project for a variable) and its comment.
  std::string SymbolTypeOf(const CQ7Item& item, std::string* comment);
  std::shared_ptr<CQ7FBDDropTarget> m_drop;

  void LoadCursors(HINSTANCE resources);
  // After the diagram was replaced or changed: extent and statement depths, repaint.
  void Refresh() override;
  // The selection's rectangle in cells, normalised; empty when no item but links is selected.
  RECT SelectionRect() const;

  // What the view paints besides itself: the window's grid, focus and debug switches.
  CQ7FBDView::PaintState ViewPaintState() const;

  // The view is made first: the document keeps its drawing context as its cell view.
  std::unique_ptr<CQ7FBDView> m_view;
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
  std::unique_ptr<CQ7DragItems> m_tools;
  std::unique_ptr<CQ7FBDMouse> m_mouse;
  std::unique_ptr<CQ7FBDKeyboard> m_keys;
  std::unique_ptr<CQ7InPlaceEdit> m_inPlace;
  std::string m_connectionList;
  std::string m_propertiesResult;
  std::string m_varInputResult;
  std::string m_symbolResult;
};
