/*
 * Reads a text list of blocks in sections: a "[NAME]" header opens a block, "KEY = VALUE" lines
 * fill it, and lines starting with '#' or ';' are comments. The block being read lives in pending_
 * until the next header or the end of the text. EndBlock then moves it into blocks_ and maps its
 * upper-cased name in byName_ to a handle, which is its 1-based position. Faults never stop the
 * reading: each is recorded with its line number in problems_, and the line or the refused section
 * is dropped. Find turns a name into a handle and Block turns a handle into the block, answering 0
 * and nullptr for anything unknown.
 */
#include "CZ8BlockTable.h"

#include "CZ8Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <utility>

namespace {

// Index 0 is empty, so TypeNumber answers 1..14 for these names and keeps 0 for failure;
// TypeName(0) gives nullptr.
constexpr std::array<const char*, 15> kTypeNames = {nullptr, "BOOL",  "DINT", "REAL",  "LREAL",
                                                    "SINT",  "INT",   "LINT", "TIME",  "STRING",
                                                    "ANY",   "USINT", "UINT", "UDINT", "ULINT"};

// A trailing '\r' is removed as well, so CRLF text reads like LF text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// At most kMaxNameLength letters, digits and underscores, not starting with a digit: "IN1" passes
// and "1IN" fails.
bool IsIdentifier(std::string_view s) {
  if (s.empty() || s.size() > CZ8BlockTable::kMaxNameLength) return false;
  if (std::isdigit(static_cast<unsigned char>(s.front()))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Block names are operators as well as identifiers ("&", ">=1"): any printable text without
// blanks or brackets.
bool IsBlockName(std::string_view s) {
  // "&" and ">=1" pass; "A B" and "X[2]" fail because of the blank and the brackets.
  if (s.empty() || s.size() > CZ8BlockTable::kMaxNameLength) return false;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 0x7F || c == '[' || c == ']') return false;
  }
  return true;
}

// yes/no values; -1 for anything else.
int ParseFlag(std::string_view v) {
  // The words compare without regard to case, the digits exactly: "YES" gives 1 and "2" gives -1.
  if (CZ8Text::EqualNoCase(v, "yes") || CZ8Text::EqualNoCase(v, "true") || v == "1") return 1;
  if (CZ8Text::EqualNoCase(v, "no") || CZ8Text::EqualNoCase(v, "false") || v == "0") return 0;
  return -1;
}

}  // namespace

// Case is folded only for the name map, so "and" and "AND" find the same block, while the block
// keeps the spelling from its header.
std::string CZ8BlockTable::UpperKey(std::string_view name) {
  std::string key(name);
  // ASCII letters only: bytes of the ANSI code page above 0x7F keep their value.
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

DWORD CZ8BlockTable::TypeNumber(std::string_view name) {
  // Any identifier is a type. A listed name gives its index ("int" gives 6). A name longer than
  // "ANY_" that begins with it gives Z8DBREG_T_GENERIC, and any other name gives
  // Z8DBREG_T_LIBTYPE. Only a non-identifier gives 0.
  if (!IsIdentifier(name)) return 0;
  for (DWORD t = 1; t < kTypeNames.size(); ++t)
    if (CZ8Text::EqualNoCase(name, kTypeNames[t])) return t;
  if (name.size() > 4 && CZ8Text::EqualNoCase(name.substr(0, 4), "ANY_")) return Z8DBREG_T_GENERIC;
  return Z8DBREG_T_LIBTYPE;
}

const char* CZ8BlockTable::TypeName(DWORD type) { return type < kTypeNames.size() ? kTypeNames[type] : nullptr; }

void CZ8BlockTable::Clear() {
  blocks_.clear();
  byName_.clear();
  problems_.clear();
  pending_.reset();
  skippingSection_ = false;
}

bool CZ8BlockTable::LoadFile(const std::string& path) {
  // Cleared first, so a failed load leaves an empty table. It returns false only when the file
  // cannot be opened, sized or read, or exceeds kMaxFileSize; problems in the text still return
  // true.
  Clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<unsigned long long>(size) > kMaxFileSize) return false;
  in.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  if (size > 0 && !in.read(text.data(), size)) return false;
  Parse(text);
  return true;
}

void CZ8BlockTable::Parse(std::string_view text) {
  Clear();
  // A UTF-8 byte order mark is dropped before the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    // The last line need not end in '\n': find gives npos, which is clamped to the size, and pos
    // then passes the end, which ends the loop.
    const size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    // Skipped lines are still counted, so the line numbers in problems_ match the file.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    // A line holding a NUL byte is noted and otherwise ignored.
    if (line.find('\0') != std::string_view::npos)
      Note(lineNo, "control character in line");
    else if (line.front() == '[')
      BeginBlock(line, lineNo);
    else
      ParseEntry(line, lineNo);
  }
  // Commits the last block, which no following header would close.
  EndBlock();
}

