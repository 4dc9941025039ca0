// Regions: rectangle sets combined band by band, and the region calls of GDI.
#include <algorithm>

#include "gdi_internal.h"

namespace q7w::gdi {

// The overlap of two rectangles. Any empty result becomes all zeros, so every empty answer looks
// the same; for example {0,0,10,10} with {20,0,30,10} gives left 20 and right 10, which is empty,
// so the result is {0,0,0,0}.
RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

// An empty rectangle gives an empty region, so rects_ never holds an empty rectangle.
Region::Region(const RECT& r) {
  if (!RectEmpty(r)) rects_.push_back(r);
}

namespace {

using Spans = std::vector<std::pair<LONG, LONG>>;

// The x spans of a region across the band starting at y (bands never straddle a boundary).
Spans SpansAt(const std::vector<RECT>& rects, LONG y) {
  // Sorted by left edge. A rectangle that covers y covers the whole band, because band edges come
  // from every top and bottom.
  Spans s;
  for (const RECT& r : rects)
    if (r.top <= y && y < r.bottom) s.emplace_back(r.left, r.right);
  std::sort(s.begin(), s.end());
  return s;
}

// Callers pass the left end of a cell whose edges include every span edge, so one test at that x
// stands for the whole cell.
bool Inside(const Spans& s, LONG x) {
  for (const auto& [l, r] : s)
    if (l <= x && x < r) return true;
  return false;
}

// Modes not listed, RGN_COPY among them, keep exactly what lies in a.
bool Keep(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND:
      return a && b;
    case RGN_OR:
      return a || b;
    case RGN_XOR:
      return a != b;
    case RGN_DIFF:
      return a && !b;
    default:
      return a;
  }
}

}  // namespace

// Every top and bottom of both regions cuts y into bands, and within a band every span edge cuts x
// into cells. Each cell is kept by Keep, and neighbouring kept cells join. For example, a
// {0,0,10,10} OR b {5,5,15,15} gives ys 0,5,10,15 and bands 0-5 [0,10), 5-10 [0,15) from three
// joined cells, and 10-15 [5,15), so three rectangles.
Region Region::Combine(const Region& a, const Region& b, int mode) {
  std::vector<LONG> ys;
  for (const auto* set : {&a.rects_, &b.rects_})
    for (const RECT& r : *set) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region out;
  Spans previous;
  size_t previousStart = 0;
  LONG previousBottom = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const LONG y0 = ys[i], y1 = ys[i + 1];
    Spans sa = SpansAt(a.rects_, y0), sb = SpansAt(b.rects_, y0);
    std::vector<LONG> xs;
    for (const auto* s : {&sa, &sb})
      for (const auto& [l, r] : *s) {
        xs.push_back(l);
        xs.push_back(r);
      }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans band;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      if (!Keep(mode, Inside(sa, xs[k]), Inside(sb, xs[k]))) continue;
      if (!band.empty() && band.back().second == xs[k])
        band.back().second = xs[k + 1];
      else
        band.emplace_back(xs[k], xs[k + 1]);
    }
    // A band with nothing kept clears previous, so a band below the gap can never stretch
    // rectangles that lie above it.
    if (band.empty()) {
      previous.clear();
      continue;
    }
    // A band equal to the one just above extends it instead of adding rectangles.
    if (band == previous && previousBottom == y0) {
      // Only the rectangles added for the previous band, from previousStart on, grow down to y1.
      for (size_t k = previousStart; k < out.rects_.size(); ++k) out.rects_[k].bottom = y1;
    } else {
      previousStart = out.rects_.size();
      for (const auto& [l, r] : band) out.rects_.push_back(RECT{l, y0, r, y1});
      previous = std::move(band);
    }
    previousBottom = y1;
  }
  return out;
}

// An empty region has the all-zero box.
RECT Region::Box() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

