// Shapes and device-context set-up shared by the item kinds' drawing code. Every pen, brush and
// colour comes from the drawing context's resources (cached by the resource library, or stock
// objects): nothing here creates or deletes a GDI object.
#pragma once

#include "CQ7DrawContext.h"
#include "win32.h"

#include <string>

class CQ7Item;

// Prepares the device context for one item's drawing: SaveDC; the fill brush of role 1 when
// `filled`; the diagram font; transparent background; pen and text colour by greyed state and style
// mode (greyed role 127; mode 1 text role 19, mode 2 role 20, mode 3 the item's own colour also as
// the pen; otherwise role 1). The caller ends with RestoreDC(dc, -1).
void Q7PrepareItemDC(HDC dc, const CQ7Item& item, bool filled, const CQ7DrawContext& ctx);

// The colour an item's lines and text take after Q7PrepareItemDC (for fills that follow the pen).
COLORREF Q7ItemInkColor(const CQ7Item& item, const CQ7DrawContext& ctx);

// Brackets one item's drawing with the context's preparation and restore.
class Q7ItemDCScope {
 public:
  Q7ItemDCScope(HDC dc, const CQ7Item& item, bool filled, const CQ7DrawContext& ctx) : dc_(dc), ctx_(ctx) {
    ctx_.PrepareItemDC(dc_, item, filled);
  }
  ~Q7ItemDCScope() { ctx_.RestoreItemDC(dc_); }
  Q7ItemDCScope(const Q7ItemDCScope&) = delete;
  Q7ItemDCScope& operator=(const Q7ItemDCScope&) = delete;

 private:
  HDC dc_;
  const CQ7DrawContext& ctx_;
};

namespace q7draw {

// A line from (x1, y1) to (x2, y2), end point included.
void Line(HDC dc, int x1, int y1, int x2, int y2);
// A solid rectangle in a colour (brush from the resources), left and top included, right and
// bottom excluded.
void Fill(HDC dc, const RECT& r, COLORREF color, const CQ7DrawContext& ctx);
// Selects the stock hollow brush; shapes drawn after it are outlines only.
void Hollow(HDC dc);
// Text in a box on one line, clipped to it; `format` takes DT_LEFT, DT_CENTER or DT_RIGHT. When the
// text does not fit it ends with "..." (or starts with it when `ellipsisLeft`).
void BoxText(HDC dc, const CQ7DrawContext& ctx, const std::string& text, RECT box, UINT format,
             bool ellipsisLeft = false);
// The part of `text` that fits in `width` pixels with "..." in front; the whole text when it fits.
std::string FitLeft(HDC dc, const std::string& text, int width);

// Where a contact or coil symbol sits: its centre and half width and height in pixels.
struct LadderGeometry {
  int cx, y, hw, hh;
};
// Draws the leads of a contact or coil on its connection row and its name centred over the symbol,
// from 3 cells left of the item to 3 cells right of it ("???" for an empty name); answers where the
// symbol goes.
LadderGeometry Ladder(HDC dc, const CQ7Item& item, const CQ7DrawContext& ctx, bool liveValues);

// The markers every item kind adds on top of its shape: the mark, the step mark, the breakpoint or
// trace state in the top-left cell, and the selection frame with the resize handles that apply.
void Markers(HDC dc, const CQ7Item& item, const CQ7DrawContext& ctx);

}  // namespace q7draw
