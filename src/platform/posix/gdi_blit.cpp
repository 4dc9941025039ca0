// Block transfers between device contexts (BitBlt, StretchBlt and friends), pattern fills
// (PatBlt) and gradients, all through ternary raster operations on the pixels.
#include <cmath>

#include "gdi_internal.h"

namespace q7w::gdi {
namespace {

// The rop's high byte is a truth table over pattern, source and destination, with the source-set
// cases at mask 0xCC. The source is ignored when those bits, shifted onto the 0x33 cases, equal
// them. SRCCOPY's 0xCC gives 0x33 against 0, so it reads the source; PATCOPY's 0xF0 gives 0x30
// against 0x30, so it does not.
bool UsesSource(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t & 0xCC) >> 2) != (t & 0x33);
}
// The same test for the pattern, whose set cases are 0xF0: SRCCOPY's 0xCC gives 0x0C against 0x0C,
// so it needs no brush.
bool UsesPattern(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t & 0xF0) >> 4) != (t & 0x0F);
}

// Pixels of a source rectangle (device coordinates), copied out so that a DC may blit onto itself.
struct SourceImage {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  // One flag per pixel, set only where the rectangle lay inside the source surface; unflagged
  // pixels leave the destination as it was.
  std::vector<uint8_t> valid;
  // Neither accessor checks bounds, so callers keep x and y within w and h.
  uint32_t Get(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  bool Valid(int x, int y) const { return valid[static_cast<size_t>(y) * w + x]; }
};

// Copies the source rectangle, converting between monochrome and colour as GDI does: a
// monochrome source paints white as the destination's background colour and black as its text
// colour; a colour source seen by a monochrome destination is white where it equals its own
// background colour.
SourceImage Grab(DcObj& src, const DcObj& dst, int x, int y, int w, int h) {
  SourceImage img;
  img.w = w;
  img.h = h;
  img.px.assign(static_cast<size_t>(w) * h, 0xFF000000u);
  img.valid.assign(static_cast<size_t>(w) * h, 0);
  PixelAccess px(src);
  // A source without accessible pixels yields an image whose pixels are all invalid, so nothing is
  // drawn from it.
  if (!px.Ok()) return img;
  const bool srcMono = px.Mono();
  const bool dstMono = dst.kind == DcKind::Memory && dst.st.bitmap->bitsPixel == 1;
  // Alpha is masked off so the comparison below looks at colour alone.
  const uint32_t srcBk = ToPixel(src.st.bkColor) & 0xFFFFFF;
  for (int j = 0; j < h; ++j) {
    const int sy = y + j;
    if (sy < 0 || sy >= px.Height()) continue;
    for (int i = 0; i < w; ++i) {
      const int sx = x + i;
      if (sx < 0 || sx >= px.Width()) continue;
      uint32_t p = px.Row(sy)[sx];
      if (srcMono) {
        p = ReadBitmapPixel(*src.st.bitmap, p);
        if (!dstMono) p = (p & 0xFFFFFF) ? ToPixel(dst.st.bkColor) : ToPixel(dst.st.textColor);
      } else if (dstMono) {
        p = (p & 0xFFFFFF) == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
      }
      img.px[static_cast<size_t>(j) * w + i] = p | 0xFF000000u;
      img.valid[static_cast<size_t>(j) * w + i] = 1;
    }
  }
  return img;
}

struct Mapping {
  int dx, dy, dw, dh;  // destination, device coordinates, positive size
  int sw, sh;          // source size, positive
  // Set when exactly one of the destination and source extents along that axis is negative; two
  // negatives cancel.
  bool flipX, flipY;
};

// A negative destination extent moves the origin to the first covered pixel: dx 10 with dw -4
// becomes dx 7 with dw 4, covering 7 to 10. A negative source extent only flips the mapping; the
// caller moves the source origin.
Mapping MakeMapping(int dx, int dy, int dw, int dh, int sw, int sh) {
  Mapping m{dx, dy, dw, dh, sw, sh, false, false};
  if (m.dw < 0) {
    m.dx += m.dw + 1;
    m.dw = -m.dw;
    m.flipX = !m.flipX;
  }
  if (m.dh < 0) {
    m.dy += m.dh + 1;
    m.dh = -m.dh;
    m.flipY = !m.flipY;
  }
  if (m.sw < 0) {
    m.sw = -m.sw;
    m.flipX = !m.flipX;
  }
  if (m.sh < 0) {
    m.sh = -m.sh;
    m.flipY = !m.flipY;
  }
  return m;
}

// Visits every destination pixel inside the clip with its source pixel position.
template <class F>
void ForEachMapped(PixelAccess& px, const Region& clip, const Mapping& m, F&& f) {
  // Maps by nearest neighbour over the destination rectangle, clipped to the region and the
  // surface. sy is (y - dy) * sh / dh, computed in 64 bits, and stays within 0 to sh - 1: with dh
  // 4 and sh 2, rows 0 to 3 read source rows 0, 0, 1, 1.
  const Region area = Region::Combine(Region(RECT{m.dx, m.dy, m.dx + m.dw, m.dy + m.dh}), clip, RGN_AND);
  for (const RECT& c : area.Rects()) {
    const RECT r = IntersectRects(c, RECT{0, 0, px.Width(), px.Height()});
    for (int y = r.top; y < r.bottom; ++y) {
      int sy = static_cast<int>((int64_t{y - m.dy} * m.sh) / m.dh);
      if (m.flipY) sy = m.sh - 1 - sy;
      uint32_t* row = px.Row(y);
      for (int x = r.left; x < r.right; ++x) {
        int sx = static_cast<int>((int64_t{x - m.dx} * m.sw) / m.dw);
        if (m.flipX) sx = m.sw - 1 - sx;
        f(row + x, x, y, sx, sy);
      }
    }
  }
}

// A 1:1 SRCCOPY between two colour surfaces: rows are copied straight from the source's pixels,
// without the temporary image that raster operations, stretching and blits onto the same surface
// need. False when the case is not that simple (the caller then takes the general way).
bool CopyRows(DcObj& dc, PixelAccess& px, const Region& clip, DcObj& src, POINT d, POINT s, int w, int h) {
  if (w <= 0 || h <= 0) return false;
  // Monochrome destinations need the colour conversion done in Grab.
  if (dc.kind == DcKind::Memory && dc.st.bitmap && dc.st.bitmap->bitsPixel == 1) return false;
  PixelAccess sp(src);
  // A copy onto the same surface could read pixels it has already overwritten, so it goes through
  // Grab's copy instead.
  if (!sp.Ok() || sp.Mono() || !px.Ok() || sp.Surface() == px.Surface()) return false;
  const Region area = Region::Combine(Region(RECT{d.x, d.y, d.x + w, d.y + h}), clip, RGN_AND);
  // Destination pixels whose source lies outside the source surface are left alone.
  const RECT fromSource{d.x - s.x, d.y - s.y, d.x - s.x + sp.Width(), d.y - s.y + sp.Height()};
  for (const RECT& c : area.Rects()) {
    // Example: destination (5, 5), source origin (2, 0) and a 10 by 10 source give fromSource {3,
    // 5, 13, 15}.
    const RECT r = IntersectRects(IntersectRects(c, RECT{0, 0, px.Width(), px.Height()}), fromSource);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      const uint32_t* from = sp.Row(y - d.y + s.y) + (r.left - d.x + s.x);
      uint32_t* to = px.Row(y) + r.left;
      for (int i = 0, n = r.right - r.left; i < n; ++i) to[i] = from[i] | 0xFF000000u;
    }
  }
  return true;
}

