/*
 * Reads a line table of "KEYWORD name = value" entries into per-keyword maps that the lookup
 * methods answer from. LoadFile reads the whole file into one string and hands it to Parse, which
 * cuts it at each '\n' and passes each piece with its 1-based number to ParseLine. ParseLine
 * strips a trailing comment, splits keyword, name and value, and either stores the entry,
 * replacing any earlier one with the same key, or records a Problem and drops the line. TYPE and
 * BLOCK names are stored upper-cased, and Type and Block upper-case their argument the same way,
 * so those lookups ignore ASCII case.
 */
#include "CZ8GdiTheme.h"

#include <cctype>
#include <climits>
#include <fstream>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// "#RRGGBB" is a colour, any other "#" at the start or after a blank starts a comment.
bool IsColorAt(std::string_view s, size_t i) {
  // Needs '#' plus six hex digits, so for "#1A2B3C" at i = 0 the size must be at least 7; the
  // character after them must be a blank or the end, which keeps "#1A2B3Cx" from counting as a
  // colour.
  if (s.size() < i + 7) return false;
  for (size_t k = i + 1; k < i + 7; ++k)
    if (!IsHex(s[k])) return false;
  return s.size() == i + 7 || IsBlank(s[i + 7]);
}

std::string_view StripComment(std::string_view s) {
  // Only a '#' at the start or after a blank can begin a comment, so "ROLE 3 = #102030 # note"
  // keeps the colour and cuts at the second '#', while "a#b" is left whole.
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || IsBlank(s[i - 1])) && !IsColorAt(s, i)) return s.substr(0, i);
  return s;
}

// The next blank-separated word of `s`, removed from it.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t n = 0;
  while (n < s.size() && !IsBlank(s[n])) ++n;
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  return w;
}

// Decimal integer, optionally signed, the whole word. By hand rather than std::from_chars, whose
// tables would pin the library in memory so that unloading it could not free its objects.
bool ToInt(std::string_view w, int* out) {
  bool negative = false;
  if (!w.empty() && (w.front() == '-' || w.front() == '+')) {
    negative = w.front() == '-';
    w.remove_prefix(1);
  }
  // Ten digits at most keeps v below 10^10, far inside long long, so the loop cannot overflow;
  // "2147483648" then fails the INT_MAX test instead. A lone sign leaves w empty and fails here.
  if (w.empty() || w.size() > 10) return false;
  long long v = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

unsigned HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  // Only reached after IsHex has accepted c, so setting bit 0x20 turns 'A' to 'F' into 'a' to 'f'
  // and both cases give 10 to 15.
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

bool ParseStyle(std::string_view w, int* out) {
  static const struct {
    const char* name;
    int style;
  } kStyles[] = {
      {"SOLID", PS_SOLID}, {"DASH", PS_DASH}, {"DOT", PS_DOT}, {"DASHDOT", PS_DASHDOT}, {"DASHDOTDOT", PS_DASHDOTDOT}};
  const std::string key = CZ8GdiTheme::UpperKey(w);
  for (const auto& s : kStyles)
    if (key == s.name) {
      *out = s.style;
      return true;
    }
  // Besides the names, a plain number from PS_SOLID to PS_DASHDOTDOT is accepted as the style
  // itself.
  return ToInt(w, out) && *out >= PS_SOLID && *out <= PS_DASHDOTDOT;
}

}  // namespace

std::string CZ8GdiTheme::UpperKey(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool CZ8GdiTheme::ParseColor(std::string_view text, COLORREF* out, std::string_view* rest) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '#') {
    if (!IsColorAt(s, 0)) return false;
    unsigned v = 0;
    // For "#102030" v becomes 0x102030, giving red 16, green 32 and blue 48.
    for (size_t i = 1; i < 7; ++i) v = v * 16 + HexDigit(s[i]);
    *out = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    if (rest) *rest = s.substr(7);
    return true;
  }
  int c[3];
  // Three blank-separated integers, each 0 to 255, such as "0 84 166"; whatever follows the third
  // word is left in s for the caller.
  for (int& v : c)
    if (!ToInt(NextWord(s), &v) || v < 0 || v > 255) return false;
  *out = RGB(c[0], c[1], c[2]);
  if (rest) *rest = s;
  return true;
}

bool CZ8GdiTheme::LoadFile(const std::string& path) {
  // Binary mode keeps the '\r' of Windows line ends; Trim removes it as a blank.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // The size is checked before the string is allocated, so a file over kMaxFileSize costs no
  // memory; an empty file gives size 0, parses nothing and still returns true.
  if (size < 0 || static_cast<size_t>(size) > kMaxFileSize) return false;
  in.seekg(0);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), size)) return false;
  Parse(text);
  return true;
}

