// OR rail (kind 17): the vertical connector of parallel branches; input and output at every cell
// inside it, only the height can be changed.
#pragma once

#include "CQ7Item.h"

class CQ7ItemOr : public CQ7Item {
 public:
  CQ7ItemOr(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemOr"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsRail() const override { return 1; }
  BOOL IsOrRail() const override { return 1; }
  BOOL IsInputLinked(int) const override { return 0; }
  int GetItemType() const override { return 19; }
  BOOL ToggleMark() override { return 0; }
  int InputPinAtCell(POINT cell) const override { return CellInside(cell) ? 0 : -1; }
  int OutputPinAtCell(POINT cell) const override { return CellInside(cell) ? 0 : -1; }
  std::string GetTypeName() const override { return "Or"; }
};