BOOL Transfer(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
              int hSrc, DWORD rop) {
  // The source DC is looked up only when the rop reads it; PatBlt passes none.
  const bool needsSource = UsesSource(rop);
  std::shared_ptr<DcObj> src;
  if (needsSource) {
    src = LookupDc(hdcSrc);
    if (!src) return FALSE;
  }
  return WithDrawing(hdcDest, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    // An empty extent draws nothing but still counts as success.
    if (wDest == 0 || hDest == 0 || (needsSource && (wSrc == 0 || hSrc == 0))) return TRUE;
    const POINT d = dc.ToDev(POINT{xDest, yDest});
    // The fast path needs equal sizes. CopyRows declines negative or otherwise unsuitable cases,
    // and the general path below then runs.
    if (rop == SRCCOPY && needsSource && wDest == wSrc && hDest == hSrc &&
        CopyRows(dc, px, clip, *src, d, src->ToDev(POINT{xSrc, ySrc}), wDest, hDest))
      return TRUE;
    // Without a source, the source size equals the destination's, so the mapping only walks the
    // destination.
    const Mapping m = MakeMapping(d.x, d.y, wDest, hDest, needsSource ? wSrc : wDest, needsSource ? hSrc : hDest);
    SourceImage img;
    if (needsSource) {
      const POINT s = src->ToDev(POINT{xSrc, ySrc});
      // A negative source extent runs left or up from the origin: s.x 10 with wSrc -4 starts the
      // grab at 7.
      const int sx0 = wSrc < 0 ? s.x + wSrc + 1 : s.x, sy0 = hSrc < 0 ? s.y + hSrc + 1 : s.y;
      img = Grab(*src, dc, sx0, sy0, m.sw, m.sh);
    }
    const BrushPaint brush = MakeBrushPaint(dc, dc.st.brush.get());
    const bool needsPattern = UsesPattern(rop);
    // Shrinking in HALFTONE mode averages the source pixels that fall on one destination pixel.
    const bool average = needsSource && dc.st.stretchMode == HALFTONE && (m.sw > m.dw || m.sh > m.dh);
    ForEachMapped(px, clip, m, [&](uint32_t* out, int x, int y, int sx, int sy) {
      uint32_t s = 0;
      if (needsSource) {
        // A destination pixel whose source fell outside the source surface is left untouched.
        if (!img.Valid(sx, sy)) return;
        s = img.Get(sx, sy);
        if (average) {
          // Finds the source span covering destination column x, at least one pixel wide: with sw
          // 10 and dw 4, column 1 averages columns 2 to 4, since 10 / 4 = 2 and 20 / 4 = 5. Spans
          // are kept in unflipped order and flipped when read.
          const int x0 = static_cast<int>(int64_t{x - m.dx} * m.sw / m.dw),
                    x1 = std::max(x0 + 1, static_cast<int>(int64_t{x - m.dx + 1} * m.sw / m.dw));
          const int y0 = static_cast<int>(int64_t{y - m.dy} * m.sh / m.dh),
                    y1 = std::max(y0 + 1, static_cast<int>(int64_t{y - m.dy + 1} * m.sh / m.dh));
          uint32_t sum[3] = {0, 0, 0}, n = 0;
          for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx) {
              const uint32_t p = img.Get(m.flipX ? m.sw - 1 - xx : xx, m.flipY ? m.sh - 1 - yy : yy);
              sum[0] += (p >> 16) & 0xFF;
              sum[1] += (p >> 8) & 0xFF;
              sum[2] += p & 0xFF;
              ++n;
            }
          s = 0xFF000000u | ((sum[0] / n) << 16) | ((sum[1] / n) << 8) | (sum[2] / n);
        }
      }
      if (rop == SRCCOPY) {
        *out = s;
        return;
      }
      uint32_t p = 0;
      // Where the brush yields no pixel, a null brush contributes 0 and other brushes their
      // background colour; Rop3 takes pattern, source and destination in that order.
      if (needsPattern && !brush.At(x, y, &p)) p = brush.none ? 0 : brush.bg;
      *out = Rop3(rop, p, s, *out);
    });
    return TRUE;
  });
}

