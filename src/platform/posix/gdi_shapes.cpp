// Lines and shapes: the pen draws outlines, the brush fills the inside, through the DC's binary
// raster operation. Boxes are half-open: right and bottom edges stay unpainted.
#include <cmath>

#include "gdi_internal.h"

namespace q7w::gdi {
namespace {

// Swaps reversed corners, as device mapping can flip axes.
RECT Normalized(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

// A negative amount shrinks the rectangle and can leave it empty.
RECT Grow(const RECT& r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// The pen along connected points (device coordinates).
void Stroke(DcObj& dc, PixelAccess& px, const Region& clip, const std::vector<POINT>& pts, bool closed) {
  const PenPaint pen = MakePenPaint(dc);
  if (pen.none || pts.empty()) return;
  if (pen.width > 1) {
    DrawWidePath(px, clip, pen, pts.data(), static_cast<int>(pts.size()), closed, dc.st.rop2);
    return;
  }
  int phase = 0;
  for (size_t i = 1; i < pts.size(); ++i) DrawThinSegment(px, clip, pen, pts[i - 1], pts[i], &phase, dc.st.rop2);
  if (closed && pts.size() > 1) DrawThinSegment(px, clip, pen, pts.back(), pts.front(), &phase, dc.st.rop2);
}

std::vector<POINT> ToDevice(const DcObj& dc, const POINT* pts, size_t n) {
  std::vector<POINT> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = dc.ToDev(pts[i]);
  return out;
}

using ShapePath = void (*)(cairo_t*, const RECT&, const void*);

// A closed shape given by its path inside a box: the pen's ring between the box and the box
// shrunk by the pen width, the brush inside that. With no pen the shape is one pixel smaller.
void FillAndFrame(DcObj& dc, PixelAccess& px, const Region& clip, const RECT& logical, ShapePath path,
                  const void* ctx) {
  // With a pen wider than one, the ring centres on the box edge: for box {10,10,20,20} and w 3,
  // outer is {9,9,21,21} and inner is {12,12,18,18}; for w 4, outer is {9,9,22,22}. PS_INSIDEFRAME
  // and one-pixel pens keep the ring inside the box.
  const RECT box = Normalized(dc.ToDev(logical));
  const PenPaint pen = MakePenPaint(dc);
  const BrushPaint brush = MakeBrushPaint(dc, dc.st.brush.get());
  const int w = pen.width;
  const RECT outer = pen.none ? RECT{box.left, box.top, box.right - 1, box.bottom - 1}
                     : pen.insideFrame || w <= 1
                         ? box
                         : RECT{box.left - (w - 1) / 2, box.top - (w - 1) / 2, box.right + w / 2, box.bottom + w / 2};
  const RECT inner = pen.none ? outer : Grow(outer, -w);
  // Both masks are drawn over these same bounds, so their cells match index by index; the ring
  // subtraction below relies on that.
  const RECT bounds = IntersectRects(IntersectRects(outer, clip.Box()), RECT{0, 0, px.Width(), px.Height()});
  auto render = [&](const RECT& r) {
    return RenderMask(
        bounds, [&](cairo_t* cr) { path(cr, r, ctx); }, true, 1.0, true);
  };
  // When inner is empty, nothing is filled and `in` stays empty, so the pen paints the whole outer
  // shape.
  Mask in = RectEmpty(inner) ? Mask{} : render(inner);
  if (!RectEmpty(inner)) PaintMask(px, clip, in, brush, dc.st.rop2);
  if (pen.none) return;
  Mask ring = render(outer);
  // The ring is the outer shape minus the inner one, pixel by pixel.
  if (!in.on.empty())
    for (size_t i = 0; i < ring.on.size(); ++i) ring.on[i] = ring.on[i] && !in.on[i];
  PaintMask(px, clip, ring, SolidPaint(ToColorRef(pen.color)), dc.st.rop2);
}

// A unit circle scaled to the box. A box with no width or height adds nothing, and the new
// sub-path keeps the circle from joining the current point.
void EllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  if (r <= l || b <= t) return;
  cairo_save(cr);
  cairo_translate(cr, (l + r) / 2, (t + b) / 2);
  cairo_scale(cr, (r - l) / 2, (b - t) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Radii are capped at half the sides; a box 100 wide with rx 80 uses 50. A zero radius gives a
// plain rectangle. Corners run from the top right clockwise on screen, and each arc after the
// first is joined by a line from the end of the one before it.
void RoundRectPath(cairo_t* cr, const RECT& r, double rx, double ry) {
  rx = std::min(rx, (r.right - r.left) / 2.0);
  ry = std::min(ry, (r.bottom - r.top) / 2.0);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    return;
  }
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  cairo_new_sub_path(cr);
  corner(r.right - rx, r.top + ry, -M_PI / 2);
  corner(r.right - rx, r.bottom - ry, 0);
  corner(r.left + rx, r.bottom - ry, M_PI / 2);
  corner(r.left + rx, r.top + ry, M_PI);
  cairo_close_path(cr);
}

// Arc geometry of Arc, Pie and Chord: counter-clockwise on screen from the start radial to the end.
struct ArcGeometry {
  // Angles in radians in the unit-circle space of the scaled ellipse.
  double a0, a1;
  int kind;  // 0 arc, 1 pie, 2 chord
};

// A pie starts at the centre, so closing the path draws both radii. A chord closes straight
// across. An arc stays open. cairo_arc_negative runs toward smaller angles, which is
// counter-clockwise with y pointing down.
void ArcPath(cairo_t* cr, const RECT& r, const ArcGeometry& a) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, (r.right - r.left) / 2.0, (r.bottom - r.top) / 2.0);
  if (a.kind == 1)
    cairo_move_to(cr, 0, 0);
  else
    cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0, 0, 1, a.a0, a.a1);
  if (a.kind != 0) cairo_close_path(cr);
  cairo_restore(cr);
}

BOOL ArcShape(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int kind) {
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    // The half-axes are at least 1, so a flat box never divides by zero. Dividing by them maps
    // each radial point into the unit-circle space, so its angle matches the scaled arc.
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double sx = std::max(1.0, std::abs(r - l) / 2.0), sy = std::max(1.0, std::abs(b - t) / 2.0);
    ArcGeometry geometry{std::atan2((y1 - cy) / sy, (x1 - cx) / sx), std::atan2((y2 - cy) / sy, (x2 - cx) / sx), kind};
    if (kind == 0) {
      const PenPaint pen = MakePenPaint(dc);
      if (pen.none) return TRUE;
      // The bounds grow by the pen width so round caps beyond the box survive. PaintMask clips
      // them to the surface.
      const RECT box = Normalized(dc.ToDev(RECT{l, t, r, b}));
      const RECT bounds = IntersectRects(Grow(box, pen.width), clip.Box());
      // Shrinking right and bottom by one, then shifting half a pixel, runs the arc through pixel
      // centres: a box 0..10 spans 0.5..9.5.
      const RECT centred{box.left, box.top, box.right - 1, box.bottom - 1};
      Mask m = RenderMask(
          bounds,
          [&](cairo_t* cr) {
            cairo_translate(cr, 0.5, 0.5);
            ArcPath(cr, centred, geometry);
          },
          false, pen.width, true);
      PaintMask(px, clip, m, SolidPaint(ToColorRef(pen.color)), dc.st.rop2);
      return TRUE;
    }
    // Pie and chord pass the geometry as the path's context.
    FillAndFrame(
        dc, px, clip, RECT{l, t, r, b},
        [](cairo_t* cr, const RECT& box, const void* ctx) { ArcPath(cr, box, *static_cast<const ArcGeometry*>(ctx)); },
        &geometry);
    return TRUE;
  });
}

