// The FBD view: the off-screen paint, the item pass, painting into a caller's device context, zoom,
// scrolling and extents. The drawing context (CQ7EditFBDDCo) does the mapping; this file decides
// what is painted and in which order.
#include "CQ7FBDView.h"

#include "CQ7DrawContext.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "q7raii.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

// The columns of a rule list "10,20" (empty parts left out).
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

CQ7FBDView::CQ7FBDView(const char* gdiFolder) : m_dco(std::make_unique<CQ7EditFBDDCo>(gdiFolder)) {}

CQ7FBDView::~CQ7FBDView() = default;

void CQ7FBDView::SetWindow(HWND hwnd) {
  m_dco->SetWindow(hwnd);
  UpdateExtents();
}

HWND CQ7FBDView::Window() const { return m_dco->Window(); }

void CQ7FBDView::Invalidate() const {
  if (HWND hwnd = Window()) InvalidateRect(hwnd, nullptr, FALSE);
}

void CQ7FBDView::DiagramChanged() {
  m_linkIndex.Invalidate();
  UpdateExtents();
  Invalidate();
}

void CQ7FBDView::Paint(HDC hDC, const PaintState& state) {
  HWND hwnd = Window();
  if (!hDC || !hwnd) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return;
  // Everything is drawn off-screen and copied at once: no flicker while items are drawn one by one.
  HDC mem = m_paintBuffer.Get(hDC, w, h);
  if (!mem) return;
  {
    // The buffer's context goes back to its state (objects, origin, clip) for the next paint.
    const q7::SavedDC saved(mem);
    PaintDiagram(mem, client, m_dco->VisibleCells(), state);
  }
  BitBlt(hDC, 0, 0, w, h, mem, 0, 0, SRCCOPY);
}

void CQ7FBDView::PaintDiagram(HDC dc, const RECT& client, const RECT& cells, const PaintState& state) {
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
  if (state.grid) {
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
  pc.focus = state.focus;
  pc.debug = state.debug;
  pc.visibleCells = cells;
  PaintItems(pc);
}

void CQ7FBDView::PaintItems(CQ7PaintContext& pc) {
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

void CQ7FBDView::PaintFolioOverlay(HDC dc, const RECT& client, int folioW, int folioH) {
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

int CQ7FBDView::PaintToDC(HDC hDC, int left, int top, int right, int bottom, const PaintState& state) {
  const int w = right - left, h = bottom - top;
  if (!hDC || w <= 0 || h <= 0) return 0;
  const q7::MemoryBitmapDC mem(hDC, w, h);
  if (!mem) return 0;
  const RECT local{0, 0, w, h};
  FillRect(mem.get(), &local, m_dco->GetBrush(kRoleBackground));
  // The diagram's pixel (left, top) lands on the bitmap's origin.
  POINT oldOrigin;
  SetViewportOrgEx(mem.get(), -left, -top, &oldOrigin);
  CQ7PaintContext pc;
  pc.dc = mem.get();
  pc.focus = state.focus;
  pc.debug = state.debug;
  pc.visibleCells = m_dco->PixelsToCells(RECT{left, top, right, bottom});
  PaintItems(pc);
  SetViewportOrgEx(mem.get(), oldOrigin.x, oldOrigin.y, nullptr);
  BitBlt(hDC, left, top, w, h, mem.get(), 0, 0, SRCCOPY);
  return h;
}

int CQ7FBDView::GetZoom() const { return m_dco->GetZoom(); }

void CQ7FBDView::SetZoom(int dir, int ratio, const RECT& selection) {
  bool changed = false;
  switch (dir) {
    case kZoomOut:
      changed = m_dco->ZoomOut();
      break;
    case kZoomIn:
      changed = m_dco->ZoomIn();
      break;
    case kZoomFitAll:
      m_dco->ZoomToFit(DiagramBounds(true));
      m_dco->SetScrollPos(0, 0);
      changed = true;
      break;
    case kZoomFitSelection:
      m_dco->ZoomToFit(selection);
      m_dco->SetScrollPos(std::max<LONG>(0, selection.left), std::max<LONG>(0, selection.top));
      changed = true;
      break;
    default:
      changed = m_dco->SetZoom(ratio);
      break;
  }
  if (!changed) return;
  UpdateExtents();
  Invalidate();
}

int CQ7FBDView::SetPageWidth(int width) {
  m_dco->SetPageLimit(width < 0 ? -1 : static_cast<int>(width * 0.2));
  Invalidate();
  return m_dco->PageLimit();
}

void CQ7FBDView::SetMonochrome(bool on) {
  m_dco->SetScreenMonochrome(on);
  Invalidate();
}

void CQ7FBDView::SetSnap(bool on) { m_dco->SetSnap(on); }

void CQ7FBDView::SetBridges(bool on) {
  m_dco->SetBridges(on);
  Invalidate();
}

void CQ7FBDView::SetHideScroll(bool hide) { m_dco->SetHideScroll(hide); }

RECT CQ7FBDView::DiagramBounds(bool recompute) {
  // The item list's extent keeps one spare cell right of and below the items; the view measures
  // the items themselves.
  RECT r = recompute ? m_doc->ComputeExtent() : m_doc->Extent();
  r.right = std::max(r.left, r.right - 1);
  r.bottom = std::max(r.top, r.bottom - 1);
  return r;
}

void CQ7FBDView::UpdateExtents() { m_dco->UpdateExtents(DiagramBounds(false)); }

int CQ7FBDView::ContentWidth() {
  const RECT r = DiagramBounds(true);
  return std::max<LONG>(0, r.right) * m_dco->CellPixelWidth();
}

int CQ7FBDView::ContentHeight() {
  const RECT r = DiagramBounds(true);
  return std::max<LONG>(0, r.bottom) * m_dco->CellPixelHeight();
}

void CQ7FBDView::EnsureVisible(const RECT& cells) { m_dco->MakeVisible(cells); }

void CQ7FBDView::OnScroll(int bar, int code, int thumb) { m_dco->Scroll(bar, code, thumb); }

void CQ7FBDView::OnSize() { UpdateExtents(); }

POINT CQ7FBDView::ScrollOrigin() const { return POINT{m_dco->ScrollX(), m_dco->ScrollY()}; }

void CQ7FBDView::SetScrollOrigin(POINT origin) { m_dco->SetScrollPos(origin.x, origin.y); }

void CQ7FBDView::SetOrderDisplay(bool on) {
  m_orderDisplay = on;
  Invalidate();
}
