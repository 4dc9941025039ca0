// The drawing that all kinds share: the execution-order tag.
#include "CQ7DrawContext.h"
#include "CQ7Item.h"
#include "CQ7ItemContext.h"
#include "CQ7ItemDrawing.h"
#include "contracts/q7protocol.h"
#include "q7raii.h"

#include <algorithm>
#include <cstdio>

void CQ7Item::DrawOrderTag(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  // Nothing is drawn without a drawing context, a device context or a list to ask the order from;
  // an order of -1 means the item has none.
  if (!ctx || !pc.dc || !list_) return;
  const int order = list_->GetOrder(id_);
  if (order < 0) return;
  // 16 characters hold any int in decimal with its sign and terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", order);
  HDC dc = pc.dc;
  const CZ8GDIWrapApi& gdi = ctx->Gdi();
  const q7::SavedDC saved(dc);
  if (HFONT font = ctx->GetFont()) SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
  // One cell centred on the top-left corner, widened to the text plus 2 pixels on each side.
  const RECT px = ctx->CellsToPixels(rect_);
  const int w = std::max<int>(ctx->CellPixelWidth(), size.cx + 4);
  const int h = ctx->CellPixelHeight();
  // Example: with 16-pixel cells and a text 30 pixels wide, w is 34, so the box runs from left-17
  // to left+17 and from top-8 to top+8.
  RECT box{px.left - w / 2, px.top - h / 2, px.left - w / 2 + w, px.top - h / 2 + h};
  SelectObject(dc, gdi.GetPen(q7role::kRoleDefault));
  SelectObject(dc, gdi.GetBrush(q7role::kRoleOrderTag));
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, gdi.GetColor(q7role::kRoleDefault));
  // DT_NOCLIP: the number is not clipped to the box, even where the box reaches outside the item.
  ctx->DrawItemText(dc, text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}
