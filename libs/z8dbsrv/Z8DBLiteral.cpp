/*
 * Checks identifiers and literal texts against the rules of IEC 61131-3 using only constant
 * tables, with no state kept between calls. IsValue trims the value, removes a type prefix that
 * matches the type, and passes the text by upper-cased type name to the check for strings,
 * booleans, reals, durations or integers. Integer and real checks share Digits, which reads digits
 * with single underscores and refuses 64-bit overflow; kInts gives each integer type its sign and
 * width. Identifiers are matched against kKeywords regardless of case.
 */
#include "Z8DBLiteral.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

std::string Upper(std::string s) {
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Compared against the upper-cased name, so each entry must be in upper case.
const char* const kKeywords[] = {"ABS",
                                 "ACTION",
                                 "AND",
                                 "ARRAY",
                                 "AT",
                                 "BOOL",
                                 "BY",
                                 "BYTE",
                                 "CASE",
                                 "CONFIGURATION",
                                 "CONSTANT",
                                 "DATE",
                                 "DINT",
                                 "DO",
                                 "DWORD",
                                 "ELSE",
                                 "ELSIF",
                                 "END_CASE",
                                 "END_FOR",
                                 "END_FUNCTION",
                                 "END_FUNCTION_BLOCK",
                                 "END_IF",
                                 "END_PROGRAM",
                                 "END_REPEAT",
                                 "END_STRUCT",
                                 "END_TYPE",
                                 "END_VAR",
                                 "END_WHILE",
                                 "EXIT",
                                 "FALSE",
                                 "FOR",
                                 "FUNCTION",
                                 "FUNCTION_BLOCK",
                                 "IF",
                                 "INT",
                                 "LINT",
                                 "LREAL",
                                 "LWORD",
                                 "MOD",
                                 "NOT",
                                 "OF",
                                 "OR",
                                 "PROGRAM",
                                 "REAL",
                                 "REPEAT",
                                 "RESOURCE",
                                 "RETAIN",
                                 "RETURN",
                                 "SINT",
                                 "STRING",
                                 "STRUCT",
                                 "THEN",
                                 "TIME",
                                 "TO",
                                 "TRUE",
                                 "TYPE",
                                 "UDINT",
                                 "UINT",
                                 "ULINT",
                                 "UNTIL",
                                 "USINT",
                                 "VAR",
                                 "VAR_EXTERNAL",
                                 "VAR_GLOBAL",
                                 "VAR_IN_OUT",
                                 "VAR_INPUT",
                                 "VAR_OUTPUT",
                                 "WHILE",
                                 "WORD",
                                 "XOR"};

struct IntRange {
  const char* name;
  bool isSigned;
  int bits;
};

// BYTE to LWORD are checked as unsigned integers of the same width.
const IntRange kInts[] = {{"SINT", true, 8},   {"INT", true, 16},   {"DINT", true, 32},   {"LINT", true, 64},
                          {"USINT", false, 8}, {"UINT", false, 16}, {"UDINT", false, 32}, {"ULINT", false, 64},
                          {"BYTE", false, 8},  {"WORD", false, 16}, {"DWORD", false, 32}, {"LWORD", false, 64}};

// Digits of `base` with single "_" between them; the value, false on overflow or a bad digit.
bool Digits(const std::string& s, int base, uint64_t& value) {
  // An underscore may not come first or last; the loop below refuses two in a row.
  if (s.empty() || s.front() == '_' || s.back() == '_') return false;
  value = 0;
  char prev = 0;
  for (char c : s) {
    if (c == '_') {
      if (prev == '_') return false;
      prev = c;
      continue;
    }
    prev = c;
    // Characters that are not hex digits map to 99, which is never below a base; hex letters give
    // 10 to 15 and so are refused in base 10.
    int d = std::isdigit(static_cast<unsigned char>(c))    ? c - '0'
            : std::isxdigit(static_cast<unsigned char>(c)) ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                                                           : 99;
    if (d >= base) return false;
    // Overflow guard: in base 10, value 1844674407370955161 with d = 6 exceeds (UINT64_MAX - 6) /
    // 10 = 1844674407370955160, so it is refused before the multiply.
    if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return true;
}

bool IsInteger(const IntRange& r, std::string v) {
  bool negative = false;
  size_t hash = v.find('#');
  if (hash != std::string::npos) {
    // A based literal: 2#, 8# or 16#, never signed.
    std::string base = v.substr(0, hash);
    uint64_t value = 0;
    // Any base other than 2, 8 or 16 is refused, and so is a type name such as "INT#5" that
    // IsValue left in place.
    int b = base == "2" ? 2 : base == "8" ? 8 : base == "16" ? 16 : 0;
    if (b == 0 || !Digits(v.substr(hash + 1), b, value)) return false;
    // A based literal is read as an unsigned bit pattern, so SINT 16#FF (255 < 256) passes and
    // 16#100 fails; the 64-bit case avoids a shift by 64.
    return r.bits == 64 || value < (uint64_t{1} << r.bits);
  }
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    negative = v[0] == '-';
    v.erase(0, 1);
  }
  uint64_t value = 0;
  if (!Digits(v, 10, value)) return false;
  if (!r.isSigned) return !negative && (r.bits == 64 || value < (uint64_t{1} << r.bits));
  // For INT the limit is 32768: "-32768" passes and "32768" fails.
  uint64_t limit = uint64_t{1} << (r.bits - 1);  // |min|; max is limit - 1
  return negative ? value <= limit : value < limit;
}

bool IsReal(std::string v, bool single) {
  std::string digits;
  size_t i = 0;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  // Each call passes true, so an empty part fails in Digits; "1.", ".5" and "1E" are refused,
  // while "1.5E3" passes.
  auto part = [&](bool required) {
    size_t start = i;
    while (i < v.size() && (std::isdigit(static_cast<unsigned char>(v[i])) || v[i] == '_')) ++i;
    uint64_t ignored = 0;
    return (i == start && !required) || Digits(v.substr(start, i - start), 10, ignored);
  };
  if (!part(true)) return false;
  if (i < v.size() && v[i] == '.') {
    ++i;
    if (!part(true)) return false;
  }
  if (i < v.size() && (v[i] == 'E' || v[i] == 'e')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    if (!part(true)) return false;
  }
  if (i != v.size()) return false;
  std::string plain;
  for (char c : v)
    if (c != '_') plain += c;
  errno = 0;
  double d = std::strtod(plain.c_str(), nullptr);
  // ERANGE with a tiny result means underflow, which is accepted; only an overflowing value is
  // refused.
  if (errno == ERANGE && std::fabs(d) > 1.0) return false;
  // The REAL limit is the largest single-precision value.
  return !single || std::fabs(d) <= 3.4028234663852886e38;
}

// T#1d2h3m4s5ms, with a fraction allowed on the last unit, units in this order, "_" between.
bool IsDuration(std::string v) {
  if (!v.empty() && v[0] == '-') v.erase(0, 1);
  if (v.empty()) return false;
  static const char* const kUnits[] = {"D", "H", "M", "S", "MS"};
  int lastUnit = -1;
  size_t i = 0;
  bool fraction = false;
  while (i < v.size()) {
    // After a fraction, any further text is refused: "1.5H2M" fails.
    if (fraction) return false;  // only the last unit may have a fraction
    size_t start = i;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i;
    if (i == start) return false;
    if (i < v.size() && v[i] == '.') {
      size_t dot = ++i;
      while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i;
      if (i == dot) return false;
      fraction = true;
    }
    std::string unit;
    while (i < v.size() && std::isalpha(static_cast<unsigned char>(v[i]))) unit += v[i++];
    int u = -1;
    for (int k = 0; k < 5; ++k)
      if (unit == kUnits[k]) u = k;
    // An unknown or empty unit gives -1, which is never above lastUnit, and units must rise
    // strictly: "1M2S" passes, "2S1M" fails.
    if (u <= lastUnit) return false;
    lastUnit = u;
    if (i < v.size() && v[i] == '_') {
      ++i;
      // A trailing "_" is refused.
      if (i == v.size()) return false;
    }
  }
  return true;
}

bool IsStringLiteral(const std::string& v, unsigned strLen) {
  if (v.size() < 2 || v.front() != '\'' || v.back() != '\'') return false;
  unsigned length = 0;
  for (size_t i = 1; i + 1 < v.size(); ++i, ++length) {
    char c = v[i];
    if (c == '\'') {
      // A doubled quote counts as one character, and a quote just before the closing one is
      // refused.
      if (v[i + 1] != '\'' || i + 2 == v.size()) return false;  // a quote inside is written twice
      ++i;
    } else if (c == '$') {
      if (i + 2 >= v.size()) return false;
      char e = static_cast<char>(std::toupper(static_cast<unsigned char>(v[i + 1])));
      // "$$", "$'", "$L", "$N", "$P", "$R" and "$T" each count as one character, and two hex
      // digits such as "$41" count as one too.
      if (std::string("$'LNPRT").find(e) != std::string::npos) {
        ++i;
      } else if (std::isxdigit(static_cast<unsigned char>(v[i + 1])) && i + 3 < v.size() &&
                 std::isxdigit(static_cast<unsigned char>(v[i + 2]))) {
        i += 2;
      } else {
        return false;
      }
    }
  }
  // The length counts characters after escapes: "'a$Nb'" gives 3. strLen 0 means there is no
  // limit.
  return strLen == 0 || length <= strLen;
}

}  // namespace

