// DrawTextA: formatting text in a rectangle (lines, word breaks, alignment, '&' prefixes,
// ellipses, tabs) on top of the text output of gdi_text.cpp.
#include <cstring>

#include "gdi_internal.h"

namespace q7w::gdi {
namespace {

// One line ready to draw; underline indexes into the stripped text.
struct Line {
  std::string text;
  int underline = -1;  // index of the character marked by '&', or -1
};

// Removes '&' prefixes: "&&" stays one '&', "&x" marks x.
Line StripPrefix(const std::string& raw, UINT fmt) {
  Line line;
  if (fmt & DT_NOPREFIX) {
    line.text = raw;
    return line;
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    // "&x" skips the '&' and records x's index in the stripped text, so "Sa&ve" becomes "Save"
    // with underline 2. If several are marked, the last one wins.
    if (raw[i] == '&' && i + 1 < raw.size()) {
      ++i;
      if (raw[i] != '&') line.underline = static_cast<int>(line.text.size());
    } else if (raw[i] == '&') {
      // A lone '&' at the very end is dropped.
      continue;
    }
    line.text += raw[i];
  }
  // DT_HIDEPREFIX still removes the '&' characters, but nothing is underlined.
  if (fmt & DT_HIDEPREFIX) line.underline = -1;
  return line;
}

class Layout {
 public:
  Layout(const FontFace& f, UINT fmt, int charExtra) : f_(f), extra_(charExtra) {
    // With DT_EXPANDTABS, tab stops fall every 8 average character widths; otherwise Advances gets
    // a tab width of 0.
    tab_ = (fmt & DT_EXPANDTABS) ? 8 * f.tm.tmAveCharWidth : 0;
  }

  // Sums the per-character advances, with charExtra and the tab width applied as for drawing.
  int Width(const std::string& s) const {
    int w = 0;
    for (int a : Advances(f_, s.data(), s.size(), extra_, tab_)) w += a;
    return w;
  }

  // Greedy word wrap at spaces; a word wider than the line stays whole.
  void Wrap(const Line& in, int width, std::vector<Line>* out) const {
    const std::string& s = in.text;
    size_t start = 0;
    bool any = false;
    // !any makes an empty line still yield one empty piece.
    while (start < s.size() || !any) {
      any = true;
      size_t end = start, lastFit = std::string::npos;
      while (end < s.size()) {
        size_t wordEnd = end;
        while (wordEnd < s.size() && s[wordEnd] == ' ') ++wordEnd;
        while (wordEnd < s.size() && s[wordEnd] != ' ') ++wordEnd;
        // Breaks before a word that would overflow, unless nothing fits yet.
        if (Width(s.substr(start, wordEnd - start)) > width && lastFit != std::string::npos) break;
        lastFit = end = wordEnd;
        // A first word wider than the line is taken whole and ends the piece. Example: width 50,
        // "aaaa bb", where "aaaa" measures 60, gives the piece "aaaa", then "bb".
        if (Width(s.substr(start, wordEnd - start)) > width) break;
      }
      Line piece;
      piece.text = s.substr(start, end - start);
      // Only the piece that holds the marked character keeps the underline, re-based to the
      // piece's start. A mark on a swallowed space is lost.
      if (in.underline >= static_cast<int>(start) && in.underline < static_cast<int>(end))
        piece.underline = in.underline - static_cast<int>(start);
      out->push_back(piece);
      start = end;
      while (start < s.size() && s[start] == ' ') ++start;  // the break swallows its spaces
      if (start >= s.size()) break;
    }
  }

  // Cuts the end of a line that is too wide and adds "...".
  void Ellipsize(Line* line, int width) const {
    const std::vector<int> adv = Advances(f_, line->text.data(), line->text.size(), extra_, tab_);
    long long total = 0;
    for (int a : adv) total += a;
    if (total <= width) return;
    // The widest prefix that fits with the dots after it, found in one pass over the advances
    // (the dots hold no tab, so their width does not depend on where they start).
    const int dots = Width("...");
    size_t keep = 0;
    long long prefix = 0;
    while (keep < adv.size() && prefix + adv[keep] + dots <= width) prefix += adv[keep++];
    line->text = line->text.substr(0, keep) + "...";
    // The underline is dropped when its character was cut off.
    if (line->underline >= static_cast<int>(keep)) line->underline = -1;
  }

 private:
  const FontFace& f_;
  int extra_;
  int tab_ = 0;
};

// Single-line mode deletes CR and LF and returns one line. Otherwise CR, LF and CRLF each end a
// line, and a trailing break yields an empty last line.
std::vector<std::string> SplitLines(const std::string& s, bool single) {
  std::vector<std::string> lines;
  if (single) {
    std::string one;
    for (char c : s)
      if (c != '\r' && c != '\n') one += c;
    lines.push_back(one);
    return lines;
  }
  std::string cur;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      cur += s[i];
    }
  }
  lines.push_back(cur);
  return lines;
}

}  // namespace
}  // namespace q7w::gdi

