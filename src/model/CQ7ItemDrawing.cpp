/*
 * Gives every item kind the same drawing helpers. Each kind's Draw brackets its shape with the
 * device-context preparation, which picks pen and text colour from the greyed state and style
 * mode. Contacts and coils get their leads and name from Ladder. Each Draw finishes with Markers
 * once the preparation is undone. Text is fitted to a box on one line, cut at the end by DrawText
 * or at the front by FitLeft. Fills work whether or not the resource library is loaded.
 */
#include "CQ7ItemDrawing.h"

#include "CQ7Item.h"
#include "contracts/q7protocol.h"
#include "q7raii.h"

#include <algorithm>
#include <vector>

namespace {

// Breakpoints are red discs, trace points blue squares; disabled ones are lightened.
constexpr COLORREF kBreakColor = RGB(220, 0, 0);
constexpr COLORREF kTraceColor = RGB(0, 90, 220);
// Colour of the step-mark triangle.
constexpr COLORREF kStepColor = RGB(255, 200, 0);
// Fraction given to LightenColor for the disabled states 2 and 4.
constexpr double kDisabledLighten = 0.65;

}  // namespace

// Matches the pen choice of Q7PrepareItemDC: the greyed state wins over the style mode, mode 3
// uses the item's stored colour value, and modes other than 1 to 3 use the default role.
COLORREF Q7ItemInkColor(const CQ7Item& item, const CQ7DrawContext& ctx) {
  const CZ8GDIWrapApi& gdi = ctx.Gdi();
  if (item.IsGreyed()) return gdi.GetColor(q7role::kRoleGreyed);
  switch (item.StyleMode()) {
    case 1:
      return gdi.GetColor(q7role::kRoleStyle1);
    case 2:
      return gdi.GetColor(q7role::kRoleStyle2);
    case 3:
      return static_cast<COLORREF>(item.StyleValue());
    default:
      return gdi.GetColor(q7role::kRoleDefault);
  }
}

void Q7PrepareItemDC(HDC dc, const CQ7Item& item, bool filled, const CQ7DrawContext& ctx) {
  const CZ8GDIWrapApi& gdi = ctx.Gdi();
  // Saved before any selection so that the caller's RestoreDC(dc, -1) undoes all of them.
  SaveDC(dc);
  if (filled) SelectObject(dc, gdi.GetBrush(q7role::kRoleDefault));
  if (HFONT font = ctx.GetFont()) SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  // A greyed item ignores its style mode: the early return skips the switch below.
  if (item.IsGreyed()) {
    SelectObject(dc, gdi.GetPen(q7role::kRoleGreyed));
    SetTextColor(dc, gdi.GetColor(q7role::kRoleGreyed));
    return;
  }
  switch (item.StyleMode()) {
    case 1:
      SelectObject(dc, gdi.GetPen(q7role::kRoleDefault));
      SetTextColor(dc, gdi.GetColor(q7role::kRoleStyle1));
      break;
    case 2:
      SelectObject(dc, gdi.GetPen(q7role::kRoleDefault));
      SetTextColor(dc, gdi.GetColor(q7role::kRoleStyle2));
      break;
    case 3:
      // Mode 3: a 1-pixel pen in the item's own colour from the resources; the same value colours
      // the text.
      SelectObject(dc, gdi.LoadPen(static_cast<COLORREF>(item.StyleValue()), 1, 0));
      SetTextColor(dc, static_cast<COLORREF>(item.StyleValue()));
      break;
    default:
      SelectObject(dc, gdi.GetPen(q7role::kRoleDefault));
      SetTextColor(dc, gdi.GetColor(q7role::kRoleDefault));
      break;
  }
}

namespace q7draw {

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // LineTo leaves out the last pixel; the shapes here want it.
  const int sx = x2 > x1 ? 1 : (x2 < x1 ? -1 : 0);
  const int sy = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
  LineTo(dc, x2 + sx, y2 + sy);
  // A zero-length line would otherwise paint nothing; a step to the right paints its single point.
  if (sx == 0 && sy == 0) LineTo(dc, x2 + 1, y2);
}