bool Z8DBLiteral::IsIdentifier(const std::string& name) {
  // Names longer than 127 characters are refused.
  if (name.empty() || name.size() > 127) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '_') {
      if (i + 1 == name.size() || name[i + 1] == '_') return false;
    } else if (!std::isalnum(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  std::string upper = Upper(name);
  for (const char* k : kKeywords)
    if (upper == k) return false;
  return true;
}

bool Z8DBLiteral::IsElementary(const std::string& typeName) {
  std::string t = Upper(typeName);
  for (const auto& r : kInts)
    if (t == r.name) return true;
  // Only these types and the integer types of kInts count; DATE, though a keyword, does not.
  return t == "BOOL" || t == "REAL" || t == "LREAL" || t == "TIME" || t == "STRING";
}

bool Z8DBLiteral::IsValue(const std::string& typeName, const std::string& value, unsigned strLen) {
  std::string t = Upper(typeName);
  std::string v = value;
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.erase(0, 1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.pop_back();
  // STRING is checked on the trimmed text before upper-casing, since case inside the quotes
  // matters.
  if (t == "STRING") return IsStringLiteral(v, strLen);
  std::string u = Upper(v);
  // A typed literal names its own type first ("INT#5"); it must be the variable's.
  size_t hash = u.find('#');
  // The prefix is removed only when it names the variable's own type; "INT#5" for a DINT stays
  // whole and fails in IsInteger.
  if (hash != std::string::npos && Upper(u.substr(0, hash)) == t) {
    u = u.substr(hash + 1);
  }
  // BOOL also accepts 0 and 1.
  if (t == "BOOL") return u == "TRUE" || u == "FALSE" || u == "0" || u == "1";
  if (t == "REAL" || t == "LREAL") return IsReal(u, t == "REAL");
  if (t == "TIME") {
    if (u.compare(0, 2, "T#") == 0) return IsDuration(u.substr(2));
    if (u.compare(0, 5, "TIME#") == 0) return IsDuration(u.substr(5));
    // When IsValue has already removed a "TIME#" prefix, u holds just the duration, as in
    // "TIME#1s" giving "1S".
    return hash != std::string::npos && Upper(value.substr(0, value.find('#'))) == "TIME" && IsDuration(u);
  }
  for (const auto& r : kInts)
    if (t == r.name) return IsInteger(r, u);
  return false;
}
