#include "CQ7ItemKinds.h"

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

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const char* CQ7ItemKinds::Keyword(DWORD kind) {
  for (const auto& k : kKeywords) {
    if (k.kind == kind) return k.keyword;
  }
  return nullptr;
}

DWORD CQ7ItemKinds::FromKeyword(std::string_view text) {
  if (text.size() < 4) return kQ7KindNone;
  for (const auto& k : kKeywords) {
    bool same = true;
    for (size_t i = 0; i < 4 && same; ++i) same = UpperAscii(text[i]) == k.keyword[i];
    if (same) return k.kind;
  }
  return kQ7KindNone;
}
