// The instance watch panel of a block: where it lies beside the block, its size, the split between
// the name and value columns and the first entry shown, with the rules that keep them sane. Stored
// per block as seven numbers in the option file.
#pragma once

#include "win32.h"

#include <string>

class CQ7FBPanel {
 public:
  static constexpr int kMinWidth = 5;
  static constexpr int kMinHeight = 2;

  // The settings of a block that has none stored, for a panel of `entries` entries.
  void SetDefaults(int entries);
  // The seven numbers of the stored entry; false (and nothing changed) when they are not seven.
  bool Parse(const std::string& entry);
  std::string Format() const;

  // The panel's cells for a block whose top-left cell is `origin`; empty when hidden.
  RECT Cells(POINT origin) const;
  // Keeps the panel off negative columns and rows. Each answers whether something changed.
  bool Move(POINT origin, int dx, int dy);
  bool Size(int dw, int dh);
  // The split from a pixel offset into a panel `width` pixels wide: multiples of 10 in 10..90.
  bool SetSplitAt(int offset, int width);
  // A click on the last column: hide on the top row, scroll on the second and second-to-last.
  bool Click(POINT origin, POINT cell, int entries);

  BOOL shown = 0;
  int x = 0;
  int y = 0;
  int width = 7;
  int height = 4;
  int split = 50;
  int firstRow = 0;
};
