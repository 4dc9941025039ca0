// Builds the item of the right class for a kind code; the item list creates all of its items here.
#pragma once

#include "CQ7Item.h"

#include <memory>

class CQ7ItemFactory {
 public:
  // Null for codes that build no item (0, 21, 22, 25, 26 and unknown ones). A block record whose text
  // is the corner marker builds a corner.
  static std::unique_ptr<CQ7Item> Create(CQ7ListItem* list, const ItemDesc& desc, const std::string& text);
};
