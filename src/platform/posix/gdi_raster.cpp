// Pixel-level painting shared by the drawing calls: raster operations, brush patterns, coverage
// masks rasterised by Cairo without antialiasing, and pens (cosmetic lines pixel by pixel,
// wide lines through Cairo).
#include <cmath>
#include <cstdlib>

#include "gdi_internal.h"

namespace q7w::gdi {

uint32_t Rop2(int rop, uint32_t dst, uint32_t pen) {
  const unsigned table = static_cast<unsigned>(rop - 1) & 0xF;  // bit (pen << 1 | dst) gives the result
  uint32_t r = 0;
  if (table & 8) r |= pen & dst;
  if (table & 4) r |= pen & ~dst;
  if (table & 2) r |= ~pen & dst;
  if (table & 1) r |= ~pen & ~dst;
  return (r & 0xFFFFFFu) | 0xFF000000u;
}

uint32_t Rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst) {
  const unsigned table = (rop >> 16) & 0xFF;  // bit (pat << 2 | src << 1 | dst) gives the result
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    r |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
  }
  return (r & 0xFFFFFFu) | 0xFF000000u;
}

bool BrushPaint::At(int x, int y, uint32_t* out) const {
  if (none) return false;
  if (!hatched) {
    *out = fg;
    return true;
  }
  const int px = (x - org.x) & 7, py = (y - org.y) & 7;
  bool ink = false;
  switch (hatch) {
    case HS_HORIZONTAL:
      ink = py == 7;
      break;
    case HS_VERTICAL:
      ink = px == 7;
      break;
    case HS_FDIAGONAL:
      ink = px == py;
      break;
    case HS_BDIAGONAL:
      ink = px == 7 - py;
      break;
    case HS_CROSS:
      ink = px == 7 || py == 7;
      break;
    default:
      ink = px == py || px == 7 - py;
      break;
  }
  if (ink) {
    *out = fg;
    return true;
  }
  if (!opaqueBg) return false;
  *out = bg;
  return true;
}

BrushPaint SolidPaint(COLORREF c) {
  BrushPaint p;
  p.none = false;
  p.fg = ToPixel(c);
  return p;
}

BrushPaint MakeBrushPaint(const DcObj& dc, const BrushObj* brush) {
  BrushPaint p;
  if (!brush || brush->style == BS_NULL) return p;
  p.none = false;
  p.fg = ToPixel(brush->dcBrush ? dc.st.dcBrushColor : brush->color);
  if (brush->style == BS_HATCHED) {
    p.hatched = true;
    p.hatch = static_cast<int>(brush->hatch);
    p.bg = ToPixel(dc.st.bkColor);
    p.opaqueBg = dc.st.bkMode == OPAQUE;
    p.org = dc.st.brushOrg;
  }
  return p;
}

Mask RenderPathMask(const RECT& bounds, void (*build)(cairo_t*, const void*), const void* ctx, bool fill,
                    double lineWidth, bool winding) {
  Mask m;
  if (RectEmpty(bounds)) return m;
  m.box = bounds;
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  m.on.assign(static_cast<size_t>(w) * h, 0);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -bounds.left, -bounds.top);
  build(cr, ctx);
  if (fill) {
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.on[static_cast<size_t>(y) * w + x] = data[y * stride + x] >= 128;
  cairo_surface_destroy(s);
  return m;
}

namespace {
RECT SurfaceRect(const PixelAccess& px) { return RECT{0, 0, px.Width(), px.Height()}; }

inline void Put(uint32_t* p, uint32_t color, int rop2) { *p = rop2 == R2_COPYPEN ? color : Rop2(rop2, *p, color); }
}  // namespace

void PaintMask(PixelAccess& px, const Region& clip, const Mask& mask, const BrushPaint& paint, int rop2) {
  if (!px.Ok() || paint.none || rop2 == R2_NOP) return;
  for (const RECT& c : clip.Rects()) {
    const RECT r = IntersectRects(IntersectRects(c, mask.box), SurfaceRect(px));
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = px.Row(y);
      const uint8_t* on = mask.on.data() + static_cast<size_t>(y - mask.box.top) * mask.W();
      uint32_t color;
      for (int x = r.left; x < r.right; ++x)
        if (on[x - mask.box.left] && paint.At(x, y, &color)) Put(row + x, color, rop2);
    }
  }
}

