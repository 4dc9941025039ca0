#include "CQ7ItemCorner.h"

// Whatever text was given, a corner holds the marker that makes its record read back as a corner.
CQ7ItemCorner::CQ7ItemCorner(CQ7ItemContext* list, const ItemDesc& desc, const std::string& /*text*/)
    : CQ7Item(list, desc, kText) {
  kind_ = kQ7KindCorner;
}
