// Coil (kinds 11 to 14: direct, inverted, reset, set): a ladder element writing the variable it names.
#pragma once

#include "CQ7Item.h"

class CQ7ItemCoil : public CQ7Item {
 public:
  using CQ7Item::CQ7Item;
  const char* GetRuntimeClass() const override { return "CQ7ItemCoil"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsLadderElement() const override { return 1; }
  BOOL HasVariableName() const override { return 1; }
  BOOL IsCoil() const override { return 1; }
  int GetItemType() const override { return static_cast<int>(kind_) - 9; }
  BOOL CanCycleStyle() const override { return 1; }
  // full: 11 -> 12 -> 13 -> 14 -> 11; otherwise 11 becomes 12 and every other code 11.
  BOOL CycleStyle(BOOL full) override;
  std::string GetTypeName() const override { return "Coil"; }
};
