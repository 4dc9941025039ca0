#include "CQ7ItemArc.h"

CQ7ItemArc::CQ7ItemArc(CQ7ListItem* list, const ItemDesc& desc, const std::string& text) : CQ7Item(list, desc, text) {
  ResetTypeInfo();
}

BOOL CQ7ItemArc::CycleStyle(BOOL /*full*/) {
  kind_ = kind_ == kQ7KindLink ? kQ7KindNegatedLink : kQ7KindLink;
  return 1;
}

void CQ7ItemArc::ResetTypeInfo() {
  sourceName_.clear();
  dataType_ = "ANY";
}
