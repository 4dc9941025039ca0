// Variable box (kind 1) and constant box (kind 2): a name or literal with an input and an output pin
// on every row; resizable both ways and with four display styles.
#pragma once

#include "CQ7Item.h"

class CQ7ItemVariable : public CQ7Item {
 public:
  CQ7ItemVariable(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemVariable"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsVariable() const override { return 1; }
  BOOL HasVariableName() const override { return 1; }
  std::string GetDataType() const override;
  int GetItemType() const override { return 22; }
  BOOL CanCycleStyle() const override { return 1; }
  // styleMode 0 -> 6 -> 4 -> 5 -> 0; any other value goes to 6.
  BOOL CycleStyle(BOOL full) override;
  std::string GetTypeName() const override { return "Variable"; }
};
