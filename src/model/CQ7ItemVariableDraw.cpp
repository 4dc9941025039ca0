// Variable and constant boxes in their display styles.
#include "CQ7DrawContext.h"
#include "CQ7ItemDrawing.h"
#include "CQ7ItemVariable.h"

void CQ7ItemVariable::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, false, *ctx);
    const RECT r = ctx->CellsToPixels(rect_);
    const int cw = ctx->CellPixelWidth();
    const int ch = ctx->CellPixelHeight();
    const int pad = 3;
    q7draw::Hollow(dc);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, cw / 2, ch / 2);
    const std::string name = ShownText(pc.debug != 0);
    const LONG mid = (r.left + r.right) / 2;
    const RECT firstRow{r.left + pad, r.top, r.right - pad, r.top + ch};
    switch (styleMode_) {
      case 4:
        q7draw::BoxText(dc, *ctx, name, RECT{mid, r.top, r.right - pad, r.top + ch}, DT_RIGHT);
        break;
      case 5:
        q7draw::BoxText(dc, *ctx, name, RECT{r.left + pad, r.top, mid, r.top + ch}, DT_LEFT);
        break;
      case 6:
        // The last row, right-aligned: the end of a long name is the part worth seeing.
        q7draw::BoxText(dc, *ctx, name, RECT{r.left + pad, r.bottom - ch, r.right - pad, r.bottom}, DT_RIGHT, true);
        break;
      default: {
        q7draw::BoxText(dc, *ctx, name, firstRow, DT_CENTER);
        // Further rows: the data type; a one-row box shows only its name.
        if (rect_.bottom - rect_.top > 1) {
          const std::string type = GetDataType();
          q7draw::BoxText(dc, *ctx, type, RECT{r.left + pad, r.top + ch, r.right - pad, r.top + 2 * ch}, DT_CENTER);
        }
        break;
      }
    }
  }
  q7draw::Markers(dc, *this, *ctx);
}
