/*
 * Routes the mouse input of an FBD window to the selection, a selection drag and the drag tools,
 * and serves as the host the tools call back into. ButtonDown checks, in order: the rule tool, a
 * column rule, a link start, a non-select tool's insertion, a handle of the selection, and finally
 * a click that selects, drags the selection or starts a band. Drag, AutoScroll, ButtonUp and
 * Cancel offer each event to a live selection drag before the current tool. Tool feedback is drawn
 * by inverting pixels, so m_feedbackShown tracks whether it is on screen, and it must be erased
 * before the tool or the view changes.
 */
#include "CQ7FBDMouse.h"

#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDSelectionDrag.h"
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

// With a null instance, LoadCursorA loads a predefined system cursor.
HCURSOR SystemCursor(DWORD id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id)); }

// The columns of the diagram's rules ("-1" when there are none).
std::vector<int> ColumnRules(const CQ7EditFBDDoc& doc) {
  // Splits the marks at commas. "3,10" gives {3, 10}; negative entries such as "-1" are dropped,
  // so a diagram without rules gives an empty vector.
  std::vector<int> out;
  const std::string text = doc.GetColumnMarks();
  size_t start = 0;
  while (start < text.size()) {
    // The last entry has no comma; npos is clamped to the end of the text.
    const size_t comma = std::min(text.find(',', start), text.size());
    const int c = std::atoi(text.substr(start, comma - start).c_str());
    if (c >= 0) out.push_back(c);
    start = comma + 1;
  }
  return out;
}

}  // namespace

CQ7FBDMouse::CQ7FBDMouse(CQ7EditFBDWnd& wnd) : m_wnd(wnd) {}

CQ7FBDMouse::~CQ7FBDMouse() = default;

// --- the tools' host ---

HWND CQ7FBDMouse::Window() const { return m_wnd.GetWindowHandle(); }
// These host calls forward to the window, its draw context and its tools.
CQ7EditFBDDoc& CQ7FBDMouse::Document() { return m_wnd.Document(); }
CQ7EditFBDDCo& CQ7FBDMouse::DrawContext() { return m_wnd.DrawContext(); }
bool CQ7FBDMouse::IsEditable() const { return m_wnd.IsEditable(); }
void CQ7FBDMouse::Notify(int code) { m_wnd.NotifyHost(code); }
void CQ7FBDMouse::AfterEdit() { m_wnd.AfterEdit(); }
void CQ7FBDMouse::Invalidate() { InvalidateRect(Window(), nullptr, FALSE); }
void CQ7FBDMouse::ChooseTool(int tool) { m_wnd.ChooseTool(tool); }
HCURSOR CQ7FBDMouse::LinkPossibleCursor() const { return m_wnd.GetLinkPossibleCursor(); }
HCURSOR CQ7FBDMouse::RefusedCursor() const { return m_wnd.GetArcNoCursor(); }
HCURSOR CQ7FBDMouse::ToolCursor(int tool) const { return m_wnd.Tools().Cursor(tool); }

void CQ7FBDMouse::AfterLink(POINT px) {
  // After a link the select tool may come back, so the cursor is refreshed at the release point
  // with no keys held.
  KeepSelect();
  Hover(px, 0);
}

CQ7EditDB& CQ7FBDMouse::Database() { return m_wnd.Database(); }
std::vector<DWORD> CQ7FBDMouse::SelectionVariables() { return m_wnd.SelectionVariables(); }
std::string CQ7FBDMouse::SelectionUserBlocks() { return m_wnd.SelectionUserBlocks(); }

// --- dispatching ---

POINT CQ7FBDMouse::CellOf(POINT px) const { return m_wnd.DrawContext().PixelToCell(px); }

void CQ7FBDMouse::SetCursorShape(HCURSOR cursor) {
  // The shape is remembered even when null; only a real cursor is applied.
  m_cursor = cursor;
  if (cursor) ::SetCursor(cursor);
}

