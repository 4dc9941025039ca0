#include "CQ7ItemVariable.h"

#include "CQ7ItemArc.h"
#include "CQ7ItemContext.h"

#include <vector>

CQ7ItemVariable::CQ7ItemVariable(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, text) {
  sizableV_ = 1;
  sizableH_ = 1;
}

std::string CQ7ItemVariable::GetDataType() const {
  const std::string& cached = symbol_.CachedType();
  if (!cached.empty() || !list_) return cached.empty() ? "ANY" : cached;
  // Without a database type, what the links say: the first target of the first outgoing link,
  // then the type of the link that feeds the variable.
  std::vector<CQ7Item*> out;
  if (list_->LinksFrom(id_, 0, &out) > 0) {
    const auto& types = static_cast<const CQ7ItemArc*>(out.front())->TargetTypes();
    if (!types.empty() && !types.front().empty()) return types.front();
  }
  if (const CQ7Item* in = list_->LinkInto(id_, 0)) {
    const std::string type = in->GetDataType();
    if (!type.empty()) return type;
  }
  return "ANY";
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
