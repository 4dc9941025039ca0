#include "CQ7EditSymbol.h"

void CQ7EditSymbol::Set(const std::string& text) {
  text_ = text;
  const size_t colon = text.find(':');
  hasColon_ = colon != std::string::npos;
  before_ = hasColon_ ? text.substr(0, colon) : text;
  after_ = hasColon_ ? text.substr(colon + 1) : std::string();
  ResetCache();
}
