// Array dimensions of a variable (up to three, each a count of elements indexed from 0) and their
// text "[0..9,0..2]", read from and written to a variable's description.
#pragma once

#include <string>

#include "contracts/z8dbsrv.h"

class CZ8DBVarDims {
 public:
  CZ8DBVarDims() = default;
  explicit CZ8DBVarDims(const Z8DBVarDesc& desc);

  DWORD Count() const;
  DWORD Size(DWORD index) const { return index < 3 ? dims_[index] : 0; }
  bool IsArray() const { return dims_[0] != 0; }
  // "[0..n-1,...]", empty for a variable that is no array.
  std::string Text() const;
  // Reads "[0..9, 0..2]" (brackets optional) or "" (no array). Every range starts at 0 and ends at
  // or above it; at most three. On failure the dimensions stay as they were.
  bool Parse(const std::string& text);
  void ApplyTo(Z8DBVarDesc& desc) const;

 private:
  DWORD dims_[3] = {0, 0, 0};
};
