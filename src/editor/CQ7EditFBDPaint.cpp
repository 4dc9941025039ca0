// The FBD window's drawing and view operations: the off-screen paint, the item pass, painting into
// a caller's device context, zoom, scrolling, extents and the display switches. The drawing context
// (CQ7EditFBDDCo) does the mapping; this file decides what is painted and in which order.
#include "CQ7DrawContext.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "q7raii.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Colour roles of the pipeline.
using q7role::kRoleBackground, q7role::kRolePageArea, q7role::kRolePageLine;
constexpr int kRoleRule = q7role::kRolePageLine;
// Width of the band drawn at the page-width limit, in pixels.
constexpr int kPageBand = 4;
// Brush style of the limit band (hatched).
constexpr int kPageBandStyle = 2;
// Pen style of the column rules (dotted).
constexpr int kRuleStyle = 2;
constexpr COLORREF kFolioColor = 0xFF0000;
constexpr int kFolioPenWidth = 2;

std::vector<int> ParseRules(const std::string& text) {
  std::vector<int> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string part = text.substr(start, comma - start);
    if (!part.empty()) out.push_back(std::atoi(part.c_str()));
    start = comma + 1;
  }
  return out;
}
}  // namespace

void CQ7EditFBDWnd::Paint(HDC hDC, LPCRECT) {
  if (!hDC || !m_hWnd) return;
  RECT client;
  GetClientRect(m_hWnd, &client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return;
  // Everything is drawn off-screen and copied at once: no flicker while items are drawn one by one.
  HDC mem = m_paintBuffer.Get(hDC, w, h);
  if (!mem) return;
  {
    // The buffer's context goes back to its state (objects, origin, clip) for the next paint.
    const q7::SavedDC saved(mem);
    PaintDiagram(mem, client, m_dco->VisibleCells());
  }
  BitBlt(hDC, 0, 0, w, h, mem, 0, 0, SRCCOPY);
}

void CQ7EditFBDWnd::PaintDiagram(HDC dc, const RECT& client, const RECT& cells) {
  const CQ7EditFBDDCo& dco = *m_dco;
  FillRect(dc, &client, dco.GetBrush(kRoleBackground));
  const int limit = dco.PageLimit();
  if (limit > 0) {
    const int x = dco.CellToPixel(POINT{limit, 0}).x;
    const RECT area{x + kPageBand, client.top, client.right, client.bottom};
    if (area.left < area.right) FillRect(dc, &area, dco.GetBrush(kRolePageArea));
    const RECT band{x, client.top - 1, x + kPageBand, client.bottom + 1};
    FillRect(dc, &band, dco.LoadBrush(0, kPageBandStyle));
    const q7::SelectedObject pen(dc, dco.GetPen(kRolePageLine));
    MoveToEx(dc, x, client.top - 1, nullptr);
    LineTo(dc, x, client.bottom + 1);
  }
  if (m_bGrid) {
    // One-pixel dots in the pen the memory device context holds, one per cell corner.
    const int cw = dco.CellPixelWidth(), ch = dco.CellPixelHeight();
    if (cw > 0 && ch > 0)
      for (int y = client.top; y < client.bottom; y += ch)
        for (int x = client.left; x < client.right; x += cw) {
          MoveToEx(dc, x, y, nullptr);
          LineTo(dc, x + 1, y);
        }
  }
  CQ7PaintContext pc;
  pc.dc = dc;
  pc.focus = m_bActive;
  pc.debug = m_bDebug;
  pc.visibleCells = cells;
  pc.window = m_hWnd;
  PaintItems(pc);
}

void CQ7EditFBDWnd::PaintItems(CQ7PaintContext& pc) {
  CQ7EditFBDDCo* dco = m_dco.get();
  const RECT& cells = pc.visibleCells;
  const std::vector<CQ7Item*> items = m_doc->ItemsMeetingCells(cells);
  const std::vector<CQ7Item*> links = m_linkIndex.LinksMeetingCells(*m_doc, cells, items);
  pc.visibleLinks = &links;
  for (CQ7Item* item : items) item->Draw(pc, dco);
  // A link's drawing may not remove links, but one that left the list must not be touched.
  for (CQ7Item* link : links)
    if (m_doc->FindLink(link->Id()) == link) link->Draw(pc, dco);
  for (CQ7Item* item : items) item->DrawLiveValues(pc, dco);
  if (!dco->IsPrinting())
    for (CQ7Item* item : m_doc->Selection().Members())
      if (item->IntersectsCells(cells)) item->Draw(pc, dco);
  if (m_orderDisplay) {
    for (CQ7Item* item : items) item->DrawOrderTag(pc, dco);
    for (CQ7Item* link : links) link->DrawOrderTag(pc, dco);
  }
  // Live values stay above the order tags.
  for (CQ7Item* item : items) item->DrawLiveValues(pc, dco);

  const std::vector<int> rules = ParseRules(m_doc->GetColumnMarks());
  if (rules.empty()) return;
  const q7::SelectedObject pen(pc.dc, dco->LoadPen(dco->GetColor(kRoleRule), 1, kRuleStyle));
  const int bottom = dco->CellToPixel(POINT{cells.left, cells.bottom}).y;
  for (int c : rules) {
    if (c < 0 || c < cells.left || c > cells.right) continue;
    const POINT top = dco->CellToPixel(POINT{c, cells.top});
    MoveToEx(pc.dc, top.x, 0, nullptr);
    LineTo(pc.dc, top.x, bottom);
  }
}

void CQ7EditFBDWnd::PaintFolioOverlay(HDC dc, const RECT& client, int folioW, int folioH) {
  if (folioW <= 0 || folioH <= 0) return;
  const RECT cells = m_dco->VisibleCells();
  const q7::GdiObject<HPEN> pen(CreatePen(PS_SOLID, kFolioPenWidth, kFolioColor));
  const q7::SelectedObject selected(dc, pen.get());
  for (int c = cells.left; c <= cells.right + 1; ++c) {
    if (c == 0 || c % folioW) continue;
    const int x = m_dco->CellToPixel(POINT{c, 0}).x;
    MoveToEx(dc, x, client.top, nullptr);
    LineTo(dc, x, client.bottom);
  }
  for (int r = cells.top; r <= cells.bottom + 1; ++r) {
    if (r == 0 || r % folioH) continue;
    const int y = m_dco->CellToPixel(POINT{0, r}).y;
    MoveToEx(dc, client.left, y, nullptr);
    LineTo(dc, client.right, y);
  }
}

int CQ7EditFBDWnd::PaintToDC(HDC hDC, int iLeft, int iTop, int iRight, int iBottom) {
  const int w = iRight - iLeft, h = iBottom - iTop;
  if (!hDC || w <= 0 || h <= 0) return 0;
  const q7::MemoryBitmapDC mem(hDC, w, h);
  if (!mem) return 0;
  const RECT local{0, 0, w, h};
  FillRect(mem.get(), &local, m_dco->GetBrush(kRoleBackground));
  // The diagram's pixel (iLeft, iTop) lands on the bitmap's origin.
  POINT oldOrigin;
  SetViewportOrgEx(mem.get(), -iLeft, -iTop, &oldOrigin);
  CQ7PaintContext pc;
  pc.dc = mem.get();
  pc.focus = m_bActive;
  pc.debug = m_bDebug;
  pc.visibleCells = m_dco->PixelsToCells(RECT{iLeft, iTop, iRight, iBottom});
  pc.window = m_hWnd;
  PaintItems(pc);
  SetViewportOrgEx(mem.get(), oldOrigin.x, oldOrigin.y, nullptr);
  BitBlt(hDC, iLeft, iTop, w, h, mem.get(), 0, 0, SRCCOPY);
  return h;
}

int CQ7EditFBDWnd::GetZoom() { return m_dco->GetZoom(); }

void CQ7EditFBDWnd::SetZoom(int iDir, int iRatio) {
  bool changed = false;
  switch (iDir) {
    case -1:
      changed = m_dco->ZoomOut();
      break;
    case 1:
      changed = m_dco->ZoomIn();
      break;
    case 2: {
      const RECT all = DiagramBounds(true);
      changed = m_dco->ZoomToFit(all);
      m_dco->SetScrollPos(0, 0);
      changed = true;
      break;
    }
    case 3: {
      const RECT sel = SelectionRect();
      changed = m_dco->ZoomToFit(sel);
      m_dco->SetScrollPos(std::max<LONG>(0, sel.left), std::max<LONG>(0, sel.top));
      changed = true;
      break;
    }
    default:
      changed = m_dco->SetZoom(iRatio);
      break;
  }
  if (!changed) return;
  m_dco->UpdateExtents(DiagramBounds(false));
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

int CQ7EditFBDWnd::SetPageWidth(int iWidth) {
  m_dco->SetPageLimit(iWidth < 0 ? -1 : static_cast<int>(iWidth * 0.2));
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  return m_dco->PageLimit();
}

void CQ7EditFBDWnd::SetRules(LPCSTR szRules) {
  std::string list;
  for (int c : ParseRules(szRules ? szRules : "")) {
    if (!list.empty()) list += ',';
    list += std::to_string(c);
  }
  m_doc->SetColumnMarks(list);
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

LPCSTR CQ7EditFBDWnd::GetRules() {
  m_rulesText = m_doc->GetColumnMarks();
  return m_rulesText.c_str();
}

BOOL CQ7EditFBDWnd::SetBW(BOOL b) {
  m_dco->SetScreenMonochrome(b != FALSE);
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  return TRUE;
}

BOOL CQ7EditFBDWnd::SnapFBDGrid(BOOL b) {
  m_dco->SetSnap(b != FALSE);
  return TRUE;
}

BOOL CQ7EditFBDWnd::DrawFBDBridge(BOOL b) {
  m_dco->SetBridges(b != FALSE);
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  return TRUE;
}

BOOL CQ7EditFBDWnd::HideScroll(BOOL bHide) {
  CQ7EditWnd::HideScroll(bHide);
  m_dco->SetHideScroll(bHide != FALSE);
  return TRUE;
}

RECT CQ7EditFBDWnd::DiagramBounds(bool recompute) {
  // The item list's extent keeps one spare cell right of and below the items; the view measures
  // the items themselves.
  RECT r = recompute ? m_doc->ComputeExtent() : m_doc->Extent();
  r.right = std::max(r.left, r.right - 1);
  r.bottom = std::max(r.top, r.bottom - 1);
  return r;
}

int CQ7EditFBDWnd::GetContentWidth() {
  const RECT r = DiagramBounds(true);
  return std::max<LONG>(0, r.right) * m_dco->CellPixelWidth();
}

int CQ7EditFBDWnd::GetContentHeight() {
  const RECT r = DiagramBounds(true);
  return std::max<LONG>(0, r.bottom) * m_dco->CellPixelHeight();
}

void CQ7EditFBDWnd::GotoXY(DWORD dwX, DWORD dwY) {
  const POINT cell{static_cast<LONG>(dwX), static_cast<LONG>(dwY)};
  if (CQ7Item* item = m_doc->ItemAtCell(cell)) {
    // Leaving the old selection and taking the item is one change for the host.
    CQ7Selection::Hold hold(m_doc->Selection());
    m_doc->Select(item, TRUE);
    m_dco->MakeVisible(item->GetDrawRect());
  } else {
    m_doc->Selection().Clear();
  }
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CQ7EditFBDWnd::EnsureSelVisible() {
  if (const CQ7Item* first = m_doc->Selection().GetFirst()) m_dco->MakeVisible(first->GetDrawRect());
  if (m_hWnd) SetFocus(m_hWnd);
}

void CQ7EditFBDWnd::OnScroll(int bar, int code, int thumb) { m_dco->Scroll(bar, code, thumb); }

void CQ7EditFBDWnd::OnSize() { m_dco->UpdateExtents(DiagramBounds(false)); }

void CQ7EditFBDWnd::SetOrderDisplay(bool on) {
  m_orderDisplay = on;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}
