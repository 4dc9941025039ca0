// Conformance of fonts, text measurement, TextOutA and DrawTextA formatting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_gdi_canvas.h"

using namespace gditest;

namespace {

// Builds an ANSI-charset font with zero width, escapement and orientation, so the font mapper
// derives the width from the height. A positive height asks for the cell height and a negative one
// for the em height. Every caller passes the handle straight to Selected.
HFONT Font(int height, const char* face = "Arial", int weight = FW_NORMAL, DWORD pitchAndFamily = 0) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, pitchAndFamily, face);
}

// The buffer is zeroed and holds LF_FACESIZE characters. If the call fails, the expectation
// reports it and the function returns an empty string.
std::string Face(HDC dc) {
  char name[LF_FACESIZE] = {};
  EXPECT_GT(GetTextFaceA(dc, sizeof name, name), 0);
  return name;
}

// Measures the whole NUL-terminated string in the selected font. If the call fails, the
// expectation reports it and the size stays zero.
SIZE Extent(HDC dc, const char* s) {
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, s, static_cast<int>(std::strlen(s)), &sz));
  return sz;
}

// Edges count as inside, so a rect equal to outer is contained.
bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

TEST(GdiFonts, HeightSignSelectsCharacterOrCellHeight) {
  Canvas c(10, 10);
  TEXTMETRICA cell{}, character{};
  {
    // Each font is selected in its own block, so each metrics read sees only that font.
    Selected f(c.dc(), Font(20));
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &cell));
  }
  {
    Selected f(c.dc(), Font(-20));
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &character));
  }
  // Font(20) asked for a 20-pixel cell, so ascent plus descent fill exactly 20. Font(-20) asked
  // for a 20-pixel em, so its cell is larger by the internal leading.
  EXPECT_EQ(cell.tmHeight, 20);
  EXPECT_EQ(cell.tmAscent + cell.tmDescent, cell.tmHeight);
  EXPECT_GT(character.tmHeight, 20);  // the em plus the internal leading
  EXPECT_EQ(character.tmHeight - character.tmInternalLeading, 20);
  EXPECT_GT(cell.tmAveCharWidth, 0);
}

TEST(GdiFonts, ExtentGrowsWithTextAndFontHeight) {
  Canvas c(10, 10);
  SIZE small, longer, big;
  {
    Selected f(c.dc(), Font(-12));
    small = Extent(c.dc(), "Block");
    longer = Extent(c.dc(), "Block input");
  }
  {
    Selected f(c.dc(), Font(-24));
    big = Extent(c.dc(), "Block");
  }
  // Width grows with the string and with the em. Height is compared only between the two fonts,
  // since one font gives every string the same cy.
  EXPECT_GT(small.cx, 0);
  EXPECT_GT(longer.cx, small.cx);
  EXPECT_GT(big.cx, small.cx);
  EXPECT_GT(big.cy, small.cy);
  // A fixed-pitch face gives every character the same advance (the font mapper finds one when the
  // face asked for is not installed; its metrics say so by a clear TMPF_FIXED_PITCH bit).
  Selected mono(c.dc(), Font(-13, "Courier New", FW_NORMAL, FIXED_PITCH | FF_MODERN));
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << Face(c.dc());
  // In a proportional face "iiii" is far narrower than "WWWW", so equal widths hold only when
  // every advance is the same.
  EXPECT_EQ(Extent(c.dc(), "iiii").cx, Extent(c.dc(), "WWWW").cx);
}

TEST(GdiFonts, FacesResolveAndUnknownFacesStillDraw) {
  // The last name is not expected to be installed, so the mapper has to substitute a face. A fresh
  // canvas per face keeps each ink box to that face's text.
  for (const char* face : {"Arial", "Courier New", "MS Sans Serif", "No Such Face 123"}) {
    Canvas c(120, 30);
    Selected f(c.dc(), Font(-16, face));
    // The face a font resolved to (Windows names the installed face it substituted) resolves to
    // itself when asked for again.
    const std::string resolved = Face(c.dc());
    ASSERT_FALSE(resolved.empty()) << face;
    {
      // The resolved name is checked on a separate small canvas, so the drawing canvas stays blank
      // for the ink check.
      Canvas again(4, 4);
      Selected same(again.dc(), Font(-16, resolved.c_str()));
      EXPECT_EQ(Face(again.dc()), resolved) << face;
    }
    // Transparent mode leaves the background untouched, so the ink box covers only glyph pixels.
    SetBkMode(c.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutA(c.dc(), 2, 2, "Hxg", 3));
    const RECT ink = c.InkBox();
    // A right edge of zero is taken as no ink at all, as in the blank-canvas check further down.
    EXPECT_FALSE(ink.right == 0) << face;
    // The text starts at (2,2), so no ink may appear to the left of or above that point.
    EXPECT_TRUE(Contains(RECT{2, 2, 120, 30}, ink)) << face;
  }
}