// Interpolates each 16-bit channel and keeps its high byte: red from 0 to 0xFF00 at t 0.5 is 32640
// / 256 = 127.5, which rounds to 128.
uint32_t Lerp16(const TRIVERTEX& a, const TRIVERTEX& b, double t) {
  auto ch = [&](COLOR16 ca, COLOR16 cb) {
    return static_cast<uint32_t>(std::lround((ca + (cb - ca) * t) / 256.0)) & 0xFF;
  };
  return 0xFF000000u | (ch(a.Red, b.Red) << 16) | (ch(a.Green, b.Green) << 8) | ch(a.Blue, b.Blue);
}

}  // namespace
}  // namespace q7w::gdi

using namespace q7w::gdi;

Q7W_BEGIN_C

Q7W_API BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  // The top byte of a rop carries flags; clearing it lets a flagged SRCCOPY still match SRCCOPY
  // and take the fast path.
  return Transfer(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop & 0x00FFFFFF);
}

Q7W_API BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                               int wSrc, int hSrc, DWORD rop) {
  return Transfer(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop & 0x00FFFFFF);
}

Q7W_API BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  // Pattern fills have no source, so any rop that reads one is refused.
  if (UsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Transfer(hdc, x, y, w, h, nullptr, 0, 0, w, h, rop & 0x00FFFFFF);
}