bool CQ7FBDMouse::LinkStartsAt(POINT cell, POINT px, WPARAM keys) const {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  const int tool = m_wnd.Tools().Current();
  // The rule and paste tools never start a link.
  if (tool == CQ7DragItems::kRule || tool == CQ7DragItems::kPaste) return false;
  CQ7Item* item = doc.ItemAtCell(cell);
  // With the link tool, a press starts a link on an item's output pin row or on a cell that some
  // item reports as its output cell.
  if (tool == CQ7DragItems::kLink) {
    if (item && item->OutputPinAtRow(cell.y) >= 0) return true;
    int pin = -1;
    return doc.ItemByOutputCell(cell, &pin) != nullptr && pin >= 0;
  }
  // Other tools start a link only from an item's last column, on a row that has an output pin.
  if (!item || item->OutputPinAtRow(cell.y) < 0) return false;
  const RECT r = item->Rect();
  if (cell.x != r.right - 1) return false;
  // Example: a corner drawn from pixel 40 to 56 starts a link for x of 48 or more.
  if (r.right - r.left < 2) {
    // A narrow item: only the right half of a corner starts a link; its left half selects it.
    if (tool != CQ7DragItems::kSelect || (keys & MK_SHIFT) || !item->IsCorner()) return false;
    const RECT d = m_wnd.DrawContext().CellsToPixels(item->GetDrawRect());
    return px.x >= (d.left + d.right) / 2;
  }
  return true;
}

std::unique_ptr<CQ7FBDTool> CQ7FBDMouse::Reset() {
  // The caller takes the tool. The flag is cleared without drawing, so feedback must be erased
  // first.
  m_feedbackShown = false;
  return std::move(m_tool);
}

void CQ7FBDMouse::Start(std::unique_ptr<CQ7FBDTool> tool) {
  m_tool = std::move(tool);
  // Draws the new tool's first feedback, which sets m_feedbackShown.
  Feedback();
}

void CQ7FBDMouse::ButtonDown(POINT px, WPARAM keys) {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  CQ7DragItems& tools = m_wnd.Tools();
  // Any old tool is dropped without Release or Cancel, and a pending insertion is forgotten.
  EraseFeedback();
  Reset();
  tools.SetPending(false);
  const POINT cell = CellOf(px);
  const CQ7CellView* view = &m_wnd.DrawContext();
  const int tool = tools.Current();

  if (tool == CQ7DragItems::kRule) {
    doc.MoveColumnMark(-1, cell.x);
    Invalidate();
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
    // With no parsed rule, the press falls through to the checks below.
    if (best >= 0) return Start(std::make_unique<CQ7FBDRuleTool>(Host(), best));
  }
  if (LinkStartsAt(cell, px, keys))
    return Start(
        std::make_unique<CQ7FBDLinkTool>(Host(), POINT{cell.x + 1, cell.y}, cell, px, false, m_wnd.CornersAllowed()));
  // A non-select tool's press only clears the selection and, when the tool has a prototype, marks
  // an insertion pending for ButtonUp. The link tool only clears the selection.
  if (tool != CQ7DragItems::kSelect) {
    if (tool != CQ7DragItems::kLink) {
      if (doc.Selection().GetCount() > 0) doc.Selection().Clear();
      tools.SetPending(tools.PrototypeOf(tool) != nullptr);
    } else {
      doc.Selection().Clear();
    }
    Invalidate();
    return;
  }
  // Handles of the selection are tried before a plain click.
  if (std::unique_ptr<CQ7FBDTool> pressed = PressOnSelection(cell, px)) return Start(std::move(pressed));
  SelectClick(cell, px, keys);
}

std::unique_ptr<CQ7FBDTool> CQ7FBDMouse::PressOnSelection(POINT cell, POINT px) {
  CQ7Selection& sel = m_wnd.Document().Selection();
  const CQ7CellView* view = &m_wnd.DrawContext();
  // Handles are offered only in an editable window with something selected.
  if (sel.GetCount() == 0 || !m_wnd.IsEditable()) return nullptr;
  CQ7Item* first = sel.GetFirst();
  if (!first->IsLink()) {
    for (CQ7Item* m : sel.Members()) {
      // When the first member is not a link, link members are passed over and the first member
      // with a handle starts a resize.
      const int handle = m->IsLink() ? CQ7FBDResizeTool::kNoHandle : m->HandleAtPixel(view, px);
      if (handle > CQ7FBDResizeTool::kNoHandle)
        return std::make_unique<CQ7FBDResizeTool>(Host(), m->Id(), m->Rect(), handle, cell, px);
    }
  } else if (sel.GetCount() == 1 && first->GetSizeCursor(view, px) != 0) {
    // A single selected link showing a size cursor is dragged by a segment. A four-point path
    // gives a vertical segment tool; a six-point path whose end lies above its start gives a
    // horizontal one.
    std::vector<POINT> path;
    const int n = static_cast<CQ7ItemArc*>(first)->GetPath(view, &path, FALSE);
    if (n == 4) return std::make_unique<CQ7FBDSegmentTool>(Host(), first->Id(), CQ7FBDSegmentTool::Kind::kVertical, px);
    if (n == 6 && path[5].y < path[0].y)
      return std::make_unique<CQ7FBDSegmentTool>(Host(), first->Id(), CQ7FBDSegmentTool::Kind::kHorizontal, px);
  }
  return nullptr;
}