TEST(GdiText, TextOutAlignmentAndOpaqueBackground) {
  Canvas c(200, 40);
  Selected f(c.dc(), Font(-16));
  const SIZE sz = Extent(c.dc(), "HIH");  // letters whose ink stays within their advance
  SetBkColor(c.dc(), kBlue);
  SetTextColor(c.dc(), kRed);
  ASSERT_TRUE(TextOutA(c.dc(), 10, 5, "HIH", 3));  // OPAQUE by default: the cell takes the bk colour
  // In opaque mode the whole cell is painted, so the ink box is the extent placed at the reference
  // point. For example, a 30 by 18 extent at (10,5) gives {10,5,40,23}.
  EXPECT_EQ(c.InkBox(), (RECT{10, 5, 10 + sz.cx, 5 + sz.cy}));
  EXPECT_EQ(c.At(10, 5), kBlue);

  // Clearing to white makes the next ink box measure only the next call.
  c.Fill(kWhite);
  // With TA_RIGHT and TA_BOTTOM, (150,30) becomes the bottom-right corner of the cell.
  SetTextAlign(c.dc(), TA_RIGHT | TA_BOTTOM);
  TextOutA(c.dc(), 150, 30, "HIH", 3);
  EXPECT_EQ(c.InkBox(), (RECT{150 - sz.cx, 30 - sz.cy, 150, 30}));
  c.Fill(kWhite);
  SetTextAlign(c.dc(), TA_CENTER | TA_BASELINE);
  TEXTMETRICA tm;
  GetTextMetricsA(c.dc(), &tm);
  TextOutA(c.dc(), 100, 30, "HIH", 3);
  // TA_BASELINE puts y on the baseline, so the cell spans ascent above it and descent below it.
  // TA_CENTER starts the text at 100 - cx/2 with integer division; for example, cx 31 spans 85 to
  // 116.
  EXPECT_EQ(c.InkBox(), (RECT{100 - sz.cx / 2, 30 - tm.tmAscent, 100 - sz.cx / 2 + sz.cx, 30 + tm.tmDescent}));
}

