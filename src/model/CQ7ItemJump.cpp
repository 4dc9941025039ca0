#include "CQ7ItemJump.h"

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

CQ7ItemJump::CQ7ItemJump(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, desc.kind == kQ7KindReturn ? std::string() : text) {
  sizableH_ = 1;
}

BOOL CQ7ItemJump::SetText(const std::string& text) {
  const DWORD kindBefore = kind_;
  BOOL changed;
  if (SameNoCase(text, returnKeyword_)) {
    kind_ = kQ7KindReturn;
    changed = CQ7Item::SetText(std::string());
  } else {
    kind_ = kQ7KindJump;
    changed = CQ7Item::SetText(text);
  }
  return changed || kind_ != kindBefore;
}
