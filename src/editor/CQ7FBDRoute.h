// The link router: computes the orthogonal on-screen path of a link from 24 words that describe its
// two ends (pin cells, end item boxes and kinds, scroll, cell size, bend percentages). Forward links
// get one vertical jog placed by bendX, backward links loop below the items or along bendY, links
// between corners run straight. Stateless and allocation-free: every paint, hit test and drag calls
// it again, so nothing about a path is ever stored.
#pragma once

#include "win32.h"

#include <cstdint>

class CQ7FBDRoute {
 public:
  // Index of each input word.
  enum Word : int {
    kCellWidth = 0,  // pixels per cell at the current zoom
    kCellHeight,
    kScrollX,  // scroll position in cells
    kScrollY,
    kSourceX,  // source pin cell (the item's output point)
    kSourceY,
    kTargetX,  // target pin cell (the item's input point)
    kTargetY,
    kSourceLeft,  // left edge of the source item, of the target item
    kTargetLeft,
    kSourceTop,
    kTargetTop,
    kSourceHeight,
    kTargetHeight,
    kSameItem,  // 1 when both ends are one item
    kLadder,    // 1 when either end is a contact or a coil
    kSourceCorner,
    kTargetCorner,
    kSourceRail,  // OR rail or power rail
    kTargetRail,
    kNegated,
    kConstant,  // always kConstantWord; the jog offset is this plus 2
    kBendX,
    kBendY,
    kWordCount
  };
  static constexpr int32_t kConstantWord = 6;
  static constexpr int kMaxPoints = 6;

  virtual ~CQ7FBDRoute() = default;

  // Fills `points` (room for kMaxPoints) with the path in client pixels and answers their count
  // (2 to 6); 0 when an argument is missing or the cell size is not positive.
  int Route(const int32_t* words, POINT* points) const;

  // Windows' MulDiv: a * b / c in 64 bits, rounded half away from zero; -1 when c is 0.
  static LONG MulDiv32(LONG a, LONG b, LONG c);
  // The nearest of the cell edges and cell middles to a pixel coordinate (cell size w pixels).
  static LONG SnapHalfCell(LONG p, LONG w);
  // Moves the inner points of a routed path onto the half-cell grid while keeping every segment
  // horizontal or vertical. Callers skip it for paths with a corner end.
  static void SnapPath(POINT* points, int count, LONG cellWidth, LONG cellHeight);

  // The bendX that puts the jog of a four-point path at pixel column x: its share of the span from
  // the first to the last point in percent, clamped to 5..100; -1 for another path or a zero span.
  static int BendXFromJog(const POINT* points, int count, LONG x);
  // The bendY that puts the loop segment of a six-point path at pixel row y, clamped to 10..90;
  // -1 for another path or a zero span.
  static int BendYFromLoop(const POINT* points, int count, LONG y);
};
