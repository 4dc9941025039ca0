// Small text helpers shared by the settings readers and the message parser.
#pragma once

#include <string>
#include <string_view>

class CZ8Text {
 public:
  // Upper-cases ASCII a to z only; a double-byte character of the ANSI code page is stepped over
  // whole, so its trail byte is never taken for a letter.
  static std::string Upper(std::string_view text);
  // Trims blanks, tabs, CR and LF.
  static std::string_view TrimLeft(std::string_view text);
  static std::string_view TrimRight(std::string_view text);
  static std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }
  // ASCII comparison without regard to case.
  static bool EqualNoCase(std::string_view a, std::string_view b);
  static bool StartsNoCase(std::string_view text, std::string_view prefix);
};