// The result counts rectangles: none, one, or more than one.
int Region::Complexity() const {
  return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& rc) const {
  for (const RECT& r : rects_)
    if (!RectEmpty(IntersectRects(r, rc))) return true;
  return false;
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

namespace {

// A failed lookup sets ERROR_INVALID_HANDLE and returns null, so callers only need to return their
// own failure value.
std::shared_ptr<RegionObj> LookupRegion(HRGN h) {
  auto r = LookupAs<RegionObj>(h, OBJ_REGION);
  if (!r) SetLastError(ERROR_INVALID_HANDLE);
  return r;
}

// Swaps the corners so that left <= right and top <= bottom; for example (10,0,0,5) gives
// {0,0,10,5}.
RECT Ordered(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace
}  // namespace q7w::gdi

using namespace q7w::gdi;

Q7W_BEGIN_C

Q7W_API HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
  return Guard<HRGN>(nullptr, [&] {
    auto r = std::make_shared<RegionObj>();
    r->rgn = Region(Ordered(x1, y1, x2, y2));
    return static_cast<HRGN>(Register(r));
  });
}

Q7W_API HRGN WINAPI CreateRectRgnIndirect(const RECT* rc) {
  if (!rc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

Q7W_API int WINAPI CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  return Guard<int>(ERROR, [&] {
    auto d = LookupRegion(dst), a = LookupRegion(src1);
    // A mode outside RGN_AND..RGN_COPY sets ERROR_INVALID_PARAMETER. Bad handles keep the error
    // that LookupRegion set.
    if (!d || !a || mode < RGN_AND || mode > RGN_COPY) {
      if (mode < RGN_AND || mode > RGN_COPY) SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    // RGN_COPY never looks at src2, so src2 need not be a valid handle in that mode.
    if (mode == RGN_COPY) {
      d->rgn = a->rgn;
    } else {
      auto b = LookupRegion(src2);
      if (!b) return ERROR;
      // Combine reads both inputs into a new Region before the assignment, so dst may be the same
      // handle as src1 or src2.
      d->rgn = Region::Combine(a->rgn, b->rgn, mode);
    }
    return d->rgn.Complexity();
  });
}

// Moves every rectangle and returns the new complexity.
Q7W_API int WINAPI OffsetRgn(HRGN h, int x, int y) {
  auto r = LookupRegion(h);
  if (!r) return ERROR;
  r->rgn.Offset(x, y);
  return r->rgn.Complexity();
}

Q7W_API BOOL WINAPI PtInRegion(HRGN h, int x, int y) {
  auto r = LookupRegion(h);
  return r && r->rgn.Contains(x, y);
}

// The corners are ordered first, so a reversed rectangle tests the same area. A rectangle that
// only touches the region's edge does not count, because the rectangles are half-open.
Q7W_API BOOL WINAPI RectInRegion(HRGN h, const RECT* rc) {
  auto r = LookupRegion(h);
  if (!r || !rc) return FALSE;
  return r->rgn.Intersects(Ordered(rc->left, rc->top, rc->right, rc->bottom));
}

// An empty region writes the all-zero box and returns NULLREGION.
Q7W_API int WINAPI GetRgnBox(HRGN h, LPRECT rc) {
  auto r = LookupRegion(h);
  if (!r || !rc) return ERROR;
  *rc = r->rgn.Box();
  return r->rgn.Complexity();
}

Q7W_API BOOL WINAPI SetRectRgn(HRGN h, int left, int top, int right, int bottom) {
  auto r = LookupRegion(h);
  if (!r) return FALSE;
  r->rgn = Region(Ordered(left, top, right, bottom));
  return TRUE;
}

Q7W_API BOOL WINAPI EqualRgn(HRGN h1, HRGN h2) {
  return Guard<BOOL>(FALSE, [&] {
    auto a = LookupRegion(h1), b = LookupRegion(h2);
    if (!a || !b) return BOOL(ERROR);
    return BOOL(a->rgn == b->rgn);
  });
}

Q7W_END_C