using namespace q7w::gdi;

Q7W_BEGIN_C

Q7W_API int WINAPI DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rc, UINT fmt) {
  // count -1 means the text is NUL-terminated; lower values are rejected.
  if (!text || !rc || count < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Guard<int>(0, [&]() -> int {
    auto dc = LookupDc(hdc);
    if (!dc) return 0;
    auto face = FaceOf(*dc->st.font);
    if (!face) return 0;
    const FontFace& f = *face;
    const std::string all(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
    const bool single = fmt & DT_SINGLELINE;
    const Layout layout(f, fmt, dc->st.charExtra);
    const int boxWidth = rc->right - rc->left;

    std::vector<Line> lines;
    for (const std::string& raw : SplitLines(all, single)) {
      Line l = StripPrefix(raw, fmt);
      // Word wrapping only happens in multi-line mode.
      if ((fmt & DT_WORDBREAK) && !single)
        layout.Wrap(l, boxWidth, &lines);
      else
        lines.push_back(l);
    }
    // All three ellipsis flags get the same end-of-line cut, applied after wrapping.
    if (fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
      for (Line& l : lines) layout.Ellipsize(&l, boxWidth);

    // External leading is added to the line spacing only with DT_EXTERNALLEADING.
    const int lineHeight = f.tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? f.tm.tmExternalLeading : 0);
    const int height = lineHeight * static_cast<int>(lines.size());
    // DT_CALCRECT only measures. rc is set to the widest line and the total height, and nothing is
    // drawn.
    if (fmt & DT_CALCRECT) {
      int widest = 0;
      for (const Line& l : lines) widest = std::max(widest, layout.Width(l.text));
      rc->right = rc->left + widest;
      rc->bottom = rc->top + height;
      return height;
    }

    int y = rc->top;
    // Vertical centring and bottom alignment apply only to a single line.
    if (single && (fmt & DT_VCENTER))
      y = rc->top + (rc->bottom - rc->top - lineHeight) / 2;
    else if (single && (fmt & DT_BOTTOM))
      y = rc->bottom - lineHeight;
    // Returns the height that would be used, without painting anything.
    if (fmt & DT_PREFIXONLY) return (y - rc->top) + height;

    // SaveDC and RestoreDC bracket the clip and alignment changes, so the caller's DC state comes
    // back after drawing.
    const int saved = SaveDC(hdc);
    if (!(fmt & DT_NOCLIP)) IntersectClipRect(hdc, rc->left, rc->top, rc->right, rc->bottom);
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    const int tab = (fmt & DT_EXPANDTABS) ? 8 * f.tm.tmAveCharWidth : 0;
    WithDrawing(hdc, [&](DcObj& d, PixelAccess& px, const Region& clip) -> BOOL {
      int lineY = y;
      for (const Line& l : lines) {
        const std::vector<int> adv = Advances(f, l.text.data(), l.text.size(), d.st.charExtra, tab);
        int w = 0;
        for (int a : adv) w += a;
        // Each line is placed from its own width; DT_CENTER wins over DT_RIGHT.
        int x = rc->left;
        if (fmt & DT_CENTER)
          x = rc->left + (boxWidth - w) / 2;
        else if (fmt & DT_RIGHT)
          x = rc->right - w;
        // Positions are computed in logical coordinates and mapped to device coordinates for
        // painting.
        const POINT o = d.ToDev(POINT{x, lineY});
        // The opaque background covers the text width and the cell height, not the external
        // leading.
        if (d.st.bkMode == OPAQUE)
          PaintRegion(px, clip, Region(RECT{o.x, o.y, o.x + w, o.y + f.tm.tmHeight}), SolidPaint(d.st.bkColor),
                      R2_COPYPEN);
        // The baseline is the line's top plus the ascent.
        PaintText(px, clip, f, d.st.font->lf, l.text.data(), l.text.size(), adv.data(), o.x, o.y + f.tm.tmAscent,
                  ToPixel(d.st.textColor));
        if (l.underline >= 0) {
          int ux = o.x;
          // The underline starts after the advances of the characters before the marked one and
          // spans that character's advance.
          for (int i = 0; i < l.underline; ++i) ux += adv[static_cast<size_t>(i)];
          const int uy = o.y + f.tm.tmAscent + f.underlinePos;
          PaintRegion(px, clip,
                      Region(RECT{ux, uy, ux + adv[static_cast<size_t>(l.underline)], uy + f.underlineThickness}),
                      SolidPaint(d.st.textColor), R2_COPYPEN);
        }
        lineY += lineHeight;
      }
      return TRUE;
    });
    RestoreDC(hdc, saved);
    // Includes the vertical offset. Example: DT_BOTTOM in a rect 100 high with 20-high lines
    // returns 80+20=100.
    return (y - rc->top) + height;
  });
}

Q7W_END_C
