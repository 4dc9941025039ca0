// Blocks: the instance name above the box, the body in its colour with a gradient inside, the type
// name on the title row, the pin stubs outside the box edges and the pin names inside.
#include "CQ7DrawContext.h"
#include "CQ7ItemContext.h"
#include "CQ7ItemDrawing.h"
#include "CQ7ItemFB.h"
#include "contracts/q7protocol.h"

#include <algorithm>

namespace {

// Draws a block item in pixels: it resolves the block so the pin array and counts are current,
// then inside a DC scope paints the instance name row, the coloured body with an inner gradient (a
// flat lighter fill when printing), the type name on the title row, and one row per input and
// output with a stub and name. Markers come last, after the scope closes.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kGradientSteps = 256;

// The inside of the box from `from` at the top to white at the bottom, one band per colour step.
void Gradient(HDC dc, const RECT& r, COLORREF from, const CQ7DrawContext& ctx) {
  const int height = r.bottom - r.top;
  if (height <= 0) return;
  LONG y = r.top;
  while (y < r.bottom) {
    // Maps the row's offset into 0..255; for a 100-pixel height, row 50 gives step 50*256/100 =
    // 128.
    const int step = static_cast<int>((y - r.top) * static_cast<LONG>(kGradientSteps) / height);
    const COLORREF c = ctx.Gdi().GradientColor(from, kWhite, step, kGradientSteps);
    LONG next = y + 1;
    // Rows that yield the same colour are merged into one band, so a tall box needs at most about
    // one fill per colour step.
    while (next < r.bottom &&
           ctx.Gdi().GradientColor(from, kWhite,
                                   static_cast<int>((next - r.top) * static_cast<LONG>(kGradientSteps) / height),
                                   kGradientSteps) == c)
      ++next;
    q7draw::Fill(dc, RECT{r.left, y, r.right, next}, c, ctx);
    y = next;
  }
}

// A stub a quarter of a cell long beside the box edge: white while the pin is free, else solid.
void Stub(HDC dc, LONG x0, LONG x1, int y, int ch, bool free, COLORREF ink, const CQ7DrawContext& ctx) {
  // Half thickness is an eighth of the cell height, at least 1; a 16-pixel cell gives half 2 and a
  // stub 5 pixels tall.
  const int half = std::max(1, ch / 8);
  const RECT stub{std::min(x0, x1), y - half, std::max(x0, x1), y + half + 1};
  if (stub.right <= stub.left) return;
  q7draw::Fill(dc, stub, ink, ctx);
  // A free pin is hollowed with white only when the stub exceeds 2 pixels both ways; a smaller one
  // stays solid.
  if (free && stub.right - stub.left > 2 && stub.bottom - stub.top > 2)
    q7draw::Fill(dc, RECT{stub.left + 1, stub.top + 1, stub.right - 1, stub.bottom - 1}, kWhite, ctx);
}

}  // namespace

void CQ7ItemFB::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  EnsureResolved();
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, false, *ctx);
    const CZ8GDIWrapApi& gdi = ctx->Gdi();
    const RECT r = ctx->CellsToPixels(rect_);
    const int cw = ctx->CellPixelWidth(), ch = ctx->CellPixelHeight();
    const int inst = InstanceRows();
    if (inst) q7draw::BoxText(dc, *ctx, GetInstanceName(), RECT{r.left, r.top, r.right, r.top + ch}, DT_CENTER);

    const RECT body{r.left, r.top + inst * ch, r.right, r.bottom};
    const std::string type = TypeName();
    COLORREF color;
    // Greyed wins; otherwise only a known type (handle above 0, not 0 unknown or -1 unresolved)
    // gets its own colour by type name.
    if (IsGreyed())
      color = gdi.GetColor(q7role::kRoleGreyed);
    else if (blockHandle_ > 0)
      color = gdi.GetBlockColor(type.c_str());
    else
      color = gdi.GetColor(q7role::kRoleBlock);
    // Monochrome output forces black.
    if (ctx->IsMonochrome()) color = 0;
    q7draw::Fill(dc, body, color, *ctx);
    // The 2-pixel ring left around the inside shows the body colour as the border.
    const RECT inside{body.left + 2, body.top + 2, body.right - 2, body.bottom - 2};
    if (ctx->IsPrinting())
      q7draw::Fill(dc, inside, gdi.LightenColor(color, 0.9), *ctx);
    else
      Gradient(dc, inside, gdi.LightenColor(color, 0.75), *ctx);

    q7draw::BoxText(dc, *ctx, type, RECT{body.left + 2, body.top, body.right - 2, body.top + ch}, DT_CENTER);

    const COLORREF ink = Q7ItemInkColor(*this, *ctx);
    const LONG mid = (body.left + body.right) / 2;
    const int stub = std::max(1, cw / 4);
    const auto& pins = R().pins;
    const bool hideInputs = IsExtensible() && list_ && list_->HideExtensiblePinNames();
    for (DWORD i = 0; i < connIn_; ++i) {
      // Row 0 of the body is the title row, so pin i sits on row i+1; rows past the bottom end the
      // loop.
      const LONG top = body.top + static_cast<LONG>(i + 1) * ch;
      if (top >= body.bottom) break;
      const CPin* pin = i < pins.size() ? pins[i].get() : nullptr;
      // A pin with status 0 takes no link and draws no stub; a missing pin object still gets one.
      if (!pin || pin->status != 0) {
        // A pin counts as taken when a link enters it or it carries text.
        const bool linked = (list_ && list_->LinkInto(id_, i)) || (pin && !pin->text.empty());
        Stub(dc, body.left - stub, body.left, top + ch / 2, ch, !linked, ink, *ctx);
      }
      if (!hideInputs)
        q7draw::BoxText(dc, *ctx, GetPinName(TRUE, static_cast<int>(i)), RECT{body.left + 3, top, mid, top + ch},
                        DT_LEFT);
    }
    for (DWORD j = 0; j < connOut_; ++j) {
      const LONG top = body.top + static_cast<LONG>(j + 1) * ch;
      if (top >= body.bottom) break;
      std::vector<CQ7Item*> out;
      // Only the count matters here; the linked items collected in `out` are not used.
      const bool linked = list_ && list_->LinksFrom(id_, j, &out) > 0;
      Stub(dc, body.right, body.right + stub, top + ch / 2, ch, !linked, ink, *ctx);
      q7draw::BoxText(dc, *ctx, GetPinName(FALSE, static_cast<int>(j)), RECT{mid, top, body.right - 3, top + ch},
                      DT_RIGHT);
    }
  }
  q7draw::Markers(dc, *this, *ctx);
}
