// Fonts: a LOGFONTA resolved through fontconfig to a Cairo scaled font with GDI's metrics
// (cell height = ascent + descent from the OS/2 table, integer advances per ANSI character).
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>
#include <cmath>
#include <cstring>
#include <map>

#include "gdi_internal.h"

namespace q7w::gdi {
namespace {

// Windows faces and the installed faces with the same metrics.
const char* Substitute(const char* face, BYTE pitchAndFamily) {
  // Matched case-insensitively; any other name goes to fontconfig unchanged.
  static const std::pair<const char*, const char*> table[] = {
      {"MS Sans Serif", "Liberation Sans"},
      {"MS Shell Dlg", "Liberation Sans"},
      {"MS Shell Dlg 2", "Liberation Sans"},
      {"System", "Liberation Sans"},
      {"Tahoma", "Liberation Sans"},
      {"Segoe UI", "Liberation Sans"},
      {"Microsoft Sans Serif", "Liberation Sans"},
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},
      {"Fixedsys", "Liberation Mono"},
      {"Terminal", "Liberation Mono"},
      {"Consolas", "Liberation Mono"},
      {"Lucida Console", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"},
      {"MS Serif", "Liberation Serif"},
      {"Times", "Liberation Serif"},
  };
  // An empty face name picks mono or sans from the pitch bits.
  if (!*face) return (pitchAndFamily & 3) == FIXED_PITCH ? "Liberation Mono" : "Liberation Sans";
  for (const auto& [from, to] : table)
    if (strcasecmp(face, from) == 0) return to;
  return face;
}

std::mutex& FontMutex() {
  // Allocated once and never freed.
  static auto* m = new std::mutex;
  return *m;
}

// sx and sy scale the font into device pixels with an identity device matrix. Metric hinting makes
// the advances come out whole pixels, which Resolve then rounds.
cairo_scaled_font_t* MakeScaled(cairo_font_face_t* face, double sx, double sy, bool antialias) {
  cairo_matrix_t font, identity;
  cairo_matrix_init_scale(&font, sx, sy);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &font, &identity, options);
  cairo_font_options_destroy(options);
  return scaled;
}

struct DesignMetrics {
  // Design-unit metrics used when FreeType gives no face.
  double upem = 2048, ascent = 1854, descent = 434, avgWidth = 904, maxWidth = 4096, lineGap = 67;
  double underlinePos = -217, underlineThickness = 150;
  bool fixed = false;
};

// Reads design units from the face. When the OS/2 table's Windows ascent and descent sum above
// zero, they replace FreeType's ascender and descender, giving GDI's cell. avgWidth stays 0
// without an OS/2 table.
DesignMetrics ReadDesign(cairo_scaled_font_t* scaled) {
  DesignMetrics d;
  FT_Face ft = cairo_ft_scaled_font_lock_face(scaled);
  if (!ft) return d;
  d.upem = ft->units_per_EM ? ft->units_per_EM : 2048;
  d.ascent = ft->ascender;
  d.descent = -ft->descender;
  d.maxWidth = ft->max_advance_width;
  d.underlinePos = ft->underline_position;
  d.underlineThickness = ft->underline_thickness;
  d.fixed = FT_IS_FIXED_WIDTH(ft);
  d.avgWidth = 0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      d.ascent = os2->usWinAscent;
      d.descent = os2->usWinDescent;
    }
    d.avgWidth = os2->xAvgCharWidth;
  }
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA)))
    d.lineGap = std::max(0.0, double(hhea->Ascender - hhea->Descender + hhea->Line_Gap) - (d.ascent + d.descent));
  cairo_ft_scaled_font_unlock_face(scaled);
  return d;
}

// Fonts that agree on the face name and these eight fields share one cached FontFace.
std::string Key(const LOGFONTA& lf) {
  std::string k(lf.lfFaceName);
  for (long v : {long(lf.lfHeight), long(lf.lfWidth), long(lf.lfWeight), long(lf.lfItalic), long(lf.lfUnderline),
                 long(lf.lfStrikeOut), long(lf.lfQuality), long(lf.lfPitchAndFamily)}) {
    k += '|';
    k += std::to_string(v);
  }
  return k;
}

