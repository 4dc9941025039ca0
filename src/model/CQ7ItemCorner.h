// Corner (kind 23): a link junction of one cell, stored as a block record with the text "{\div}".
#pragma once

#include "CQ7Item.h"

class CQ7ItemCorner : public CQ7Item {
 public:
  static constexpr const char* kText = "{\\div}";
  CQ7ItemCorner(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemCorner"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsCorner() const override { return 1; }
  int GetItemType() const override { return 15; }
  BOOL ToggleMark() override { return 0; }
  int InputPinAtCell(POINT cell) const override { return CellInside(cell) ? 0 : -1; }
  int OutputPinAtCell(POINT cell) const override { return CellInside(cell) ? 0 : -1; }
  std::string GetTypeName() const override { return "Corner"; }
};
