#include "CQ7ItemVariable.h"

CQ7ItemVariable::CQ7ItemVariable(CQ7ListItem* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, text) {
  sizableV_ = 1;
  sizableH_ = 1;
}

std::string CQ7ItemVariable::GetDataType() const {
  // The database type when known; the links that would tell otherwise are reached through the list.
  const std::string& cached = symbol_.CachedType();
  return cached.empty() ? "ANY" : cached;
}

BOOL CQ7ItemVariable::CycleStyle(BOOL /*full*/) {
  switch (styleMode_) {
    case 0:
      styleMode_ = 6;
      break;
    case 6:
      styleMode_ = 4;
      break;
    case 4:
      styleMode_ = 5;
      break;
    case 5:
      styleMode_ = 0;
      break;
    default:
      styleMode_ = 6;
      break;
  }
  return 1;
}
