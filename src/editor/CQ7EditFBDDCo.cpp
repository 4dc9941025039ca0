/*
 * Converts between diagram cells and device pixels for one editor window, with two mappings: on
 * screen a cell is offset by the scroll position and scaled by cell size times zoom percent, and
 * while printing it is offset by the print offset, scaled by the print scales and shifted to the
 * device origin. Zoom, scroll and extent members feed every conversion, so SetZoom, BeginPrint and
 * EndPrint also rebuild the diagram font, and scroll changes are pushed to the window's scroll
 * bars. The drawing helpers prepare a device context for an item or draw editing feedback in
 * pixels taken from these conversions.
 */
#include "CQ7EditFBDDCo.h"

#include "CQ7Item.h"
#include "contracts/q7protocol.h"
#include "q7raii.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kDefaultFontSize = 12;
// Distance in pixels from each client edge inside which AutoScroll reacts.
constexpr int kAutoScrollMargin = 10;
// Colour roles of the item device context and of the feedback lines.
using q7role::kRoleDefault, q7role::kRoleFeedback, q7role::kRoleStyle1, q7role::kRoleStyle2, q7role::kRoleGreyed;
constexpr int kRoleGuide = q7role::kRolePageLine;

// Half away from zero, as the print mapping rounds.
// Pixel coordinates of cells far out in a large diagram are held within +-2^30, so that they and the
// offsets added to them stay within 32 bits; drawing clips them to the device context anyway.
constexpr long long kPixelLimit = 1LL << 30;
LONG BoundPixel(long long v) { return static_cast<LONG>(std::clamp(v, -kPixelLimit, kPixelLimit)); }

int RoundAway(double v) {
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3; the clamp before the cast keeps the
  // int conversion in range.
  const double r = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
  return static_cast<int>(std::clamp(r, -static_cast<double>(kPixelLimit), static_cast<double>(kPixelLimit)));
}
// a * b / c rounded to the nearest integer, halves away from zero.
int MulDivRound(int a, int b, int c) {
  // A zero divisor gives -1 without dividing.
  if (c == 0) return -1;
  const long long n = static_cast<long long>(a) * b;
  // Rounds the magnitude, then restores the sign; for positive c, 1 * 1760 / 100 = 17.6 gives
  // (3520 + 100) / 200 = 18, and 17.5 also gives 18.
  const long long q = (2 * (n < 0 ? -n : n) + c) / (2LL * c);
  return static_cast<int>(n < 0 ? -q : q);
}
}  // namespace

CQ7EditFBDDCo::CQ7EditFBDDCo(const char* gdiFolder) : CQ7EditFBDGDI(gdiFolder) { MakeDiagramFont(kDefaultFontSize); }

