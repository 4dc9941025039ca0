// Building small diagrams in tests: item descriptions, items added with the next id, links between
// two items' pins.
#pragma once

#include "CQ7ItemArc.h"
#include "CQ7ListItem.h"
#include "ItemDesc.h"

#include <string>

namespace q7test {

inline ItemDesc Desc(DWORD kind, LONG x, LONG y, LONG w = 4, LONG h = 1, DWORD in = 1, DWORD out = 1) {
  ItemDesc d;
  d.kind = kind;
  d.x = static_cast<DWORD>(x);
  d.y = static_cast<DWORD>(y);
  d.width = static_cast<DWORD>(w);
  d.height = static_cast<DWORD>(h);
  d.connIn = in;
  d.connOut = out;
  return d;
}

inline CQ7Item* Add(CQ7ListItem& list, DWORD kind, LONG x, LONG y, LONG w = 4, LONG h = 1,
                    const std::string& text = "A", DWORD in = 1, DWORD out = 1) {
  return list.AddNew(list.CreateItem(Desc(kind, x, y, w, h, in, out), text));
}

// A link as the editor makes one: bends at 50 %, the next link id.
inline CQ7ItemArc* Link(CQ7ListItem& list, const CQ7Item* from, DWORD fromPin, const CQ7Item* to, DWORD toPin,
                        DWORD kind = kQ7KindLink) {
  ItemDesc d = ItemDesc::Zero();
  d.kind = kind;
  d.bendX = d.bendY = 50;
  d.fromId = from->Id();
  d.fromPin = fromPin;
  d.toId = to->Id();
  d.toPin = toPin;
  return static_cast<CQ7ItemArc*>(list.AddNew(list.CreateItem(d, "")));
}

}  // namespace q7test