void Fill(HDC dc, const RECT& r, COLORREF color, const CQ7DrawContext& ctx) {
  // Empty or inverted rectangles draw nothing.
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (ctx.Gdi().IsLoaded()) {
    // With the library loaded, LoadBrush supplies a brush of that colour.
    FillRect(dc, &r, ctx.Gdi().LoadBrush(color, 0));
    return;
  }
  // Without the library the stock white brush would hide every fill: the stock DC brush takes
  // the colour instead.
  const q7::SavedDC saved(dc);
  SetDCBrushColor(dc, color);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Hollow(HDC dc) { SelectObject(dc, GetStockObject(NULL_BRUSH)); }

std::string FitLeft(HDC dc, const std::string& text, int width) {
  // The length is capped at 2^30 so that it fits the int that the GDI calls take.
  const int n = static_cast<int>(std::min<size_t>(text.size(), 1u << 30));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), n, &size);
  // Text that already fits comes back unchanged, without dots.
  if (size.cx <= width) return text;
  // One measurement of the whole text gives the extent of every prefix, so the width of the suffix
  // from `skip` is the total less the prefix before it: the first suffix that fits beside "..." is
  // found by a binary search, then checked by measuring it (kerning may make it a little wider).
  SIZE dots{};
  GetTextExtentPoint32A(dc, "...", 3, &dots);
  // extents[k] is the width of the first k+1 characters.
  std::vector<int> extents(static_cast<size_t>(n));
  GetTextExtentExPointA(dc, text.c_str(), n, 0, nullptr, extents.data(), &size);
  // room is the width left for the suffix beside the dots; long long keeps the subtraction exact
  // and lets it go negative when the width is narrower than the dots.
  const long long room = static_cast<long long>(width) - dots.cx;
  // The search finds the smallest skip in 1..n whose suffix width (total less extents[skip-1])
  // fits in room, or ends at n when none does. Example: five characters 10 pixels wide, dots 12,
  // width 40: room is 28, the suffix from skip 2 is 30 wide and the one from skip 3 is 20, so lo
  // is 3 and "..." with the last 2 characters is tried first.
  size_t lo = 1, hi = static_cast<size_t>(n);
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (static_cast<long long>(size.cx) - extents[mid - 1] <= room)
      hi = mid;
    else
      lo = mid + 1;
  }
  // At most 16 longer skips are measured; when none fits, or lo reached n, only "..." comes back.
  for (size_t skip = lo, tries = 0; skip < static_cast<size_t>(n) && tries < 16; ++skip, ++tries) {
    const std::string shown = "..." + text.substr(skip);
    SIZE s{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &s);
    if (s.cx <= width) return shown;
  }
  return "...";
}

void BoxText(HDC dc, const CQ7DrawContext& ctx, const std::string& text, RECT box, UINT format, bool ellipsisLeft) {
  // Empty boxes draw nothing.
  if (box.right <= box.left || box.bottom <= box.top) return;
  const std::string shown = ellipsisLeft ? FitLeft(dc, text, box.right - box.left) : text;
  UINT flags = format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  // Cutting at the end is left to DrawText; for the left case FitLeft has already cut the text, so
  // the flag is not added.
  if (!ellipsisLeft) flags |= DT_END_ELLIPSIS;
  ctx.DrawItemText(dc, shown, &box, flags);
}

LadderGeometry Ladder(HDC dc, const CQ7Item& item, const CQ7DrawContext& ctx, bool liveValues) {
  const RECT cells = item.Rect();
  const RECT r = ctx.CellsToPixels(cells);
  const int cw = ctx.CellPixelWidth();
  const int ch = ctx.CellPixelHeight();
  // The connection row counts upwards from the bottom edge.
  const LONG rows = cells.bottom - cells.top;
  const LONG fromBottom = std::clamp<LONG>(static_cast<LONG>(item.ConnIn()), 1, std::max<LONG>(rows, 1));
  const LONG row = cells.bottom - fromBottom;
  const RECT rowPx = ctx.CellsToPixels(RECT{cells.left, row, cells.right, row + 1});
  // The centre x is the middle of the item's pixels and y the middle of the connection row; the
  // half width is half a cell and the half height 3/8 of a cell, each at least 2 pixels. 16-pixel
  // cells give hw 8 and hh 6.
  LadderGeometry g{static_cast<int>((r.left + r.right) / 2), static_cast<int>(rowPx.top + ch / 2), std::max(2, cw / 2),
                   std::max(2, ch * 3 / 8)};
  // The leads run from the left edge to the symbol and from the symbol to the last pixel column,
  // which Line includes.
  Line(dc, r.left, g.y, g.cx - g.hw, g.y);
  Line(dc, g.cx + g.hw, g.y, r.right - 1, g.y);
  // The name goes on the item's top row when the symbol lies below it, else on the row above.
  const LONG nameRow = row > cells.top ? cells.top : cells.top - 1;
  const RECT nameBox = ctx.CellsToPixels(RECT{cells.left - 3, nameRow, cells.right + 3, nameRow + 1});
  BoxText(dc, ctx, item.ShownText(liveValues), nameBox, DT_CENTER);
  return g;
}

