#include "CQ7ItemKinds.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace {

struct KindKeyword {
  DWORD kind;
  const char* keyword;
};

constexpr KindKeyword kKeywords[] = {
    {kQ7KindVariable, "@VAR"},      {kQ7KindConstant, "@CST"},
    {kQ7KindComment, "@TXT"},       {kQ7KindBlock, "@BOX"},
    {kQ7KindLink, "@ARC"},          {kQ7KindNegatedLink, "@NOT"},
    {kQ7KindContactDirect, "@CTD"}, {kQ7KindContactInverted, "@CTI"},
    {kQ7KindContactRising, "@CTP"}, {kQ7KindContactFalling, "@CTN"},
    {kQ7KindCoilDirect, "@RLD"},    {kQ7KindCoilInverted, "@RLI"},
    {kQ7KindCoilReset, "@RLR"},     {kQ7KindCoilSet, "@RLS"},
    {kQ7KindLeftRail, "@LPR"},      {kQ7KindRightRail, "@RPR"},
    {kQ7KindOrRail, "@ORR"},        {kQ7KindLabel, "@LAB"},
    {kQ7KindJump, "@JMP"},          {kQ7KindReturn, "@RET"},
    {kQ7KindBreak, "@BRK"},         {kQ7KindProperty, "@PRO"},
    {kQ7KindPinParam, "@PAR"},
};

// The readers and writers take a keyword as its four bytes.
constexpr bool KeywordsAreFourBytes() {
  for (const auto& k : kKeywords)
    if (k.keyword[0] != '@' || k.keyword[1] == '\0' || k.keyword[2] == '\0' || k.keyword[3] == '\0' ||
        k.keyword[4] != '\0')
      return false;
  return true;
}
static_assert(KeywordsAreFourBytes());

constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr uint32_t Word4(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(d)) << 24;
}

struct KindWord {
  DWORD kind;
  uint32_t word;
};

// The keywords as words, in the table's order (the first match counts).
constexpr std::array<KindWord, std::size(kKeywords)> MakeKeywordWords() {
  std::array<KindWord, std::size(kKeywords)> out{};
  for (size_t i = 0; i < std::size(kKeywords); ++i) {
    const char* k = kKeywords[i].keyword;
    out[i] = {kKeywords[i].kind, Word4(k[0], k[1], k[2], k[3])};
  }
  return out;
}

constexpr auto kKeywordWords = MakeKeywordWords();

// The keyword of each kind code, null for codes without one (the first entry of a code counts).
constexpr std::array<const char*, 64> MakeKeywordOfKind() {
  std::array<const char*, 64> out{};
  for (const auto& k : kKeywords)
    if (k.kind < out.size() && !out[k.kind]) out[k.kind] = k.keyword;
  return out;
}

constexpr auto kKeywordOfKind = MakeKeywordOfKind();

}  // namespace

const char* CQ7ItemKinds::Keyword(DWORD kind) { return kind < kKeywordOfKind.size() ? kKeywordOfKind[kind] : nullptr; }

DWORD CQ7ItemKinds::FromKeyword(std::string_view text) {
  if (text.size() < 4) return kQ7KindNone;
  // The four bytes in upper case as one word, compared with each keyword's word.
  const uint32_t word = Word4(UpperAscii(text[0]), UpperAscii(text[1]), UpperAscii(text[2]), UpperAscii(text[3]));
  for (const auto& k : kKeywordWords)
    if (k.word == word) return k.kind;
  return kQ7KindNone;
}
