#include "CQ7FBDLinkRouter.h"

#include <algorithm>

#include "CQ7CellView.h"
#include "CQ7Item.h"
#include "CQ7ItemArc.h"
#include "CQ7ItemContext.h"

namespace {

// Floor division, so that a view origin left of or above the diagram still splits into whole cells
// and a non-negative remainder.
LONG FloorDiv(LONG a, LONG b) {
  LONG q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int32_t Word(LONG v) { return static_cast<int32_t>(v); }

}  // namespace

bool CQ7FBDLinkRouter::FillInput(const CQ7Item& link, const CQ7CellView* view, int32_t* in, POINT* offset) {
  const CQ7ItemContext* list = link.List();
  if (!list || !in) return false;
  const CQ7Item* src = list->FindItem(link.FromId());
  const CQ7Item* dst = list->FindItem(link.ToId());
  if (!src || !dst) return false;

  static const CQ7CellView plainGrid;
  const CQ7CellView& v = view ? *view : plainGrid;
  const RECT unit = v.CellsToPixels(RECT{0, 0, 1, 1});
  const LONG w = unit.right - unit.left, h = unit.bottom - unit.top;
  if (w <= 0 || h <= 0) return false;
  // The view places cell 0 at -origin pixels; the router scrolls by whole cells.
  const LONG ox = -unit.left, oy = -unit.top;
  const LONG sx = FloorDiv(ox, w), sy = FloorDiv(oy, h);
  if (offset) *offset = POINT{ox - sx * w, oy - sy * h};

  // A pin number from a file may be far beyond any block's pins: its row stays inside its item.
  const auto pin = [](DWORD p) { return static_cast<int>(std::min<DWORD>(p, 1u << 16)); };
  const auto inside = [](const RECT& r, POINT p) {
    p.y = std::clamp(p.y, r.top, std::max(r.top, r.bottom - 1));
    return p;
  };
  const RECT& sr = src->Rect();
  const RECT& dr = dst->Rect();
  const POINT sp = inside(sr, src->OutputPoint(pin(link.FromPin())));
  const POINT ep = inside(dr, dst->InputPoint(pin(link.ToPin())));
  in[CQ7FBDRoute::kCellWidth] = Word(w);
  in[CQ7FBDRoute::kCellHeight] = Word(h);
  in[CQ7FBDRoute::kScrollX] = Word(sx);
  in[CQ7FBDRoute::kScrollY] = Word(sy);
  in[CQ7FBDRoute::kSourceX] = Word(sp.x);
  in[CQ7FBDRoute::kSourceY] = Word(sp.y);
  in[CQ7FBDRoute::kTargetX] = Word(ep.x);
  in[CQ7FBDRoute::kTargetY] = Word(ep.y);
  in[CQ7FBDRoute::kSourceLeft] = Word(sr.left);
  in[CQ7FBDRoute::kTargetLeft] = Word(dr.left);
  in[CQ7FBDRoute::kSourceTop] = Word(sr.top);
  in[CQ7FBDRoute::kTargetTop] = Word(dr.top);
  in[CQ7FBDRoute::kSourceHeight] = Word(sr.bottom - sr.top);
  in[CQ7FBDRoute::kTargetHeight] = Word(dr.bottom - dr.top);
  in[CQ7FBDRoute::kSameItem] = src == dst ? 1 : 0;
  in[CQ7FBDRoute::kLadder] = (src->IsLadderElement() || dst->IsLadderElement()) ? 1 : 0;
  in[CQ7FBDRoute::kSourceCorner] = src->IsCorner() ? 1 : 0;
  in[CQ7FBDRoute::kTargetCorner] = dst->IsCorner() ? 1 : 0;
  in[CQ7FBDRoute::kSourceRail] = src->IsRail() ? 1 : 0;
  in[CQ7FBDRoute::kTargetRail] = dst->IsRail() ? 1 : 0;
  in[CQ7FBDRoute::kNegated] = link.IsNegatedLink() ? 1 : 0;
  in[CQ7FBDRoute::kConstant] = CQ7FBDRoute::kConstantWord;
  in[CQ7FBDRoute::kBendX] = static_cast<int32_t>(link.BendX());
  in[CQ7FBDRoute::kBendY] = static_cast<int32_t>(link.BendY());
  return true;
}

namespace {

// Moves an end point sideways, taking its neighbour along when the end segment is vertical so that
// the path stays orthogonal.
void ShiftEnd(POINT* end, POINT* neighbour, LONG dx) {
  if (dx == 0) return;
  if (neighbour->x == end->x) neighbour->x += dx;
  end->x += dx;
}

// The routed path in the view's client pixels, before snapping and block-end moves.
int RawRoute(const CQ7Item& link, const CQ7CellView* view, int32_t* in, POINT* pts) {
  POINT offset{0, 0};
  if (!CQ7FBDLinkRouter::FillInput(link, view, in, &offset)) return 0;
  const CQ7FBDRoute route;
  const int n = route.Route(in, pts);
  for (int i = 0; i < n; ++i) {
    pts[i].x -= offset.x;
    pts[i].y -= offset.y;
  }
  return n;
}

}  // namespace

int CQ7FBDLinkRouter::operator()(const CQ7Item& link, const CQ7CellView* view, POINT start, POINT end,
                                 std::vector<POINT>* points) const {
  if (!points) return 0;
  // Printing takes the simple path with the print mapping.
  if (view && view->IsPrinting()) return 0;
  int32_t in[CQ7FBDRoute::kWordCount];
  POINT pts[CQ7FBDRoute::kMaxPoints];
  const int n = RawRoute(link, view, in, pts);
  if (n < 2) return 0;
  // Snapping leaves links at corners alone: their ends are placed on the corner's drawing.
  if (m_snapOn && !in[CQ7FBDRoute::kSourceCorner] && !in[CQ7FBDRoute::kTargetCorner] && m_snapOn())
    CQ7FBDRoute::SnapPath(pts, n, in[CQ7FBDRoute::kCellWidth], in[CQ7FBDRoute::kCellHeight]);
  // At a block the line stops a quarter cell short of the edge, where the pin stub is drawn: the
  // link hands over its end points with that move made, so that drawing, hit tests and handles all
  // see one path.
  const CQ7ItemContext* list = link.List();
  if (list->FindItem(link.FromId())->IsBlock()) ShiftEnd(&pts[0], &pts[1], start.x - pts[0].x);
  if (list->FindItem(link.ToId())->IsBlock()) ShiftEnd(&pts[n - 1], &pts[n - 2], end.x - pts[n - 1].x);
  points->assign(pts, pts + n);
  return n;
}

bool CQ7FBDLinkRouter::DraggedBends(const CQ7ItemArc& link, const CQ7CellView* view, POINT pt, DWORD* bendX,
                                    DWORD* bendY) {
  // Percentages count along the routed span, before any block-end move or snapping.
  int32_t in[CQ7FBDRoute::kWordCount];
  POINT pts[CQ7FBDRoute::kMaxPoints];
  const int n = RawRoute(link, view, in, pts);
  if (in[CQ7FBDRoute::kSourceCorner] || in[CQ7FBDRoute::kTargetCorner]) return false;
  int x = -1, y = -1;
  if (n == 4 && pts[1].x == pts[2].x) x = CQ7FBDRoute::BendXFromJog(pts, n, pt.x);
  if (n == 6 && pts[2].y == pts[3].y) y = CQ7FBDRoute::BendYFromLoop(pts, n, pt.y);
  if (x < 0 && y < 0) return false;
  if (bendX) *bendX = x >= 0 ? static_cast<DWORD>(x) : link.BendX();
  if (bendY) *bendY = y >= 0 ? static_cast<DWORD>(y) : link.BendY();
  return true;
}
