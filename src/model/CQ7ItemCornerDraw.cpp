// Corners: a dot at the middle of the cell where the links of the junction meet.
#include "CQ7DrawContext.h"
#include "CQ7ItemCorner.h"
#include "CQ7ItemDrawing.h"

#include <algorithm>

void CQ7ItemCorner::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, true, *ctx);
    const RECT r = ctx->CellsToPixels(rect_);
    const int cw = ctx->CellPixelWidth(), ch = ctx->CellPixelHeight();
    const int rad = std::max(1, cw / 8);
    const int cx = r.left + cw / 2, cy = r.top + ch / 2;
    const COLORREF ink = Q7ItemInkColor(*this, *ctx);
    SelectObject(dc, ctx->Gdi().LoadBrush(ink, 0));
    Ellipse(dc, cx - rad, cy - rad, cx + rad + 1, cy + rad + 1);
  }
  q7draw::Markers(dc, *this, *ctx);
}
