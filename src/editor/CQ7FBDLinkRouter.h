// Connects the link router to the item list: an object callable as the list's `linkRouter` hook,
// which fills the router's words from the link, its two end items and the view's cell mapping, routes,
// and snaps the path to half cells while the editor's snap switch is on. The editor installs it with
// `list.linkRouter = CQ7FBDLinkRouter(snapQuery);`.
#pragma once

#include "CQ7FBDRoute.h"
#include "win32.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CQ7CellView;
class CQ7Item;
class CQ7ItemArc;

class CQ7FBDLinkRouter {
 public:
  // Answers whether half-cell snapping of links is on; unset means off.
  using SnapQuery = std::function<bool()>;

  explicit CQ7FBDLinkRouter(SnapQuery snapOn = {}) : m_snapOn(std::move(snapOn)) {}

  // The hook: the routed path in the view's pixels and its point count; 0 (the list then takes the
  // simple path) while printing, without a list or when an end item is missing. The router places
  // the ends from the pin cells; at a block end the point then takes the x of the end point that
  // the link passes (a quarter cell off the block's edge).
  int operator()(const CQ7Item& link, const CQ7CellView* view, POINT start, POINT end,
                 std::vector<POINT>* points) const;

  // The router's words for a link in a view; false when the link has no list or an end is missing.
  // `pixelOffset` receives what remains of the view's origin after whole cells of scroll, to be
  // taken from the routed points (0, 0 for a view that scrolls by whole cells).
  static bool FillInput(const CQ7Item& link, const CQ7CellView* view, int32_t* words, POINT* pixelOffset);

  // The bends after the user drags a link's handle to a pixel: the jog of a four-point path gives a
  // new bendX, the loop of a six-point path a new bendY; the other bend is kept. False, with both
  // left alone, for a path without a handle and for links at corners.
  static bool DraggedBends(const CQ7ItemArc& link, const CQ7CellView* view, POINT pt, DWORD* bendX, DWORD* bendY);

 private:
  SnapQuery m_snapOn;
};
