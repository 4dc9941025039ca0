#include "CQ7FBDMouse.h"

#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDDropTarget.h"
#include "CQ7FBDLinkRouter.h"
#include "CQ7ItemArc.h"
#include "contracts/q7protocol.h"
#include "q7raii.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The horizontal-size system cursor, over a column rule.
constexpr WORD kSizeWE = 32644;

HCURSOR SystemCursor(DWORD id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id)); }

// The columns of the diagram's rules ("-1" when there are none).
std::vector<int> ColumnRules(const CQ7EditFBDDoc& doc) {
  std::vector<int> out;
  const std::string text = doc.GetColumnMarks();
  size_t start = 0;
  while (start < text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const int c = std::atoi(text.substr(start, comma - start).c_str());
    if (c >= 0) out.push_back(c);
    start = comma + 1;
  }
  return out;
}

}  // namespace

POINT CQ7FBDMouse::CellOf(POINT px) const { return wnd_.DrawContext().PixelToCell(px); }

void CQ7FBDMouse::SetCursorShape(HCURSOR cursor) {
  cursor_ = cursor;
  if (cursor) ::SetCursor(cursor);
}

bool CQ7FBDMouse::LinkStartsAt(POINT cell, POINT px, WPARAM keys) const {
  CQ7EditFBDDoc& doc = *wnd_.m_doc;
  const int tool = wnd_.m_tools->Current();
  if (tool == CQ7DragItems::kRule || tool == CQ7DragItems::kPaste) return false;
  CQ7Item* item = doc.ItemAtCell(cell);
  if (tool == CQ7DragItems::kLink) {
    if (item && item->OutputPinAtRow(cell.y) >= 0) return true;
    int pin = -1;
    return doc.ItemByOutputCell(cell, &pin) != nullptr && pin >= 0;
  }
  if (!item || item->OutputPinAtRow(cell.y) < 0) return false;
  const RECT r = item->Rect();
  if (cell.x != r.right - 1) return false;
  if (r.right - r.left < 2) {
    // A narrow item: only the right half of a corner starts a link; its left half selects it.
    if (tool != CQ7DragItems::kSelect || (keys & MK_SHIFT) || !item->IsCorner()) return false;
    const RECT d = wnd_.DrawContext().CellsToPixels(item->GetDrawRect());
    return px.x >= (d.left + d.right) / 2;
  }
  return true;
}

void CQ7FBDMouse::Reset() {
  band_.reset();
  link_.reset();
  resize_.reset();
  segment_.reset();
  rule_.reset();
  feedbackShown_ = false;
}

void CQ7FBDMouse::ButtonDown(POINT px, WPARAM keys) {
  CQ7EditFBDDoc& doc = *wnd_.m_doc;
  CQ7DragItems& tools = *wnd_.m_tools;
  EraseFeedback();
  Reset();
  tools.SetPending(false);
  lastPx_ = px;
  lastDownPx_ = px;
  const POINT cell = CellOf(px);
  const CQ7CellView* view = &wnd_.DrawContext();
  const int tool = tools.Current();

  if (tool == CQ7DragItems::kRule) {
    doc.MoveColumnMark(-1, cell.x);
    InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
    SetCursorShape(tools.Cursor(tool));
    return;
  }
  if (doc.ColumnMarkAt(view, px)) {
    // The rule nearest to the pixel.
    int best = -1;
    LONG bestDistance = 0;
    for (int c : ColumnRules(doc)) {
      const LONG dist = std::abs(px.x - view->CellsToPixels(RECT{c, 0, c, 0}).left);
      if (best < 0 || dist < bestDistance) {
        best = c;
        bestDistance = dist;
      }
    }
    if (best >= 0) {
      rule_ = Rule{best, best};
      Feedback();
      return;
    }
  }
  if (LinkStartsAt(cell, px, keys)) {
    link_ = LinkDrag{POINT{cell.x + 1, cell.y}, cell, px, false, wnd_.CornersAllowed()};
    Feedback();
    return;
  }
  if (tool != CQ7DragItems::kSelect) {
    if (tool != CQ7DragItems::kLink) {
      if (doc.Selection().GetCount() > 0) doc.Selection().Clear();
      tools.SetPending(tools.PrototypeOf(tool) != nullptr);
    } else {
      doc.Selection().Clear();
    }
    InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
    return;
  }
  CQ7Selection& sel = doc.Selection();
  if (sel.GetCount() > 0 && wnd_.IsEditable()) {
    CQ7Item* first = sel.GetFirst();
    if (!first->IsLink()) {
      for (CQ7Item* m : sel.Members()) {
        const int handle = m->IsLink() ? 0 : m->HandleAtPixel(view, px);
        if (handle > 0) {
          resize_ = Resize{m->Id(), m->Rect(), m->Rect(), handle, cell};
          Feedback();
          return;
        }
      }
    } else if (sel.GetCount() == 1 && first->GetSizeCursor(view, px) != 0) {
      std::vector<POINT> path;
      const int n = static_cast<CQ7ItemArc*>(first)->GetPath(view, &path, FALSE);
      if (n == 4) {
        segment_ = Segment{first->Id(), path[1], path[2], 4, px};
      } else if (n == 6 && path[5].y < path[0].y) {
        segment_ = Segment{first->Id(), path[2], path[3], 1, px};
      }
      if (segment_) {
        Feedback();
        return;
      }
    }
  }
  SelectClick(cell, px, keys);
}

