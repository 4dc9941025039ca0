/*
 * Reads, writes and edits the seven stored numbers of a block's watch panel and keeps each within
 * its limits. Parse and Format convert the stored entry in both directions. Cells places the panel
 * relative to the block's top-left cell. Move, Size, SetSplitAt and Click each change fields only
 * when the result differs, and return whether something changed.
 */
#include "CQ7FBPanel.h"

#include <algorithm>
#include <cstdio>

void CQ7FBPanel::SetDefaults(int entries) {
  shown = 0;
  x = y = 0;
  split = 50;
  firstRow = 0;
  width = 7;
  // Room for a title row plus one row per entry, between kMinHeight and 5 rows: 0 entries give 2
  // rows, 3 give 4 and 10 give 5.
  height = std::clamp(entries + 1, kMinHeight, 5);
}

bool CQ7FBPanel::Parse(const std::string& entry) {
  int v[7] = {};
  if (std::sscanf(entry.c_str(), "%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != 7)
    return false;
  shown = v[0] != 0 ? 1 : 0;
  x = v[1];
  y = v[2];
  // A hand-edited file cannot give a panel below the size and split limits.
  width = std::max(v[3], kMinWidth);
  height = std::max(v[4], kMinHeight);
  // Integer division rounds the split down to a multiple of 10 before clamping: 47 gives 40, 5
  // gives 0 and then 10, 95 gives 90.
  split = std::clamp(v[5] / 10 * 10, 10, 90);
  firstRow = std::max(v[6], 0);
  return true;
}

std::string CQ7FBPanel::Format() const {
  char text[96];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d", shown ? 1 : 0, x, y, width, height, split, firstRow);
  return text;
}

RECT CQ7FBPanel::Cells(POINT origin) const {
  if (!shown) return RECT{0, 0, 0, 0};
  const LONG left = origin.x + x, top = origin.y + y;
  return RECT{left, top, left + width, top + height};
}

bool CQ7FBPanel::Move(POINT origin, int dx, int dy) {
  // The lower bound -origin.x keeps origin.x + x at zero or more, so the panel never reaches a
  // negative column; the same holds for rows.
  const int nx = std::max(x + dx, static_cast<int>(-origin.x));
  const int ny = std::max(y + dy, static_cast<int>(-origin.y));
  if (nx == x && ny == y) return false;
  x = nx;
  y = ny;
  return true;
}

bool CQ7FBPanel::Size(int dw, int dh) {
  const int nw = std::max(width + dw, kMinWidth), nh = std::max(height + dh, kMinHeight);
  if (nw == width && nh == height) return false;
  width = nw;
  height = nh;
  return true;
}

bool CQ7FBPanel::SetSplitAt(int offset, int widthPixels) {
  if (widthPixels <= 0) return false;
  // An offset of 130 in a 200-pixel panel gives 65, then 60.
  const int percent = std::clamp(offset * 100 / widthPixels / 10 * 10, 10, 90);
  if (percent == split) return false;
  split = percent;
  return true;
}

bool CQ7FBPanel::Click(POINT origin, POINT cell, int entries) {
  const RECT r = Cells(origin);
  if (!shown || cell.x != r.right - 1 || cell.y < r.top || cell.y >= r.bottom) return false;
  const int row = static_cast<int>(cell.y - r.top);
  if (row == 0) {
    shown = 0;
    return true;
  }
  // A panel of two rows has only its title row and one entry row, so it has no room for scroll
  // rows.
  if (height < 3) return false;
  if (row == 1 && firstRow > 0) {
    --firstRow;
    return true;
  }
  // The rows below the title show entries; scroll down only while some are left below.
  if (row == height - 2 && firstRow + height - 1 < entries) {
    ++firstRow;
    return true;
  }
  return false;
}