// Negative counts count as zero points. The brush fill covers the visible box, with WINDING or
// otherwise even-odd filling. Each polygon's outline is then stroked on its own, after the fill,
// so the pen lies over the brush.
void FillPolygons(DcObj& dc, PixelAccess& px, const Region& clip, const POINT* pts, const INT* counts, int polys) {
  size_t total = 0;
  for (int i = 0; i < polys; ++i) total += static_cast<size_t>(std::max(0, counts[i]));
  const std::vector<POINT> dev = ToDevice(dc, pts, total);
  if (dev.empty()) return;
  const BrushPaint brush = MakeBrushPaint(dc, dc.st.brush.get());
  if (!brush.none) {
    const RECT bounds = IntersectRects(clip.Box(), RECT{0, 0, px.Width(), px.Height()});
    Mask m = RenderMask(
        bounds,
        [&](cairo_t* cr) {
          size_t k = 0;
          for (int i = 0; i < polys; ++i) {
            for (int j = 0; j < counts[i]; ++j, ++k)
              j == 0 ? cairo_move_to(cr, dev[k].x, dev[k].y) : cairo_line_to(cr, dev[k].x, dev[k].y);
            cairo_close_path(cr);
          }
        },
        true, 1.0, dc.st.polyFillMode == WINDING);
    PaintMask(px, clip, m, brush, dc.st.rop2);
  }
  size_t k = 0;
  for (int i = 0; i < polys; ++i) {
    const std::vector<POINT> one(dev.begin() + static_cast<ptrdiff_t>(k),
                                 dev.begin() + static_cast<ptrdiff_t>(k + std::max(0, counts[i])));
    Stroke(dc, px, clip, one, true);
    k += static_cast<size_t>(std::max(0, counts[i]));
  }
}