void CZ8BlockTable::BeginBlock(std::string_view header, int line) {
  // The previous block is committed first, so the duplicate check below sees every earlier block.
  EndBlock();
  // Stays set until the header is accepted; while it is set, the entries that follow are dropped
  // without a note of their own.
  skippingSection_ = true;
  if (header.size() < 2 || header.back() != ']') {
    Note(line, "block header without closing bracket");
    return;
  }
  const std::string_view name = Trim(header.substr(1, header.size() - 2));
  if (!IsBlockName(name)) {
    Note(line, "invalid block name");
    return;
  }
  // Names are compared through UpperKey, so "[and]" after "[AND]" counts as listed twice.
  if (byName_.count(UpperKey(name))) {
    Note(line, "block listed twice");
    return;
  }
  skippingSection_ = false;
  pending_ = std::make_unique<CZ8RegBlock>();
  pending_->name = std::string(name);
  pendingLine_ = line;
}

void CZ8BlockTable::EndBlock() {
  if (!pending_) return;
  std::unique_ptr<CZ8RegBlock> block = std::move(pending_);
  // A block that fails PrepareExtension is noted but still added.
  if (!block->PrepareExtension()) Note(pendingLine_, "extensible block whose last input ends with no number");
  blocks_.push_back(std::move(block));
  // The handle is the size after push_back, that is the block's 1-based position; Block subtracts
  // 1 again.
  byName_.emplace(UpperKey(blocks_.back()->name), static_cast<DWORD>(blocks_.size()));
}

void CZ8BlockTable::ParseEntry(std::string_view line, int lineNo) {
  if (!pending_) {
    // The lines of a refused section were accounted for by its header.
    if (!skippingSection_) Note(lineNo, "entry outside a block");
    return;
  }
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    Note(lineNo, "line is not key = value");
    return;
  }
  // Keys compare without regard to case ("in" means IN), while the value keeps its case.
  const std::string key = UpperKey(Trim(line.substr(0, eq)));
  const std::string_view value = Trim(line.substr(eq + 1));
  CZ8RegBlock& b = *pending_;
  if (key == "KIND") {
    if (CZ8Text::EqualNoCase(value, "function"))
      b.functionBlock = false;
    else if (CZ8Text::EqualNoCase(value, "fb"))
      b.functionBlock = true;
    else
      Note(lineNo, "kind is neither function nor fb");
  } else if (key == "DESC") {
    b.desc = std::string(value);
  } else if (key == "COMMENT") {
    // Each COMMENT line is added to the comment, joined by CRLF, whereas DESC and PROPERTIES take
    // the last value given.
    if (!b.comment.empty()) b.comment += "\r\n";
    b.comment += value;
  } else if (key == "PROPERTIES") {
    b.properties = std::string(value);
  } else if (key == "EN" || key == "ENO" || key == "EXTENSIBLE") {
    // A bad flag is noted and leaves the field unchanged.
    const int flag = ParseFlag(value);
    if (flag < 0) {
      Note(lineNo, "flag is neither yes nor no");
      return;
    }
    (key == "EN" ? b.en : key == "ENO" ? b.eno : b.extensible) = flag != 0;
  } else if (key == "IN" || key == "OUT") {
    std::vector<CZ8RegPin>& pins = key == "IN" ? b.inputs : b.outputs;
    CZ8RegPin pin;
    if (!ParsePin(value, pin)) {
      Note(lineNo, "pin is not NAME : TYPE");
    } else if (pins.size() >= CZ8RegBlock::kMaxInputs) {
      Note(lineNo, "too many pins");
    } else {
      pins.push_back(std::move(pin));
    }
  } else {
    Note(lineNo, "unknown key");
  }
}

bool CZ8BlockTable::ParsePin(std::string_view value, CZ8RegPin& pin) const {
  // "IN1 : INT[]" gives an array pin named IN1 of type 6, and "X : FOO" gives a library type that
  // keeps "FOO" in libType.
  const size_t colon = value.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = Trim(value.substr(0, colon));
  std::string_view type = Trim(value.substr(colon + 1));
  if (!IsIdentifier(name)) return false;
  // EN and ENO are answered apart and never listed among the pins.
  if (CZ8Text::EqualNoCase(name, "EN") || CZ8Text::EqualNoCase(name, "ENO")) return false;
  if (type.size() >= 2 && type.substr(type.size() - 2) == "[]") {
    pin.array = true;
    type = Trim(type.substr(0, type.size() - 2));
  }
  pin.type = TypeNumber(type);
  // Only a type that is no identifier, such as one left empty after "[]", is refused here.
  if (pin.type == 0) return false;
  pin.name = std::string(name);
  if (pin.type == Z8DBREG_T_LIBTYPE) pin.libType = std::string(type);
  return true;
}

DWORD CZ8BlockTable::Find(std::string_view name) const {
  // Empty or overlong names cannot be in the map, so they answer 0 without a lookup.
  if (name.empty() || name.size() > kMaxNameLength) return 0;
  const auto it = byName_.find(UpperKey(name));
  return it == byName_.end() ? 0 : it->second;
}

const CZ8RegBlock* CZ8BlockTable::Block(DWORD handle) const {
  // Handles run from 1 to the block count; 0 or anything larger gives nullptr.
  return handle >= 1 && handle <= blocks_.size() ? blocks_[handle - 1].get() : nullptr;
}

// Problems are kept in the order they are met, and Clear empties them.
void CZ8BlockTable::Note(int line, std::string reason) { problems_.push_back({line, std::move(reason)}); }
