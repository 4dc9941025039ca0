/*
 * Turns FBD text into a Z8CmpProgram. After an exact header line, each line that starts with '@'
 * and has ':' after a four-character keyword is read with a Cursor. @ARC and @NOT records become
 * connections, and every other record becomes an element whose role comes from RoleOf. Records
 * that cannot be read are counted in skippedRecords and reading goes on. A repeated id sets
 * kZ8CmpDuplicateId, yet the record is still kept. Item ids and link ids are checked in separate
 * sets, so an item and a link may share an id.
 */
#include "CZ8CmpProgram.h"

#include <unordered_set>

namespace {

// Returns the text from pos up to the next '\n' and moves pos past it, or to the end on the last
// line; everything from the first '\r' on is cut. For example, "ab\r\ncd" at pos 0 gives "ab" and
// leaves pos at 4.
std::string_view NextLine(std::string_view text, size_t& pos) {
  const size_t end = text.find('\n', pos);
  std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  pos = end == std::string_view::npos ? text.size() : end + 1;
  const size_t cr = line.find('\r');
  return cr == std::string_view::npos ? line : line.substr(0, cr);
}

// A cursor over one record line.
struct Cursor {
  std::string_view s;
  size_t i = 0;
  // substr clamps its length at the end of s, so a word that runs past the end compares unequal
  // and the cursor stays where it was.
  bool Eat(std::string_view word) {
    if (s.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
  }
  // Reads at most 11 digits into 64 bits, which cannot overflow, then refuses an empty run or any
  // value above 0xFFFFFFFF: both "4294967296" and "99999999999" fail.
  bool Number(uint32_t& out) {
    uint64_t v = 0;
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 11)
      v = v * 10 + static_cast<uint64_t>(s[i++] - '0');
    if (i == start || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
  }
  bool Pair(uint32_t& a, uint32_t& b) { return Eat("(") && Number(a) && Eat(",") && Number(b) && Eat(")"); }
  // Moves to the next comma or to the end; used to pass over the Y= value, whatever it holds.
  void SkipField() {
    while (i < s.size() && s[i] != ',') ++i;
  }
};

// Unknown keywords, @TXT among them, get kNone. A @BOX whose text is exactly "{\div}" is a corner,
// and a @BRK whose text starts with "/ST/" is a statement (rfind at 0 is a prefix test).
Z8CmpRole RoleOf(std::string_view keyword, const std::string& text) {
  if (keyword == "@VAR" || keyword == "@CST") return Z8CmpRole::kElement;
  if (keyword == "@BOX") return text == "{\\div}" ? Z8CmpRole::kCorner : Z8CmpRole::kElement;
  if (keyword == "@CTD" || keyword == "@CTI" || keyword == "@CTP" || keyword == "@CTN") return Z8CmpRole::kElement;
  if (keyword == "@RLD" || keyword == "@RLI" || keyword == "@RLR" || keyword == "@RLS") return Z8CmpRole::kElement;
  if (keyword == "@LPR") return Z8CmpRole::kLeftRail;
  if (keyword == "@RPR") return Z8CmpRole::kRightRail;
  if (keyword == "@ORR") return Z8CmpRole::kOrRail;
  if (keyword == "@LAB") return Z8CmpRole::kLabel;
  if (keyword == "@JMP" || keyword == "@RET") return Z8CmpRole::kJump;
  if (keyword == "@BRK") return text.rfind("/ST/", 0) == 0 ? Z8CmpRole::kStatement : Z8CmpRole::kBreak;
  return Z8CmpRole::kNone;
}

}  // namespace

Z8CmpProgram Z8CmpProgram::Parse(std::string_view text) {
  Z8CmpProgram p;
  size_t pos = 0;
  if (NextLine(text, pos) != "#info=WSED1EDT") {
    p.error = kZ8CmpNotFbd;
    return p;
  }
  std::unordered_set<uint32_t> itemIds, linkIds;
  while (pos < text.size()) {
    std::string_view line = NextLine(text, pos);
    // Comment bodies, "#endinfo" and any other line not starting with '@' are skipped without
    // being counted.
    if (line.empty() || line[0] != '@') continue;
    Cursor c{line};
    if (line.size() < 5 || line[4] != ':') {
      ++p.skippedRecords;
      continue;
    }
    const std::string_view keyword = line.substr(0, 4);
    c.i = 5;
    uint32_t id = 0;
    // Every record begins with its id and ",Y="; the Y value itself is skipped.
    bool ok = c.Number(id) && c.Eat(",Y=");
    if (ok) c.SkipField();
    const bool link = keyword == "@ARC" || keyword == "@NOT";
    // Comments and property texts carry their text on the following lines up to a line "}".
    const bool multiLine = keyword == "@TXT" || keyword == "@PRO";
    // The body of a @TXT or @PRO ending in "X={" is consumed here even when the record itself
    // failed to read, so lines inside it such as "@VAR:..." are never taken for records.
    if (multiLine && line.size() >= 3 && line.substr(line.size() - 3) == "X={") {
      while (pos < text.size() && NextLine(text, pos) != "}") {
      }
    }
    if (link) {
      Z8CmpConnection k;
      k.id = id;
      k.negated = keyword == "@NOT";
      uint32_t lane = 0, bx = 0, by = 0;
      // D and Z are read only to check the record's shape; their values are dropped.
      ok = ok && c.Eat(",D=") && c.Number(lane) && c.Eat(",Z=") && c.Pair(bx, by) && c.Eat(",F=") &&
           c.Pair(k.fromId, k.fromPin) && c.Eat(",T=") && c.Pair(k.toId, k.toPin);
      if (!ok) {
        ++p.skippedRecords;
        continue;
      }
      // A repeated link id keeps the error set for the whole result, yet the link is still added.
      if (!linkIds.insert(id).second) p.error = kZ8CmpDuplicateId;
      p.connections.push_back(k);
      continue;
    }
    // This is reached after any multi-line body was consumed, so the body of a @PRO is skipped as
    // well.
    if (keyword == "@PRO" || keyword == "@PAR") continue;  // texts of a block, no element
    Z8CmpElement e;
    e.id = id;
    e.keyword = std::string(keyword);
    ok = ok && c.Eat(",P=") && c.Pair(e.x, e.y) && c.Eat(",S=") && c.Pair(e.w, e.h) && c.Eat(",C=") &&
         c.Pair(e.inputs, e.outputs);
    if (!ok) {
      ++p.skippedRecords;
      continue;
    }
    // The text is the rest of the line after ",X=", commas included; multi-line records keep an
    // empty text.
    if (c.Eat(",X=") && !multiLine) e.text = std::string(line.substr(c.i));
    e.role = RoleOf(keyword, e.text);
    // A repeated item id sets the error, but the element is still appended.
    if (!itemIds.insert(id).second) p.error = kZ8CmpDuplicateId;
    p.elements.push_back(std::move(e));
  }
  return p;
}
