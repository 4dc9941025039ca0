// Link rendering: colours by state and data type, thin lines at small cells and while printing,
// three shaded lines otherwise, bridges where the link crosses another link's vertical segment, and
// the negation circle.
#include "CQ7DrawContext.h"
#include "CQ7ItemArc.h"
#include "CQ7ItemContext.h"
#include "CQ7ItemDrawing.h"
#include "contracts/q7protocol.h"

#include <algorithm>
#include <cmath>

namespace {

struct LinkColors {
  COLORREF main = 0, shade1 = 0, shade2 = 0;
  int style = 0;
};

// Cells narrower than this draw links as thin lines.
constexpr int kThickCellWidth = 9;

bool Horizontal(POINT a, POINT b) { return a.y == b.y && a.x != b.x; }
bool Vertical(POINT a, POINT b) { return a.x == b.x && a.y != b.y; }

// The vertical segments of the other visible links, each as (x, low y, high y).
struct VSeg {
  LONG x, y1, y2;
};

std::vector<VSeg> OtherVerticals(const CQ7ItemArc& self, const CQ7PaintContext& pc, const CQ7DrawContext& ctx) {
  std::vector<VSeg> segs;
  if (!pc.visibleLinks) return segs;
  std::vector<POINT> pts;
  for (const CQ7Item* item : *pc.visibleLinks) {
    if (item == &self || !item || !item->IsLink()) continue;
    const auto* link = static_cast<const CQ7ItemArc*>(item);
    if (link->GetPath(&ctx, &pts, FALSE) < 2) continue;
    // A straight link of two points at different columns has no vertical part to hop over.
    if (pts.size() == 2 && pts[0].x != pts[1].x) continue;
    for (size_t i = 1; i < pts.size(); ++i)
      if (Vertical(pts[i - 1], pts[i]))
        segs.push_back(VSeg{pts[i].x, std::min(pts[i - 1].y, pts[i].y), std::max(pts[i - 1].y, pts[i].y)});
  }
  return segs;
}

// The crossings of a horizontal segment with those verticals, strictly inside both.
std::vector<LONG> Crossings(POINT a, POINT b, const std::vector<VSeg>& verticals) {
  std::vector<LONG> xs;
  const LONG lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
  for (const VSeg& v : verticals)
    if (v.x > lo && v.x < hi && a.y > v.y1 && a.y < v.y2) xs.push_back(v.x);
  return xs;
}

void Segment(HDC dc, POINT a, POINT b, int dx = 0, int dy = 0) {
  q7draw::Line(dc, a.x + dx, a.y + dy, b.x + dx, b.y + dy);
}

// One bridge of a thin line: the hop pixels, or a polyline scaled to the printer.
void ThinBridge(HDC dc, LONG x, LONG y, COLORREF color, const CQ7DrawContext& ctx) {
  if (ctx.IsPrinting()) {
    const LONG s3 = std::lround(3 * ctx.ScaleX()), s2x = std::lround(2 * ctx.ScaleX()),
               s2y = std::lround(2 * ctx.ScaleY());
    const POINT hop[4] = {{x - s3, y}, {x - s3 + s2x, y - s2y}, {x + s3 - s2x, y - s2y}, {x + s3, y}};
    Polyline(dc, hop, 4);
    ExcludeClipRect(dc, x - s3, y - 6, x + s3, y + 3);
    return;
  }
  const POINT hop[] = {{x - 3, y},     {x - 3, y - 1}, {x - 2, y - 2}, {x - 1, y - 3}, {x, y - 3},
                       {x + 1, y - 3}, {x + 2, y - 3}, {x + 3, y - 2}, {x + 4, y - 1}, {x + 4, y}};
  for (const POINT& p : hop) SetPixelV(dc, p.x, p.y, color);
  ExcludeClipRect(dc, x - 3, y - 6, x + 5, y + 3);
}

// One bridge of a three-shaded line over 8 columns and 4 rows.
void ThickBridge(HDC dc, LONG x, LONG y, const LinkColors& c) {
  // Outer columns from the bottom up; the inner part as three arcs lifted one row.
  const COLORREF outer[4] = {c.shade1, c.shade1, c.shade2, c.main};
  for (int k = 0; k < 4; ++k) {
    SetPixelV(dc, x - 3, y - k, outer[k]);
    SetPixelV(dc, x + 4, y - k, outer[k]);
  }
  const COLORREF bands[3] = {c.shade1, c.shade2, c.main};
  for (LONG px = x - 2; px <= x + 3; ++px)
    for (int k = 0; k < 3; ++k) SetPixelV(dc, px, y - 1 - k, bands[k]);
  ExcludeClipRect(dc, x - 3, y - 6, x + 5, y + 1);
}

// The three bands around an interior point, so that each runs on around the turn. Band k (0 shade1,
// 1 shade2, 2 main) lies on row y-k of a horizontal segment and on column x+1-k of a vertical one,
// so it turns at (x+1-k, y-k): from there one arm runs along its row towards the horizontal
// segment and the other along its column towards the vertical one. The patch x-1 .. x+2,
// y-2 .. y+1 is repainted arm by arm, which also mends what the straight segments drew across
// the corner. In the turns where the outer band of one segment is the inner band of the other
// (right then down, for instance) two arms must cross; there the main colour wins over the shades.
void BendPatch(HDC dc, POINT prev, POINT p, POINT next, const LinkColors& c) {
  const POINT h = Horizontal(prev, p) ? prev : (Horizontal(p, next) ? next : p);
  const POINT v = Vertical(prev, p) ? prev : (Vertical(p, next) ? next : p);
  if (h.x == p.x || v.y == p.y) return;  // not a turn between a horizontal and a vertical segment
  const COLORREF bands[3] = {c.shade1, c.shade2, c.main};
  for (LONG px = p.x - 1; px <= p.x + 2; ++px) {
    for (LONG py = p.y - 2; py <= p.y + 1; ++py) {
      int best = -1;
      for (int k = 0; k < 3; ++k) {
        const LONG cx = p.x + 1 - k, cy = p.y - k;
        const bool onRow = py == cy && (h.x < p.x ? px <= cx : px >= cx);
        const bool onColumn = px == cx && (v.y < p.y ? py <= cy : py >= cy);
        if (onRow || onColumn) best = k;
      }
      if (best >= 0) SetPixelV(dc, px, py, bands[best]);
    }
  }
}

}  // namespace

