// Function or function-block call (kind 4). connIn and connOut count its inputs and outputs; the
// pins themselves come from the block registry and the project when the block is resolved.
#pragma once

#include "CQ7Item.h"

class CQ7ItemFB : public CQ7Item {
 public:
  CQ7ItemFB(CQ7ListItem* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemFB"; }
  BOOL IsBlock() const override { return 1; }
  BOOL IsBlockOnly() const override { return 1; }
  BOOL HasInstanceName() const override { return symbol_.HasColon(); }
  std::string GetDataType() const override { return TypeName(); }
  std::string GetDbTypeText() const override { return TypeName(); }
  int GetItemType() const override { return 23; }
  BOOL SetPropertyText(const std::string& text) override;
  BOOL HasPropertyText() const override { return !property_.empty(); }
  std::string GetPropertyText() const override { return property_; }
  std::string GetTypeName() const override { return TypeName(); }
  // The block type: the text after ":" when an instance name precedes it, else the whole text.
  std::string TypeName() const { return symbol_.HasColon() ? symbol_.After() : symbol_.Text(); }

 private:
  std::string property_;
};