void CQ7FBDMouse::SelectClick(POINT cell, POINT px, WPARAM keys) {
  CQ7EditFBDDoc& doc = *wnd_.m_doc;
  CQ7Selection& sel = doc.Selection();
  const CQ7CellView* view = &wnd_.DrawContext();
  const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
  // Clearing and picking are one user action: the host hears of the selection once.
  CQ7Selection::Hold hold(sel);
  if (!shift && sel.GetCount() > 0 && sel.HitsMember(view, px)) {
    CQ7Item* only = sel.GetCount() == 1 ? sel.GetFirst() : nullptr;
    if (only && only->IsLink() && wnd_.IsEditable()) {
      // Dragging the one selected link moves its end to another input.
      const CQ7Item* source = doc.FindItem(only->FromId());
      if (source) link_ = LinkDrag{source->OutputPoint(static_cast<int>(only->FromPin())), cell, px, true, false};
      if (link_) Feedback();
    } else if (wnd_.m_bDragnDrop) {
      // Pressing on the selection may start dragging it (moved, or copied with Ctrl).
      wnd_.DropTarget().Press(px, cell);
    }
    return;
  }
  if (!shift && !ctrl) sel.Clear();
  const std::vector<CQ7Item*> items = doc.Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    CQ7Item* c = *it;
    if (!c->ContainsPixel(view, px)) continue;
    if (!c->IsSelected())
      sel.Add(c, 0);
    else if (ctrl || shift)
      sel.Remove(c);
    break;
  }
  if (!doc.ItemAtCell(cell)) band_ = Band{cell, cell};
  InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
}

RECT CQ7FBDMouse::ResizedRect(POINT cell) const {
  RECT r = resize_->start;
  const LONG dx = cell.x - resize_->from.x, dy = cell.y - resize_->from.y;
  // Handles: 1 top, 2 bottom, 3 left, 4 right, 5 top-left, 6 bottom-right, 7 top-right, 8 bottom-left.
  switch (resize_->handle) {
    case 1:
      r.top += dy;
      break;
    case 2:
      r.bottom += dy;
      break;
    case 3:
      r.left += dx;
      break;
    case 4:
      r.right += dx;
      break;
    case 5:
      r.left += dx, r.top += dy;
      break;
    case 6:
      r.right += dx, r.bottom += dy;
      break;
    case 7:
      r.right += dx, r.top += dy;
      break;
    case 8:
      r.left += dx, r.bottom += dy;
      break;
    default:
      break;
  }
  return r;
}

