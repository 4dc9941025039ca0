// Label (kind 18): the target of jumps; no pins, only the width can be changed.
#pragma once

#include "CQ7Item.h"

class CQ7ItemLabel : public CQ7Item {
 public:
  CQ7ItemLabel(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemLabel"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsLabel() const override { return 1; }
  int GetItemType() const override { return 18; }
  int InputPinAtCell(POINT) const override { return -1; }
  int InputPinAtRow(int) const override { return -1; }
  int OutputPinAtCell(POINT) const override { return -1; }
  int OutputPinAtRow(int) const override { return -1; }
  // "%s :" or "??? :" when the name is empty.
  std::string Caption() const;
  std::string GetTypeName() const override { return "Label"; }
};