Q7W_API BOOL WINAPI TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                                   int ySrc, int wSrc, int hSrc, UINT transparent) {
  // Stretches the source by nearest neighbour, skipping pixels that match the key and pixels
  // outside the source surface; sizes must be positive, so mirroring is not possible.
  auto src = LookupDc(hdcSrc);
  if (!src) return FALSE;
  if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDrawing(hdcDest, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    const POINT d = dc.ToDev(POINT{xDest, yDest}), s = src->ToDev(POINT{xSrc, ySrc});
    // Grab converts between monochrome and colour before the key test, so the key is matched
    // against converted colours.
    const SourceImage img = Grab(*src, dc, s.x, s.y, wSrc, hSrc);
    const uint32_t key = ToPixel(transparent) & 0xFFFFFF;
    ForEachMapped(px, clip, MakeMapping(d.x, d.y, wDest, hDest, wSrc, hSrc),
                  [&](uint32_t* out, int, int, int sx, int sy) {
                    if (img.Valid(sx, sy) && (img.Get(sx, sy) & 0xFFFFFF) != key) *out = img.Get(sx, sy);
                  });
    return TRUE;
  });
}

Q7W_API BOOL WINAPI AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                               int wSrc, int hSrc, BLENDFUNCTION blend) {
  auto src = LookupDc(hdcSrc);
  if (!src) return FALSE;
  if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0 || blend.BlendOp != AC_SRC_OVER) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDrawing(hdcDest, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    const POINT d = dc.ToDev(POINT{xDest, yDest}), s = src->ToDev(POINT{xSrc, ySrc});
    // The per-pixel alpha lives only in the source bitmap's memory; read it there.
    std::vector<uint32_t> raw(static_cast<size_t>(wSrc) * hSrc, 0);
    {
      // Pixels are copied raw because Grab would force alpha opaque. Pixels outside the surface
      // stay 0: with per-pixel alpha they leave the destination unchanged, and otherwise they fade
      // it toward black.
      PixelAccess sp(*src);
      for (int j = 0; j < hSrc && sp.Ok(); ++j)
        for (int i = 0; i < wSrc; ++i)
          if (s.x + i >= 0 && s.y + j >= 0 && s.x + i < sp.Width() && s.y + j < sp.Height())
            raw[static_cast<size_t>(j) * wSrc + i] = sp.Row(s.y + j)[s.x + i];
    }
    const unsigned ca = blend.SourceConstantAlpha;
    const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
    ForEachMapped(
        px, clip, MakeMapping(d.x, d.y, wDest, hDest, wSrc, hSrc), [&](uint32_t* out, int, int, int sx, int sy) {
          const uint32_t p = raw[static_cast<size_t>(sy) * wSrc + sx];
          // Per-pixel alpha is scaled by the constant alpha: source alpha 128 with constant 255
          // gives 128.
          const unsigned a = perPixel ? (p >> 24) * ca / 255 : ca;
          uint32_t r = 0xFF000000u;
          for (int shift = 0; shift <= 16; shift += 8) {
            const unsigned sc = (p >> shift) & 0xFF, dc8 = (*out >> shift) & 0xFF;
            // Per-pixel mode treats the source as premultiplied, scaling its colour only by the
            // constant alpha. Example: colour 128 with alpha 128 and constant 255, over
            // destination 255, gives 128 + 255 * 127 / 255 = 255. The clamp catches colours above
            // their alpha, and the result is always opaque.
            const unsigned v = perPixel ? (sc * ca / 255 + dc8 * (255 - a) / 255) : (sc * a + dc8 * (255 - a)) / 255;
            r |= std::min(255u, v) << shift;
          }
          *out = r;
        });
    return TRUE;
  });
}

