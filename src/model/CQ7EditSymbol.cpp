#include "CQ7EditSymbol.h"

void CQ7EditSymbol::Set(const std::string& text) {
  // Texts end at a NUL byte, as every zero-terminated text that leaves the editor does.
  text_.assign(text, 0, text.find('\0'));
  const size_t colon = text_.find(':');
  hasColon_ = colon != std::string::npos && colon < UINT32_MAX;
  colon_ = hasColon_ ? static_cast<uint32_t>(colon) : 0;
  ResetCache();
}
