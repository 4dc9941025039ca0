// One "@PAR" record of a block: the description that the file writes for a pin with a parameter
// text or without a stub, and that text.
#pragma once

#include "ItemDesc.h"

#include <string>

struct PinParamRecord {
  ItemDesc desc;
  std::string text;
};
