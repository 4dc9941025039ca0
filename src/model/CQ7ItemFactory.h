// Builds the item of the right class for a kind code; the item list creates all of its items here.
#pragma once

#include "CQ7Item.h"

#include <memory>

class CQ7ItemFactory {
 public:
  // Null for codes that build no item (0, 21, 22, 25, 26 and unknown ones). A block record whose text
  // is the corner marker builds a corner.
  static std::unique_ptr<CQ7Item> Create(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  // The input and output pin counts that an item built from this record will have, read from the
  // record alone: a block's connIn and connOut, one pin on each connecting side of simple items
  // (their rows all carry pin 0), none for kinds without pins. A comment counts one each, since
  // whether it hosts a graphic control is known only once it is built.
  static void PinCounts(const ItemDesc& desc, const std::string& text, DWORD* inputs, DWORD* outputs);
};
