/*
 * Implements ASCII-only case folding, comparison and trimming. Upper can step over the trail byte
 * of a double-byte character, telling lead bytes by the platform's code page or by a given test,
 * so that byte is never folded as a letter. Comparisons fold only a to z and check lengths first.
 */
#include "CZ8Text.h"

#include "win32.h"

namespace {

bool IsLeadByte(unsigned char c) {
#ifdef _WIN32
  return IsDBCSLeadByte(c) != FALSE;
#else
  // The ANSI code page here is Windows-1252, which has no double-byte characters.
  (void)c;
  return false;
#endif
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string CZ8Text::Upper(std::string_view text, DoubleByte rule) { return Upper(text, rule, IsLeadByte); }

std::string CZ8Text::Upper(std::string_view text, DoubleByte rule, bool (*isLeadByte)(unsigned char)) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    // A lead byte in the last position has no trail byte, so it is handled alone; under kByBytes
    // every byte is folded alone. Example: a lead byte followed by 'a' leaves the 'a' unchanged
    // under kStepOver.
    if (rule == kStepOver && isLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    // Bytes outside a to z, including any at or above 0x80, pass through unchanged.
    out[i] = UpperAscii(out[i]);
  }
  return out;
}

std::string_view CZ8Text::TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return text.substr(i);
}

std::string_view CZ8Text::TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsSpace(text[n - 1])) --n;
  return text.substr(0, n);
}

bool CZ8Text::EqualNoCase(std::string_view a, std::string_view b) {
  // Folding never changes length, so texts of different sizes never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

bool CZ8Text::StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool CZ8Text::EndsNoCase(std::string_view text, std::string_view suffix) {
  // The size check comes first, so the substr start cannot wrap below zero.
  return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}
