/*
 * Cycles a contact's kind through all four, or toggles direct and inverted; out-of-range kinds
 * restart at direct.
 */
#include "CQ7ItemContact.h"

BOOL CQ7ItemContact::CycleStyle(BOOL full) {
  if (full)
    kind_ = kind_ >= kQ7KindContactFalling || kind_ < kQ7KindContactDirect ? kQ7KindContactDirect : kind_ + 1;
  else
    kind_ = kind_ == kQ7KindContactDirect ? kQ7KindContactInverted : kQ7KindContactDirect;
  return 1;
}
