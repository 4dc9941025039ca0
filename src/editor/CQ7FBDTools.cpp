/*
 * Carries out the drag tools' moves, releases and feedback. Each Move stores the tool's current
 * cell, pixel or rectangle, and the link and resize tools also set the cursor to show whether a
 * release there would be taken. DrawFeedback and DraggedRect read that stored state. Each Release
 * makes one document call (selection, link, resize, bends or column mark), and the editing tools
 * call AfterEdit only when that call reports a change.
 */
#include "CQ7FBDTools.h"

#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7FBDLinkRouter.h"
#include "CQ7ItemArc.h"
#include "contracts/q7protocol.h"
#include "q7raii.h"

#include <algorithm>
#include <vector>

namespace {

HCURSOR SystemCursor(DWORD id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id)); }

// Turns two inclusive corner cells into a half-open rectangle, e.g. (5,3) and (2,7) give
// {2,3,6,8}, so a drag over one cell still covers that cell.
RECT Normalised(POINT a, POINT b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

}  // namespace

// --- rubber band ---

void CQ7FBDBandTool::Move(POINT, POINT cell) { m_current = cell; }

void CQ7FBDBandTool::Release(POINT, POINT cell) {
  // Compares against the last cell Move stored, not the release cell: a band no Move took off its
  // anchor leaves the selection alone.
  if (m_anchor.x == m_current.x && m_anchor.y == m_current.y) return;
  CQ7EditFBDDoc& doc = m_host.Document();
  CQ7EditFBDDCo& dco = m_host.DrawContext();
  {
    CQ7Selection::Hold hold(doc.Selection());
    // SelectInRect takes pixels, so the band's cells go through the drawing context first.
    doc.SelectInRect(&dco, dco.CellsToPixels(Normalised(m_anchor, cell)));
  }
  m_host.Invalidate();
}

void CQ7FBDBandTool::DrawFeedback(HDC dc) const {
  m_host.DrawContext().DrawRubberBand(dc, Normalised(m_anchor, m_current));
}

bool CQ7FBDBandTool::DraggedRect(RECT* cells) const {
  *cells = Normalised(m_anchor, m_current);
  return true;
}

// --- link ---

void CQ7FBDLinkTool::Move(POINT px, POINT cell) {
  CQ7EditFBDDoc& doc = m_host.Document();
  m_end = cell;
  m_endPx = px;
  CQ7EditFBDOps ops(doc);
  // The cursor only changes over an item or an input cell; over empty cells it changes only when
  // corners are allowed.
  if (doc.ItemAtCell(cell) || doc.ItemByInputCell(cell, nullptr)) {
    bool valid = false;
    if (m_relink) {
      int pin = -1;
      CQ7Item* dst = ops.TargetAt(cell, &pin);
      // A relink is refused onto a pin whose input is already linked.
      valid = dst && !dst->IsInputLinked(pin);
    } else {
      // m_start is the cell right of the output, so x - 1 is the output's own cell: start (8,4)
      // checks from (7,4).
      valid = ops.LinkCheck(POINT{m_start.x - 1, m_start.y}, cell) != 0;
    }
    m_host.SetCursorShape(valid ? m_host.LinkPossibleCursor() : m_host.RefusedCursor());
  } else if (m_corners) {
    // Over empty cells the link would end at a new corner.
    m_host.SetCursorShape(m_host.ToolCursor(CQ7DragItems::kLink));
  }
}

void CQ7FBDLinkTool::Release(POINT px, POINT cell) {
  CQ7EditFBDDoc& doc = m_host.Document();
  RECT client{0, 0, 0, 0};
  GetClientRect(m_host.Window(), &client);
  // The client rectangle's right and bottom edges are exclusive, so a release on them counts as
  // outside.
  const bool inside = px.x >= client.left && px.x < client.right && px.y >= client.top && px.y < client.bottom;
  // Releasing outside the window, on the start cell, or in a read-only window makes no link, but
  // the repaint and AfterLink still run.
  if (inside && (cell.x != m_start.x || cell.y != m_start.y) && m_host.IsEditable()) {
    m_host.Notify(q7notify::kNotifyChanging);
    CQ7EditFBDOps ops(doc);
    BOOL made = 0;
    CQ7Item* only = doc.Selection().GetCount() == 1 ? doc.Selection().GetFirst() : nullptr;
    // A relink needs exactly one selected item, and it must be a link; otherwise a relink drag
    // changes nothing.
    if (m_relink && only && only->IsLink()) {
      made = ops.RetargetLink(only, cell);
    } else if (!m_relink) {
      made = ops.MakeLink(POINT{m_start.x - 1, m_start.y}, cell, m_corners) != nullptr;
    }
    if (made) m_host.AfterEdit();
  }
  m_host.Invalidate();
  m_host.AfterLink(px);
}

void CQ7FBDLinkTool::DrawFeedback(HDC dc) const {
  POINT from{0, 0}, to{0, 0};
  LinkFeedbackLine(&from, &to);
  m_host.DrawContext().DrawLineBetween(dc, from, to);
}

bool CQ7FBDLinkTool::LinkFeedbackLine(POINT* from, POINT* to) const {
  const CQ7EditFBDDCo& dco = m_host.DrawContext();
  dco.ConnectionLineEnds(m_start, m_end, from, to);
  // With snap on, the line ends at the snapped cursor pixel instead of the computed connection
  // end.
  if (dco.Snap()) *to = dco.SnapHalfCell(m_endPx);
  return true;
}