BOOL BadParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace
}  // namespace q7w::gdi

using namespace q7w::gdi;

Q7W_BEGIN_C

Q7W_API BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  // The old position comes back in logical coordinates. The pen phase resets, so a dash pattern
  // starts fresh at the new point.
  return Guard<BOOL>(FALSE, [&]() -> BOOL {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->st.pos;
    dc->st.pos = POINT{x, y};
    dc->penPhase = 0;
    return TRUE;
  });
}

Q7W_API BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    // The current position moves even when nothing is drawn. Thin lines keep dc.penPhase, so
    // LineTo calls in a row carry on the pattern.
    const POINT from = dc.ToDev(dc.st.pos), to = dc.ToDev(POINT{x, y});
    dc.st.pos = POINT{x, y};
    const PenPaint pen = MakePenPaint(dc);
    if (pen.width > 1) {
      const POINT pts[2] = {from, to};
      DrawWidePath(px, clip, pen, pts, 2, false, dc.st.rop2);
    } else {
      DrawThinSegment(px, clip, pen, from, to, &dc.penPhase, dc.st.rop2);
    }
    return TRUE;
  });
}

Q7W_API BOOL WINAPI Polyline(HDC hdc, const POINT* pts, int count) {
  // Fewer than two points fail before the DC is looked up.
  if (!pts || count < 2) return BadParameter();
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    Stroke(dc, px, clip, ToDevice(dc, pts, static_cast<size_t>(count)), false);
    return TRUE;
  });
}

Q7W_API BOOL WINAPI Polygon(HDC hdc, const POINT* pts, int count) {
  if (!pts || count < 2) return BadParameter();
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    // count serves as a one-element array of counts.
    FillPolygons(dc, px, clip, pts, &count, 1);
    return TRUE;
  });
}

Q7W_API BOOL WINAPI PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys) {
  if (!pts || !counts || polys <= 0) return BadParameter();
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    FillPolygons(dc, px, clip, pts, counts, polys);
    return TRUE;
  });
}

// Without a pen, the brush fills the box minus its right column and bottom row. A styled pen is
// always one pixel wide, so outer is the box and the outline runs through its last row and column.
// Other pens paint outer minus inner solid: for box {0,0,10,10} with w 1, the frame is x and y
// 0..9 around {1,1,9,9}.
Q7W_API BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    const RECT box = Normalized(dc.ToDev(RECT{left, top, right, bottom}));
    const PenPaint pen = MakePenPaint(dc);
    const BrushPaint brush = MakeBrushPaint(dc, dc.st.brush.get());
    if (pen.none) {
      PaintRegion(px, clip, Region(RECT{box.left, box.top, box.right - 1, box.bottom - 1}), brush, dc.st.rop2);
      return TRUE;
    }
    const int w = pen.width;
    const RECT outer = pen.insideFrame || w <= 1
                           ? box
                           : RECT{box.left - (w - 1) / 2, box.top - (w - 1) / 2, box.right + w / 2, box.bottom + w / 2};
    const RECT inner = Grow(outer, -w);
    PaintRegion(px, clip, Region(inner), brush, dc.st.rop2);
    if (pen.styled) {
      const RECT& b = outer;
      Stroke(dc, px, clip, {{b.left, b.top}, {b.right - 1, b.top}, {b.right - 1, b.bottom - 1}, {b.left, b.bottom - 1}},
             true);
    } else {
      PaintRegion(px, clip, Region::Combine(Region(outer), Region(inner), RGN_DIFF), SolidPaint(ToColorRef(pen.color)),
                  dc.st.rop2);
    }
    return TRUE;
  });
}