void CQ7FBDMouse::Feedback() {
  HWND hwnd = wnd_.m_hWnd;
  if (!hwnd) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  const int oldRop = SetROP2(dc, R2_NOT);
  CQ7EditFBDDCo& dco = wnd_.DrawContext();
  if (band_) {
    const POINT a = band_->anchor, b = band_->current;
    dco.DrawRubberBand(dc,
                       RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1});
  } else if (link_) {
    POINT from{0, 0}, to{0, 0};
    LinkFeedbackLine(&from, &to);
    dco.DrawLineBetween(dc, from, to);
  } else if (resize_) {
    dco.DrawRubberBand(dc, resize_->current);
  } else if (segment_) {
    const RECT client = [&] {
      RECT rc{0, 0, 0, 0};
      GetClientRect(hwnd, &rc);
      return rc;
    }();
    const q7::SelectedObject pen(dc, GetStockObject(BLACK_PEN));
    if (segment_->kind == 4) {
      MoveToEx(dc, segment_->current.x, client.top, nullptr);
      LineTo(dc, segment_->current.x, client.bottom);
    } else {
      MoveToEx(dc, client.left, segment_->current.y, nullptr);
      LineTo(dc, client.right, segment_->current.y);
    }
  } else if (rule_) {
    const RECT vis = dco.VisibleCells();
    dco.DrawGuide(dc, rule_->current, vis.top, vis.bottom);
  }
  SetROP2(dc, oldRop);
  ReleaseDC(hwnd, dc);
  feedbackShown_ = !feedbackShown_;
}

bool CQ7FBDMouse::LinkFeedbackLine(POINT* from, POINT* to) const {
  if (!link_) return false;
  const CQ7EditFBDDCo& dco = wnd_.DrawContext();
  dco.ConnectionLineEnds(link_->start, link_->end, from, to);
  if (dco.Snap()) *to = dco.SnapHalfCell(link_->endPx);
  return true;
}

void CQ7FBDMouse::EraseFeedback() {
  if (feedbackShown_) Feedback();
  feedbackShown_ = false;
}

void CQ7FBDMouse::Drag(POINT px, WPARAM keys) {
  CQ7EditFBDDoc& doc = *wnd_.m_doc;
  lastPx_ = px;
  if (wnd_.DropTarget().Move(px, keys)) return;
  const POINT cell = CellOf(px);
  if (!IsDragging()) return;
  EraseFeedback();
  if (band_) {
    band_->current = cell;
  } else if (link_) {
    link_->end = cell;
    link_->endPx = px;
    CQ7EditFBDOps ops(doc);
    if (doc.ItemAtCell(cell) || doc.ItemByInputCell(cell, nullptr)) {
      bool valid = false;
      if (link_->relink) {
        int pin = -1;
        CQ7Item* dst = ops.TargetAt(cell, &pin);
        valid = dst && !dst->IsInputLinked(pin);
      } else {
        valid = ops.LinkCheck(POINT{link_->start.x - 1, link_->start.y}, cell) != 0;
      }
      SetCursorShape(valid ? wnd_.m_cursorLinkPossible : wnd_.m_cursorArcNo);
    } else if (link_->corners) {
      // Over empty cells the link would end at a new corner.
      SetCursorShape(wnd_.m_tools->Cursor(CQ7DragItems::kLink));
    }
  } else if (resize_) {
    resize_->current = ResizedRect(cell);
    // A size that is empty, leaves the diagram or meets another item shows the refusal cursor.
    const RECT& r = resize_->current;
    CQ7Item* item = doc.FindItem(resize_->id);
    const bool valid =
        item && r.right > r.left && r.bottom > r.top && r.left >= 0 && r.top >= 0 && !doc.Overlaps(item, r);
    SetCursorShape(valid && item ? SystemCursor(item->GetSizeCursor(&wnd_.DrawContext(), lastDownPx_))
                                 : wnd_.m_cursorArcNo);
  } else if (segment_) {
    POINT p = px;
    if (wnd_.DrawContext().Snap()) p = wnd_.DrawContext().SnapHalfCell(p);
    segment_->current = p;
  } else if (rule_) {
    rule_->current = cell.x;
  }
  Feedback();
}

void CQ7FBDMouse::AutoScroll() {
  if (!IsDragging() || !wnd_.m_hWnd) return;
  POINT pt{0, 0};
  GetCursorPos(&pt);
  ScreenToClient(wnd_.m_hWnd, &pt);
  if (!wnd_.DrawContext().AutoScroll(pt, true)) return;
  EraseFeedback();
  wnd_.DrawContext().AutoScroll(pt, false);
  InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
  UpdateWindow(wnd_.m_hWnd);
  Drag(pt, 0);
}

