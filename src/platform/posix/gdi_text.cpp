// Text output and measurement: TextOutA, ExtTextOutA, extents and metrics of the selected font.
#include <algorithm>
#include <cstring>

#include "gdi_internal.h"

namespace q7w::gdi {

// Builds one advance per byte, in the order of s. The running offset x lets a tab stop at the next
// multiple of tabWidth, counted from the start of the run. With tabWidth 32 and x 20, the tab
// takes 32 - 20 % 32 = 12. With tabWidth 0, which every caller here passes, a tab takes the font's
// own advance like any other byte. charExtra is added to every non-tab byte, so a negative value
// narrows the text.
std::vector<int> Advances(const FontFace& f, const char* s, size_t n, int charExtra, int tabWidth) {
  std::vector<int> adv(n);
  int x = 0;
  for (size_t i = 0; i < n; ++i) {
    // Casting through unsigned char makes bytes 0x80 to 0xFF index entries 128 to 255 of the
    // face's tables rather than negative positions.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\t' && tabWidth > 0)
      adv[i] = tabWidth - x % tabWidth;
    else
      adv[i] = f.advance[c] + charExtra;
    x += adv[i];
  }
  return adv;
}

// advances must hold n entries. x is the left pen position and baseline the glyph origin row, both
// in device pixels. Glyphs are drawn with Cairo inside the rectangles of clip, then underline and
// strikeout are painted as solid rectangles across the summed advance width.
void PaintText(PixelAccess& px, const Region& clip, const FontFace& f, const LOGFONTA& lf, const char* s, size_t n,
               const int* advances, int x, int baseline, uint32_t color) {
  if (!px.Ok() || clip.Empty()) return;
  // Only glyphs near the visible box are handed to Cairo: a text far longer than the window, or
  // far outside it, costs what its visible part costs.
  const RECT visible = IntersectRects(clip.Box(), RECT{0, 0, px.Width(), px.Height()});
  // The margin lets partly visible glyphs through. With tmMaxCharWidth 10 and tmHeight 16 it is 4
  // * 26 + 16 = 120 pixels on each side of the visible box.
  const long long reach = 4LL * (f.tm.tmMaxCharWidth + f.tm.tmHeight) + 16;
  const bool rowVisible = baseline + reach >= visible.top && baseline - reach <= visible.bottom;
  std::vector<cairo_glyph_t> glyphs;
  // Kept as long long so that summing many large advances cannot overflow int before the clamp
  // below.
  long long pen = x, width = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Bytes below 0x20 draw no glyph but still move the pen by their advance.
    if (c >= 0x20 && rowVisible && pen + reach >= visible.left && pen - reach <= visible.right)
      glyphs.push_back(cairo_glyph_t{f.glyph[c], static_cast<double>(pen), static_cast<double>(baseline)});
    pen += advances[i];
    width += advances[i];
  }
  // Clamped to plus or minus 2^30 so that narrowing to int for the line rectangles stays in range.
  const int textRight = static_cast<int>(std::clamp<long long>(x + width, -(1LL << 30), 1LL << 30));
  cairo_t* cr = cairo_create(px.Surface());
  for (const RECT& r : clip.Rects()) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
  cairo_set_scaled_font(cr, f.scaled);
  // Here color is laid out as 0x00RRGGBB. For 0x00FF8000 the source becomes red 1.0, green about
  // 0.5 and blue 0.
  cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
  cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  cairo_destroy(cr);
  // Cairo's pending drawing is completed before the line rectangles are painted. The mark_dirty at
  // the end then makes Cairo take the surface's pixels as changed.
  cairo_surface_flush(px.Surface());
  const BrushPaint ink = SolidPaint(ToColorRef(color));
  if (lf.lfUnderline)
    PaintRegion(px, clip,
                Region(RECT{x, baseline + f.underlinePos, textRight, baseline + f.underlinePos + f.underlineThickness}),
                ink, R2_COPYPEN);
  if (lf.lfStrikeOut) {
    // The strikeout sits a third of the ascent above the baseline, so 4 pixels for an ascent of
    // 12, and it uses the underline thickness.
    const int y = baseline - f.tm.tmAscent / 3;
    PaintRegion(px, clip, Region(RECT{x, y, textRight, y + f.underlineThickness}), ink, R2_COPYPEN);
  }
  cairo_surface_mark_dirty(px.Surface());
}

}  // namespace q7w::gdi

using namespace q7w::gdi;

namespace {

// The font of a DC resolved, or null (with the error set).
std::shared_ptr<FontFace> FaceFor(DcObj& dc) {
  auto face = FaceOf(*CurrentFont(dc));
  if (!face) SetLastError(ERROR_INVALID_HANDLE);
  return face;
}

}  // namespace

Q7W_BEGIN_C

