// One pin of a block: an input, an output, or another variable of a user-defined block. Owned by
// the block's pin array.
#pragma once

#include "win32.h"

#include <string>

class CPin {
 public:
  enum Direction : DWORD { kInput = 0, kOutput = 1, kVariable = 2 };

  CPin(DWORD dir, const std::string& pinName, const std::string& type)
      : direction(dir), name(pinName), typeName(type) {}

  DWORD direction = kInput;
  std::string name;
  // In debug mode the symbol whose value is shown at the pin.
  std::string liveSymbol;
  DWORD negated = 0;
  // 1: the pin has its stub and takes a link; 0: no stub, the pin is fed by its text.
  DWORD status = 1;
  // The parameter text that replaces a link; kept across a rebuild by pin name.
  std::string text;
  std::string typeName;

  // The key of the block's name map: names compare without case.
  static std::string Key(const std::string& pinName);
};
