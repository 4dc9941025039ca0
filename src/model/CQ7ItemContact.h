// Contact (kinds 7 to 10: direct, inverted, rising and falling edge): a ladder element named after
// the variable it reads.
#pragma once

#include "CQ7Item.h"

class CQ7ItemContact : public CQ7Item {
 public:
  using CQ7Item::CQ7Item;
  const char* GetRuntimeClass() const override { return "CQ7ItemContact"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsLadderElement() const override { return 1; }
  BOOL HasVariableName() const override { return 1; }
  BOOL IsContact() const override { return 1; }
  int GetItemType() const override { return static_cast<int>(kind_) + 2; }
  BOOL CanCycleStyle() const override { return 1; }
  // full: 7 -> 8 -> 9 -> 10 -> 7; otherwise 7 becomes 8 and every other code 7.
  BOOL CycleStyle(BOOL full) override;
  std::string GetTypeName() const override { return "Contact"; }
};
