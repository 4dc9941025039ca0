#include "CQ7ItemBreak.h"

#include "CQ7ItemContext.h"
#include "CQ7ListItem.h"

#include <algorithm>

CQ7ItemBreak::CQ7ItemBreak(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, text) {
  // A colour recorded in the description (a file, the clipboard, an undo step) is the item's own;
  // any other description gets colour 9 of the drawing library.
  if (desc.styleMode != 3) styleValue_ = CQ7ListItem::DefaultItemColour();
  styleMode_ = 3;
}

std::string CQ7ItemBreak::GetStatementArgument() const {
  const size_t colon = Text().find(':');
  return colon == std::string::npos ? std::string() : Text().substr(colon + 1);
}

BOOL CQ7ItemBreak::SetStatementArgument(const std::string& arg) {
  const size_t colon = Text().find(':');
  const std::string head = colon == std::string::npos ? Text() + ":" : Text().substr(0, colon + 1);
  SetText(head + arg);
  return 1;
}

void CQ7ItemBreak::MoveBy(int dx, int dy) {
  CQ7Item::MoveBy(dx, dy);
  const LONG width = rect_.right - rect_.left;
  rect_.left = 0;
  rect_.right = width;
}

RECT CQ7ItemBreak::GetDrawRect() const {
  // Across the whole diagram: as wide as the list's extent (which breaks do not widen), and never
  // narrower than 75 cells.
  const LONG diagram = list_ ? std::max<LONG>(list_->Extent().right, diagramWidth_) : diagramWidth_;
  return RECT{rect_.left, rect_.top, std::max<LONG>(diagram, kMinWidth), rect_.top + 1};
}
