#include "CQ7FBDRoute.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

using I64 = int64_t;

// Words come from files and other outside input: bounding them keeps every product below inside 64
// bits. Real diagrams and zooms stay far inside these bounds.
constexpr I64 kMaxCells = I64{1} << 20;
constexpr I64 kMaxCellPixels = 4096;

I64 Bounded(int32_t word) { return std::clamp<I64>(word, -kMaxCells, kMaxCells); }

// Bend percentages are unsigned words of the link; beyond twice the span a jog or loop only runs
// off into the void, so larger values act as the largest.
constexpr I64 kMaxBendPercent = 200;
I64 BendPercent(int32_t word) { return std::min<I64>(static_cast<uint32_t>(word), kMaxBendPercent); }

LONG ToLong(I64 v) {
  return static_cast<LONG>(
      std::clamp<I64>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// a * b / c rounded half away from zero (Windows' MulDiv), on 64-bit operands that the bounds keep
// small enough; -1 when c is 0.
I64 MulDiv64(I64 a, I64 b, I64 c) {
  if (c == 0) return -1;
  const I64 n = a * b;
  const I64 q = (std::llabs(n) * 2 + std::llabs(c)) / (2 * std::llabs(c));
  return ((n < 0) != (c < 0)) ? -q : q;
}

// A rail connects on every row: the link meets it on the other end's row, kept inside the rail
// (above it, the rail's top row).
I64 ClampIntoRail(I64 row, I64 top, I64 height) {
  const I64 last = top + height - 1;
  if (row > last) row = last;
  if (row < top) row = top;
  return row;
}

struct P {
  I64 x, y;
};

// Nearest integer of num / den, an exact half going down.
I64 RoundHalfDown(I64 num, I64 den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  I64 q = num / den;
  I64 r = num % den;
  if (r < 0) {  // floor division
    q -= 1;
    r += den;
  }
  return 2 * r > den ? q + 1 : q;
}

}  // namespace

LONG CQ7FBDRoute::MulDiv32(LONG a, LONG b, LONG c) {
  const I64 r = MulDiv64(a, b, c);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<LONG>(r);
}

int CQ7FBDRoute::Route(const int32_t* in, POINT* out) const {
  if (!in || !out) return 0;
  const I64 w = in[kCellWidth], h = in[kCellHeight];
  if (w <= 0 || h <= 0 || w > kMaxCellPixels || h > kMaxCellPixels) return 0;
  const I64 sx = Bounded(in[kScrollX]), sy = Bounded(in[kScrollY]);
  const I64 srcX = Bounded(in[kSourceX]), srcY = Bounded(in[kSourceY]);
  const I64 dstX = Bounded(in[kTargetX]), dstY = Bounded(in[kTargetY]);
  const bool same = in[kSameItem] != 0, ladder = in[kLadder] != 0;
  const bool srcCorner = in[kSourceCorner] != 0, dstCorner = in[kTargetCorner] != 0;
  const bool srcRail = in[kSourceRail] != 0, dstRail = in[kTargetRail] != 0;

  I64 startRow = srcY;
  if (srcRail) startRow = ClampIntoRail(dstY, Bounded(in[kSourceTop]), Bounded(in[kSourceHeight]));
  I64 endRow = dstY;
  if (dstRail) endRow = ClampIntoRail(startRow, Bounded(in[kTargetTop]), Bounded(in[kTargetHeight]));

  I64 x1 = (srcX - sx) * w;
  I64 x2 = (dstX - sx) * w + 1;
  const I64 y1 = (startRow - sy) * h + h / 2;
  const I64 y2 = (endRow - sy) * h + h / 2;
  if (in[kNegated]) x2 -= w / 2;  // room for the negation circle
  if (srcCorner || srcRail) x1 -= w / 2;
  if (dstCorner || dstRail) x2 += w / 2;
  // Offset of the jog and of the loop: bend percentages count from it.
  const I64 k = ladder ? 0 : Bounded(in[kConstant]) + 2;
  const I64 bendX = BendPercent(in[kBendX]), bendY = BendPercent(in[kBendY]);

  P p[kMaxPoints];
  int n = 0;
  if (srcCorner && dstCorner && (dstX == srcX - 1 || dstY == srcY)) {
    // Corners one above the other or side by side: centre to centre.
    p[n++] = {(srcX - sx - 1) * w + w / 2, (srcY - sy) * h + h / 2};
    p[n++] = {(dstX - sx) * w + w / 2, (dstY - sy) * h + h / 2};
  } else if (x2 <= x1 + 1) {
    // Backward: out of the source, along the loop row, back into the target.
    const I64 xa = srcCorner ? x1 : x1 + w / 2;
    const I64 xb = dstCorner ? x2 : x2 - w / 2;
    I64 ym;
    const I64 srcLeft = Bounded(in[kSourceLeft]), dstLeft = Bounded(in[kTargetLeft]);
    if (same || dstLeft < srcLeft) {
      // Below the item that reaches lower; through the middle of a corner's own row.
      const I64 srcBottom = Bounded(in[kSourceTop]) + Bounded(in[kSourceHeight]);
      const I64 dstBottom = Bounded(in[kTargetTop]) + Bounded(in[kTargetHeight]);
      I64 r;
      bool corner;
      if (srcBottom == dstBottom) {
        r = srcBottom;
        corner = srcCorner && dstCorner;
      } else if (srcBottom > dstBottom) {
        r = srcBottom;
        corner = srcCorner;
      } else {
        r = dstBottom;
        corner = dstCorner;
      }
      if (r != 0 && corner) r -= 1;
      ym = corner ? (r - sy) * h + h / 2 : (r - sy) * h + MulDiv64(h, k, 16);
    } else if (!dstCorner) {
      ym = y1 + MulDiv64(y2 - y1, k + bendY - 9, 100);
    } else {
      ym = y2;
    }
    p[n++] = {x1, y1};
    p[n++] = {xa, y1};
    p[n++] = {xa, ym};
    p[n++] = {xb, ym};
    p[n++] = {xb, y2};
    p[n++] = {x2, y2};
  } else {
    I64 xm;
    if (srcCorner) {
      xm = x1;
    } else if (dstCorner) {
      xm = x2;
    } else if (ladder) {
      xm = x1 + 2 * w;
      if (xm < x1 || xm > x2) xm = x1 + (x2 - x1) / 2;
    } else {
      xm = x1 + MulDiv64(x2 - x1, k + bendX - 9, 100);
    }
    p[n++] = {x1, y1};
    if (y1 != y2) {
      p[n++] = {xm, y1};
      p[n++] = {xm, y2};
    }
    p[n++] = {x2, y2};
  }

  // Equal neighbours merge; a path keeps at least two points.
  int m = 1;
  for (int i = 1; i < n; ++i)
    if (p[i].x != p[m - 1].x || p[i].y != p[m - 1].y) p[m++] = p[i];
  if (m == 1) p[m++] = p[0];
  n = m;

  // Corner ends: the line stops where the corner's drawing begins, on the side it leaves or enters.
  if (srcCorner) {
    P& a = p[0];
    const P& b = p[1];
    if (a.y == b.y && a.x != b.x)
      a.x += b.x < a.x ? -(w / 2) : w / 2 - 1;
    else if (a.x == b.x && a.y != b.y)
      a.y += b.y > a.y ? h / 2 - 1 : -(h / 2);
  }
  if (dstCorner) {
    P& z = p[n - 1];
    const P& y = p[n - 2];
    if (y.y == z.y && y.x != z.x) {
      z.x = y.x >= z.x ? z.x + w / 2 - 3 : z.x - w / 2;
      if (srcCorner && p[0].y == z.y) z.x += 1;
    } else if (y.x == z.x && y.y != z.y) {
      z.y += y.y >= z.y ? h / 2 - 2 : -(h / 2 - 1);
    }
  }

  for (int i = 0; i < n; ++i) out[i] = POINT{ToLong(p[i].x), ToLong(p[i].y)};
  return n;
}

LONG CQ7FBDRoute::SnapHalfCell(LONG p, LONG w) {
  if (w <= 0) return p;
  const I64 base = (I64{p} / w) * w;
  if (p < base + w / 4) return ToLong(base);
  if (p < base + 3 * I64{w} / 4) return ToLong(base + w / 2);
  return ToLong(base + w);
}

void CQ7FBDRoute::SnapPath(POINT* pts, int count, LONG w, LONG h) {
  if (!pts || count <= 2) return;
  if (count == 4) {
    // Only the jog column moves; its rows stay on the pins' rows.
    pts[1].x = pts[2].x = SnapHalfCell(pts[1].x, w);
    return;
  }
  if (count == 6) {
    for (int i = 1; i <= 4; ++i) pts[i] = POINT{SnapHalfCell(pts[i].x, w), SnapHalfCell(pts[i].y, h)};
    pts[1].y = pts[0].y;
    pts[4].y = pts[5].y;
    return;
  }
  // Other paths: every inner point snaps, except a coordinate that a chain of straight segments
  // shares with an end point, which keeps the end's value so that those segments stay straight.
  if (count > kMaxPoints) return;
  POINT orig[kMaxPoints];
  std::copy(pts, pts + count, orig);
  for (int i = 1; i < count - 1; ++i) pts[i] = POINT{SnapHalfCell(pts[i].x, w), SnapHalfCell(pts[i].y, h)};
  for (int i = 1; i < count - 1 && orig[i].x == orig[i - 1].x; ++i) pts[i].x = pts[0].x;
  for (int i = 1; i < count - 1 && orig[i].y == orig[i - 1].y; ++i) pts[i].y = pts[0].y;
  for (int i = count - 2; i > 0 && orig[i].x == orig[i + 1].x; --i) pts[i].x = pts[count - 1].x;
  for (int i = count - 2; i > 0 && orig[i].y == orig[i + 1].y; --i) pts[i].y = pts[count - 1].y;
}

int CQ7FBDRoute::BendXFromJog(const POINT* pts, int count, LONG x) {
  if (!pts || count != 4) return -1;
  const I64 span = I64{pts[3].x} - pts[0].x;
  if (span == 0) return -1;
  return static_cast<int>(std::clamp<I64>(RoundHalfDown((I64{x} - pts[0].x) * 100, span), 5, 100));
}

int CQ7FBDRoute::BendYFromLoop(const POINT* pts, int count, LONG y) {
  if (!pts || count != 6) return -1;
  const I64 span = I64{pts[5].y} - pts[0].y;
  if (span == 0) return -1;
  return static_cast<int>(std::clamp<I64>(RoundHalfDown((I64{y} - pts[0].y) * 100, span), 10, 90));
}
