// The editor's use of compiler message lines: find the item at the cell a line names, then select
// it ("LOCATEERROR") or mark it with the step mark.
#pragma once

#include "IQ7MessageTarget.h"

class CQ7MessageLocator {
 public:
  // Parses the line; on success selects the item at cell (first, second number) and scrolls it into
  // view. Returns the item found, 0 when the line is no location or no item is there.
  static DWORD Locate(const char* line, IQ7MessageTarget& target);
  // Clears every step mark, then marks the item that a line with both numbers names, or, for an
  // empty line, the single selected item. Returns 1 when an item was marked, else 0.
  static int Mark(const char* line, IQ7MessageTarget& target);
};