Q7W_API BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX v, ULONG nv, PVOID mesh, ULONG nm, ULONG mode) {
  // Only the two rectangle modes and GRADIENT_FILL_TRIANGLE are accepted.
  if (!v || !mesh || mode > GRADIENT_FILL_TRIANGLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    for (ULONG k = 0; k < nm; ++k) {
      if (mode == GRADIENT_FILL_TRIANGLE) {
        const auto& t = static_cast<const GRADIENT_TRIANGLE*>(mesh)[k];
        // A bad vertex index stops with FALSE, leaving any earlier meshes already drawn.
        if (t.Vertex1 >= nv || t.Vertex2 >= nv || t.Vertex3 >= nv) return FALSE;
        const TRIVERTEX* p[3] = {&v[t.Vertex1], &v[t.Vertex2], &v[t.Vertex3]};
        POINT q[3];
        for (int i = 0; i < 3; ++i) q[i] = dc.ToDev(POINT{p[i]->x, p[i]->y});
        const double area = double(q[1].x - q[0].x) * (q[2].y - q[0].y) - double(q[2].x - q[0].x) * (q[1].y - q[0].y);
        if (area == 0) continue;
        const RECT box{std::min({q[0].x, q[1].x, q[2].x}), std::min({q[0].y, q[1].y, q[2].y}),
                       std::max({q[0].x, q[1].x, q[2].x}), std::max({q[0].y, q[1].y, q[2].y})};
        const Region area2 = Region::Combine(Region(box), clip, RGN_AND);
        for (const RECT& c : area2.Rects())
          for (int y = std::max<int>(c.top, 0); y < std::min<int>(c.bottom, px.Height()); ++y)
            for (int x = std::max<int>(c.left, 0); x < std::min<int>(c.right, px.Width()); ++x) {
              const double cx = x + 0.5, cy = y + 0.5;
              // Barycentric weights of the pixel centre, each a signed sub-triangle area over the
              // whole, so either winding works: w1 belongs to q[0], w2 to q[1] and w3 to q[2]. A
              // pixel with any negative weight lies outside; pixels on an edge count as inside.
              const double w1 = ((q[1].x - cx) * (q[2].y - cy) - (q[2].x - cx) * (q[1].y - cy)) / area;
              const double w2 = ((q[2].x - cx) * (q[0].y - cy) - (q[0].x - cx) * (q[2].y - cy)) / area;
              const double w3 = 1 - w1 - w2;
              if (w1 < 0 || w2 < 0 || w3 < 0) continue;
              auto ch = [&](COLOR16 TRIVERTEX::*m) {
                // The weighted 16-bit channel is reduced to its high byte.
                return static_cast<uint32_t>(std::lround((w1 * (p[0]->*m) + w2 * (p[1]->*m) + w3 * (p[2]->*m)) / 256)) &
                       0xFF;
              };
              px.Row(y)[x] =
                  0xFF000000u | (ch(&TRIVERTEX::Red) << 16) | (ch(&TRIVERTEX::Green) << 8) | ch(&TRIVERTEX::Blue);
            }
        continue;
      }
      const auto& g = static_cast<const GRADIENT_RECT*>(mesh)[k];
      if (g.UpperLeft >= nv || g.LowerRight >= nv) return FALSE;
      const TRIVERTEX& a = v[g.UpperLeft];
      const TRIVERTEX& b = v[g.LowerRight];
      const POINT pa = dc.ToDev(POINT{a.x, a.y}), pb = dc.ToDev(POINT{b.x, b.y});
      const RECT r{std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::max(pa.x, pb.x), std::max(pa.y, pb.y)};
      // Any mode other than GRADIENT_FILL_RECT_H shades vertically here.
      const bool horizontal = mode == GRADIENT_FILL_RECT_H;
      // Signed, so t runs from the UpperLeft colour toward the LowerRight colour even when the
      // vertices come the other way round: pa.x 0 and pb.x 100 give t 0.5 at x 50.
      const int span = horizontal ? pb.x - pa.x : pb.y - pa.y;
      const Region area = Region::Combine(Region(r), clip, RGN_AND);
      for (const RECT& c : area.Rects())
        for (int y = std::max<int>(c.top, 0); y < std::min<int>(c.bottom, px.Height()); ++y)
          for (int x = std::max<int>(c.left, 0); x < std::min<int>(c.right, px.Width()); ++x) {
            const int pos = horizontal ? x - pa.x : y - pa.y;
            // t stays below 1 because the rectangle excludes its far edge; a zero span covers no
            // pixels, and the check keeps the division defined.
            px.Row(y)[x] = Lerp16(a, b, span ? static_cast<double>(pos) / span : 0.0);
          }
    }
    return TRUE;
  });
}