void Markers(HDC dc, const CQ7Item& item, const CQ7DrawContext& ctx) {
  const CZ8GDIWrapApi& gdi = ctx.Gdi();
  const RECT px = ctx.CellsToPixels(item.GetDrawRect());
  // Cell sizes of at least 2 pixels keep the marker shapes from collapsing at small zooms.
  const int cw = std::max(ctx.CellPixelWidth(), 2);
  const int ch = std::max(ctx.CellPixelHeight(), 2);
  const RECT cell{px.left, px.top, px.left + cw, px.top + ch};
  const int m = std::max(1, cw / 8);
  // inner is about the top-left quarter of the first cell, moved in by m: for 16-pixel cells m is
  // 2 and inner spans 2 to 10 in both directions.
  const RECT inner{cell.left + m, cell.top + m, cell.left + cw / 2 + m, cell.top + ch / 2 + m};

  // Every marker draws under this one saved state, in the order mark, step, break state,
  // selection; later ones cover earlier ones.
  const q7::SavedDC saved(dc);
  SelectObject(dc, gdi.GetPen(q7role::kRoleDefault));
  if (item.IsMarked()) {
    Hollow(dc);
    RoundRect(dc, inner.left, inner.top, inner.right, inner.bottom, 3, 3);
  }
  if (item.StepMark()) {
    SelectObject(dc, gdi.LoadBrush(kStepColor, 0));
    const POINT tri[3] = {
        {inner.left, inner.top}, {inner.right, (inner.top + inner.bottom) / 2}, {inner.left, inner.bottom}};
    Polygon(dc, tri, 3);
  }
  const DWORD state = item.BreakState();
  // States 1 and 2 are breakpoints (discs) and 3 and 4 trace points (squares), with the even
  // states lightened; any other value draws no marker.
  if (state >= 1 && state <= 4) {
    COLORREF color = state <= 2 ? kBreakColor : kTraceColor;
    if (state == 2 || state == 4) color = gdi.LightenColor(color, kDisabledLighten);
    SelectObject(dc, gdi.LoadBrush(color, 0));
    SelectObject(dc, gdi.LoadPen(color, 1, 0));
    if (state <= 2)
      Ellipse(dc, inner.left, inner.top, inner.right, inner.bottom);
    else
      Rectangle(dc, inner.left, inner.top, inner.right, inner.bottom);
  }
  if (item.IsSelected()) {
    // The frame is 4 pixels thick, centred on the edges.
    const COLORREF frame = gdi.GetColor(q7role::kRoleDefault);
    // Each bar runs from 2 pixels outside an edge to 2 pixels inside it; the bars overlap at the
    // corners.
    Fill(dc, RECT{px.left - 2, px.top - 2, px.right + 2, px.top + 2}, frame, ctx);
    Fill(dc, RECT{px.left - 2, px.bottom - 2, px.right + 2, px.bottom + 2}, frame, ctx);
    Fill(dc, RECT{px.left - 2, px.top - 2, px.left + 2, px.bottom + 2}, frame, ctx);
    Fill(dc, RECT{px.right - 2, px.top - 2, px.right + 2, px.bottom + 2}, frame, ctx);
    // Handles are drawn on screen only, never when printing.
    if (!ctx.IsPrinting()) {
      const int cx = (px.left + px.right) / 2, cy = (px.top + px.bottom) / 2;
      const bool v = item.IsSizableV() != 0, h = item.IsSizableH() != 0;
      struct Handle {
        int x, y;
        bool on;
      };
      // A handle in the middle of an edge follows the one direction it sizes (top and bottom
      // vertical, the sides horizontal); a corner needs both.
      const Handle handles[8] = {{cx, px.top, v},
                                 {cx, px.bottom, v},
                                 {px.left, cy, h},
                                 {px.right, cy, h},
                                 {px.left, px.top, v && h},
                                 {px.right, px.bottom, v && h},
                                 {px.right, px.top, v && h},
                                 {px.left, px.bottom, v && h}};
      // Handles are white squares with a frame-coloured border so that they stand out on the frame.
      for (const Handle& hd : handles) {
        if (!hd.on) continue;
        // A 6-pixel square of the frame colour with a 4-pixel white square inside leaves a 1-pixel
        // border.
        Fill(dc, RECT{hd.x - 3, hd.y - 3, hd.x + 3, hd.y + 3}, frame, ctx);
        Fill(dc, RECT{hd.x - 2, hd.y - 2, hd.x + 2, hd.y + 2}, RGB(255, 255, 255), ctx);
      }
    }
  }
}

}  // namespace q7draw