TEST(GdiDrawText, WordBreakKeepsInkInsideAndCalcRectCountsLines) {
  Canvas c(200, 200);
  Selected f(c.dc(), Font(-13));
  TEXTMETRICA tm;
  GetTextMetricsA(c.dc(), &tm);
  const char* text = "The quick brown fox jumps over the lazy dog again and again";
  // The rect has zero height. With DT_CALCRECT, left, top and width are kept, bottom is set to
  // what the wrapped text needs, and right may shrink.
  RECT calc{10, 10, 90, 10};
  const int h = DrawTextA(c.dc(), text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  // The return value is the text height. Every line takes tmHeight, so the height is a whole
  // number of lines, and 80 pixels need at least three lines for this sentence.
  EXPECT_EQ(h, calc.bottom - calc.top);
  EXPECT_GE(h, 3 * tm.tmHeight);
  EXPECT_EQ(h % tm.tmHeight, 0);
  EXPECT_LE(calc.right, 90);
  EXPECT_EQ(c.InkBox(), (RECT{0, 0, 0, 0}));  // measuring draws nothing

  RECT wider{10, 10, 180, 10};
  // A wider box wraps into fewer lines, so the height drops.
  EXPECT_LT(DrawTextA(c.dc(), text, -1, &wider, DT_WORDBREAK | DT_CALCRECT), h);

  SetBkMode(c.dc(), TRANSPARENT);
  RECT box{10, 10, 90, 60};  // shorter than the text needs: clipped
  DrawTextA(c.dc(), text, -1, &box, DT_WORDBREAK);
  const RECT ink = c.InkBox();
  EXPECT_TRUE(Contains(box, ink)) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  // More than two lines of ink show that the text wrapped rather than being cut to one line.
  EXPECT_GT(ink.bottom - ink.top, 2 * tm.tmHeight);

  RECT lines{0, 0, 500, 0};
  // CRLF and a lone LF both break lines, giving three. With DT_SINGLELINE the breaks do not split
  // the text, giving one line.
  EXPECT_EQ(DrawTextA(c.dc(), "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
  EXPECT_EQ(DrawTextA(c.dc(), "one\r\ntwo", -1, &lines, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
}

TEST(GdiDrawText, HorizontalAndVerticalAlignmentMoveTheInk) {
  struct Case {
    UINT fmt;
  } cases[] = {{DT_LEFT}, {DT_CENTER}, {DT_RIGHT}};
  LONG lefts[3];
  for (int i = 0; i < 3; ++i) {
    Canvas c(200, 40);
    Selected f(c.dc(), Font(-14));
    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{0, 0, 200, 40};
    // DT_VCENTER applies only together with DT_SINGLELINE. It centres the line in the 40-pixel
    // height, keeping ink away from both edges.
    DrawTextA(c.dc(), "Pin", -1, &r, cases[i].fmt | DT_SINGLELINE | DT_VCENTER);
    const RECT ink = c.InkBox();
    lefts[i] = ink.left;
    EXPECT_GT(ink.top, 5);
    EXPECT_LT(ink.bottom, 35);
  }
  // The bounds leave room for any likely width of "Pin" at 14 pixels: left-aligned below 10,
  // centred between 80 and 110, right-aligned past 160.
  EXPECT_LT(lefts[0], 10);
  EXPECT_GT(lefts[1], 80);
  EXPECT_LT(lefts[1], 110);
  EXPECT_GT(lefts[2], 160);
}

TEST(GdiDrawText, EndEllipsisFitsAndPrefixesFollowTheFlags) {
  Canvas c(300, 40);
  Selected f(c.dc(), Font(-14));
  const char* longText = "A rather long variable name that cannot fit";
  RECT narrow{0, 0, 80, 20};
  // With DT_END_ELLIPSIS the computed right edge is that of the cut text plus the ellipsis. It
  // must fit 80 and still hold some text, whereas the plain measure below overflows.
  DrawTextA(c.dc(), longText, -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_LE(narrow.right, 80);
  EXPECT_GT(narrow.right, 40);
  RECT plain{0, 0, 80, 20};
  DrawTextA(c.dc(), longText, -1, &plain, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_GT(plain.right, 80);

  // "&&" prints one '&'; "&x" prints x; with DT_NOPREFIX both stay as they are.
  auto width = [&](const char* s, UINT extra) {
    RECT r{0, 0, 300, 0};
    DrawTextA(c.dc(), s, -1, &r, DT_SINGLELINE | DT_CALCRECT | extra);
    return r.right;
  };
  EXPECT_EQ(width("a&&b", 0), width("a&b", DT_NOPREFIX));
  EXPECT_EQ(width("&Open", 0), width("Open", 0));
  EXPECT_GT(width("&Open", DT_NOPREFIX), width("Open", 0));

  // The underline of a prefixed letter is ink below the plain text.
  SetBkMode(c.dc(), TRANSPARENT);
  RECT r{0, 0, 300, 40};
  DrawTextA(c.dc(), "Mode", -1, &r, DT_SINGLELINE);
  const RECT plainInk = c.InkBox();
  c.Fill(kWhite);
  DrawTextA(c.dc(), "&Mode", -1, &r, DT_SINGLELINE);
  EXPECT_GT(c.InkBox().bottom, plainInk.bottom);
}

TEST(GdiDrawText, RefusesMissingArguments) {
  Canvas c(10, 10);
  RECT r{0, 0, 10, 10};
#ifdef _WIN32
  // Windows does not check DrawTextA's pointers (a null one faults): nothing to compare with.
  GTEST_SKIP() << "Windows does not check these arguments";
#endif
  // Clearing the error first ensures ERROR_INVALID_PARAMETER can only come from this call.
  SetLastError(0);
  EXPECT_EQ(DrawTextA(c.dc(), nullptr, 3, &r, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A null rect, and a null DC for measuring, must also be refused by a zero or FALSE result.
  EXPECT_EQ(DrawTextA(c.dc(), "x", 1, nullptr, 0), 0);
  SIZE sz;
  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "x", 1, &sz));
}

// A text of 200,000 characters draws and fits with an ellipsis in the time of one pass over it,
// wherever it starts.
TEST(GdiDrawText, VeryLongTextsFitAndDraw) {
  Canvas c(200, 40);
  Selected f(c.dc(), Font(-14));
  SetBkMode(c.dc(), TRANSPARENT);
  // 200,000 wide characters, only a handful of which fit in the box. DT_NOPREFIX skips prefix
  // processing over the whole string.
  const std::string text(200000, 'W');
  RECT r{10, 0, 150, 20};
  DrawTextA(c.dc(), text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  const RECT ink = c.InkBox();
  EXPECT_FALSE(IsRectEmpty(&ink));
  // The unclipped text would run far to the right, yet its ink must stay inside the rect.
  EXPECT_TRUE(Contains(RECT{10, 0, 150, 20}, ink));
  RECT calc{0, 0, 140, 20};
  DrawTextA(c.dc(), text.c_str(), static_cast<int>(text.size()), &calc,
            DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_CALCRECT);
  EXPECT_LE(calc.right, 140);
  // The ellipsis fit should use most of the 140 pixels, so right exceeds 100.
  EXPECT_GT(calc.right, 100);

  c.Fill(kWhite);
  // The first call starts a million pixels left of the canvas, so it shows nothing of its own. The
  // second fills the row from x 0, so the ink spans the 200-pixel width to within a few pixels.
  TextOutA(c.dc(), -1000000, 10, text.c_str(), static_cast<int>(text.size()));
  TextOutA(c.dc(), 0, 10, text.c_str(), static_cast<int>(text.size()));
  const RECT line = c.InkBox();
  EXPECT_LE(line.left, 2);
  EXPECT_GE(line.right, 195);
}