void PaintRegion(PixelAccess& px, const Region& clip, const Region& area, const BrushPaint& paint, int rop2) {
  if (!px.Ok() || paint.none || rop2 == R2_NOP) return;
  const Region target = Region::Combine(area, clip, RGN_AND);
  for (const RECT& c : target.Rects()) {
    const RECT r = IntersectRects(c, SurfaceRect(px));
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = px.Row(y);
      uint32_t color;
      for (int x = r.left; x < r.right; ++x)
        if (paint.At(x, y, &color)) Put(row + x, color, rop2);
    }
  }
}

// --- Pens ----------------------------------------------------------------------------------------

namespace {
// On and off runs of the cosmetic styles, in pixels, as Windows draws them: PS_DOT is three on and
// three off; only PS_ALTERNATE alternates single pixels.
const std::vector<int>& Pattern(UINT style) {
  static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, alternate{1, 1}, dashDot{9, 6, 3, 6},
      dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH:
      return dash;
    case PS_DOT:
      return dot;
    case PS_ALTERNATE:
      return alternate;
    case PS_DASHDOT:
      return dashDot;
    case PS_DASHDOTDOT:
      return dashDotDot;
    default:
      return solid;
  }
}

// Whether position `phase` of the pattern is ink.
bool PatternOn(const std::vector<int>& pattern, int phase) {
  if (pattern.empty()) return true;
  int period = 0;
  for (int v : pattern) period += v;
  int p = phase % period;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (p < pattern[i]) return i % 2 == 0;
    p -= pattern[i];
  }
  return true;
}
}  // namespace

PenPaint MakePenPaint(const DcObj& dc) {
  PenPaint p;
  const PenObj& pen = *dc.st.pen;
  if (pen.style == PS_NULL) return p;
  p.none = false;
  p.width = std::max(1, pen.width);
  p.color = ToPixel(pen.dcPen ? dc.st.dcPenColor : pen.color);
  // Styles apply to one-pixel pens only: wider pens draw solid.
  if (p.width <= 1 && pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) {
    p.styled = true;
    p.style = pen.style;
    p.bk = ToPixel(dc.st.bkColor);
    p.opaqueBk = dc.st.bkMode == OPAQUE;
  }
  p.insideFrame = pen.style == PS_INSIDEFRAME;
  return p;
}

namespace {
// Points this far outside the visible box are cut away before rasterising.
constexpr long long kFar = 1 << 14;
// A multiple of every pattern's period: phases kept below it stay in step.
constexpr long long kPhasePeriod = 24 * 1024;

bool Far(POINT p, const RECT& box) {
  return p.x < box.left - kFar || p.x > box.right + kFar || p.y < box.top - kFar || p.y > box.bottom + kFar;
}

// The part of segment a-b inside box (Liang-Barsky) as parameters 0 <= t0 <= t1 <= 1; false when
// the segment misses the box.
bool ClipParams(POINT a, POINT b, const RECT& box, double* t0, double* t1) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(a.x) - box.left, static_cast<double>(box.right) - a.x,
                       static_cast<double>(a.y) - box.top, static_cast<double>(box.bottom) - a.y};
  *t0 = 0;
  *t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      *t0 = std::max(*t0, t);
    else
      *t1 = std::min(*t1, t);
  }
  return *t0 <= *t1;
}

POINT At(POINT a, POINT b, double t) {
  return POINT{static_cast<int>(std::lround(a.x + t * (static_cast<double>(b.x) - a.x))),
               static_cast<int>(std::lround(a.y + t * (static_cast<double>(b.y) - a.y)))};
}

long long Steps(POINT a, POINT b) {
  return std::max(std::llabs(static_cast<long long>(b.x) - a.x), std::llabs(static_cast<long long>(b.y) - a.y));
}

RECT VisibleBox(const PixelAccess& px, const Region& clip) {
  return IntersectRects(clip.Box(), RECT{0, 0, px.Width(), px.Height()});
}
}  // namespace