void CQ7ItemArc::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  UpdateTypeInfo();
  std::vector<POINT> pts;
  if (GetPath(ctx, &pts, FALSE) < 2) return;

  const CZ8GDIWrapApi& gdi = ctx->Gdi();
  const bool printing = ctx->IsPrinting();
  const char* type = Info().dataType.c_str();
  LinkColors c;
  c.style = gdi.GetTypeStyle(type);
  const auto withShades = [&](COLORREF main) {
    c.main = main;
    c.shade1 = gdi.DarkenColor(main, 0.3);
    c.shade2 = gdi.DarkenColor(main, 0.12);
  };
  const auto flat = [&](COLORREF color) { c.main = c.shade1 = c.shade2 = color; };
  // The source could not be followed: the type is not known.
  const bool unknown = Info().dataType.empty() || Info().sourceName == "???";
  if (ctx->IsMonochrome()) {
    flat(0);
  } else if (printing) {
    flat(gdi.GetColor(q7role::kRoleLink));
  } else if (selected_) {
    flat(0);
    c.style = 0;
  } else if (IsGreyed()) {
    flat(gdi.GetColor(q7role::kRoleGreyed));
  } else if (!LiveValue().empty() && LiveState() <= 1) {
    flat(gdi.GetColor(LiveState() == 1 ? q7role::kRoleLiveTrue : q7role::kRoleLiveFalse));
  } else if (unknown) {
    withShades(gdi.GetColor(q7role::kRoleUnknownType));
    c.style = 0;
  } else {
    const COLORREF typeColor = gdi.GetTypeColor(type);
    withShades(typeColor != 0 ? typeColor : gdi.GetColor(q7role::kRoleLink));
  }

  Q7ItemDCScope scope(dc, *this, false, *ctx);
  const int w = ctx->CellPixelWidth();
  const bool bridges = ctx->BridgesOn();
  const std::vector<VSeg> verticals = bridges ? OtherVerticals(*this, pc, *ctx) : std::vector<VSeg>{};

  if (printing || w < kThickCellWidth) {
    const int width = printing ? 4 : 1;
    if (!bridges) {
      if (c.style != 0 && width >= 2) {
        // A styled pen is only ever one pixel wide: the wide line is made of parallel lines.
        SelectObject(dc, gdi.LoadPen(c.main, 1, c.style));
        for (size_t i = 1; i < pts.size(); ++i) {
          const POINT a = pts[i - 1], b = pts[i];
          for (int k = 0; k < width; ++k) {
            if (Horizontal(a, b))
              Segment(dc, a, b, 0, k - width / 2);
            else if (Vertical(a, b))
              Segment(dc, a, b, k - width / 2, 0);
          }
        }
      } else {
        SelectObject(dc, gdi.LoadPen(c.main, width, c.style));
        Polyline(dc, pts.data(), static_cast<int>(pts.size()));
      }
    } else {
      SelectObject(dc, gdi.LoadPen(c.main, width, c.style));
      for (size_t i = 1; i < pts.size(); ++i) {
        const POINT a = pts[i - 1], b = pts[i];
        if (a.x == b.x && a.y == b.y) continue;
        if (Horizontal(a, b))
          for (LONG x : Crossings(a, b, verticals)) ThinBridge(dc, x, a.y, c.main, *ctx);
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
      }
    }
  } else {
    HPEN p1 = gdi.LoadPen(c.shade1, 1, c.style);
    HPEN p2 = gdi.LoadPen(c.shade2, 1, c.style);
    HPEN p3 = gdi.LoadPen(c.main, 1, c.style);
    for (size_t i = 1; i < pts.size(); ++i) {
      const POINT a = pts[i - 1], b = pts[i];
      if (a.x == b.x && a.y == b.y) continue;
      if (Horizontal(a, b) && bridges)
        for (LONG x : Crossings(a, b, verticals)) ThickBridge(dc, x, a.y, c);
      if (Vertical(a, b)) {
        SelectObject(dc, p1), Segment(dc, a, b, 1, 0);
        SelectObject(dc, p2), Segment(dc, a, b, 0, 0);
        SelectObject(dc, p3), Segment(dc, a, b, -1, 0);
      } else {
        SelectObject(dc, p1), Segment(dc, a, b, 0, 0);
        SelectObject(dc, p2), Segment(dc, a, b, 0, -1);
        SelectObject(dc, p3), Segment(dc, a, b, 0, -2);
      }
    }
    for (size_t i = 1; i + 1 < pts.size(); ++i) BendPatch(dc, pts[i - 1], pts[i], pts[i + 1], c);
  }

  if (IsNegatedLink()) {
    const POINT e = pts.back();
    const int d = w / 2 + 1;
    const int penWidth = printing ? std::max(1, static_cast<int>(std::lround(2 * ctx->ScaleX()))) : 1;
    SelectObject(dc, gdi.LoadPen(c.shade1, penWidth, 0));
    q7draw::Hollow(dc);
    Ellipse(dc, e.x - 1, e.y - d / 2 - 1, e.x - 1 + d, e.y + d / 2);
  }
}
