// Jump to a label (kind 19) and return (kind 20): an input on every row and no output; setting the
// return keyword as text turns a jump into a return and any other text a return into a jump.
#pragma once

#include "CQ7Item.h"

class CQ7ItemJump : public CQ7Item {
 public:
  CQ7ItemJump(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemJump"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsJump() const override { return 1; }
  int GetItemType() const override { return kind_ == kQ7KindReturn ? 17 : 16; }
  int OutputPinAtCell(POINT) const override { return -1; }
  int OutputPinAtRow(int) const override { return -1; }
  BOOL SetText(const std::string& text) override;
  std::string GetTypeName() const override { return kind_ == kQ7KindReturn ? "Return" : "Jump"; }
  const std::string& ReturnKeyword() const { return returnKeyword_; }

 private:
  std::string returnKeyword_ = "<RETURN>";
};
