// Jumps and returns: an arrow drawn as a polyline, then the target ("???" when empty) or "RETURN".
#include "CQ7DrawContext.h"
#include "CQ7ItemDrawing.h"
#include "CQ7ItemJump.h"

#include <algorithm>

void CQ7ItemJump::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, false, *ctx);
    const RECT r = ctx->CellsToPixels(rect_);
    const int cw = ctx->CellPixelWidth(), ch = ctx->CellPixelHeight();
    const int y = r.top + ch / 2;
    const int tip = r.left + cw - 2;
    // The barb length follows the cell height, for example 4 pixels for a 16-pixel cell, and never
    // drops below 1.
    const int barb = std::max(1, ch / 4);
    // The shaft runs along the middle of the first row to the tip; each barb is drawn out from the
    // tip, the line returning to the tip between them, so one polyline draws the whole arrow.
    const POINT arrow[5] = {{r.left, y}, {tip, y}, {tip - barb, y - barb}, {tip, y}, {tip - barb, y + barb}};
    Polyline(dc, arrow, 5);
    std::string text = kind_ == kQ7KindReturn ? std::string("RETURN") : GetDisplayText();
    if (text.empty()) text = "???";
    // The text starts one cell to the right of the arrow and is confined to the first row.
    q7draw::BoxText(dc, *ctx, text, RECT{r.left + cw, r.top, r.right - 1, r.top + ch}, DT_LEFT);
  }
  q7draw::Markers(dc, *this, *ctx);
}