void CQ7FBDMouse::ButtonUp(POINT px, WPARAM keys) {
  if (wnd_.DropTarget().Release(px, keys)) return;
  CQ7EditFBDDoc& doc = *wnd_.m_doc;
  CQ7DragItems& tools = *wnd_.m_tools;
  CQ7EditFBDOps ops(doc);
  const POINT cell = CellOf(px);
  EraseFeedback();
  if (band_) {
    const Band b = *band_;
    Reset();
    if (b.anchor.x == b.current.x && b.anchor.y == b.current.y) return;
    const RECT cells{std::min(b.anchor.x, cell.x), std::min(b.anchor.y, cell.y), std::max(b.anchor.x, cell.x) + 1,
                     std::max(b.anchor.y, cell.y) + 1};
    {
      CQ7Selection::Hold hold(doc.Selection());
      doc.SelectInRect(&wnd_.DrawContext(), wnd_.DrawContext().CellsToPixels(cells));
    }
    InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
    return;
  }
  if (link_) {
    const LinkDrag l = *link_;
    Reset();
    RECT client{0, 0, 0, 0};
    GetClientRect(wnd_.m_hWnd, &client);
    const bool inside = px.x >= client.left && px.x < client.right && px.y >= client.top && px.y < client.bottom;
    if (inside && (cell.x != l.start.x || cell.y != l.start.y) && wnd_.IsEditable()) {
      wnd_.NotifyHost(q7notify::kNotifyChanging);
      BOOL made = 0;
      CQ7Item* only = doc.Selection().GetCount() == 1 ? doc.Selection().GetFirst() : nullptr;
      if (l.relink && only && only->IsLink()) {
        made = ops.RetargetLink(only, cell);
      } else if (!l.relink) {
        made = ops.MakeLink(POINT{l.start.x - 1, l.start.y}, cell, l.corners) != nullptr;
      }
      if (made) wnd_.AfterEdit();
    }
    InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
    KeepSelect();
    Hover(px, 0);
    return;
  }
  if (resize_) {
    const DWORD id = resize_->id;
    const RECT target = ResizedRect(cell);
    Reset();
    CQ7Item* item = doc.FindItem(id);
    if (item && wnd_.IsEditable() && ops.ResizeItem(item, target)) wnd_.AfterEdit();
    InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
    return;
  }
  if (segment_) {
    const Segment s = *segment_;
    Reset();
    auto* link = static_cast<CQ7ItemArc*>(doc.FindLink(s.id));
    if (!link) return;
    std::vector<POINT> path;
    const int n = link->GetPath(&wnd_.DrawContext(), &path, FALSE);
    POINT p = px;
    if (wnd_.DrawContext().Snap()) p = wnd_.DrawContext().SnapHalfCell(p);
    // The path must still have the shape the drag started on; the router turns the place into bends.
    if ((s.kind == 4 && n != 4) || (s.kind == 1 && n != 6)) return;
    DWORD bendX = link->BendX(), bendY = link->BendY();
    if (!CQ7FBDLinkRouter::DraggedBends(*link, &wnd_.DrawContext(), p, &bendX, &bendY)) return;
    if (ops.SetLinkBends(link, bendX, bendY)) wnd_.AfterEdit();
    return;
  }
  if (rule_) {
    const Rule r = *rule_;
    Reset();
    doc.MoveColumnMark(r.from, cell.x >= 0 && px.x >= 0 ? cell.x : -1);
    wnd_.ChooseTool(CQ7DragItems::kSelect);
    InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
    return;
  }
  const int tool = tools.Current();
  if (tools.Pending() || tool == CQ7DragItems::kPaste) {
    InsertAtCell(cell);
    tools.SetPending(false);
    KeepSelect();
    return;
  }
  if (tool == CQ7DragItems::kRule) wnd_.ChooseTool(CQ7DragItems::kSelect);
}

void CQ7FBDMouse::InsertAtCell(POINT cell) {
  CQ7DragItems& tools = *wnd_.m_tools;
  if (!wnd_.IsEditable() || !wnd_.m_bDragnDrop) return;
  std::string text;
  if (const CQ7DragItems::Prototype* p = tools.Pending()) {
    text = CQ7DragItems::RecordText(*p);
  } else if (tools.Current() == CQ7DragItems::kPaste) {
    text = wnd_.ClipboardRecords();
    if (!text.empty() && wnd_.InsertRecordsAt(text, cell)) wnd_.PasteDefinitions();
    return;
  }
  if (text.empty()) return;
  wnd_.InsertRecordsAt(text, cell);
}

