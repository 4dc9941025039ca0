/*
 * Handles script text for the host. SplitLine turns a line into the command words, ParseNumber
 * reads numeric arguments, and QuoteText prints text results on one line using SplitLine's escapes
 * for quote and backslash. The three functions share no state.
 */
#include "script.h"

#include <cerrno>
#include <cstdlib>

namespace q7fbd {

bool SplitLine(const std::string& line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
    if (i >= n) break;
    // Only the first word can start a comment: in "echo #x", "#x" stays an ordinary word.
    if (words->empty() && line[i] == '#') return true;
    std::string word;
    bool quoted = false;
    // A quote can open or close mid-word and joins the parts: a"b c"d gives the single word "ab
    // cd", and "" gives an empty word.
    while (i < n) {
      char c = line[i];
      if (quoted) {
        if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[i + 1];
          i += 2;
          continue;
        }
        if (c == '"') {
          quoted = false;
          ++i;
          continue;
        }
        word += c;
        ++i;
      } else {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
        if (c == '"') {
          quoted = true;
          ++i;
          continue;
        }
        word += c;
        ++i;
      }
    }
    if (quoted) {
      *error = "unterminated quote";
      // The words are cleared so a caller never acts on part of a line.
      words->clear();
      return false;
    }
    words->push_back(word);
  }
  return true;
}

bool ParseNumber(const std::string& text, long long* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  // Base 0 accepts a 0x prefix, and a leading 0 means octal, so "010" reads as 8.
  long long v = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || end == text.c_str() || *end != '\0') {
    // Values above the signed range (handles, DWORD results) are still numbers.
    errno = 0;
    unsigned long long u = std::strtoull(text.c_str(), &end, 0);
    // The fallback catches values above LLONG_MAX: "0xFFFFFFFFFFFFFFFF" overflows strtoll,
    // strtoull reads it, and the cast stores -1. A leading '-' is refused because strtoull would
    // negate it.
    if (errno != 0 || end == text.c_str() || *end != '\0' || text[0] == '-') return false;
    v = static_cast<long long>(u);
  }
  *value = v;
  return true;
}

std::string QuoteText(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control bytes and DEL become \xHH (0x1B prints as \x1B). Bytes from 0x80 up pass
        // unchanged.
        if (c < 0x20 || c == 0x7F) {
          static const char kHex[] = "0123456789ABCDEF";
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace q7fbd
