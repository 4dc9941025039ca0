// Converts diagram cells to pixels for the items' pixel queries (handles, hit tests). The editor
// window derives its own converter; the base one is a plain grid with an origin.
#pragma once

#include "win32.h"

class CQ7CellView {
 public:
  CQ7CellView() = default;
  CQ7CellView(int cellPixels, POINT origin) : cellPixels_(cellPixels), origin_(origin) {}
  virtual ~CQ7CellView() = default;

  virtual RECT CellsToPixels(const RECT& cells) const {
    return RECT{cells.left * cellPixels_ - origin_.x, cells.top * cellPixels_ - origin_.y,
                cells.right * cellPixels_ - origin_.x, cells.bottom * cellPixels_ - origin_.y};
  }
  // Width of the visible area in cells; breaks span at least this much.
  virtual int VisibleWidthCells() const { return 0; }
  virtual bool IsPrinting() const { return false; }

 private:
  int cellPixels_ = 16;
  POINT origin_{0, 0};
};
