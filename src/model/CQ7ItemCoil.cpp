/*
 * Cycles a coil's kind through all four, or only between direct and inverted.
 */
#include "CQ7ItemCoil.h"

BOOL CQ7ItemCoil::CycleStyle(BOOL full) {
  if (full)
    kind_ = kind_ >= kQ7KindCoilSet || kind_ < kQ7KindCoilDirect ? kQ7KindCoilDirect : kind_ + 1;
  else
    kind_ = kind_ == kQ7KindCoilDirect ? kQ7KindCoilInverted : kQ7KindCoilDirect;
  return 1;
}
