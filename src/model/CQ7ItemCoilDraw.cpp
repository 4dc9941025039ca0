// Coils: two arcs between the leads; a slash when inverted, R or S for reset and set coils.
#include "CQ7DrawContext.h"
#include "CQ7ItemCoil.h"
#include "CQ7ItemDrawing.h"

void CQ7ItemCoil::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, false, *ctx);
    const q7draw::LadderGeometry g = q7draw::Ladder(dc, *this, *ctx, pc.debug != 0);
    // Both arcs lie on one circle: a quarter of it on each side.
    const int l = g.cx - g.hw, t = g.y - g.hh, r = g.cx + g.hw + 1, b = g.y + g.hh + 1;
    Arc(dc, l, t, r, b, g.cx - g.hh, g.y - g.hh, g.cx - g.hh, g.y + g.hh);
    Arc(dc, l, t, r, b, g.cx + g.hh, g.y + g.hh, g.cx + g.hh, g.y - g.hh);
    const RECT inside{l + 1, t, r - 1, b};
    switch (kind_) {
      case kQ7KindCoilInverted:
        q7draw::Line(dc, g.cx - g.hw / 2, g.y + g.hh - 1, g.cx + g.hw / 2, g.y - g.hh + 1);
        break;
      case kQ7KindCoilReset:
        q7draw::BoxText(dc, *ctx, "R", inside, DT_CENTER);
        break;
      case kQ7KindCoilSet:
        q7draw::BoxText(dc, *ctx, "S", inside, DT_CENTER);
        break;
      default:
        break;
    }
  }
  q7draw::Markers(dc, *this, *ctx);
}
