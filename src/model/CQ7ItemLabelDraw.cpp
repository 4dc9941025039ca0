// Labels: a small flag (green unless greyed) and the name followed by " :".
#include "CQ7DrawContext.h"
#include "CQ7ItemDrawing.h"
#include "CQ7ItemLabel.h"
#include "contracts/q7protocol.h"

#include <algorithm>

void CQ7ItemLabel::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, false, *ctx);
    const RECT r = ctx->CellsToPixels(rect_);
    const int cw = ctx->CellPixelWidth(), ch = ctx->CellPixelHeight();
    // The margin that insets the flag from the top and bottom of the row, for example 2 pixels for
    // a 12-pixel cell.
    const int m = std::max(1, ch / 6);
    const COLORREF flag = IsGreyed() ? ctx->Gdi().GetColor(q7role::kRoleGreyed) : RGB(0, 160, 0);
    // Brush and pen share the flag colour, so the triangle is filled and outlined alike.
    SelectObject(dc, ctx->Gdi().LoadBrush(flag, 0));
    SelectObject(dc, ctx->Gdi().LoadPen(flag, 1, 0));
    // The triangle points right, from the left edge of the first cell to its middle row.
    const POINT tri[3] = {{r.left + 1, r.top + m}, {r.left + cw - 2, r.top + ch / 2}, {r.left + 1, r.top + ch - 1 - m}};
    Polygon(dc, tri, 3);
    const std::string name = GetDisplayText();
    // The same text Caption builds, shown in the first row one cell right of the flag.
    q7draw::BoxText(dc, *ctx, (name.empty() ? std::string("???") : name) + " :",
                    RECT{r.left + cw, r.top, r.right - 1, r.top + ch}, DT_LEFT);
  }
  q7draw::Markers(dc, *this, *ctx);
}
