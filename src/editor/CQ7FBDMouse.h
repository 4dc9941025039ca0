// CQ7FBDMouse: the mouse side of an FBD window. Between button-down and button-up at most one drag
// state runs (rubber band, link, resize, link segment, column rule); mouse moves draw its feedback
// and button-up turns it into one document operation. Without capture it chooses the hover cursor.
// A drag that is cancelled (Esc, capture lost, window destroyed) changes nothing.
#pragma once

#include "win32.h"

#include <optional>

class CQ7EditFBDWnd;
class CQ7Item;

class CQ7FBDMouse {
 public:
  explicit CQ7FBDMouse(CQ7EditFBDWnd& wnd) : wnd_(wnd) {}

  // Left button; `px` in client pixels, `keys` the MK_ flags of the message.
  void ButtonDown(POINT px, WPARAM keys);
  // Mouse move while the button is held (the window has the capture).
  void Drag(POINT px, WPARAM keys);
  void ButtonUp(POINT px, WPARAM keys);
  // Mouse move without capture: the cursor for the place and the tool.
  void Hover(POINT px, WPARAM keys);
  void RightClick(POINT px);
  void DoubleClick(POINT px);
  // The timer while the button is held: scrolls when the cursor is near the border.
  void AutoScroll();

  // Esc: cancels the drag state (rubber band, link, resize, segment, rule in this order); false when
  // none ran.
  bool Cancel();
  // The capture went away (another window took it, the window is going): the drag state is dropped
  // without any change.
  void Abort();
  bool IsDragging() const { return band_ || link_ || resize_ || segment_ || rule_; }
  // The rectangle being dragged, in cells (rubber band or resize); false when none.
  bool DraggedRect(RECT* cells) const;
  // The feedback line of a link drag, in pixels; false when no link is dragged.
  bool LinkFeedbackLine(POINT* from, POINT* to) const;
  // The cursor chosen last.
  HCURSOR Cursor() const { return cursor_; }
  void SetCursorShape(HCURSOR cursor);

 private:
  struct Band {
    POINT anchor, current;
  };
  struct LinkDrag {
    POINT start, end;
    // The cursor's pixel: the feedback line ends there, snapped to half cells, under "SNAPFBDGRID".
    POINT endPx;
    bool relink;
    // Corners may be added (asked once per drag: the capability library is loaded to answer).
    bool corners;
  };
  struct Resize {
    DWORD id;
    RECT start, current;
    int handle;
    POINT from;
  };
  struct Segment {
    DWORD id;
    POINT p1, p2;
    int kind;
    POINT current;
  };
  struct Rule {
    int from, current;
  };

  POINT CellOf(POINT px) const;
  // A link may start at the cell for the current tool.
  bool LinkStartsAt(POINT cell, POINT px, WPARAM keys) const;
  // Clicks on items with the select tool: selection, toggling, or the rubber band.
  void SelectClick(POINT cell, POINT px, WPARAM keys);
  // Inserts the pending prototype (or the clipboard for the paste tool) at the cell.
  void InsertAtCell(POINT cell);
  // Draws (or, drawn again, erases) the feedback of the drag state.
  void Feedback();
  void EraseFeedback();
  RECT ResizedRect(POINT cell) const;
  // After an insertion or a link: the select tool again when "KEEPFBDSELECT" asks for it.
  void KeepSelect();
  void Reset();

  CQ7EditFBDWnd& wnd_;
  std::optional<Band> band_;
  std::optional<LinkDrag> link_;
  std::optional<Resize> resize_;
  std::optional<Segment> segment_;
  std::optional<Rule> rule_;
  bool feedbackShown_ = false;
  POINT lastPx_{0, 0};
  // Where the button went down (a resize handle keeps its cursor from there).
  POINT lastDownPx_{0, 0};
  HCURSOR cursor_ = nullptr;
};
