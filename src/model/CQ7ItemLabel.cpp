/*
 * Sets a label to horizontal sizing only and builds its caption from the display text.
 */
#include "CQ7ItemLabel.h"

CQ7ItemLabel::CQ7ItemLabel(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, text) {
  sizableH_ = 1;
}

std::string CQ7ItemLabel::Caption() const {
  const std::string name = GetDisplayText();
  return (name.empty() ? std::string("???") : name) + " :";
}