SIZE CQ7EditFBDDCo::ClientSize() const {
  RECT rc{0, 0, 0, 0};
  // Without a window the rectangle stays zero, so every size derived from it is 0.
  if (m_hWnd) GetClientRect(m_hWnd, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

int CQ7EditFBDDCo::CellPixelWidth() const {
  // Print mode truncates cell size times zoom first, then scales and rounds: cell 16 at zoom 110
  // gives factor 17, times scale 3.0 gives 51. On screen 16 * 110 / 100 = 17.6 rounds to 18.
  if (m_printMode) return RoundAway(PrintCellFactor(m_cellWidth) * m_scaleX);
  return MulDivRound(1, m_cellWidth * m_zoom, 100);
}

int CQ7EditFBDDCo::CellPixelHeight() const {
  if (m_printMode) return RoundAway(PrintCellFactor(m_cellHeight) * m_scaleY);
  return MulDivRound(1, m_cellHeight * m_zoom, 100);
}

POINT CQ7EditFBDDCo::CellToPixel(POINT cell) const {
  // Print mapping: (cell - print offset) * truncated factor * scale, rounded, plus the device
  // origin; RoundAway bounds the result.
  if (m_printMode)
    return POINT{RoundAway((static_cast<double>(cell.x) - m_printOffset.x) * PrintCellFactor(m_cellWidth) * m_scaleX) +
                     m_deviceOrigin.x,
                 RoundAway((static_cast<double>(cell.y) - m_printOffset.y) * PrintCellFactor(m_cellHeight) * m_scaleY) +
                     m_deviceOrigin.y};
  // Screen mapping in 64 bits, then bounded: cell x 5, scroll 2 and width 16 give 48.
  return POINT{BoundPixel((static_cast<long long>(cell.x) - m_scrollX) * CellPixelWidth()),
               BoundPixel((static_cast<long long>(cell.y) - m_scrollY) * CellPixelHeight())};
}

// Each corner is converted as a point, so the right and bottom pixels are where the cells named by
// cells.right and cells.bottom begin.
RECT CQ7EditFBDDCo::CellsToPixels(const RECT& cells) const {
  const POINT a = CellToPixel(POINT{cells.left, cells.top});
  const POINT b = CellToPixel(POINT{cells.right, cells.bottom});
  return RECT{a.x, a.y, b.x, b.y};
}

int CQ7EditFBDDCo::CellLengthX(int cells) const {
  // Print lengths round the whole product once: 3 cells at scale 1.5 with factor 17 give 76.5, so
  // 77, whereas 3 * CellPixelWidth() would give 3 * 26 = 78.
  if (m_printMode) return RoundAway(cells * m_scaleX * PrintCellFactor(m_cellWidth));
  return cells * CellPixelWidth();
}

int CQ7EditFBDDCo::CellLengthY(int cells) const {
  if (m_printMode) return RoundAway(cells * m_scaleY * PrintCellFactor(m_cellHeight));
  return cells * CellPixelHeight();
}

// Always uses the screen mapping with the unrounded cell size in hundredths: width 16 at zoom 110
// is 1760, so pixel 40 gives trunc(4000 / 1760) = 2, plus the scroll position.
POINT CQ7EditFBDDCo::PixelToCell(POINT px) const {
  // The conversion truncates toward zero, so a pixel left of the origin still maps to column 0.
  const double w = static_cast<double>(m_cellWidth) * m_zoom, h = static_cast<double>(m_cellHeight) * m_zoom;
  return POINT{m_scrollX + static_cast<LONG>(std::trunc(px.x * 100.0 / w)),
               m_scrollY + static_cast<LONG>(std::trunc(px.y * 100.0 / h))};
}

RECT CQ7EditFBDDCo::PixelsToCells(const RECT& px) const {
  const POINT a = PixelToCell(POINT{px.left, px.top});
  const POINT b = PixelToCell(POINT{px.right, px.bottom});
  // The growth makes the rectangle include the cells that hold the far corner pixels.
  return RECT{a.x, a.y, b.x + 1, b.y + 1};
}

POINT CQ7EditFBDDCo::CursorToCell() const {
  POINT pt{0, 0};
  // Screen coordinates; without a window they are converted as they are, not made client-relative.
  GetCursorPos(&pt);
  if (m_hWnd) ScreenToClient(m_hWnd, &pt);
  return PixelToCell(pt);
}

RECT CQ7EditFBDDCo::VisibleCells() const {
  const SIZE s = ClientSize();
  RECT r = PixelsToCells(RECT{0, 0, s.cx, s.cy});
  // With client width 100 and cell 16 at zoom 100: PixelToCell gives 6, PixelsToCells makes 7, and
  // this makes 8, with left at -1, so partly visible cells at both edges are painted.
  return RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

int CQ7EditFBDDCo::VisibleWidthCells() const {
  const int w = CellPixelWidth();
  // Whole cells only: 100 / 16 gives 6; a zero cell width answers 0 instead of dividing.
  return w > 0 ? ClientSize().cx / w : 0;
}

int CQ7EditFBDDCo::VisibleHeightCells() const {
  const int h = CellPixelHeight();
  return h > 0 ? ClientSize().cy / h : 0;
}

void CQ7EditFBDDCo::RemakeFont() {
  // Print size: zoom 100 with scale 4 gives 43.2, so 43. Screen size uses integer division: zoom
  // 110 gives 1320 / 100 = 13.
  if (m_printMode)
    MakeDiagramFont(RoundAway(m_zoom * 12 * m_scaleY / 100 * 0.9));
  else
    MakeDiagramFont(m_zoom * 12 / 100);
}

bool CQ7EditFBDDCo::SetZoom(int zoom) {
  const int before = m_zoom;
  // The font is rebuilt even when the clamp leaves the zoom unchanged.
  m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  RemakeFont();
  return m_zoom != before;
}

// Rounds down to a step, then adds one: 110 gives 110 - 10 + 25 = 125, and 100 gives 125.
bool CQ7EditFBDDCo::ZoomIn() { return SetZoom(m_zoom - m_zoom % kZoomStep + kZoomStep); }

bool CQ7EditFBDDCo::ZoomOut() {
  int z = m_zoom;
  // Rounds up to a step first, then subtracts one: 110 gives 125, then 100. At 20 it computes 25 -
  // 25 = 0, which SetZoom clamps back to 20, answering false.
  if (z % kZoomStep) z += kZoomStep - z % kZoomStep;
  return SetZoom(z - kZoomStep);
}

bool CQ7EditFBDDCo::ZoomToFit(const RECT& cells) {
  const int before = m_zoom;
  // The zoom is set directly to 100 so that PixelsToCells measures the window at full size;
  // SetZoom below sets the final value.
  m_zoom = 100;
  const SIZE s = ClientSize();
  const RECT v = PixelsToCells(RECT{0, 0, s.cx, s.cy});
  // Since PixelsToCells grew the right edge by 1, 800 pixels at cell 16 give (51 - 1) - (0 + 1) =
  // 49 cells; the scroll offset cancels out.
  const double vw = (v.right - 1) - (v.left + 1), vh = (v.bottom - 1) - (v.top + 1);
  const double ratio =
      std::max(vw > 0 ? (cells.right - cells.left) / vw : 0.0, vh > 0 ? (cells.bottom - cells.top) / vh : 0.0);
  // An empty rectangle or a window too small to measure leaves the zoom at 100.
  int zoom = 100;
  // A 98-cell-wide rectangle against 49 visible cells gives ratio 2 and zoom 50. The 1e6 cap keeps
  // a tiny ratio within int before SetZoom clamps it to 400.
  if (ratio > 0) zoom = static_cast<int>(std::min(100.0 / ratio, 1e6));
  SetZoom(zoom);
  return m_zoom != before;
}

void CQ7EditFBDDCo::SetScrollPos(int x, int y) {
  m_scrollX = x;
  m_scrollY = y;
  // With hidden bars the positions are still stored and still move the mapping.
  if (m_hWnd && !m_hideScroll) {
    ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
  }
}

bool CQ7EditFBDDCo::Scroll(int bar, int code, int thumb) {
  // No scrolling while the bars are hidden or while printing.
  if (m_hideScroll || m_printMode) return false;
  const bool horz = bar == SB_HORZ;
  const int cell = horz ? CellPixelWidth() : CellPixelHeight();
  if (cell <= 0) return false;
  const SIZE s = ClientSize();
  const int extent = horz ? m_extentX : m_extentY;
  // A page is the number of whole cells in the client, but never more than the extent.
  const int page = std::min(static_cast<int>(horz ? s.cx : s.cy) / cell, extent);
  int& pos = horz ? m_scrollX : m_scrollY;
  int delta = 0;
  switch (code) {
    case SB_LINEUP:
      delta = -1;
      break;
    case SB_LINEDOWN:
      delta = 1;
      break;
    case SB_PAGEUP:
      // Page steps keep one cell of overlap: with a 10-cell page the view moves 9.
      delta = 1 - page;
      break;
    case SB_PAGEDOWN:
      delta = page - 1;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // Thumb codes carry an absolute position, so it is turned into a delta.
      delta = thumb - pos;
      break;
    default:
      return false;
  }
  // Extent 80 with a 30-cell page limits the position to 0..50; a position set out of range by
  // SetScrollPos is pulled back here.
  const int next = std::clamp(pos + delta, 0, std::max(0, extent - page));
  if (next == pos) return false;
  const int change = next - pos;
  pos = next;
  if (m_hWnd) {
    if (horz)
      ScrollWindow(m_hWnd, -change * cell, 0, nullptr, nullptr);
    else
      ScrollWindow(m_hWnd, 0, -change * cell, nullptr, nullptr);
    ::SetScrollPos(m_hWnd, bar, next, TRUE);
    UpdateWindow(m_hWnd);
  }
  return true;
}

bool CQ7EditFBDDCo::AutoScroll(POINT pt, bool testOnly) {
  const SIZE s = ClientSize();
  // The comparisons are strict, and points outside the client also count, as negative coordinates
  // or coordinates past the size.
  const bool up = pt.y<kAutoScrollMargin, down = pt.y> s.cy - kAutoScrollMargin;
  const bool left = pt.x<kAutoScrollMargin, right = pt.x> s.cx - kAutoScrollMargin;
  if (testOnly) return up || down || left || right;
  bool moved = false;
  if (up) moved |= Scroll(SB_VERT, SB_LINEUP, 0);
  if (down) moved |= Scroll(SB_VERT, SB_LINEDOWN, 0);
  if (left) moved |= Scroll(SB_HORZ, SB_LINEUP, 0);
  if (right) moved |= Scroll(SB_HORZ, SB_LINEDOWN, 0);
  return moved;
}

bool CQ7EditFBDDCo::MakeVisible(const RECT& cells) {
  int x = m_scrollX, y = m_scrollY;
  const int cols = VisibleWidthCells(), rows = VisibleHeightCells();
  // The right edge is treated as the last column to show: right 25 with 20 columns from 0 gives x
  // = 6. The left test runs after it, so a rectangle wider than the view shows from its left edge.
  if (cells.right >= x + cols) x = cells.right - cols + 1;
  if (cells.left < x) x = cells.left;
  if (cells.bottom >= y + rows) y = cells.bottom - rows + 1;
  if (cells.top < y) y = cells.top;
  if (x == m_scrollX && y == m_scrollY) return false;
  SetScrollPos(x, y);
  if (m_hWnd) {
    // Both axes may move by any amount, so the whole client is repainted.
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
  }
  return true;
}

void CQ7EditFBDDCo::UpdateExtents(const RECT& diagram) {
  RECT r = diagram;
  const RECT v = VisibleCells();
  // Only the right edge grows to the visible area: a diagram 0..40 with visible right 52 gives
  // extent 52 + 50 = 102.
  r.right = std::max(r.right, v.right);
  m_extentX = (r.right - r.left) + kExtraColumns;
  m_extentY = (r.bottom - r.top) + kExtraRows;
  SetScrollRanges();
}

void CQ7EditFBDDCo::SetScrollRanges() {
  if (!m_hWnd) return;
  const SIZE s = ClientSize();
  const int w = CellPixelWidth(), h = CellPixelHeight();
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
  si.nMin = 0;
  // With hidden bars both get page and range 0; the positions still move the view.
  si.nMax = m_hideScroll ? 0 : m_extentX;
  // The page is the number of whole cells in the client, 0 when the cell size is not positive.
  si.nPage = m_hideScroll || w <= 0 ? 0 : static_cast<UINT>(s.cx / w);
  si.nPos = m_hideScroll ? 0 : m_scrollX;
  SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
  si.nMax = m_hideScroll ? 0 : m_extentY;
  si.nPage = m_hideScroll || h <= 0 ? 0 : static_cast<UINT>(s.cy / h);
  si.nPos = m_hideScroll ? 0 : m_scrollY;
  SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void CQ7EditFBDDCo::SetHideScroll(bool on) {
  m_hideScroll = on;
  SetScrollRanges();
}

void CQ7EditFBDDCo::BeginPrint(POINT offset, double scaleX, double scaleY, POINT origin) {
  // From here every conversion, lengths and the font use the print mapping, and Scroll refuses to
  // move until EndPrint.
  m_printMode = true;
  m_printOffset = offset;
  m_scaleX = scaleX;
  m_scaleY = scaleY;
  m_deviceOrigin = origin;
  RemakeFont();
}

void CQ7EditFBDDCo::EndPrint() {
  // The print scales stay stored, but ScaleX and ScaleY answer 1.0 outside print mode.
  m_printMode = false;
  RemakeFont();
}

int CQ7EditFBDDCo::SnapHalf(int p, int w) {
  if (w <= 0) return p;
  // Integer division truncates toward zero. With w 16 and p 37: base 32, 37 is not below 36 but is
  // below 44, so 40; p 45 gives 48. For p -5, base is 0 and -5 is below 4, so 0.
  const int base = p / w * w;
  if (p < base + w / 4) return base;
  if (p < base + 3 * w / 4) return base + w / 2;
  return base + w;
}

POINT CQ7EditFBDDCo::SnapHalfCell(POINT px) const {
  return POINT{SnapHalf(px.x, CellPixelWidth()), SnapHalf(px.y, CellPixelHeight())};
}

void CQ7EditFBDDCo::PrepareItemDC(HDC dc, const CQ7Item& item, bool filled) const {
  // Keeps the context's prior state so that it can be restored with RestoreDC; this method does
  // not restore it.
  SaveDC(dc);
  if (filled) SelectObject(dc, GetBrush(kRoleDefault));
  SelectObject(dc, DiagramFont());
  SetBkMode(dc, TRANSPARENT);
  // A greyed item takes the greyed pen and colour, and its style is not looked at.
  if (item.IsGreyed()) {
    SelectObject(dc, GetPen(kRoleGreyed));
    SetTextColor(dc, GetColor(kRoleGreyed));
    return;
  }
  SelectObject(dc, GetPen(kRoleDefault));
  switch (item.StyleMode()) {
    case 1:
      SetTextColor(dc, GetColor(kRoleStyle1));
      break;
    case 2:
      SetTextColor(dc, GetColor(kRoleStyle2));
      break;
    case 3:
      // The item's own colour, for its text and its outline.
      SetTextColor(dc, static_cast<COLORREF>(item.StyleValue()));
      // A one-pixel pen in the item's own colour replaces the default pen selected above.
      SelectObject(dc, LoadPen(static_cast<COLORREF>(item.StyleValue()), 1, 0));
      break;
    default:
      SetTextColor(dc, GetColor(kRoleDefault));
      break;
  }
}

int CQ7EditFBDDCo::DrawItemText(HDC dc, const std::string& text, RECT* rect, UINT format) const {
  // A null context or rectangle draws nothing and answers 0.
  if (!dc || !rect) return 0;
  return DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), rect, format);
}

void CQ7EditFBDDCo::DrawRubberBand(HDC dc, const RECT& cells) const {
  const RECT r = CellsToPixels(cells);
  const q7::SelectedObject pen(dc, GetPen(kRoleFeedback));
  // The fifth point repeats the first, because Polyline does not close the outline.
  const POINT pts[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  Polyline(dc, pts, 5);
}

void CQ7EditFBDDCo::ConnectionLineEnds(POINT fromCell, POINT toCell, POINT* from, POINT* to) const {
  const POINT p = CellToPixel(fromCell), q = CellToPixel(toCell);
  // The start is at the left edge and vertical middle of the first cell; the end is at the centre
  // of the second cell; with 16-pixel cells both are 8 pixels below the cells' tops.
  const int hw = CellPixelWidth() / 2, hh = CellPixelHeight() / 2;
  *from = POINT{p.x, p.y + hh};
  *to = POINT{q.x + hw, q.y + hh};
}

void CQ7EditFBDDCo::DrawLineBetween(HDC dc, POINT from, POINT to) const {
  const q7::SelectedObject pen(dc, GetPen(kRoleFeedback));
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
}

void CQ7EditFBDDCo::DrawConnectionLine(HDC dc, POINT fromCell, POINT toCell) const {
  POINT from{0, 0}, to{0, 0};
  ConnectionLineEnds(fromCell, toCell, &from, &to);
  DrawLineBetween(dc, from, to);
}

void CQ7EditFBDDCo::DrawGuide(HDC dc, int column, int row1, int row2) const {
  const POINT a = CellToPixel(POINT{column, row1}), b = CellToPixel(POINT{column, row2});
  // Runs down the column's left edge from the top of row1 to the top of row2, in the page-line
  // colour.
  const q7::SelectedObject pen(dc, LoadPen(GetColor(kRoleGuide), 1, 0));
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
}
