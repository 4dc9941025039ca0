// What an item's drawing code receives: the paint context (device context, window state, visible
// cells) and the drawing context (cell/pixel mapping on screen or in print, zoom, the diagram font,
// the drawing resources and the display switches). The editor window implements the drawing context;
// the model only draws through it, so that item shapes know nothing of scrolling or printing.
#pragma once

#include "CQ7CellView.h"
#include "binders/CZ8GDIWrapApi.h"
#include "win32.h"

#include <string>
#include <vector>

class CQ7Item;

struct CQ7PaintContext {
  HDC dc = nullptr;
  BOOL focus = FALSE;
  BOOL debug = FALSE;
  // Visible cells (left, top, right, bottom); items outside are not drawn.
  RECT visibleCells{0, 0, 0, 0};
  // The links of this pass that meet the visible cells: a link hops over their vertical segments.
  const std::vector<CQ7Item*>* visibleLinks = nullptr;
};

class CQ7DrawContext : public CQ7CellView {
 public:
  // Cell point, rectangle and lengths to pixels, on screen or in the print mapping.
  virtual POINT CellToPixel(POINT cell) const = 0;
  RECT CellsToPixels(const RECT& cells) const override = 0;
  virtual int CellLengthX(int cells) const = 0;
  virtual int CellLengthY(int cells) const = 0;
  // Size of one cell in pixels (on screen: cell size times zoom, rounded).
  virtual int CellPixelWidth() const = 0;
  virtual int CellPixelHeight() const = 0;
  virtual int GetZoom() const = 0;
  // Print scale (1.0 on screen).
  virtual double ScaleX() const { return 1.0; }
  virtual double ScaleY() const { return 1.0; }

  // Monochrome in force: the print flag while printing, the screen flag otherwise.
  virtual bool IsMonochrome() const = 0;
  // Links hop over each other's vertical segments.
  virtual bool BridgesOn() const = 0;
  // The diagram font for the current zoom.
  virtual HFONT GetFont() const = 0;
  virtual int GetFontSize() const = 0;
  // The drawing resources (stock fallbacks when the library is missing).
  virtual const CZ8GDIWrapApi& Gdi() const = 0;

  // Every item drawing is bracketed by these: SaveDC; the fill brush when asked; the diagram font;
  // transparent background; pen and text colour by greyed state and style mode. Restore: RestoreDC(-1).
  virtual void PrepareItemDC(HDC dc, const CQ7Item& item, bool filled) const = 0;
  virtual void RestoreItemDC(HDC dc) const { RestoreDC(dc, -1); }
  // Text output: the window's text routine on screen, DrawText on the printer.
  virtual int DrawItemText(HDC dc, const std::string& text, RECT* rect, UINT format) const = 0;
};
