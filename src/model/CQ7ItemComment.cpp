#include "CQ7ItemComment.h"

#include "CQ7ItemContext.h"
#include "CQ7ListItem.h"

CQ7ItemComment::CQ7ItemComment(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, text) {
  sizableV_ = 1;
  sizableH_ = 1;
  connIn_ = 1;
  connOut_ = 1;
  // A colour recorded in the description (a file, the clipboard, an undo step) is the item's own;
  // any other description gets colour 9 of the drawing library.
  if (desc.styleMode != 3) styleValue_ = CQ7ListItem::DefaultItemColour();
  styleMode_ = 3;
}