void CQ7FBDMouse::SelectClick(POINT cell, POINT px, WPARAM keys) {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  CQ7Selection& sel = doc.Selection();
  const CQ7CellView* view = &m_wnd.DrawContext();
  const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
  // Clearing and picking are one user action: the host hears of the selection once.
  CQ7Selection::Hold hold(sel);
  // A press on the selection without Shift never changes the selection and never starts a band.
  if (!shift && sel.GetCount() > 0 && sel.HitsMember(view, px)) {
    CQ7Item* only = sel.GetCount() == 1 ? sel.GetFirst() : nullptr;
    if (only && only->IsLink() && m_wnd.IsEditable()) {
      // Dragging the one selected link moves its end to another input.
      const CQ7Item* source = doc.FindItem(only->FromId());
      // Without the source item no tool starts, and the press does nothing.
      if (source)
        Start(std::make_unique<CQ7FBDLinkTool>(Host(), source->OutputPoint(static_cast<int>(only->FromPin())), cell, px,
                                               true, false));
    } else if (m_wnd.DragAndDropEnabled()) {
      // Pressing on the selection may start dragging it (moved, or copied with Ctrl).
      m_selectionDrag = std::make_shared<CQ7FBDSelectionDrag>(Host(), px, cell);
    }
    return;
  }
  // Without modifiers the click replaces the selection; with Shift or Ctrl it adds an item or
  // toggles it off.
  if (!shift && !ctrl) sel.Clear();
  const std::vector<CQ7Item*> items = doc.Items();
  // Items are tested from last to first, so among overlapping items the last in list order is hit,
  // and only that one changes.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    CQ7Item* c = *it;
    if (!c->ContainsPixel(view, px)) continue;
    if (!c->IsSelected())
      sel.Add(c, 0);
    else if (ctrl || shift)
      sel.Remove(c);
    break;
  }
  // The band tool is set without Start, so its feedback first appears on the first Drag.
  if (!doc.ItemAtCell(cell)) m_tool = std::make_unique<CQ7FBDBandTool>(Host(), cell);
  Invalidate();
}

void CQ7FBDMouse::Feedback() {
  HWND hwnd = Window();
  // Without a window or DC nothing is drawn and the flag is left as it was.
  if (!hwnd) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  // R2_NOT inverts pixels, so drawing the same feedback twice restores the screen; the flag
  // toggles to match.
  const int oldRop = SetROP2(dc, R2_NOT);
  if (m_tool) m_tool->DrawFeedback(dc);
  SetROP2(dc, oldRop);
  ReleaseDC(hwnd, dc);
  m_feedbackShown = !m_feedbackShown;
}

bool CQ7FBDMouse::LinkFeedbackLine(POINT* from, POINT* to) const {
  return m_tool && m_tool->LinkFeedbackLine(from, to);
}

void CQ7FBDMouse::EraseFeedback() {
  // Drawing again inverts the old image away. This must happen before the tool moves or the view
  // scrolls, or a stale image stays on screen.
  if (m_feedbackShown) Feedback();
  m_feedbackShown = false;
}

const CQ7FBDSelectionDrag* CQ7FBDMouse::SelectionDrag() const {
  // A press that has not yet become a drag is not reported.
  return m_selectionDrag && m_selectionDrag->IsDragging() ? m_selectionDrag.get() : nullptr;
}

void CQ7FBDMouse::EndSelectionDrag(const CQ7FBDSelectionDrag* drag) {
  // Only the given drag is dropped, so a newer one is kept.
  if (m_selectionDrag.get() == drag) m_selectionDrag.reset();
}

