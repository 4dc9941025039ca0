// The FBD window's drawing and view operations: each forwards to the view (CQ7FBDView), which owns
// the drawing context and paints; the rules and the selection it shows stay the document's.
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDView.h"

#include <algorithm>
#include <cstdlib>

// Turns the window's BOOL flags into the view's bools, so that screen painting and painting into
// another DC show the same grid, focus and debug state.
CQ7FBDView::PaintState CQ7EditFBDWnd::ViewPaintState() const {
  CQ7FBDView::PaintState state;
  state.grid = m_bGrid != FALSE;
  state.focus = m_bActive != FALSE;
  state.debug = m_bDebug != FALSE;
  return state;
}

// The update rectangle is ignored and the view paints with the current state.
void CQ7EditFBDWnd::Paint(HDC hDC, LPCRECT) { m_view->Paint(hDC, ViewPaintState()); }

int CQ7EditFBDWnd::PaintToDC(HDC hDC, int iLeft, int iTop, int iRight, int iBottom) {
  return m_view->PaintToDC(hDC, iLeft, iTop, iRight, iBottom, ViewPaintState());
}

int CQ7EditFBDWnd::GetZoom() { return m_view->GetZoom(); }

void CQ7EditFBDWnd::SetZoom(int iDir, int iRatio) {
  // Only the fit-to-selection zoom needs the selection's bounds; every other direction gets an
  // empty rectangle.
  const RECT selection = iDir == CQ7FBDView::kZoomFitSelection ? SelectionRect() : RECT{0, 0, 0, 0};
  m_view->SetZoom(iDir, iRatio, selection);
}

int CQ7EditFBDWnd::SetPageWidth(int iWidth) { return m_view->SetPageWidth(iWidth); }

void CQ7EditFBDWnd::SetRules(LPCSTR szRules) {
  // The columns as numbers, written back without empty parts.
  std::string list;
  const std::string text = szRules ? szRules : "";
  size_t start = 0;
  while (start < text.size()) {
    // When no comma is left, find gives npos and the part runs to the end; start then passes the
    // size and the loop stops.
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string part = text.substr(start, comma - start);
    if (!part.empty()) {
      if (!list.empty()) list += ',';
      // atoi skips leading blanks and gives 0 for text that is not a number, so "10,,abc, 20" is
      // stored as "10,0,20".
      list += std::to_string(std::atoi(part.c_str()));
    }
    start = comma + 1;
  }
  m_doc->SetColumnMarks(list);
  m_view->Invalidate();
}

LPCSTR CQ7EditFBDWnd::GetRules() {
  // The text is kept in a member so the returned pointer stays valid until the next call.
  m_rulesText = m_doc->GetColumnMarks();
  return m_rulesText.c_str();
}

// The view only keeps the setting, so the call always answers TRUE.
BOOL CQ7EditFBDWnd::SetBW(BOOL b) {
  m_view->SetMonochrome(b != FALSE);
  return TRUE;
}

BOOL CQ7EditFBDWnd::SnapFBDGrid(BOOL b) {
  m_view->SetSnap(b != FALSE);
  return TRUE;
}

BOOL CQ7EditFBDWnd::DrawFBDBridge(BOOL b) {
  m_view->SetBridges(b != FALSE);
  return TRUE;
}

BOOL CQ7EditFBDWnd::HideScroll(BOOL bHide) {
  // The base window handles its scroll bars first; the view then learns the setting for its
  // layout.
  CQ7EditWnd::HideScroll(bHide);
  m_view->SetHideScroll(bHide != FALSE);
  return TRUE;
}

int CQ7EditFBDWnd::GetContentWidth() { return m_view->ContentWidth(); }

int CQ7EditFBDWnd::GetContentHeight() { return m_view->ContentHeight(); }

void CQ7EditFBDWnd::GotoXY(DWORD dwX, DWORD dwY) {
  const POINT cell{static_cast<LONG>(dwX), static_cast<LONG>(dwY)};
  // Coordinates are cells, not pixels; a cell without an item clears the selection instead.
  if (CQ7Item* item = m_doc->ItemAtCell(cell)) {
    // Leaving the old selection and taking the item is one change for the host.
    CQ7Selection::Hold hold(m_doc->Selection());
    m_doc->Select(item, TRUE);
    m_view->EnsureVisible(item->GetDrawRect());
  } else {
    m_doc->Selection().Clear();
  }
  m_view->Invalidate();
}

void CQ7EditFBDWnd::EnsureSelVisible() {
  if (const CQ7Item* first = m_doc->Selection().GetFirst()) m_view->EnsureVisible(first->GetDrawRect());
  // The window takes the focus even when nothing is selected.
  if (m_hWnd) SetFocus(m_hWnd);
}

void CQ7EditFBDWnd::OnScroll(int bar, int code, int thumb) { m_view->OnScroll(bar, code, thumb); }

void CQ7EditFBDWnd::OnSize() { m_view->OnSize(); }

void CQ7EditFBDWnd::SetOrderDisplay(bool on) { m_view->SetOrderDisplay(on); }

bool CQ7EditFBDWnd::IsOrderDisplay() const { return m_view->IsOrderDisplay(); }

CQ7EditFBDDCo& CQ7EditFBDWnd::DrawContext() { return m_view->DrawContext(); }

POINT CQ7EditFBDWnd::GetScrollOrigin() { return m_view->ScrollOrigin(); }

void CQ7EditFBDWnd::SetScrollOrigin(POINT origin) { m_view->SetScrollOrigin(origin); }