void CQ7FBDMouse::KeepSelect() {
  CQ7DragItems& tools = *wnd_.m_tools;
  if (wnd_.m_keepSelect && tools.Current() != CQ7DragItems::kSelect && !tools.Repeat())
    wnd_.ChooseTool(CQ7DragItems::kSelect);
}

bool CQ7FBDMouse::Cancel() {
  if (wnd_.DropTarget().Cancel()) return true;
  if (!IsDragging()) return false;
  EraseFeedback();
  Reset();
  InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
  return true;
}

void CQ7FBDMouse::Abort() {
  wnd_.DropTarget().Cancel();
  EraseFeedback();
  Reset();
  wnd_.m_tools->SetPending(false);
}

bool CQ7FBDMouse::DraggedRect(RECT* cells) const {
  if (band_) {
    const POINT a = band_->anchor, b = band_->current;
    *cells = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    return true;
  }
  if (resize_) {
    *cells = resize_->current;
    return true;
  }
  return false;
}

void CQ7FBDMouse::Hover(POINT px, WPARAM keys) {
  CQ7EditFBDDoc& doc = *wnd_.m_doc;
  CQ7DragItems& tools = *wnd_.m_tools;
  const CQ7CellView* view = &wnd_.DrawContext();
  const POINT cell = CellOf(px);
  const int tool = tools.Current();
  if (doc.ColumnMarkAt(view, px)) return SetCursorShape(SystemCursor(kSizeWE));
  if (LinkStartsAt(cell, px, keys)) return SetCursorShape(wnd_.m_cursorLinkPossible);
  if (tool != CQ7DragItems::kSelect && tool != CQ7DragItems::kLink) return SetCursorShape(tools.Cursor(tool));
  if (tool == CQ7DragItems::kSelect) {
    const CQ7Selection& sel = doc.Selection();
    for (const CQ7Item* m : sel.Members()) {
      if (m->IsLink() && sel.GetCount() != 1) continue;
      if (const DWORD id = m->GetSizeCursor(view, px)) return SetCursorShape(SystemCursor(id));
    }
  }
  SetCursorShape(tool == CQ7DragItems::kSelect ? wnd_.m_cursorArrow : tools.Cursor(tool));
}

void CQ7FBDMouse::RightClick(POINT px) {
  CQ7EditFBDDoc& doc = *wnd_.m_doc;
  CQ7Selection& sel = doc.Selection();
  const POINT cell = CellOf(px);
  CQ7Item* item = doc.ItemAtCell(cell);
  if (wnd_.m_tools->Current() == CQ7DragItems::kSelect) {
    if (!sel.HitsMember(&wnd_.DrawContext(), px)) {
      CQ7Selection::Hold hold(sel);
      sel.Clear();
      if (item) sel.Add(item, 0);
      InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
    }
    if (item && item->IsBlock()) wnd_.NotifyHost(q7notify::kNotifyRightOnBlock);
    if (item && item->HasVariableName()) wnd_.NotifyHost(q7notify::kNotifyRightOnVariable);
    if (sel.GetCount() > 0) wnd_.NotifyHost(q7notify::kNotifyRightOnBlock);
    wnd_.NotifyHost(q7notify::kNotifyContextMenuPair);
    wnd_.NotifyHost(q7notify::kNotifyContextMenu);
    return;
  }
  if (!item) {
    wnd_.ChooseTool(CQ7DragItems::kSelect);
    wnd_.NotifyHost(q7notify::kNotifySelectionChanged);
    return;
  }
  sel.Add(item, 1);
  InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
  wnd_.NotifyHost(q7notify::kNotifyContextMenuPair);
  wnd_.NotifyHost(q7notify::kNotifyContextMenu);
}

void CQ7FBDMouse::DoubleClick(POINT px) {
  CQ7EditFBDDoc& doc = *wnd_.m_doc;
  if (!wnd_.IsEditable()) return;
  const POINT cell = CellOf(px);
  CQ7Item* item = doc.ItemAtCell(cell);
  if (!item) return;
  doc.Selection().Add(item, 1);
  InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
  wnd_.EditItem(item, &cell);
}