void CQ7FBDMouse::Drag(POINT px, WPARAM keys) {
  // The local copy keeps the drag alive through Move even if the member is reset.
  if (const std::shared_ptr<CQ7FBDSelectionDrag> drag = m_selectionDrag) {
    // True means the selection drag took the move.
    if (drag->Move(px, keys)) return;
    // The selection writes no records: no drag, the move is the tools'.
    EndSelectionDrag(drag.get());
  }
  const POINT cell = CellOf(px);
  if (!m_tool) return;
  EraseFeedback();
  // The tool moves between the erase and the redraw, so the feedback follows the pointer.
  m_tool->Move(px, cell);
  Feedback();
}

void CQ7FBDMouse::AutoScroll() {
  ScrollTool();
  // A selection drag that is dragging gets a Hover call on each auto-scroll tick.
  if (const std::shared_ptr<CQ7FBDSelectionDrag> drag = m_selectionDrag; drag && drag->IsDragging()) drag->Hover();
}

void CQ7FBDMouse::ScrollTool() {
  HWND hwnd = Window();
  if (!IsDragging() || !hwnd) return;
  POINT pt{0, 0};
  GetCursorPos(&pt);
  ScreenToClient(hwnd, &pt);
  CQ7EditFBDDCo& dco = m_wnd.DrawContext();
  // Nothing happens unless the call with true returns true. The feedback is then erased before the
  // call with false scrolls the view.
  if (!dco.AutoScroll(pt, true)) return;
  EraseFeedback();
  dco.AutoScroll(pt, false);
  Invalidate();
  // The window is painted first, so the paint cannot cover the feedback that Drag redraws; Drag
  // receives no key state.
  UpdateWindow(hwnd);
  Drag(pt, 0);
}

void CQ7FBDMouse::ButtonUp(POINT px, WPARAM keys) {
  if (const std::shared_ptr<CQ7FBDSelectionDrag> drag = m_selectionDrag) {
    // The drag stays the window's until its drop was answered: the window's own drop target asks
    // it whether the drop moves the items. A press that never became a drag is a click.
    const bool dropped = drag->Release(px, keys);
    EndSelectionDrag(drag.get());
    if (dropped) return;
  }
  CQ7DragItems& tools = m_wnd.Tools();
  const POINT cell = CellOf(px);
  EraseFeedback();
  // The tool leaves before its operation runs: while the document changes no drag is shown.
  if (std::unique_ptr<CQ7FBDTool> tool = Reset()) {
    tool->Release(px, cell);
    return;
  }
  const int tool = tools.Current();
  // A pending prototype or the paste tool inserts at the released cell. The pending state then
  // ends and the select tool may come back.
  if (tools.Pending() || tool == CQ7DragItems::kPaste) {
    InsertAtCell(cell);
    tools.SetPending(false);
    KeepSelect();
    return;
  }
  // The rule tool gives way to the select tool after its press.
  if (tool == CQ7DragItems::kRule) m_wnd.ChooseTool(CQ7DragItems::kSelect);
}

void CQ7FBDMouse::InsertAtCell(POINT cell) {
  CQ7DragItems& tools = m_wnd.Tools();
  // Inserting needs an editable window with drag and drop enabled.
  if (!m_wnd.IsEditable() || !m_wnd.DragAndDropEnabled()) return;
  std::string text;
  if (const CQ7DragItems::Prototype* p = tools.Pending()) {
    text = CQ7DragItems::RecordText(*p);
  } else if (tools.Current() == CQ7DragItems::kPaste) {
    text = m_wnd.ClipboardRecords();
    // Definitions are pasted only when the records went in.
    if (!text.empty() && m_wnd.InsertRecordsAt(text, cell)) m_wnd.PasteDefinitions();
    return;
  }
  if (text.empty()) return;
  m_wnd.InsertRecordsAt(text, cell);
}

void CQ7FBDMouse::KeepSelect() {
  CQ7DragItems& tools = m_wnd.Tools();
  // The select tool comes back only when the window asks for it and the current tool does not
  // repeat.
  if (m_wnd.KeepsSelectTool() && tools.Current() != CQ7DragItems::kSelect && !tools.Repeat())
    m_wnd.ChooseTool(CQ7DragItems::kSelect);
}

bool CQ7FBDMouse::Cancel() {
  // Returns true only when a drag was actually stopped. A selection press that never became a drag
  // is dropped quietly, and the tool is checked next.
  if (const std::shared_ptr<CQ7FBDSelectionDrag> drag = m_selectionDrag) {
    const bool wasDragging = drag->Cancel();
    EndSelectionDrag(drag.get());
    if (wasDragging) return true;
  }
  if (!IsDragging()) return false;
  EraseFeedback();
  Reset()->Cancel();
  Invalidate();
  return true;
}