std::shared_ptr<FontFace> Resolve(const LOGFONTA& lf) {
  auto f = std::make_shared<FontFace>();
  f->face = lf.lfFaceName;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(Substitute(lf.lfFaceName, lf.lfPitchAndFamily)));
  // A weight of 0 means FW_NORMAL; it is then converted to the fontconfig weight scale.
  const int weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // The pattern is freed right after matching, and a failed match makes Resolve return nullptr.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);

  const bool antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
  // A probe at size 100 only gives access to the face; the metrics read are in design units,
  // whatever the size.
  cairo_scaled_font_t* probe = MakeScaled(face, 100, 100, antialias);
  const DesignMetrics d = ReadDesign(probe);
  cairo_scaled_font_destroy(probe);
  // Negative heights ask for the em size, positive ones for the cell (ascent + descent).
  const int height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
  // Example: lfHeight 16 with upem 2048 and ascent+descent 2288 gives em ≈ 14.3; lfHeight -16
  // gives em 16.
  const double em = height < 0 ? -height : height * d.upem / (d.ascent + d.descent);
  const double scale = em / d.upem;
  double sx = em;
  const double avg = d.avgWidth > 0 ? d.avgWidth * scale : em / 2;
  // Stretches horizontally so the average width becomes lfWidth. Example: avg 7 and lfWidth 14
  // give sx = 2·em.
  if (lf.lfWidth > 0 && avg > 0) sx = em * lf.lfWidth / avg;
  f->scaled = MakeScaled(face, sx, em, antialias);
  cairo_font_face_destroy(face);

  TEXTMETRICA& tm = f->tm;
  tm.tmAscent = std::lround(d.ascent * scale);
  tm.tmDescent = std::lround(d.descent * scale);
  // The height is the sum of the rounded parts, so it can differ by one from the rounded full
  // cell.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // Internal leading is the cell height minus the em, clamped at zero.
  tm.tmInternalLeading = std::max(0L, static_cast<long>(tm.tmHeight - std::lround(em)));
  tm.tmExternalLeading = std::lround(d.lineGap * scale);
  // Scaled by sx/em so a stretch set through lfWidth shows in the reported widths.
  tm.tmAveCharWidth = std::max(1L, std::lround(avg * sx / em));
  tm.tmMaxCharWidth = std::max(1L, std::lround(d.maxWidth * scale * sx / em));
  tm.tmWeight = weight;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x1E;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // GDI's quirk: the "fixed pitch" bit is set for variable-pitch fonts.
  tm.tmPitchAndFamily =
      static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (d.fixed ? 0 : TMPF_FIXED_PITCH) | (lf.lfPitchAndFamily & 0xF0));
  tm.tmCharSet = lf.lfCharSet;
  // FreeType's underline position is negative below the baseline; negating it gives a downward
  // offset of at least 1 pixel, which DrawTextA adds to the baseline.
  f->underlinePos = std::max(1L, std::lround(-d.underlinePos * scale));
  f->underlineThickness = std::max(1L, std::lround(d.underlineThickness * scale));

  // Fills the glyph and advance tables for all 256 byte values. Control bytes below 0x20 and bytes
  // with no glyph are left unset here.
  for (int c = 0; c < 256; ++c) {
    // Each byte is converted from Windows-1252 before it is mapped to a glyph.
    const std::string utf8 = AnsiToUtf8(std::string(1, static_cast<char>(c)));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (c < 0x20 ||
        cairo_scaled_font_text_to_glyphs(f->scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
        count < 1) {
      cairo_glyph_free(glyphs);
      continue;
    }
    f->glyph[c] = glyphs[0].index;
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(f->scaled, glyphs, 1, &ext);
    // The advance is rounded to whole pixels, and layout sums these integers.
    f->advance[c] = static_cast<int>(std::lround(ext.x_advance));
    cairo_glyph_free(glyphs);
  }
  return f;
}

}  // namespace

std::string AnsiToUtf8(const std::string& ansi) {
  // Windows-1252 differs from Latin-1 only in 0x80..0x9F.
  static const uint16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string out;
  out.reserve(ansi.size());
  for (unsigned char c : ansi) {
    // Only 0x80..0x9F go through the table; every other byte keeps its own value as the code
    // point.
    const unsigned u = (c >= 0x80 && c < 0xA0) ? high[c - 0x80] : c;
    // Every value fits in 16 bits, so at most three UTF-8 bytes are needed. Example: 0xE9 becomes
    // C3 A9.
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

FontFace::~FontFace() {
  if (scaled) cairo_scaled_font_destroy(scaled);
}

std::shared_ptr<FontFace> FaceOf(FontObj& font) {
  // The lock covers both the cache and font.face.
  std::lock_guard lock(FontMutex());
  // Once resolved, a font object keeps its face for good.
  if (font.face) return font.face;
  // Never freed, so cached faces last for the life of the process.
  static auto* cache = new std::map<std::string, std::shared_ptr<FontFace>>;
  const std::string key = Key(font.lf);
  auto it = cache->find(key);
  if (it == cache->end()) {
    auto resolved = Resolve(font.lf);
    // A failed resolve is not cached, so the next call tries again.
    if (!resolved) return nullptr;
    it = cache->emplace(key, std::move(resolved)).first;
  }
  font.face = it->second;
  return font.face;
}

std::shared_ptr<FontObj> CurrentFont(DcObj& dc) { return dc.st.font; }

}  // namespace q7w::gdi
