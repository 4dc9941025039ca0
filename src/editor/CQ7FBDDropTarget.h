// CQ7FBDDropTarget: the drop target of an FBD window. A drop reaches the window as message 1824 with
// code 1 (enter), 2 (over), 3 (drop) or 4 (leave) and, except for leave, a Q7DropRecord: the formats
// offered with their data, the key state and the point in client pixels. The window answers the
// drop effect: 0 refused, 1 copy, 2 move.
//
// The drags come from CQ7FBDSelectionDrag, the drag of an editor window's selection. Within the
// window that started it the drop moves the items (one undo step) unless Ctrl is held, which copies
// them; a drop where items would overlap is refused and shows the no-drop cursor while the drag is
// over it.
//
// A drag also reaches editor windows of other processes of the user. Only integers cross between
// processes, so the source offers the drag's formats through the platform's shared drag data and
// sends message 1824 with kFromOtherProcess set in wParam: the low byte is the code, bits 16 to 31
// the key state and the high 32 bits the drag's number; lParam packs the point in screen pixels
// (x in the low 32 bits, y in the high 32). The target reads the formats of that drag itself and
// never takes lParam for an address. Which window of another process is under the cursor is asked
// with code kHitTest: each process answers for its own windows. The window is listed as one that
// takes such drops while it is bound.
#pragma once

#include "contracts/q7protocol.h"
#include "win32.h"

#include <string>
#include <vector>

class CQ7EditFBDWnd;
class CQ7FBDSelectionDrag;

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
  // A screen point as the lParam of a message to another process, and back.
  static LPARAM PackPoint(POINT p);
  static POINT UnpackPoint(LPARAM lParam);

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
  // The drag of this window's own selection while it runs (past its threshold); null otherwise.
  const CQ7FBDSelectionDrag* OwnDrag() const;
  // A drag of another process: its formats read once per drag, then the record built from them.
  LRESULT FromOtherProcess(WPARAM wParam, LPARAM lParam);
  // Scrolls the view when `px` is near its border (at once for this window's own drag, after the
  // hover delay for others); true when it scrolled.
  bool AutoScrollAt(POINT px);

  CQ7EditFBDWnd& m_wnd;
  bool m_prototype = false;
  bool m_outlineShown = false;
  RECT m_outline{0, 0, 0, 0};
  DWORD m_enterTick = 0;
  POINT m_lastDropCell{0, 0};
  HWND m_registered = nullptr;
  // The drag of another process whose formats were read, and those formats.
  DWORD m_foreignDrag = 0;
  std::vector<std::pair<UINT, std::string>> m_foreignData;
};
