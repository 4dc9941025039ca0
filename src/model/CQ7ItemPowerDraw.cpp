// Power rails: a solid bar down the middle of their column, where the links meet them.
#include "CQ7DrawContext.h"
#include "CQ7ItemDrawing.h"
#include "CQ7ItemPower.h"

#include <algorithm>

void CQ7ItemPower::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, true, *ctx);
    const RECT r = ctx->CellsToPixels(rect_);
    const int half = std::max(1, ctx->CellPixelWidth() / 8);
    const LONG cx = (r.left + r.right) / 2;
    q7draw::Fill(dc, RECT{cx - half, r.top, cx + half, r.bottom}, Q7ItemInkColor(*this, *ctx), *ctx);
  }
  q7draw::Markers(dc, *this, *ctx);
}
