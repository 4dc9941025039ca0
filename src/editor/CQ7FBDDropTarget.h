// CQ7FBDDropTarget: the drop target and drag source of an FBD window. A drop reaches the window as
// message 1824 with code 1 (enter), 2 (over), 3 (drop) or 4 (leave) and, except for leave, a
// Q7DropRecord: the formats offered with their data, the key state and the point in client pixels.
// The window answers the drop effect: 0 refused, 1 copy, 2 move.
//
// Dragging the selection with the mouse is the drag source: the payload is written relative to the
// cell under the mouse when the drag starts, and the window under the cursor (this one or another
// editor window) is sent the record. Within the window that started it the drop moves the items
// (one undo step) unless Ctrl is held, which copies them; a drop where items would overlap is
// refused and shows the no-drop cursor while the drag is over it.
//
// A drag also reaches editor windows of other processes of the user. Only integers cross between
// processes, so the source offers the drag's formats through the platform's shared drag data and
// sends message 1824 with kFromOtherProcess set in wParam: the low byte is the code, bits 16 to 31
// the key state and the high 32 bits the drag's number; lParam packs the point in screen pixels
// (x in the low 32 bits, y in the high 32). The target reads the formats of that drag itself and
// never takes lParam for an address. Which window of another process is under the cursor is asked
// with code kHitTest: each process answers for its own windows.
#pragma once

#include "contracts/q7protocol.h"
#include "win32.h"

#include <string>
#include <vector>

class CQ7EditFBDWnd;

// One format offered by a drop: its clipboard format id and its data (a text with or without its
// terminating zero; `size` bytes are read, never more).
struct Q7DropFormat {
  UINT format;
  const char* data;
  SIZE_T size;
};

struct Q7DropRecord {
  const Q7DropFormat* formats;
  UINT count;
  DWORD keyState;  // MK_ flags
  POINT point;     // client pixels of the target window
};

class CQ7FBDDropTarget {
 public:
  static constexpr UINT kMessage = q7msg::kMsgGraphicFirst;  // the first of the graphic controls' range
  enum Code : WPARAM { kEnter = 1, kOver = 2, kDrop = 3, kLeave = 4, kHitTest = 5 };
  static constexpr WPARAM kFromOtherProcess = 0x100;
  // How long a drag from elsewhere must hover before the view scrolls at its border.
  static constexpr DWORD kAutoScrollDelay = 1000;
  enum Effect : LRESULT { kNone = 0, kCopy = 1, kMove = 2 };
  // Mouse travel in pixels before a press on the selection becomes a drag.
  static constexpr int kDragThreshold = 4;

  explicit CQ7FBDDropTarget(CQ7EditFBDWnd& wnd) : m_wnd(wnd) {}
  ~CQ7FBDDropTarget();
  CQ7FBDDropTarget(const CQ7FBDDropTarget&) = delete;
  CQ7FBDDropTarget& operator=(const CQ7FBDDropTarget&) = delete;

  // Lists the window as one that takes drops from other processes (when the window is bound).
  void Register(HWND hwnd);

  // Message 1824 as the window procedure gets it: a record of this process (checked readable
  // before use) or a drag of another process (kFromOtherProcess). The effect.
  LRESULT OnWindowMessage(WPARAM wParam, LPARAM lParam);
  // Message 1824 of the window with a record of this process: the effect.
  LRESULT OnMessage(WPARAM code, const Q7DropRecord* record);
  // The editor's timer while a drag of this window runs: the drag-over is sent again, so a drag
  // that rests near a border keeps scrolling the view under it.
  void Hover();

  // Drag source. A press on a selected item may start a drag of the selection.
  void Press(POINT px, POINT cell);
  // The mouse moved with the button held; true while this drag handles the mouse.
  bool Move(POINT px, WPARAM keys);
  // The button went up; true when this drag handled it (dropped or refused).
  bool Release(POINT px, WPARAM keys);
  // Esc or lost capture: the drag ends without a drop.
  bool Cancel();
  bool IsDragging() const { return m_dragging; }
  // The effect the window under the cursor answered last (0: the no-drop cursor shows).
  LRESULT LastEffect() const { return m_lastEffect; }
  // The prototype-drag flag: a drag of a prototype or of clipboard text (always a copy).
  void SetPrototypeDrag(bool on) { m_prototype = on; }

 private:
  // The text of a format offered by the record; empty when it is not offered.
  static std::string Offered(const Q7DropRecord* record, UINT format);
  // The effect of dropping FBD records at a cell (overlap test, move or copy).
  // `outline` (may be null) receives the cells the items would cover.
  LRESULT FBDEffect(const std::string& text, POINT cell, bool move, RECT* outline) const;
  static bool HasFormat(const Q7DropRecord* record, UINT format);
  // Moves the inverted outline of the landing items to `cells` (an empty rectangle removes it).
  void ShowOutline(const RECT& cells);
  LRESULT Drop(const Q7DropRecord* record);
  // What a drop of graphic items or of definitions without items does: insert `records`, or name
  // the variable or block at the cell `name`; `definitions` come along for the window's project.
  struct Import {
    bool offered = false, rename = false;
    std::string records, name, definitions;
  };
  Import ImportOf(const Q7DropRecord* record, POINT cell) const;
  // Selects the item at the cell and gives it the name (one undo step); refused without an item.
  LRESULT NameItemAt(POINT cell, const std::string& name);
  // The window under a client point of the source window, when it is an FBD editor window (of
  // this process or another).
  HWND TargetAt(POINT px);
  // The drag is over: its state and its offered data go.
  void EndDrag();
  // Sends the drag's record to `target` with a code; the effect answered.
  LRESULT SendTo(HWND target, WPARAM code, POINT px, WPARAM keys);
  // Fills the definition and watch-list texts when a drag starts.
  void DescribeSymbols();
  // The formats of the drag, with their data (each text with its terminating zero).
  std::vector<Q7DropFormat> DragFormats() const;
  // The window of another process under a screen point, asked of each listed drop window.
  HWND OtherProcessTargetAt(POINT screen);
  bool IsOtherProcess(HWND hwnd) const;
  // A drag of another process: its formats read once per drag, then the record built from them.
  LRESULT FromOtherProcess(WPARAM wParam, LPARAM lParam);
  // Scrolls the view when `px` is near its border (at once for this window's own drag, after the
  // hover delay for others); true when it scrolled.
  bool AutoScrollAt(POINT px);

  CQ7EditFBDWnd& m_wnd;
  bool m_pressed = false, m_dragging = false, m_prototype = false;
  // Set while a drag started by this window runs: its own drop is a move.
  bool m_draggingHere = false;
  POINT m_pressPx{0, 0}, m_pressCell{0, 0};
  std::string m_payload;
  HWND m_over = nullptr;
  bool m_overOther = false;  // m_over is a window of another process
  LRESULT m_lastEffect = 0;
  // Texts of the drag besides the items: definitions and the watch-list sections.
  std::string m_firstDefinition, m_allDefinitions, m_symbols, m_userBlocks;
  bool m_outlineShown = false;
  RECT m_outline{0, 0, 0, 0};
  DWORD m_enterTick = 0;
  POINT m_lastDropCell{0, 0};
  POINT m_lastPx{0, 0};
  WPARAM m_lastKeys = 0;
  HWND m_registered = nullptr;
  // Source: the number of the drag data offered to other processes (0: not offered yet).
  DWORD m_offered = 0;
  // Target: the drag of another process whose formats were read, and those formats.
  DWORD m_foreignDrag = 0;
  std::vector<std::pair<UINT, std::string>> m_foreignData;
};
