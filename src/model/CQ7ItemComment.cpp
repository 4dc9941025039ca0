#include "CQ7ItemComment.h"

CQ7ItemComment::CQ7ItemComment(CQ7ListItem* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, text) {
  sizableV_ = 1;
  sizableH_ = 1;
  connIn_ = 1;
  connOut_ = 1;
  styleMode_ = 3;
  styleValue_ = kDefaultColour;
}
