// The rules of IEC 61131-3 for identifiers and for the literals of the elementary types, as the
// database checks symbols, values and initial values before they are stored.
#pragma once

#include <string>

class Z8DBLiteral {
 public:
  // A letter or "_" first, then letters, digits and single "_" not at the end; no keyword.
  static bool IsIdentifier(const std::string& name);
  // Whether `value` is a literal of the elementary type `typeName` (any case). A STRING literal
  // longer than `strLen` characters (when strLen is not 0) is refused.
  static bool IsValue(const std::string& typeName, const std::string& value, unsigned strLen = 0);
  static bool IsElementary(const std::string& typeName);
};
