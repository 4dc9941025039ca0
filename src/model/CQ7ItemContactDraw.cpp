// Contacts: two bars between the leads; a slash when inverted, P or N for the edge contacts.
#include "CQ7DrawContext.h"
#include "CQ7ItemContact.h"
#include "CQ7ItemDrawing.h"

void CQ7ItemContact::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, false, *ctx);
    // Ladder draws the leads and the name, and answers the symbol's centre and half sizes; the two
    // bars stand at the half width on either side of the centre.
    const q7draw::LadderGeometry g = q7draw::Ladder(dc, *this, *ctx, pc.debug != 0);
    q7draw::Line(dc, g.cx - g.hw, g.y - g.hh, g.cx - g.hw, g.y + g.hh);
    q7draw::Line(dc, g.cx + g.hw, g.y - g.hh, g.cx + g.hw, g.y + g.hh);
    // The box starts one pixel right of the left bar and stops on the right bar, so P or N centres
    // between them.
    const RECT inside{g.cx - g.hw + 1, g.y - g.hh, g.cx + g.hw, g.y + g.hh + 1};
    switch (kind_) {
      case kQ7KindContactInverted:
        // The slash keeps 2 pixels off each bar and runs from bottom left to top right.
        q7draw::Line(dc, g.cx - g.hw + 2, g.y + g.hh - 1, g.cx + g.hw - 2, g.y - g.hh + 1);
        break;
      case kQ7KindContactRising:
        q7draw::BoxText(dc, *ctx, "P", inside, DT_CENTER);
        break;
      case kQ7KindContactFalling:
        q7draw::BoxText(dc, *ctx, "N", inside, DT_CENTER);
        break;
      default:
        break;
    }
  }
  q7draw::Markers(dc, *this, *ctx);
}
