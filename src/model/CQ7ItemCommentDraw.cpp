// Comments as plain text: a note frame in the comment colour lightened, a white inside, and the
// text word-wrapped in the content rectangle.
#include "CQ7DrawContext.h"
#include "CQ7ItemComment.h"
#include "CQ7ItemContext.h"
#include "CQ7ItemDrawing.h"
#include "contracts/q7protocol.h"

#include <algorithm>

void CQ7ItemComment::Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) {
  if (!ctx || !pc.dc) return;
  HDC dc = pc.dc;
  {
    Q7ItemDCScope scope(dc, *this, false, *ctx);
    const CZ8GDIWrapApi& gdi = ctx->Gdi();
    const RECT r = ctx->CellsToPixels(rect_);
    COLORREF color = gdi.GetColor(q7role::kRoleComment);
    if (ctx->IsPrinting()) color = 0;
    if (IsGreyed()) color = gdi.GetColor(q7role::kRoleGreyed);
    content_->SetBaseFolder(List() ? List()->CommentFolder() : std::string());
    content_->Update(Text(), gdi);
    RECT content{r.left + 3, r.top + 2, r.right - 3, r.bottom - 2};
    if (HBITMAP picture = content_->Bitmap()) {
      // The whole picture stretched over the content rectangle: it follows the zoom.
      BITMAP bm{};
      HDC mem = CreateCompatibleDC(dc);
      if (mem && GetObjectA(picture, sizeof bm, &bm) && content.right > content.left && content.bottom > content.top) {
        HGDIOBJ old = SelectObject(mem, picture);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, content.left, content.top, content.right - content.left, content.bottom - content.top, mem, 0, 0,
                   bm.bmWidth, bm.bmHeight, SRCCOPY);
        SelectObject(mem, old);
      }
      if (mem) DeleteDC(mem);
#ifdef _WIN32
    } else if (HENHMETAFILE metafile = content_->Metafile()) {
      if (content.right > content.left && content.bottom > content.top) PlayEnhMetaFile(dc, metafile, &content);
#endif
    } else {
      q7draw::Fill(dc, r, RGB(255, 255, 255), *ctx);
      q7draw::Hollow(dc);
      SelectObject(dc, gdi.LoadPen(gdi.LightenColor(color, 0.6), 1, 0));
      Rectangle(dc, r.left, r.top, r.right, r.bottom);
      // A folded corner at the top right marks the note.
      const int fold = std::max(2, std::min<int>(ctx->CellPixelWidth() / 2, (r.bottom - r.top) / 2));
      SelectObject(dc, gdi.LoadPen(gdi.LightenColor(color, 0.8), 1, 0));
      Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
      SelectObject(dc, gdi.LoadPen(gdi.LightenColor(color, 0.6), 1, 0));
      q7draw::Line(dc, r.right - 1 - fold, r.top, r.right - 1, r.top + fold);
      SetTextColor(dc, color);
      // The file's lines, the text, or the name of a picture that could not be loaded.
      if (content.right > content.left && content.bottom > content.top)
        ctx->DrawItemText(dc, content_->ShownText(), &content, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    }
  }
  q7draw::Markers(dc, *this, *ctx);
}