void CZ8GdiTheme::Parse(std::string_view text) {
  int lineNo = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    ParseLine(text.substr(0, nl), ++lineNo);
    // A text ending in '\n' ends the loop on the empty remainder, so it adds no extra empty line;
    // a last line without '\n' is still parsed.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

void CZ8GdiTheme::ParseLine(std::string_view raw, int lineNo) {
  std::string_view line = Trim(StripComment(raw));
  if (line.empty()) return;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return Note(lineNo, "no '='");
  std::string_view head = line.substr(0, eq), value = Trim(line.substr(eq + 1));
  const std::string keyword = UpperKey(NextWord(head));
  const std::string_view name = NextWord(head);
  // The part before '=' must hold exactly two words, such as "TYPE int" in "TYPE int = 255 0 0
  // DASH".
  if (name.empty() || !Trim(head).empty()) return Note(lineNo, "expected KEYWORD name =");
  if (value.empty()) return Note(lineNo, "no value");

  int number = 0;
  // ROLE, PROP and FONT key on this number; TYPE and BLOCK key on the upper-cased name whether or
  // not it is a number.
  const bool numbered = ToInt(name, &number);
  if (keyword == "ROLE" || keyword == "PROP" || keyword == "FONT") {
    if (!numbered) return Note(lineNo, "the number is not an integer");
  }
  if (keyword == "ROLE") {
    COLORREF c = 0;
    std::string_view rest;
    if (!ParseColor(value, &c, &rest) || !Trim(rest).empty()) return Note(lineNo, "bad colour");
    roles_[number] = c;
  } else if (keyword == "TYPE") {
    TypePen pen;
    std::string_view rest;
    if (!ParseColor(value, &pen.color, &rest)) return Note(lineNo, "bad colour");
    const std::string_view style = NextWord(rest);
    // The style word is optional; without it the style stays 0 from TypePen's default. Any word
    // after the style makes the line bad.
    if (!Trim(rest).empty() || (!style.empty() && !ParseStyle(style, &pen.style))) return Note(lineNo, "bad pen style");
    types_[UpperKey(name)] = pen;
  } else if (keyword == "BLOCK") {
    COLORREF c = 0;
    std::string_view rest;
    if (!ParseColor(value, &c, &rest) || !Trim(rest).empty()) return Note(lineNo, "bad colour");
    blocks_[UpperKey(name)] = c;
  } else if (keyword == "PROP") {
    int v = 0;
    if (!ToInt(value, &v)) return Note(lineNo, "the value is not an integer");
    props_[number] = v;
  } else if (keyword == "FONT") {
    // The face must leave room for the terminating null within LF_FACESIZE characters.
    if (value.size() >= LF_FACESIZE) return Note(lineNo, "face name too long");
    fonts_[number] = std::string(value);
  } else {
    // Reached last, so an unknown keyword with a malformed head or an empty value is noted with
    // the earlier reason instead.
    Note(lineNo, "unknown keyword");
  }
}

void CZ8GdiTheme::Note(int line, std::string reason) { problems_.push_back(Problem{line, std::move(reason)}); }

COLORREF CZ8GdiTheme::Role(int role, COLORREF fallback) const {
  auto it = roles_.find(role);
  return it == roles_.end() ? fallback : it->second;
}

bool CZ8GdiTheme::Type(std::string_view name, TypePen* out) const {
  auto it = types_.find(UpperKey(Trim(name)));
  if (it == types_.end()) return false;
  *out = it->second;
  return true;
}

COLORREF CZ8GdiTheme::Block(std::string_view name) const {
  auto it = blocks_.find(UpperKey(Trim(name)));
  if (it == blocks_.end()) it = blocks_.find("*");
  // Tries the block's own entry, then "*", and only then role 105 with its built-in fallback
  // colour.
  return it != blocks_.end() ? it->second : Role(105, RGB(0, 84, 166));
}

int CZ8GdiTheme::Prop(int number) const {
  auto it = props_.find(number);
  // A missing property and one stored as 0 both answer 0.
  return it == props_.end() ? 0 : it->second;
}

const char* CZ8GdiTheme::Font(int role) const {
  auto it = fonts_.find(role);
  // The pointer is into the stored string, so a later Parse or LoadFile that sets the same font
  // number can invalidate it.
  return it == fonts_.end() ? nullptr : it->second.c_str();
}
