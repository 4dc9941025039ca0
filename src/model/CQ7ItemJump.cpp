/*
 * Sets up jumps and returns, which can only be resized horizontally, and lets a text edit switch
 * the kind. A return is built with empty text whatever the record holds.
 */
#include "CQ7ItemJump.h"

#include "CZ8Text.h"

CQ7ItemJump::CQ7ItemJump(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, desc.kind == kQ7KindReturn ? std::string() : text) {
  sizableH_ = 1;
}

BOOL CQ7ItemJump::SetText(const std::string& text) {
  const DWORD kindBefore = kind_;
  BOOL changed;
  if (CZ8Text::EqualNoCase(text, returnKeyword_)) {
    kind_ = kQ7KindReturn;
    changed = CQ7Item::SetText(std::string());
  } else {
    kind_ = kQ7KindJump;
    changed = CQ7Item::SetText(text);
  }
  // A change counts even when the stored text is unchanged but the kind flipped, for example an
  // empty return becoming an empty jump.
  return changed || kind_ != kindBefore;
}
