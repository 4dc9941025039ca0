/*
 * Holds up to three array sizes, each a count of elements, and converts them to and from a
 * variable description and the text form. For example, sizes {10,3} become "[0..9,0..2]". A zero
 * size ends the list.
 */
#include "CZ8DBVarDims.h"

#include <cctype>
#include <cstdlib>

CZ8DBVarDims::CZ8DBVarDims(const Z8DBVarDesc& desc) {
  // A zero ends the list: later sizes after a gap mean nothing.
  for (DWORD i = 0; i < 3 && desc.dim[i] != 0; ++i) dims_[i] = desc.dim[i];
}

DWORD CZ8DBVarDims::Count() const {
  DWORD n = 0;
  while (n < 3 && dims_[n] != 0) ++n;
  return n;
}

std::string CZ8DBVarDims::Text() const {
  // Appended piece by piece: the concatenation of temporaries made GCC 12 at -O3 warn of overlapping
  // copies (-Wrestrict) that cannot happen.
  const DWORD count = Count();
  if (count == 0) return {};
  std::string text = "[";
  for (DWORD i = 0; i < count; ++i) {
    if (i) text.push_back(',');
    text.append("0..");
    text.append(std::to_string(dims_[i] - 1));
  }
  text.push_back(']');
  return text;
}

// Blanks are dropped first, so "[0..9, 0..2]" becomes "[0..9,0..2]". A leading bracket needs a
// closing one, and both are cut off.
bool CZ8DBVarDims::Parse(const std::string& text) {
  std::string s;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) s += c;
  if (!s.empty() && s.front() == '[') {
    if (s.back() != ']') return false;
    s = s.substr(1, s.size() - 2);
  }
  // Results collect in a local array and reach dims_ only after the whole text has parsed, so a
  // failure leaves the old sizes in place.
  DWORD dims[3] = {0, 0, 0};
  DWORD n = 0;
  size_t pos = 0;
  // An empty text or "[]" skips the loop and sets all three sizes to 0, which means no array.
  while (pos < s.size()) {
    size_t comma = s.find(',', pos);
    std::string range = s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    size_t dots = range.find("..");
    if (n == 3 || dots == std::string::npos || range.substr(0, dots) != "0") return false;
    std::string high = range.substr(dots + 2);
    // At most nine digits keeps high + 1 within a DWORD. For example, "0..9" stores 10.
    if (high.empty() || high.size() > 9 || high.find_first_not_of("0123456789") != std::string::npos) return false;
    dims[n++] = static_cast<DWORD>(std::strtoul(high.c_str(), nullptr, 10)) + 1;
    if (comma == std::string::npos) break;
    pos = comma + 1;
    if (pos == s.size()) return false;  // a trailing comma
  }
  for (int i = 0; i < 3; ++i) dims_[i] = dims[i];
  return true;
}

void CZ8DBVarDims::ApplyTo(Z8DBVarDesc& desc) const {
  for (int i = 0; i < 3; ++i) desc.dim[i] = dims_[i];
}
