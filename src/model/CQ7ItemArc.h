// Link (kind 5) and negated link (kind 6) from an output pin of one item to an input pin of another,
// named by (item id, pin). The ends, the data type and the route are bound through the item list.
#pragma once

#include "CQ7Item.h"

class CQ7ItemArc : public CQ7Item {
 public:
  CQ7ItemArc(CQ7ListItem* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemArc"; }
  BOOL IntersectsCells(const RECT&) const override { return 0; }
  BOOL IsLink() const override { return 1; }
  BOOL IsNegatedLink() const override { return kind_ == kQ7KindNegatedLink; }
  BOOL IntersectRect(const RECT&) const override { return 0; }
  BOOL IsInputLinked(int) const override { return 0; }
  std::string GetDataType() const override { return dataType_; }
  int GetItemType() const override { return 28; }
  BOOL ToggleMark() override { return 0; }
  int InputPinAtCell(POINT) const override { return -1; }
  int OutputPinAtCell(POINT) const override { return -1; }
  BOOL CanCycleStyle() const override { return 1; }
  // A link and a negated link swap.
  BOOL CycleStyle(BOOL full) override;
  std::string GetTypeName() const override { return "Arc"; }
  void ResetTypeInfo() override;
  // Links carry no text of their own.
  std::string GetDisplayText() const override { return {}; }
  const std::string& SourceName() const { return sourceName_; }

 private:
  std::string sourceName_;
  std::string dataType_ = "ANY";
};
