// CQ7FBDMouse: the mouse dispatcher of an FBD window. A press chooses what it does: a click of the
// current tool, or the start of one drag, which a tool object (CQ7FBDTools.h) then runs until the
// button goes up; mouse moves draw its feedback and button-up turns it into one document operation.
// Without capture it chooses the hover cursor. A press on the selection may start a drag of the
// selection to a drop (CQ7FBDSelectionDrag), which runs beside the tools. A drag that is cancelled
// (Esc, capture lost, window destroyed) changes nothing. It reaches the window through the window's
// public operations and is the host of the tools and of the selection's drag.
#pragma once

#include "CQ7FBDTools.h"
#include "win32.h"

#include <memory>
#include <string>
#include <vector>

class CQ7EditFBDWnd;
class CQ7FBDSelectionDrag;
class CQ7Item;

class CQ7FBDMouse final : private IQ7FBDToolHost {
 public:
  explicit CQ7FBDMouse(CQ7EditFBDWnd& wnd);
  ~CQ7FBDMouse();
  CQ7FBDMouse(const CQ7FBDMouse&) = delete;
  CQ7FBDMouse& operator=(const CQ7FBDMouse&) = delete;

  // Left button; `px` in client pixels, `keys` the MK_ flags of the message.
  void ButtonDown(POINT px, WPARAM keys);
  // Mouse move while the button is held (the window has the capture).
  void Drag(POINT px, WPARAM keys);
  void ButtonUp(POINT px, WPARAM keys);
  // Mouse move without capture: the cursor for the place and the tool.
  void Hover(POINT px, WPARAM keys);
  void RightClick(POINT px);
  void DoubleClick(POINT px);
  // The timer while the button is held: a tool's drag scrolls when the cursor is near the border;
  // a drag of the selection sends its drag-over again (the target under it scrolls).
  void AutoScroll();

  // Esc: cancels the drag (the selection's drag to a drop first, then the running tool); false
  // when none ran.
  bool Cancel();
  // The capture went away (another window took it, the window is going): the drag is dropped
  // without any change.
  void Abort();
  // A tool's drag runs (the drag of the selection to a drop is none: it does not auto-scroll).
  bool IsDragging() const { return m_tool != nullptr; }
  // The drag of the selection to a drop while it runs (past its threshold, until its drop was
  // answered); null otherwise. The window's drop target asks it whether a drop is a move.
  const CQ7FBDSelectionDrag* SelectionDrag() const;
  // The rectangle being dragged, in cells (rubber band or resize); false when none.
  bool DraggedRect(RECT* cells) const;
  // The feedback line of a link drag, in pixels; false when no link is dragged.
  bool LinkFeedbackLine(POINT* from, POINT* to) const;
  // The cursor chosen last.
  HCURSOR Cursor() const { return m_cursor; }
  void SetCursorShape(HCURSOR cursor) override;

 private:
  // IQ7FBDToolHost.
  HWND Window() const override;
  CQ7EditFBDDoc& Document() override;
  CQ7EditFBDDCo& DrawContext() override;
  bool IsEditable() const override;
  void Notify(int code) override;
  void AfterEdit() override;
  void Invalidate() override;
  void ChooseTool(int tool) override;
  HCURSOR LinkPossibleCursor() const override;
  HCURSOR RefusedCursor() const override;
  HCURSOR ToolCursor(int tool) const override;
  void AfterLink(POINT px) override;
  CQ7EditDB& Database() override;
  std::vector<DWORD> SelectionVariables() override;
  std::string SelectionUserBlocks() override;
  IQ7FBDToolHost& Host() { return *this; }

  POINT CellOf(POINT px) const;
  // A link may start at the cell for the current tool.
  bool LinkStartsAt(POINT cell, POINT px, WPARAM keys) const;
  // The tool of a press on the selection of the select tool (a handle or a link's segment); null
  // when the press is none of those.
  std::unique_ptr<CQ7FBDTool> PressOnSelection(POINT cell, POINT px);
  // Clicks on items with the select tool: selection, toggling, or the rubber band.
  void SelectClick(POINT cell, POINT px, WPARAM keys);
  // Inserts the pending prototype (or the clipboard for the paste tool) at the cell.
  void InsertAtCell(POINT cell);
  // Makes `tool` the running drag and shows its feedback.
  void Start(std::unique_ptr<CQ7FBDTool> tool);
  // Draws (or, drawn again, erases) the feedback of the running tool.
  void Feedback();
  void EraseFeedback();
  // After an insertion or a link: the select tool again when "KEEPFBDSELECT" asks for it.
  void KeepSelect();
  // Ends the running tool without its operation; the tool that ran, if any.
  std::unique_ptr<CQ7FBDTool> Reset();
  // Scrolls the running tool's drag when the cursor is near the border.
  void ScrollTool();
  // Forgets the selection's drag `drag` unless a message sent during the drag already replaced it.
  void EndSelectionDrag(const CQ7FBDSelectionDrag* drag);

  CQ7EditFBDWnd& m_wnd;
  std::unique_ptr<CQ7FBDTool> m_tool;
  // The press on the selection, or its drag to a drop. Shared: each handler holds it while it runs,
  // for the messages the drag sends may end it (capture lost) before they return.
  std::shared_ptr<CQ7FBDSelectionDrag> m_selectionDrag;
  bool m_feedbackShown = false;
  HCURSOR m_cursor = nullptr;
};
