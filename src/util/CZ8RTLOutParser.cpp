/*
 * Parses one compiler message line into an object name and kind, a position identifier, a network
 * and up to two numbers, all held in members that the getters return. Parse clears that state,
 * refuses lines that are not locations, and then reads the object with ParseDefine or ParseName.
 * It hands the text after the next ':' to ParsePosition. Each helper returns where it stopped, so
 * the next step searches on from there.
 */
#include "CZ8RTLOutParser.h"

#include "CZ8Text.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

const char* WordEnd(const char* p) {
  while (IsWordChar(*p)) ++p;
  return p;
}

}  // namespace

void CZ8RTLOutParser::Clear() {
  name_.clear();
  kind_ = kNone;
  identifier_.clear();
  identifierKind_ = kNone;
  network_.clear();
  networkKind_ = kNone;
  first_ = 0;
  second_ = 0;
  hasSecond_ = false;
}

int CZ8RTLOutParser::Parse(const char* line) {
  Clear();
  // Only a leading space refuses the line here; a leading tab is skipped below.
  if (!line || line[0] == ' ' || !std::strchr(line, ':')) return 0;
  const char* p = SkipBlanks(line);
  // An option line keeps no name or position.
  if (CZ8Text::StartsNoCase(p, "Opt.")) {
    kind_ = kOption;
    return 1;
  }
  if (CZ8Text::StartsNoCase(p, "#define"))
    p = ParseDefine(SkipBlanks(p + 7));
  else
    p = ParseName(p);

  const char* colon = std::strchr(p, ':');
  // A line whose only ':' lies before the point where the name ends keeps its name but gets no
  // position.
  if (!colon) return 1;
  ParsePosition(SkipBlanks(colon + 1));
  return 1;
}

const char* CZ8RTLOutParser::ParseDefine(const char* p) {
  static const struct {
    const char* word;
    int kind;
  } kScopes[] = {{"<Common>", kCommon}, {"<Library>", kLibrary}, {"<Global>", kGlobal}};
  for (const auto& scope : kScopes) {
    if (CZ8Text::StartsNoCase(p, scope.word)) {
      // The three named scopes set only their kind; name_ stays empty.
      kind_ = scope.kind;
      return p + std::strlen(scope.word);
    }
  }
  kind_ = kDefine;
  // Other scopes drop an opening '<' and stop at a blank, ':' or '>': "#define <Motor>: ..." gives
  // kDefine with the name "Motor".
  if (*p == '<') ++p;
  const char* end = p;
  while (*end && !IsBlank(*end) && *end != ':' && *end != '>') ++end;
  name_.assign(p, end);
  return end;
}

const char* CZ8RTLOutParser::ParseName(const char* p) {
  const char* end = p;
  // Quoted and bracketed names may hold blanks, so they run to the ':'; other names also stop at
  // the first blank.
  if (*p == '"' || *p == '[') {
    while (*end && *end != ':') ++end;
  } else {
    while (*end && !IsBlank(*end) && *end != ':') ++end;
  }
  std::string token(p, end);
  if (*p == '"') {
    // Every quote is removed, inner ones too: the line "\"Pump 1\": GS3" gives the name Pump 1.
    for (char c : token)
      if (c != '"') name_ += c;
    kind_ = kQuoted;
  } else if (CZ8Text::EqualNoCase(token, "<var>")) {
    name_ = token;
    kind_ = kVar;
  } else if (*p == '(') {
    name_ = token;
    kind_ = kParen;
  } else if (*p == '[') {
    name_ = token.substr(1);
    // "[Main]" gives Main; a missing ']' is tolerated.
    if (!name_.empty() && name_.back() == ']') name_.pop_back();
    kind_ = kBracket;
  } else {
    name_ = token;
    kind_ = kProgram;
  }
  return end;
}

const char* CZ8RTLOutParser::ParsePosition(const char* p) {
  if (CZ8Text::StartsNoCase(p, "GT") || CZ8Text::StartsNoCase(p, "GS") || CZ8Text::StartsNoCase(p, "GM")) {
    // Clearing bit 0x20 upper-cases the ASCII letter, so "gs" and "GS" both give 'S'.
    char second = static_cast<char>(p[1] & ~0x20);
    // The identifier runs over letters, digits and '_', so a suffix such as "-P1" is left for the
    // checks below.
    const char* end = WordEnd(p);
    identifier_.assign(p, end);
    p = end;
    if (second == 'T') {
      identifierKind_ = kTransition;
    } else if (second == 'M') {
      identifierKind_ = kMacro;
    } else if (std::strncmp(p, "-N", 2) == 0) {
      identifierKind_ = kStepN;
      p += 2;
    } else if (std::strncmp(p, "-P1", 3) == 0) {
      identifierKind_ = kStepP1;
      p += 3;
    } else if (std::strncmp(p, "-P0", 3) == 0) {
      identifierKind_ = kStepP0;
      p += 3;
    } else {
      identifierKind_ = kStep;
    }
  }
  // No blanks are skipped after the comma, so the network must follow it at once, as in "GS3,NW2".
  if (*p == ',') ++p;
  if (CZ8Text::StartsNoCase(p, "NW")) {
    const char* end = WordEnd(p);
    network_.assign(p, end);
    p = end;
    if (std::strncmp(p, "-H", 2) == 0) {
      networkKind_ = kNetworkH;
      p += 2;
    } else {
      networkKind_ = kNetwork;
    }
  }
  // The numbers come from the first '(' anywhere after this point.
  const char* open = std::strchr(p, '(');
  if (!open) return p;
  // atoi reads leading digits and gives 0 when there are none: "(12,5)" gives 12 and 5 with
  // hasSecond_ set, while "(12)" gives 12 only.
  first_ = std::atoi(open + 1);
  const char* close = std::strchr(open + 1, ')');
  const char* comma = std::strchr(open + 1, ',');
  // A comma after the ')' belongs to other text and is ignored.
  if (comma && (!close || comma < close)) {
    second_ = std::atoi(comma + 1);
    hasSecond_ = true;
  }
  return p;
}

int CZ8RTLOutParser::GetObjectKind(std::string* name) const {
  if (name) *name = name_;
  return kind_;
}
