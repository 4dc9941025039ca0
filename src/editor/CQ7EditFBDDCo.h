// CQ7EditFBDDCo: the drawing context of one FBD window. It maps diagram cells to pixels on screen
// (zoom and scroll position, counted in cells) and while a folio is printed (offset, scale and
// device origin), keeps the zoom, the scroll extents and the display switches, scrolls the window,
// and prepares the device context for each item drawing. Items draw through it and never look at
// the window themselves.
#pragma once

#include "CQ7DrawContext.h"
#include "CQ7EditFBDGDI.h"

class CQ7EditFBDDCo : public CQ7EditFBDGDI, public CQ7DrawContext {
 public:
  static constexpr int kMinZoom = 20, kMaxZoom = 400, kZoomStep = 25;
  // Extra cells beyond the diagram that the scroll bars reach.
  static constexpr int kExtraColumns = 50, kExtraRows = 30;

  // `gdiFolder`: where the drawing library is loaded from (null: the usual search).
  explicit CQ7EditFBDDCo(const char* gdiFolder = nullptr);

  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  HWND Window() const { return m_hWnd; }

  // --- cells and pixels ---
  POINT CellToPixel(POINT cell) const override;
  RECT CellsToPixels(const RECT& cells) const override;
  int CellLengthX(int cells) const override;
  int CellLengthY(int cells) const override;
  int CellPixelWidth() const override;
  int CellPixelHeight() const override;
  POINT PixelToCell(POINT px) const;
  // Both corners converted, then right and bottom grown by 1.
  RECT PixelsToCells(const RECT& px) const;
  // The cell under the cursor's screen position.
  POINT CursorToCell() const;
  // The client rectangle in cells, grown by 1 on every side; what a paint draws.
  RECT VisibleCells() const;
  int VisibleWidthCells() const override;
  int VisibleHeightCells() const;

  // --- zoom ---
  int GetZoom() const override { return m_zoom; }
  // Clamped to 20..400; the diagram font follows. Answers whether the zoom changed.
  bool SetZoom(int zoom);
  bool ZoomIn();
  bool ZoomOut();
  // The zoom at which the cell rectangle fills the visible area.
  bool ZoomToFit(const RECT& cells);
  int CellWidth() const { return m_cellWidth; }
  int CellHeight() const { return m_cellHeight; }

  // --- scrolling (positions in cells) ---
  int ScrollX() const { return m_scrollX; }
  int ScrollY() const { return m_scrollY; }
  // Sets both positions as they are (no clamping) and moves the scroll boxes.
  void SetScrollPos(int x, int y);
  // One scroll-bar step: `bar` SB_HORZ or SB_VERT, `code` an SB_ code, `thumb` the thumb position.
  // Answers whether the position changed.
  bool Scroll(int bar, int code, int thumb);
  // Near the client border (10 pixels) during a drag: scrolls one line or column towards it. With
  // `testOnly` nothing scrolls; the answer says whether the cursor is in such a margin.
  bool AutoScroll(POINT cursorPixel, bool testOnly);
  // Scrolls so that the cell rectangle is in view; answers whether anything moved.
  bool MakeVisible(const RECT& cells);
  // Extents from the diagram's bounding cells, then the scroll bars.
  void UpdateExtents(const RECT& diagram);
  // Page and range of both scroll bars from the extents and the client size.
  void SetScrollRanges();
  int ExtentX() const { return m_extentX; }
  int ExtentY() const { return m_extentY; }
  void SetExtent(int x, int y) {
    m_extentX = x, m_extentY = y;
    SetScrollRanges();
  }

  // --- switches ---
  // Column of the page-width limit; -1 for none.
  void SetPageLimit(int column) { m_pageLimit = column; }
  int PageLimit() const { return m_pageLimit; }
  void SetHideScroll(bool on);
  bool HideScroll() const { return m_hideScroll; }
  void SetSnap(bool on) { m_snap = on; }
  bool Snap() const { return m_snap; }
  void SetBridges(bool on) { m_bridges = on; }
  bool BridgesOn() const override { return m_bridges; }
  void SetScreenMonochrome(bool on) { m_screenMono = on; }
  void SetPrintMonochrome(bool on) { m_printMono = on; }
  bool IsMonochrome() const override { return m_printMode ? m_printMono : m_screenMono; }

  // --- printing ---
  // Print mode on: cells map from `offset` with the scales onto the device from `origin`, and the
  // font is made at print size. Off: the screen mapping and font come back.
  void BeginPrint(POINT offset, double scaleX, double scaleY, POINT origin);
  void EndPrint();
  bool IsPrinting() const override { return m_printMode; }
  double ScaleX() const override { return m_printMode ? m_scaleX : 1.0; }
  double ScaleY() const override { return m_printMode ? m_scaleY : 1.0; }

  // Snaps a pixel point to the nearest quarter-rounded half cell on each axis.
  POINT SnapHalfCell(POINT px) const;
  static int SnapHalf(int p, int w);

  // --- drawing ---
  HFONT GetFont() const override { return DiagramFont(); }
  int GetFontSize() const override { return DiagramFontSize(); }
  const CZ8GDIWrapApi& Gdi() const override { return *this; }
  void PrepareItemDC(HDC dc, const CQ7Item& item, bool filled) const override;
  int DrawItemText(HDC dc, const std::string& text, RECT* rect, UINT format) const override;
  // Editing feedback: the rubber band around cells, a connection line between two cells, and a
  // vertical guide at a column.
  void DrawRubberBand(HDC dc, const RECT& cells) const;
  void DrawConnectionLine(HDC dc, POINT fromCell, POINT toCell) const;
  // The connection line's ends in pixels: from the left middle of the first cell to the middle of
  // the second; with the snap flag the second end is the cursor's pixel snapped to half cells.
  void ConnectionLineEnds(POINT fromCell, POINT toCell, POINT* from, POINT* to) const;
  void DrawLineBetween(HDC dc, POINT from, POINT to) const;
  void DrawGuide(HDC dc, int column, int row1, int row2) const;

 private:
  // Client size in pixels (0 without a window).
  SIZE ClientSize() const;
  void RemakeFont();
  // The per-cell factor of the print mapping: cell size times zoom / 100, truncated.
  int PrintCellFactor(int cell) const { return cell * m_zoom / 100; }

  int m_cellWidth = 16, m_cellHeight = 16;
  int m_extentX = 50, m_extentY = 50;
  int m_zoom = 100;
  HWND m_hWnd = nullptr;
  int m_pageLimit = -1;
  bool m_hideScroll = false, m_printMode = false, m_printMono = false, m_snap = false, m_bridges = false;
  POINT m_printOffset{0, 0};
  double m_scaleX = 1.0, m_scaleY = 1.0;
  POINT m_deviceOrigin{0, 0};
  bool m_screenMono = false;
  int m_scrollX = 0, m_scrollY = 0;
};