void CQ7FBDMouse::Abort() {
  // Unlike Cancel, Abort drops everything, including a pending insertion, and reports nothing.
  if (const std::shared_ptr<CQ7FBDSelectionDrag> drag = m_selectionDrag) {
    drag->Cancel();
    EndSelectionDrag(drag.get());
  }
  EraseFeedback();
  if (std::unique_ptr<CQ7FBDTool> tool = Reset()) tool->Cancel();
  m_wnd.Tools().SetPending(false);
}

bool CQ7FBDMouse::DraggedRect(RECT* cells) const { return m_tool && m_tool->DraggedRect(cells); }

void CQ7FBDMouse::Hover(POINT px, WPARAM keys) {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  CQ7DragItems& tools = m_wnd.Tools();
  const CQ7CellView* view = &m_wnd.DrawContext();
  const POINT cell = CellOf(px);
  const int tool = tools.Current();
  // Cursor priority: a column rule, then a link start, then a non-select tool's own cursor, then a
  // size handle of the selection, then the default.
  if (doc.ColumnMarkAt(view, px)) return SetCursorShape(SystemCursor(kSizeWE));
  if (LinkStartsAt(cell, px, keys)) return SetCursorShape(LinkPossibleCursor());
  if (tool != CQ7DragItems::kSelect && tool != CQ7DragItems::kLink) return SetCursorShape(tools.Cursor(tool));
  if (tool == CQ7DragItems::kSelect) {
    const CQ7Selection& sel = doc.Selection();
    for (const CQ7Item* m : sel.Members()) {
      // Links give a size cursor only when they are the sole selected item, as in
      // PressOnSelection.
      if (m->IsLink() && sel.GetCount() != 1) continue;
      if (const DWORD id = m->GetSizeCursor(view, px)) return SetCursorShape(SystemCursor(id));
    }
  }
  SetCursorShape(tool == CQ7DragItems::kSelect ? m_wnd.GetArrowCursor() : tools.Cursor(tool));
}

void CQ7FBDMouse::RightClick(POINT px) {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  CQ7Selection& sel = doc.Selection();
  const POINT cell = CellOf(px);
  CQ7Item* item = doc.ItemAtCell(cell);
  // A right click outside the selection selects only the item there, or nothing; a right click on
  // the selection keeps it.
  if (m_wnd.Tools().Current() == CQ7DragItems::kSelect) {
    if (!sel.HitsMember(&m_wnd.DrawContext(), px)) {
      CQ7Selection::Hold hold(sel);
      sel.Clear();
      if (item) sel.Add(item, 0);
      Invalidate();
    }
    // The host hears of a block, a variable and a non-empty selection before the context-menu
    // pair, so kNotifyRightOnBlock can be sent twice.
    if (item && item->IsBlock()) m_wnd.NotifyHost(q7notify::kNotifyRightOnBlock);
    if (item && item->HasVariableName()) m_wnd.NotifyHost(q7notify::kNotifyRightOnVariable);
    if (sel.GetCount() > 0) m_wnd.NotifyHost(q7notify::kNotifyRightOnBlock);
    m_wnd.NotifyHost(q7notify::kNotifyContextMenuPair);
    m_wnd.NotifyHost(q7notify::kNotifyContextMenu);
    return;
  }
  // With another tool, a right click on empty space returns to the select tool; on an item it adds
  // the item and opens the context menu.
  if (!item) {
    m_wnd.ChooseTool(CQ7DragItems::kSelect);
    m_wnd.NotifyHost(q7notify::kNotifySelectionChanged);
    return;
  }
  sel.Add(item, 1);
  Invalidate();
  m_wnd.NotifyHost(q7notify::kNotifyContextMenuPair);
  m_wnd.NotifyHost(q7notify::kNotifyContextMenu);
}

void CQ7FBDMouse::DoubleClick(POINT px) {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  // Double clicks edit only in an editable window and only on an item; the pressed cell is passed
  // to EditItem.
  if (!m_wnd.IsEditable()) return;
  const POINT cell = CellOf(px);
  CQ7Item* item = doc.ItemAtCell(cell);
  if (!item) return;
  doc.Selection().Add(item, 1);
  Invalidate();
  m_wnd.EditItem(item, &cell);
}
