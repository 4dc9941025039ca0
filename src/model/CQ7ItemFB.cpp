#include "CQ7ItemFB.h"

CQ7ItemFB::CQ7ItemFB(CQ7ListItem* list, const ItemDesc& desc, const std::string& text) : CQ7Item(list, desc, text) {}

BOOL CQ7ItemFB::SetPropertyText(const std::string& text) {
  property_ = text;
  return 1;
}
