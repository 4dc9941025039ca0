// The seventeen words that describe any diagram item: its creation argument, its export, one record
// of the FBD text format and the unit of clipboard and undo texts.
#pragma once

#include "win32.h"

struct ItemDesc {
  DWORD kind = 0;
  DWORD id = 0;
  DWORD styleMode = 0;
  DWORD styleValue = 0xFFFFFF;
  DWORD x = 0;
  DWORD y = 0;
  DWORD width = 8;
  DWORD height = 1;
  DWORD connIn = 0;
  DWORD connOut = 0;
  DWORD lane = 0;
  DWORD bendX = 0;
  DWORD bendY = 0;
  DWORD fromId = 0;
  DWORD fromPin = 0;
  DWORD toId = 0;
  DWORD toPin = 0;

  // All seventeen words zero, as the record reader starts from.
  static ItemDesc Zero() {
    ItemDesc d;
    d.styleValue = 0;
    d.width = 0;
    d.height = 0;
    return d;
  }

  // The diagram's limits. Every edge of an item lies in 0..kMaxCell cells, so that its rectangle, the
  // diagram's extent and the offsets computed from them (a backward link's loop spans its items' height
  // twice, plus margins) stay within signed 32 bits; a block has at most kMaxPins inputs and as many
  // outputs.
  static constexpr DWORD kMaxCell = 1u << 28;
  static constexpr DWORD kMaxPins = 1u << 16;

  bool operator==(const ItemDesc&) const = default;
};

static_assert(sizeof(ItemDesc) == 17 * sizeof(DWORD), "ItemDesc is seventeen 32-bit words");
