// Left (kind 15) and right (kind 16) power rail: one column, as high as its rectangle, connecting on
// every cell inside it; only the height can be changed.
#pragma once

#include "CQ7Item.h"

class CQ7ItemPower : public CQ7Item {
 public:
  CQ7ItemPower(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemPower"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsRail() const override { return 1; }
  BOOL IsRightRail() const override { return kind_ == kQ7KindRightRail; }
  BOOL IsLeftRail() const override { return kind_ == kQ7KindLeftRail; }
  BOOL IsInputLinked(int) const override { return 0; }
  int GetItemType() const override { return kind_ == kQ7KindLeftRail ? 20 : 21; }
  BOOL ToggleMark() override { return 0; }
  // The right rail takes inputs and the left rail gives outputs, at every cell inside the rail.
  int InputPinAtCell(POINT cell) const override;
  int InputPinAtRow(int y) const override;
  int OutputPinAtCell(POINT cell) const override;
  int OutputPinAtRow(int y) const override;
  std::string GetTypeName() const override { return "Power"; }
};
