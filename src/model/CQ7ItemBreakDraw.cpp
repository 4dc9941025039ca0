// Breaks: a bar across the diagram through the middle of the row with the text on it; structured
// statements: their text without "/ST/" on a filled band, indented by their depth.
#include "CQ7DrawContext.h"
#include "CQ7ItemBreak.h"
#include "CQ7ItemDrawing.h"
#include "contracts/q7protocol.h"

#include <algorithm>

namespace {
// Cells of indentation per statement depth.
constexpr int kIndentCells = 2;
}  // namespace

void CQ7ItemBreak::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, false, *ctx);
    const CZ8GDIWrapApi& gdi = ctx->Gdi();
    RECT r = ctx->CellsToPixels(GetDrawRect());
    const int cw = ctx->CellPixelWidth(), ch = ctx->CellPixelHeight();
    r.bottom = r.top + ch;
    // A break that never got its colour from the resources (still white) takes the comment colour.
    COLORREF color =
        styleValue_ == kDefaultColour ? gdi.GetColor(q7role::kRoleComment) : static_cast<COLORREF>(styleValue_);
    if (IsGreyed()) color = gdi.GetColor(q7role::kRoleGreyed);
    if (ctx->IsMonochrome()) color = 0;
    SetTextColor(dc, color);
    const int indent = depth_ * kIndentCells * cw;
    if (IsStatement()) {
      const RECT band{r.left + indent, r.top + 1, r.right, r.bottom - 1};
      q7draw::Fill(dc, band, gdi.LightenColor(color, 0.8), *ctx);
      q7draw::BoxText(dc, *ctx, Text().substr(4), RECT{band.left + 3, r.top, band.right - 3, r.bottom}, DT_LEFT);
    } else {
      const int y = r.top + ch / 2;
      const int half = std::max(1, ch / 10);
      q7draw::Fill(dc, RECT{r.left + indent, y - half, r.right, y + half + 1}, color, *ctx);
      const std::string text = Text();
      if (!text.empty()) {
        // The text sits on the bar in a gap of the background colour.
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        const LONG left = r.left + indent + cw;
        const RECT gap{left - 2, r.top, std::min<LONG>(left + size.cx + 2, r.right), r.bottom};
        q7draw::Fill(dc, RECT{gap.left, y - half, gap.right, y + half + 1}, gdi.GetColor(q7role::kRoleBackground),
                     *ctx);
        q7draw::BoxText(dc, *ctx, text, RECT{left, r.top, r.right, r.bottom}, DT_LEFT);
      }
    }
  }
  q7draw::Markers(dc, *this, *ctx);
}
