/*
 * Builds the item object for one file or editor record and predicts its pin counts without
 * building it. Create switches on the kind code and hands the list, record and text to the
 * matching class. PinCounts repeats the same switch but reads counts from the record alone. The
 * two must agree on which records become corners, because both test a block's text against the
 * corner marker.
 */
#include "CQ7ItemFactory.h"

#include "CQ7ItemArc.h"
#include "CQ7ItemBreak.h"
#include "CQ7ItemCoil.h"
#include "CQ7ItemComment.h"
#include "CQ7ItemContact.h"
#include "CQ7ItemCorner.h"
#include "CQ7ItemFB.h"
#include "CQ7ItemJump.h"
#include "CQ7ItemLabel.h"
#include "CQ7ItemOr.h"
#include "CQ7ItemPower.h"
#include "CQ7ItemVariable.h"

// Items are placed one word after the start of a block of their list's arena.
static_assert(alignof(CQ7ItemVariable) <= sizeof(void*) && alignof(CQ7ItemComment) <= sizeof(void*) &&
              alignof(CQ7ItemCorner) <= sizeof(void*) && alignof(CQ7ItemFB) <= sizeof(void*) &&
              alignof(CQ7ItemArc) <= sizeof(void*) && alignof(CQ7ItemContact) <= sizeof(void*) &&
              alignof(CQ7ItemCoil) <= sizeof(void*) && alignof(CQ7ItemPower) <= sizeof(void*) &&
              alignof(CQ7ItemOr) <= sizeof(void*) && alignof(CQ7ItemJump) <= sizeof(void*) &&
              alignof(CQ7ItemLabel) <= sizeof(void*) && alignof(CQ7ItemBreak) <= sizeof(void*));

std::unique_ptr<CQ7Item> CQ7ItemFactory::Create(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text) {
  switch (desc.kind) {
    case kQ7KindVariable:
    case kQ7KindConstant:
      // One class serves both kinds; the record passed on tells the item which one it is.
      return std::make_unique<CQ7ItemVariable>(list, desc, text);
    case kQ7KindComment:
      return std::make_unique<CQ7ItemComment>(list, desc, text);
    case kQ7KindBlock:
      // So a corner can come from kind 4 as well as kind 23, and PinCounts makes the same test so
      // both paths report one pin each side.
      if (text == CQ7ItemCorner::kText) return std::make_unique<CQ7ItemCorner>(list, desc, text);
      return std::make_unique<CQ7ItemFB>(list, desc, text);
    case kQ7KindLink:
    case kQ7KindNegatedLink:
      return std::make_unique<CQ7ItemArc>(list, desc, text);
    case kQ7KindContactDirect:
    case kQ7KindContactInverted:
    case kQ7KindContactRising:
    case kQ7KindContactFalling:
      return std::make_unique<CQ7ItemContact>(list, desc, text);
    case kQ7KindCoilDirect:
    case kQ7KindCoilInverted:
    case kQ7KindCoilReset:
    case kQ7KindCoilSet:
      return std::make_unique<CQ7ItemCoil>(list, desc, text);
    case kQ7KindLeftRail:
    case kQ7KindRightRail:
      return std::make_unique<CQ7ItemPower>(list, desc, text);
    case kQ7KindOrRail:
      return std::make_unique<CQ7ItemOr>(list, desc, text);
    case kQ7KindLabel:
      return std::make_unique<CQ7ItemLabel>(list, desc, text);
    case kQ7KindJump:
    case kQ7KindReturn:
      return std::make_unique<CQ7ItemJump>(list, desc, text);
    case kQ7KindCorner:
      return std::make_unique<CQ7ItemCorner>(list, desc, text);
    case kQ7KindBreak:
      return std::make_unique<CQ7ItemBreak>(list, desc, text);
    // Kinds 25 and 26 land here too, but the item list handles those records before it ever calls
    // Create.
    default:
      return nullptr;
  }
}

// Counts start at zero, so links, labels, breaks and unknown kinds report no pins; a null pointer
// skips that count.
void CQ7ItemFactory::PinCounts(const ItemDesc& desc, const std::string& text, DWORD* inputs, DWORD* outputs) {
  DWORD in = 0, out = 0;
  switch (desc.kind) {
    case kQ7KindBlock:
      if (text == CQ7ItemCorner::kText) {
        in = out = 1;
      } else {
        in = desc.connIn;
        out = desc.connOut;
      }
      break;
    case kQ7KindVariable:
    case kQ7KindConstant:
    case kQ7KindComment:
    case kQ7KindContactDirect:
    case kQ7KindContactInverted:
    case kQ7KindContactRising:
    case kQ7KindContactFalling:
    case kQ7KindCoilDirect:
    case kQ7KindCoilInverted:
    case kQ7KindCoilReset:
    case kQ7KindCoilSet:
    case kQ7KindOrRail:
    case kQ7KindCorner:
      in = out = 1;
      break;
    // A left rail only feeds links, while a right rail, jump or return only receives them.
    case kQ7KindLeftRail:
      out = 1;
      break;
    case kQ7KindRightRail:
    case kQ7KindJump:
    case kQ7KindReturn:
      in = 1;
      break;
    default:
      break;
  }
  if (inputs) *inputs = in;
  if (outputs) *outputs = out;
}
