#include "CPin.h"

#include <cctype>

std::string CPin::Key(const std::string& pinName) {
  std::string key = pinName;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}
