/*
 * Constructs an OR rail with vertical resizing switched on.
 */
#include "CQ7ItemOr.h"

CQ7ItemOr::CQ7ItemOr(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text) : CQ7Item(list, desc, text) {
  sizableV_ = 1;
}
