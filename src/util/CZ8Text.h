// Small text helpers: case rules, trimming.
#pragma once

#include <string>
#include <string_view>

class CZ8Text {
 public:
  // What Upper does with a double-byte character of the ANSI code page.
  enum DoubleByte {
    kStepOver,  // stepped over whole, so its trail byte is never taken for a letter (settings files)
    kByBytes,   // every byte taken alone (the document's names, as they have always been compared)
  };
  // Upper-cases ASCII a to z only.
  static std::string Upper(std::string_view text, DoubleByte rule = kStepOver);
  // The same with the lead bytes told by isLeadByte in place of the ANSI code page's.
  static std::string Upper(std::string_view text, DoubleByte rule, bool (*isLeadByte)(unsigned char));
  // Trims blanks, tabs, CR and LF.
  static std::string_view TrimLeft(std::string_view text);
  static std::string_view TrimRight(std::string_view text);
  static std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }
  // ASCII comparison without regard to case.
  static bool EqualNoCase(std::string_view a, std::string_view b);
  static bool StartsNoCase(std::string_view text, std::string_view prefix);
  static bool EndsNoCase(std::string_view text, std::string_view suffix);
};
