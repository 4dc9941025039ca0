// The mouse drags of an FBD window, one object each: the rubber band, the link drag, the resize of
// an item, the drag of a link segment and the drag of a column rule. The mouse dispatcher
// (CQ7FBDMouse) makes a tool when a press starts its drag (the constructor is the press), hands it
// the moves, and on release takes it away before the tool turns the drag into one document
// operation; a cancelled tool is dropped and changes nothing. Tools see their window only through
// IQ7FBDToolHost and edit the diagram only through the document's public editing operations.
// The drag of the selection to a drop is no tool of this kind: see CQ7FBDSelectionDrag.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

class CQ7EditDB;
class CQ7EditFBDDCo;
class CQ7EditFBDDoc;

// What a tool may reach of the window it drags in.
class IQ7FBDToolHost {
 public:
  virtual HWND Window() const = 0;
  virtual CQ7EditFBDDoc& Document() = 0;
  virtual CQ7EditFBDDCo& DrawContext() = 0;
  virtual bool IsEditable() const = 0;
  // Host notification (q7notify codes).
  virtual void Notify(int code) = 0;
  // After a document operation changed the diagram: extents, repaint, the change notification.
  virtual void AfterEdit() = 0;
  // Repaints the whole window.
  virtual void Invalidate() = 0;
  virtual void ChooseTool(int tool) = 0;
  virtual void SetCursorShape(HCURSOR cursor) = 0;
  // The cursors over a place where a link may end, where it may not, and of a tool.
  virtual HCURSOR LinkPossibleCursor() const = 0;
  virtual HCURSOR RefusedCursor() const = 0;
  virtual HCURSOR ToolCursor(int tool) const = 0;
  // After a link was drawn: the select tool again when the window keeps it, then the hover cursor.
  virtual void AfterLink(POINT px) = 0;
  // What a drag of the selection carries besides its items: the project's definitions of the
  // selected variables and the user-defined blocks the selected blocks call.
  virtual CQ7EditDB& Database() = 0;
  virtual std::vector<DWORD> SelectionVariables() = 0;
  virtual std::string SelectionUserBlocks() = 0;

 protected:
  ~IQ7FBDToolHost() = default;
};

// One drag between button-down and button-up.
class CQ7FBDTool {
 public:
  explicit CQ7FBDTool(IQ7FBDToolHost& host) : m_host(host) {}
  virtual ~CQ7FBDTool() = default;
  CQ7FBDTool(const CQ7FBDTool&) = delete;
  CQ7FBDTool& operator=(const CQ7FBDTool&) = delete;

  // The mouse moved to `px` (cell `cell`) with the button held: the drag follows and the cursor
  // tells whether a release there would be taken. The dispatcher erases the feedback before and
  // draws it again after.
  virtual void Move(POINT px, POINT cell) = 0;
  // The button went up at `px`: the drag's document operation, if any.
  virtual void Release(POINT px, POINT cell) = 0;
  // Esc or lost capture: the drag ends without a change.
  virtual void Cancel() {}
  // Draws the drag's feedback in the raster operation the dispatcher set (drawn twice, it goes).
  virtual void DrawFeedback(HDC dc) const = 0;
  // The rectangle being dragged, in cells; false for tools that drag none.
  virtual bool DraggedRect(RECT*) const { return false; }
  // The feedback line of a link drag, in pixels; false for the other tools.
  virtual bool LinkFeedbackLine(POINT*, POINT*) const { return false; }

 protected:
  IQ7FBDToolHost& m_host;
};

// Selects the items in the rectangle dragged from an empty cell.
class CQ7FBDBandTool : public CQ7FBDTool {
 public:
  CQ7FBDBandTool(IQ7FBDToolHost& host, POINT cell) : CQ7FBDTool(host), m_anchor(cell), m_current(cell) {}
  void Move(POINT px, POINT cell) override;
  void Release(POINT px, POINT cell) override;
  void DrawFeedback(HDC dc) const override;
  bool DraggedRect(RECT* cells) const override;

 private:
  POINT m_anchor, m_current;
};

// Draws a new link from an output, or moves the end of the one selected link to another input.
class CQ7FBDLinkTool : public CQ7FBDTool {
 public:
  // `start`: the cell right of the output; `relink`: the selected link's end is moved;
  // `corners`: the link may end at a new corner in empty cells.
  CQ7FBDLinkTool(IQ7FBDToolHost& host, POINT start, POINT cell, POINT px, bool relink, bool corners)
      : CQ7FBDTool(host), m_start(start), m_end(cell), m_endPx(px), m_relink(relink), m_corners(corners) {}
  void Move(POINT px, POINT cell) override;
  void Release(POINT px, POINT cell) override;
  void DrawFeedback(HDC dc) const override;
  bool LinkFeedbackLine(POINT* from, POINT* to) const override;

 private:
  POINT m_start, m_end;
  // The cursor's pixel: the feedback line ends there, snapped to half cells, under "SNAPFBDGRID".
  POINT m_endPx;
  bool m_relink;
  // Corners may be added (asked once per drag: the capability library is loaded to answer).
  bool m_corners;
};

// Resizes an item by one of its handles.
class CQ7FBDResizeTool : public CQ7FBDTool {
 public:
  // The handles an item answers for a pixel (0: none).
  enum Handle {
    kNoHandle = 0,
    kTop = 1,
    kBottom = 2,
    kLeft = 3,
    kRight = 4,
    kTopLeft = 5,
    kBottomRight = 6,
    kTopRight = 7,
    kBottomLeft = 8
  };
  // `cell`: where the press was; `px`: its pixel (the handle's cursor is kept from there).
  CQ7FBDResizeTool(IQ7FBDToolHost& host, DWORD id, const RECT& rect, int handle, POINT cell, POINT px)
      : CQ7FBDTool(host), m_id(id), m_start(rect), m_current(rect), m_handle(handle), m_from(cell), m_downPx(px) {}
  void Move(POINT px, POINT cell) override;
  void Release(POINT px, POINT cell) override;
  void DrawFeedback(HDC dc) const override;
  bool DraggedRect(RECT* cells) const override;

 private:
  RECT ResizedRect(POINT cell) const;
  DWORD m_id;
  RECT m_start, m_current;
  int m_handle;
  POINT m_from, m_downPx;
};

// Moves the middle segment of the one selected link; the router turns the place into bends.
class CQ7FBDSegmentTool : public CQ7FBDTool {
 public:
  // Which segment is dragged: the vertical middle of a forward link (a path of 4 points), or the
  // horizontal return of a backward link (6 points, ending above its start).
  enum class Kind { kVertical, kHorizontal };
  CQ7FBDSegmentTool(IQ7FBDToolHost& host, DWORD id, Kind kind, POINT px)
      : CQ7FBDTool(host), m_id(id), m_kind(kind), m_current(px) {}
  void Move(POINT px, POINT cell) override;
  void Release(POINT px, POINT cell) override;
  void DrawFeedback(HDC dc) const override;

 private:
  DWORD m_id;
  Kind m_kind;
  POINT m_current;
};

// Moves a column rule; dropped left of the diagram it goes.
class CQ7FBDRuleTool : public CQ7FBDTool {
 public:
  CQ7FBDRuleTool(IQ7FBDToolHost& host, int column) : CQ7FBDTool(host), m_from(column), m_current(column) {}
  void Move(POINT px, POINT cell) override;
  void Release(POINT px, POINT cell) override;
  void DrawFeedback(HDC dc) const override;

 private:
  int m_from, m_current;
};