// --- resize ---

RECT CQ7FBDResizeTool::ResizedRect(POINT cell) const {
  RECT r = m_start;
  // Press at cell (10,5) with kBottomRight and move to (12,4): dx = 2 and dy = -1, so right grows
  // by 2 and bottom shrinks by 1. An unknown handle keeps m_start.
  const LONG dx = cell.x - m_from.x, dy = cell.y - m_from.y;
  switch (m_handle) {
    case kTop:
      r.top += dy;
      break;
    case kBottom:
      r.bottom += dy;
      break;
    case kLeft:
      r.left += dx;
      break;
    case kRight:
      r.right += dx;
      break;
    case kTopLeft:
      r.left += dx, r.top += dy;
      break;
    case kBottomRight:
      r.right += dx, r.bottom += dy;
      break;
    case kTopRight:
      r.right += dx, r.top += dy;
      break;
    case kBottomLeft:
      r.left += dx, r.bottom += dy;
      break;
    default:
      break;
  }
  return r;
}

void CQ7FBDResizeTool::Move(POINT, POINT cell) {
  CQ7EditFBDDoc& doc = m_host.Document();
  m_current = ResizedRect(cell);
  // A size that is empty, leaves the diagram or meets another item shows the refusal cursor.
  const RECT& r = m_current;
  CQ7Item* item = doc.FindItem(m_id);
  const bool valid =
      item && r.right > r.left && r.bottom > r.top && r.left >= 0 && r.top >= 0 && !doc.Overlaps(item, r);
  m_host.SetCursorShape(valid && item ? SystemCursor(item->GetSizeCursor(&m_host.DrawContext(), m_downPx))
                                      : m_host.RefusedCursor());
}

void CQ7FBDResizeTool::Release(POINT, POINT cell) {
  CQ7EditFBDDoc& doc = m_host.Document();
  const RECT target = ResizedRect(cell);
  CQ7Item* item = doc.FindItem(m_id);
  // The validity shown by Move is not checked again here; ResizeItem's result alone decides
  // whether AfterEdit runs.
  if (item && m_host.IsEditable() && CQ7EditFBDOps(doc).ResizeItem(item, target)) m_host.AfterEdit();
  m_host.Invalidate();
}

void CQ7FBDResizeTool::DrawFeedback(HDC dc) const { m_host.DrawContext().DrawRubberBand(dc, m_current); }

bool CQ7FBDResizeTool::DraggedRect(RECT* cells) const {
  *cells = m_current;
  return true;
}

// --- link segment ---

void CQ7FBDSegmentTool::Move(POINT px, POINT) {
  const CQ7EditFBDDCo& dco = m_host.DrawContext();
  m_current = dco.Snap() ? dco.SnapHalfCell(px) : px;
}

void CQ7FBDSegmentTool::Release(POINT px, POINT) {
  CQ7EditFBDDoc& doc = m_host.Document();
  CQ7EditFBDDCo& dco = m_host.DrawContext();
  auto* link = static_cast<CQ7ItemArc*>(doc.FindLink(m_id));
  if (!link) return;
  std::vector<POINT> path;
  const int n = link->GetPath(&dco, &path, FALSE);
  const POINT p = dco.Snap() ? dco.SnapHalfCell(px) : px;
  // The path must still have the shape the drag started on; the router turns the place into bends.
  if ((m_kind == Kind::kVertical && n != 4) || (m_kind == Kind::kHorizontal && n != 6)) return;
  // Starts from the link's current bends so the router only changes what the dragged segment
  // moves.
  DWORD bendX = link->BendX(), bendY = link->BendY();
  if (!CQ7FBDLinkRouter::DraggedBends(*link, &dco, p, &bendX, &bendY)) return;
  if (CQ7EditFBDOps(doc).SetLinkBends(link, bendX, bendY)) m_host.AfterEdit();
}

void CQ7FBDSegmentTool::DrawFeedback(HDC dc) const {
  RECT client{0, 0, 0, 0};
  GetClientRect(m_host.Window(), &client);
  // The guide spans the whole client area in the black stock pen, drawn in the dispatcher's raster
  // operation.
  const q7::SelectedObject pen(dc, GetStockObject(BLACK_PEN));
  if (m_kind == Kind::kVertical) {
    MoveToEx(dc, m_current.x, client.top, nullptr);
    LineTo(dc, m_current.x, client.bottom);
  } else {
    MoveToEx(dc, client.left, m_current.y, nullptr);
    LineTo(dc, client.right, m_current.y);
  }
}

// --- column rule ---

void CQ7FBDRuleTool::Move(POINT, POINT cell) { m_current = cell.x; }

void CQ7FBDRuleTool::Release(POINT px, POINT cell) {
  // A negative cell or pixel x passes -1 as the new column, and the select tool follows whatever
  // the drop did.
  m_host.Document().MoveColumnMark(m_from, cell.x >= 0 && px.x >= 0 ? cell.x : -1);
  m_host.ChooseTool(CQ7DragItems::kSelect);
  m_host.Invalidate();
}

void CQ7FBDRuleTool::DrawFeedback(HDC dc) const {
  const CQ7EditFBDDCo& dco = m_host.DrawContext();
  const RECT vis = dco.VisibleCells();
  // The guide spans only the visible rows.
  dco.DrawGuide(dc, m_current, vis.top, vis.bottom);
}