Q7W_API int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                                     UINT startScan, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  // Copies a w by h block 1:1 from source pixel (xSrc, ySrc) of a 24 or 32 bit DIB whose bits hold
  // only scans startScan to startScan + lines - 1.
  if (!bits || !bmi || usage != DIB_RGB_COLORS || bmi->bmiHeader.biWidth <= 0 ||
      (bmi->bmiHeader.biBitCount != 32 && bmi->bmiHeader.biBitCount != 24)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const BITMAPINFOHEADER& bh = bmi->bmiHeader;
  const bool topDown = bh.biHeight < 0;
  const int height = topDown ? -bh.biHeight : bh.biHeight;
  const size_t stride = ((static_cast<size_t>(bh.biWidth) * bh.biBitCount + 31) / 32) * 4;
  const BOOL ok = WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clip) -> BOOL {
    const POINT d = dc.ToDev(POINT{xDest, yDest});
    const Mapping m =
        MakeMapping(d.x, d.y, static_cast<int>(w), static_cast<int>(h), static_cast<int>(w), static_cast<int>(h));
    ForEachMapped(px, clip, m, [&](uint32_t* out, int, int, int sx, int sy) {
      const int col = xSrc + sx;
      // The source origin of a bottom-up DIB is its lower-left corner.
      const int scan = topDown ? ySrc + sy : ySrc + static_cast<int>(h) - 1 - sy;
      // Example: bottom-up, ySrc 0, h 3: destination row 0 reads scan 2. Pixels outside the DIB
      // leave the destination alone.
      if (col < 0 || col >= bh.biWidth || scan < 0 || scan >= height) return;
      // bits begins at scan startScan, so only that band can be read.
      if (scan < static_cast<int>(startScan) || scan >= static_cast<int>(startScan + lines)) return;
      const uint8_t* p = static_cast<const uint8_t*>(bits) + (static_cast<size_t>(scan) - startScan) * stride +
                         static_cast<size_t>(col) * (bh.biBitCount / 8);
      *out = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
    });
    return TRUE;
  });
  // Success reports lines, however many of them fell inside the copied block.
  return ok ? static_cast<int>(lines) : 0;
}

Q7W_END_C