Q7W_API BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR str, UINT count,
                                const INT* dx) {
  // A null string is accepted only with count 0, which still lets ETO_OPAQUE fill its rectangle.
  if (count && !str) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDrawing(hdc, [&](DcObj& dc, PixelAccess& px, const Region& clipIn) -> BOOL {
    auto face = FaceFor(dc);
    if (!face) return FALSE;
    Region clip = clipIn;
    // The opaque fill is made before ETO_CLIPPED narrows the clip, so it is limited only by the
    // DC's clip.
    if (rc && (options & ETO_OPAQUE))
      PaintRegion(px, clip, Region(dc.ToDev(*rc)), SolidPaint(dc.st.bkColor), R2_COPYPEN);
    if (rc && (options & ETO_CLIPPED)) clip = Region::Combine(clip, Region(dc.ToDev(*rc)), RGN_AND);
    if (count == 0) return TRUE;
    // Widths given in dx are taken as device-pixel advances, with charExtra ignored. Without dx,
    // the font advances are used with no tab expansion.
    std::vector<int> adv = dx ? std::vector<int>(dx, dx + count) : Advances(*face, str, count, dc.st.charExtra, 0);
    int width = 0;
    for (int a : adv) width += a;
    const UINT align = dc.st.textAlign;
    // With TA_UPDATECP the reference point is the DC's current position, and x and y are ignored.
    POINT ref = (align & TA_UPDATECP) ? dc.st.pos : POINT{x, y};
    const POINT d = dc.ToDev(ref);
    int left = d.x;
    // TA_CENTER (6) contains the TA_RIGHT bit (2), so it must be tested as a whole first. For a
    // 41-pixel run centred at device x 100, left becomes 100 - 20 = 80.
    if ((align & TA_CENTER) == TA_CENTER)
      left -= width / 2;
    else if (align & TA_RIGHT)
      left -= width;
    const TEXTMETRICA& tm = face->tm;
    int top = d.y;
    // TA_BASELINE (24) likewise contains TA_BOTTOM (8). For a reference y of 50 with ascent 12,
    // baseline alignment gives top 38, and bottom alignment with height 16 gives top 34.
    if ((align & TA_BASELINE) == TA_BASELINE)
      top -= tm.tmAscent;
    else if (align & TA_BOTTOM)
      top -= tm.tmHeight;
    if (dc.st.bkMode == OPAQUE)
      PaintRegion(px, clip, Region(RECT{left, top, left + width, top + tm.tmHeight}), SolidPaint(dc.st.bkColor),
                  R2_COPYPEN);
    // The glyph baseline is recovered as top plus ascent, whatever the alignment.
    PaintText(px, clip, *face, CurrentFont(dc)->lf, str, count, adv.data(), left, top + tm.tmAscent,
              ToPixel(dc.st.textColor));
    // Centred text leaves the current position unchanged. Right-aligned text moves it left by the
    // width, and left-aligned text moves it right by the width.
    if (align & TA_UPDATECP) {
      if ((align & TA_CENTER) == TA_CENTER) {
      } else if (align & TA_RIGHT) {
        dc.st.pos.x -= width;
      } else {
        dc.st.pos.x += width;
      }
    }
    return TRUE;
  });
}

Q7W_API BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR str, int count) {
  // A negative count is refused here because it cannot be passed on as UINT. Otherwise this is
  // ExtTextOutA with no options, no rectangle and no widths.
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutA(hdc, x, y, 0, nullptr, str, static_cast<UINT>(count), nullptr);
}

Q7W_API BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR str, int count, int maxExtent, LPINT fit, LPINT dxOut,
                                          LPSIZE size) {
  if (count < 0 || (count && !str)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Guard<BOOL>(FALSE, [&]() -> BOOL {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    auto face = FaceFor(*dc);
    if (!face) return FALSE;
    const std::vector<int> adv = Advances(*face, str, static_cast<size_t>(count), dc->st.charExtra, 0);
    int total = 0, fitted = 0;
    // dxOut receives running totals, so dxOut[i] is the width of the first i + 1 bytes. fit is the
    // length of the last prefix whose total stays within maxExtent. Advances 7, 7, 7 with
    // maxExtent 15 give totals 7, 14, 21 and fit 2.
    for (int i = 0; i < count; ++i) {
      total += adv[static_cast<size_t>(i)];
      if (dxOut) dxOut[i] = total;
      if (total <= maxExtent) fitted = i + 1;
    }
    if (fit) *fit = fitted;
    // The height is the font's cell height even for an empty string, which yields {0, tmHeight}.
    if (size) *size = SIZE{total, face->tm.tmHeight};
    return TRUE;
  });
}

Q7W_API BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR str, int count, LPSIZE size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return GetTextExtentExPointA(hdc, str, count, 0, nullptr, nullptr, size);
}

Q7W_API BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
  if (!tm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Guard<BOOL>(FALSE, [&]() -> BOOL {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    auto face = FaceFor(*dc);
    if (!face) return FALSE;
    *tm = face->tm;
    return TRUE;
  });
}

Q7W_API int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR name) {
  return Guard<int>(0, [&]() -> int {
    auto dc = LookupDc(hdc);
    if (!dc) return 0;
    // The name comes from the selected font's LOGFONTA, and FaceFor is never called, so a font
    // whose face cannot be resolved still reports its name.
    const char* face = CurrentFont(*dc)->lf.lfFaceName;
    const int len = static_cast<int>(std::strlen(face));
    // With no buffer, the return is the length plus one for the terminator.
    if (!name) return len + 1;
    if (c <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // The copy is cut to c - 1 bytes and always terminated, and the return counts the terminator.
    // For the face "Arial" and c 4, the buffer gets "Ari" and 4 is returned.
    const int n = std::min(len, c - 1);
    std::memcpy(name, face, static_cast<size_t>(n));
    name[n] = '\0';
    return n + 1;
  });
}

Q7W_END_C
