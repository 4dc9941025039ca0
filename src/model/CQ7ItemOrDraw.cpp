// OR rails: a bar 2 pixels wide (wider at a larger print scale) through the middle of the column,
// from half a cell below the top edge to half a cell above the bottom edge.
#include "CQ7DrawContext.h"
#include "CQ7ItemDrawing.h"
#include "CQ7ItemOr.h"

#include <algorithm>
#include <cmath>

void CQ7ItemOr::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, true, *ctx);
    const RECT r = ctx->CellsToPixels(rect_);
    const int ch = ctx->CellPixelHeight();
    const int width = ctx->IsPrinting() ? std::max(2, static_cast<int>(std::lround(2 * ctx->ScaleX()))) : 2;
    const LONG cx = (r.left + r.right) / 2;
    q7draw::Fill(dc, RECT{cx - width / 2, r.top + ch / 2, cx - width / 2 + width, r.bottom - ch / 2},
                 Q7ItemInkColor(*this, *ctx), *ctx);
  }
  q7draw::Markers(dc, *this, *ctx);
}
