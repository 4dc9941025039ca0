// CQ7FBDSelectionDrag: dragging the selection of an FBD window to a drop (the drag source). A press
// on the selection makes it; once the mouse travelled kDragThreshold pixels the selection's records
// are written relative to the cell the press was on, and the window under the cursor (this one or
// another editor window, of this process or another) is sent message 1824 (CQ7FBDDropTarget):
// enter, over on each move, and drop when the button goes up.
//
// The mouse dispatcher (CQ7FBDMouse) runs it beside its drag tools: it is no drag for the
// dispatcher's auto-scroll (the target scrolls under a drop itself), a press that never travels
// far enough is handed back to the dispatcher as a click, and it lives until its drop was answered,
// for the window's own drop target asks it whether the drop is a move of this window's items.
//
// A drag to another process offers its formats through the platform's shared drag data and sends
// the message with CQ7FBDDropTarget::kFromOtherProcess, the key state and the drag's number in
// wParam and the point in screen pixels in lParam.
#pragma once

#include "CQ7FBDDropTarget.h"
#include "win32.h"

#include <string>
#include <vector>

class IQ7FBDToolHost;

class CQ7FBDSelectionDrag {
 public:
  // Mouse travel in pixels before a press on the selection becomes a drag.
  static constexpr int kDragThreshold = 4;

  // The press on the selection at `px`, on the cell `cell`.
  CQ7FBDSelectionDrag(IQ7FBDToolHost& host, POINT px, POINT cell) : m_host(host), m_pressPx(px), m_pressCell(cell) {}
  // The drag data offered to other processes is withdrawn.
  ~CQ7FBDSelectionDrag();
  CQ7FBDSelectionDrag(const CQ7FBDSelectionDrag&) = delete;
  CQ7FBDSelectionDrag& operator=(const CQ7FBDSelectionDrag&) = delete;

  // The mouse moved with the button held. Under the threshold nothing happens; past it the drag
  // starts and the window under the cursor is sent the drag. False when the drag cannot start (the
  // selection writes no records): the dispatcher then drops this object and handles the mouse.
  bool Move(POINT px, WPARAM keys);
  // The button went up: the drop is sent to the window under the cursor. False when the press
  // never became a drag: the dispatcher handles the button-up as a click.
  bool Release(POINT px, WPARAM keys);
  // Esc or lost capture: the window under the cursor is told the drag left, nothing is dropped.
  // True when a drag was running (not only a press).
  bool Cancel();
  // The editor's timer while the drag runs: the drag-over is sent again, so a drag that rests near
  // a border keeps scrolling the view under it.
  void Hover();

  // The press became a drag.
  bool IsDragging() const { return m_dragging; }
  // The cell the press was on: a move within the window shifts the items by the drop's distance
  // to it.
  POINT PressCell() const { return m_pressCell; }
  // The effect the window under the cursor answered last (0: the no-drop cursor shows).
  LRESULT LastEffect() const { return m_lastEffect; }

 private:
  // The window under a client point of the source window, when it is an FBD editor window (of
  // this process or another).
  HWND TargetAt(POINT px);
  // The window of another process under a screen point, asked of each listed drop window.
  HWND OtherProcessTargetAt(POINT screen);
  bool IsOtherProcess(HWND hwnd) const;
  // The drag is over: its state and its offered data go.
  void EndDrag();
  // Sends the drag's record to `target` with a code; the effect answered.
  LRESULT SendTo(HWND target, WPARAM code, POINT px, WPARAM keys);
  // Fills the definition and watch-list texts when a drag starts.
  void DescribeSymbols();
  // The formats of the drag, with their data (each text with its terminating zero).
  std::vector<Q7DropFormat> DragFormats() const;

  IQ7FBDToolHost& m_host;
  bool m_dragging = false;
  POINT m_pressPx, m_pressCell;
  std::string m_payload;
  HWND m_over = nullptr;
  bool m_overOther = false;  // m_over is a window of another process
  LRESULT m_lastEffect = 0;
  // Texts of the drag besides the items: definitions and the watch-list sections.
  std::string m_firstDefinition, m_allDefinitions, m_symbols, m_userBlocks;
  POINT m_lastPx{0, 0};
  WPARAM m_lastKeys = 0;
  // The number of the drag data offered to other processes (0: not offered yet).
  DWORD m_offered = 0;
};
