// CQ7FBDView: what an FBD window shows of its document. It owns the drawing context (zoom, scroll
// position, extents and display switches), the link index the paint asks for visible links, the
// off-screen paint buffer and the order-display switch, and paints the diagram: background,
// page-width band, grid, items, links, order tags and column rules. The window forwards its view
// operations here; the view reads the document and never changes it.
#pragma once

#include "CQ7FBDLinkIndex.h"
#include "CQ7PaintBuffer.h"
#include "win32.h"

#include <memory>

class CQ7EditFBDDCo;
class CQ7EditFBDDoc;
struct CQ7PaintContext;

class CQ7FBDView {
 public:
  // Zoom directions of SetZoom.
  enum ZoomDir { kZoomOut = -1, kZoomRatio = 0, kZoomIn = 1, kZoomFitAll = 2, kZoomFitSelection = 3 };

  // What a paint takes from the window besides the view: the grid switch, whether the window has
  // the focus and whether it runs a debug session.
  struct PaintState {
    bool grid = false, focus = false, debug = false;
  };

  // `gdiFolder`: where the drawing library is loaded from (null: the usual search).
  explicit CQ7FBDView(const char* gdiFolder);
  ~CQ7FBDView();
  CQ7FBDView(const CQ7FBDView&) = delete;
  CQ7FBDView& operator=(const CQ7FBDView&) = delete;

  // The document shown; it is made after the view (it keeps the drawing context as its cell view).
  void SetDocument(CQ7EditFBDDoc* doc) { m_doc = doc; }
  // Binds the view to its window and sets the scroll extents for the document.
  void SetWindow(HWND hwnd);
  HWND Window() const;
  CQ7EditFBDDCo& DrawContext() { return *m_dco; }
  const CQ7EditFBDDCo& DrawContext() const { return *m_dco; }

  // Repaints the whole window (nothing before the view has a window).
  void Invalidate() const;
  // After the diagram changed: the link index is rebuilt on the next paint, the extents follow and
  // the window is repainted.
  void DiagramChanged();

  // The off-screen paint of the client area, copied at once.
  void Paint(HDC hDC, const PaintState& state);
  // The diagram's pixels (left, top)-(right, bottom) painted into `hDC` at the same place; the
  // painted height, 0 when nothing was painted.
  int PaintToDC(HDC hDC, int left, int top, int right, int bottom, const PaintState& state);
  // The diagram painter: background, page-width band, grid and the item pass for the cells, into
  // `dc` whose pixel (0,0) is the window's client origin.
  void PaintDiagram(HDC dc, const RECT& client, const RECT& cells, const PaintState& state);
  // The item pass alone, for the cells of the paint context.
  void PaintItems(CQ7PaintContext& pc);
  // Folio boundaries over the visible cells, every `folioW` columns and `folioH` rows.
  void PaintFolioOverlay(HDC dc, const RECT& client, int folioW, int folioH);

  int GetZoom() const;
  // Zooms in, out, to a ratio, to fit the diagram or to fit `selection` (in cells), then the
  // extents follow and the window is repainted when the zoom changed.
  void SetZoom(int dir, int ratio, const RECT& selection);
  // The page-width limit from a width in the host's units (negative: none); the limit in cells.
  int SetPageWidth(int width);
  void SetMonochrome(bool on);
  void SetSnap(bool on);
  void SetBridges(bool on);
  void SetHideScroll(bool hide);

  // The rectangle the items take, from cell (0,0): what zoom to fit, the content size and the
  // scroll extents measure. `recompute` asks the document for its extent anew.
  RECT DiagramBounds(bool recompute);
  // The extents of the scroll bars for the diagram as it is.
  void UpdateExtents();
  // The diagram's size in pixels at the current zoom, from cell (0,0) to the right and bottom edges
  // of its bounding cells.
  int ContentWidth();
  int ContentHeight();
  // Scrolls so that the cells show.
  void EnsureVisible(const RECT& cells);
  // Scroll-bar messages: `bar` SB_HORZ or SB_VERT.
  void OnScroll(int bar, int code, int thumb);
  // A new client size: the scroll ranges follow.
  void OnSize();
  POINT ScrollOrigin() const;
  void SetScrollOrigin(POINT origin);

  // The execution-order tags are drawn while this is on.
  void SetOrderDisplay(bool on);
  bool IsOrderDisplay() const { return m_orderDisplay; }

 private:
  std::unique_ptr<CQ7EditFBDDCo> m_dco;
  CQ7EditFBDDoc* m_doc = nullptr;
  CQ7FBDLinkIndex m_linkIndex;
  CQ7PaintBuffer m_paintBuffer;
  bool m_orderDisplay = false;
};