void DrawThinSegment(PixelAccess& px, const Region& clip, const PenPaint& pen, POINT a, POINT b, int* phase, int rop2) {
  if (pen.none || !px.Ok() || rop2 == R2_NOP) return;
  const auto& pattern = Pattern(pen.style);
  const RECT box = clip.Box();
  const bool single = clip.Rects().size() == 1;
  auto plot = [&](int x, int y) {
    const bool on = !pen.styled || PatternOn(pattern, (*phase)++);
    if (!on && !pen.opaqueBk) return;
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
    if (!single && !clip.Contains(x, y)) return;
    if (x >= px.Width() || y >= px.Height() || x < 0 || y < 0) return;
    Put(px.Row(y) + x, on ? pen.color : pen.bk, rop2);
  };
  // A segment reaching far outside is cut to its part near the visible box first, so it costs
  // what that part costs; the pattern phase still moves on by every pixel of the whole segment.
  const RECT visible = VisibleBox(px, clip);
  if (Far(a, visible) || Far(b, visible)) {
    const int endPhase = static_cast<int>((*phase + Steps(a, b)) % kPhasePeriod);
    double t0 = 0, t1 = 0;
    const RECT around{visible.left - 2, visible.top - 2, visible.right + 2, visible.bottom + 2};
    if (!RectEmpty(visible) && ClipParams(a, b, around, &t0, &t1)) {
      const POINT from = At(a, b, t0), to = At(a, b, t1);
      *phase = static_cast<int>((*phase + Steps(a, from)) % kPhasePeriod);
      // The cut end lies outside the visible box, so leaving it out changes nothing.
      DrawThinSegment(px, clip, pen, from, to, phase, rop2);
    }
    *phase = endPhase;
    return;
  }
  // Bresenham from a towards b, leaving b itself out as GDI does.
  int x = a.x, y = a.y;
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  while (x != b.x || y != b.y) {
    plot(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void DrawWidePath(PixelAccess& px, const Region& clip, const PenPaint& pen, const POINT* pts, int n, bool closed,
                  int rop2) {
  if (pen.none || n < 1 || !px.Ok()) return;
  // Points far outside: each segment is cut to the visible box (grown by the pen) and drawn alone.
  const RECT visible = VisibleBox(px, clip);
  bool distant = false;
  for (int i = 0; i < n && !distant; ++i) distant = Far(pts[i], visible);
  if (distant) {
    if (RectEmpty(visible)) return;
    const int g = pen.width + 2;
    const RECT around{visible.left - g, visible.top - g, visible.right + g, visible.bottom + g};
    for (int i = 0; i + 1 < n || (closed && i + 1 == n && n > 2); ++i) {
      const POINT a = pts[i], b = pts[(i + 1) % n];
      double t0 = 0, t1 = 0;
      if (!ClipParams(a, b, around, &t0, &t1)) continue;
      const POINT seg[2] = {At(a, b, t0), At(a, b, t1)};
      DrawWidePath(px, clip, pen, seg, 2, false, rop2);
    }
    return;
  }
  RECT bounds{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
  for (int i = 1; i < n; ++i) {
    bounds.left = std::min(bounds.left, pts[i].x);
    bounds.top = std::min(bounds.top, pts[i].y);
    bounds.right = std::max(bounds.right, pts[i].x + 1);
    bounds.bottom = std::max(bounds.bottom, pts[i].y + 1);
  }
  const int grow = pen.width / 2 + 2;
  bounds = RECT{bounds.left - grow, bounds.top - grow, bounds.right + grow, bounds.bottom + grow};
  bounds = IntersectRects(IntersectRects(bounds, clip.Box()), RECT{0, 0, px.Width(), px.Height()});
  Mask m = RenderMask(
      bounds,
      [&](cairo_t* cr) {
        // Odd widths sit on pixel centres; even widths on the edge between two pixels.
        const double off = pen.width % 2 ? 0.5 : 0.0;
        cairo_move_to(cr, pts[0].x + off, pts[0].y + off);
        for (int i = 1; i < n; ++i) cairo_line_to(cr, pts[i].x + off, pts[i].y + off);
        if (closed) cairo_close_path(cr);
      },
      false, pen.width, true);
  PaintMask(px, clip, m, SolidPaint(ToColorRef(pen.color)), rop2);
}

}  // namespace q7w::gdi