Q7W_API BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    FillAndFrame(
        dc, px, clip, RECT{left, top, right, bottom},
        [](cairo_t* cr, const RECT& r, const void*) { EllipsePath(cr, r.left, r.top, r.right, r.bottom); }, nullptr);
    return TRUE;
  });
}

Q7W_API BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    // The width and height are the corner ellipse diameters, halved into radii, and their sign is
    // ignored.
    const double radii[2] = {std::abs(width) / 2.0, std::abs(height) / 2.0};
    FillAndFrame(
        dc, px, clip, RECT{left, top, right, bottom},
        [](cairo_t* cr, const RECT& r, const void* ctx) {
          const auto* rr = static_cast<const double*>(ctx);
          RoundRectPath(cr, r, rr[0], rr[1]);
        },
        radii);
    return TRUE;
  });
}

Q7W_API BOOL WINAPI Arc(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(hdc, l, t, r, b, x1, y1, x2, y2, 0);
}

// Writes the colour straight into the pixel, ignoring the DC's raster operation. Returns the
// colour without its top byte, or CLR_INVALID when the point is outside the clip.
Q7W_API COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  COLORREF result = CLR_INVALID;
  WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    const int dx = dc.ToDevX(x), dy = dc.ToDevY(y);
    if (!px.Ok() || !clip.Contains(dx, dy)) return FALSE;
    px.Row(dy)[dx] = ToPixel(color);
    result = color & 0xFFFFFF;
    return TRUE;
  });
  return result;
}

Q7W_API BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

Q7W_API COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  COLORREF result = CLR_INVALID;
  WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    const int dx = dc.ToDevX(x), dy = dc.ToDevY(y);
    if (!px.Ok() || !clip.Contains(dx, dy)) return FALSE;
    const uint32_t p = px.Row(dy)[dx];
    // Memory DCs turn the stored pixel back into a colour through the selected bitmap.
    result = ToColorRef(dc.kind == DcKind::Memory ? ReadBitmapPixel(*dc.st.bitmap, p) : p);
    return TRUE;
  });
  return result;
}

// Always copies with the brush, whatever the DC's raster operation. A reversed rectangle gives an
// empty region and paints nothing.
Q7W_API int WINAPI FillRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  if (!rc) return BadParameter();
  auto brush = BrushArg(hbr);
  if (!brush) return FALSE;
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    PaintRegion(px, clip, Region(dc.ToDev(*rc)), MakeBrushPaint(dc, brush.get()), R2_COPYPEN);
    return TRUE;
  });
}

// A one-pixel ring: the rectangle minus itself shrunk by one. A rectangle one or two pixels wide
// has an empty inside, so it is painted whole.
Q7W_API int WINAPI FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  if (!rc) return BadParameter();
  auto brush = BrushArg(hbr);
  if (!brush) return FALSE;
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    const RECT r = dc.ToDev(*rc);
    const Region ring = Region::Combine(Region(r), Region(Grow(r, -1)), RGN_DIFF);
    PaintRegion(px, clip, ring, MakeBrushPaint(dc, brush.get()), R2_COPYPEN);
    return TRUE;
  });
}

// R2_NOT inverts the destination whatever the pen is; the zero colour only keeps the paint from
// being none.
Q7W_API BOOL WINAPI InvertRect(HDC hdc, const RECT* rc) {
  if (!rc) return BadParameter();
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    PaintRegion(px, clip, Region(dc.ToDev(*rc)), SolidPaint(0), R2_NOT);
    return TRUE;
  });
}

Q7W_API BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rc) {
  if (!rc) return BadParameter();
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    // Every other pixel of the frame is inverted, so a second call removes it.
    const RECT r = dc.ToDev(*rc);
    const Region ring = Region::Combine(Region(r), Region(Grow(r, -1)), RGN_DIFF);
    const Region area = Region::Combine(ring, clip, RGN_AND);
    for (const RECT& c : area.Rects())
      for (int y = std::max(0L, static_cast<long>(c.top)); y < std::min<long>(c.bottom, px.Height()); ++y)
        for (int x = std::max(0L, static_cast<long>(c.left)); x < std::min<long>(c.right, px.Width()); ++x)
          if (((x + y) & 1) == 0) px.Row(y)[x] = Rop2(R2_NOT, px.Row(y)[x], 0);
    return TRUE;
  });
}

Q7W_END_C
