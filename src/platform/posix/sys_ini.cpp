/*
 * Holds a settings file as a vector of its raw lines and answers every query by rescanning them,
 * so Parse must run first or the file reads as empty. Classify trims a line and sorts it into
 * blank, header, comment or setting; FindSection turns a header into the range of lines up to the
 * next header, and FindKey searches only inside that range. Edits replace, insert or erase single
 * lines, so every other line keeps its exact text, and Serialize writes them back in order.
 */
#include "sys_ini.h"

#include "sys_common.h"

namespace q7w::sys {
namespace {

enum class Kind { kBlank, kSection, kComment, kSetting };

Kind Classify(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.empty()) return Kind::kBlank;
  if (t[0] == '[') {
    size_t close = t.find(']');
    // The name is the trimmed text between '[' and the first ']', or the rest of the line when
    // there is no ']': "[ Fonts ] x" gives "Fonts".
    if (name) *name = Trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return Kind::kSection;
  }
  if (t[0] == ';') return Kind::kComment;
  return Kind::kSetting;
}

// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c"; without '=' the key and value
// stay empty and hasEquals is false.
IniText::Entry ParseSetting(const std::string& line) {
  IniText::Entry e;
  e.line = Trim(line);
  size_t eq = e.line.find('=');
  e.hasEquals = eq != std::string::npos;
  if (e.hasEquals) {
    e.key = Trim(std::string_view(e.line).substr(0, eq));
    e.value = Trim(std::string_view(e.line).substr(eq + 1));
  }
  return e;
}

}  // namespace

std::string Unquote(const std::string& value) {
  // Only a matching pair is removed: "'x'" becomes x, while "\"x'" and a lone quote come back
  // unchanged.
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

void IniText::Parse(std::string_view data) {
  lines_.clear();
  size_t pos = 0;
  // A final line without '\n' is still read, and a trailing '\n' adds no empty line: "a\n" gives
  // one line, "a\n\n" gives "a" and "", and empty data gives none.
  while (pos < data.size()) {
    size_t nl = data.find('\n', pos);
    if (nl == std::string_view::npos) nl = data.size();
    std::string_view line = data.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    pos = nl + 1;
  }
}

std::string IniText::Serialize() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    // The last line gets "\r\n" too, so a parsed file that had none grows one on output.
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> IniText::SectionNames() const {
  std::vector<std::string> names;
  std::string name;
  for (const std::string& line : lines_)
    if (Classify(line, &name) == Kind::kSection) names.push_back(name);
  return names;
}

size_t IniText::FindSection(std::string_view section, size_t* end) const {
  std::string name;
  for (size_t i = 0; i < lines_.size(); i++) {
    // Only the first header of that name matches; later duplicates and their lines are never
    // reached.
    if (Classify(lines_[i], &name) != Kind::kSection || !EqualNoCase(name, section)) continue;
    size_t j = i + 1;
    while (j < lines_.size() && Classify(lines_[j], nullptr) != Kind::kSection) j++;
    *end = j;
    return i;
  }
  return std::string::npos;
}

size_t IniText::FindKey(size_t begin, size_t end, std::string_view key) const {
  // A line that starts with ';' is a comment to the section listings only: asked for by its key
  // ("; name"), it is found like any setting, as Windows does.
  for (size_t i = begin; i < end; i++) {
    const Kind kind = Classify(lines_[i], nullptr);
    if (kind != Kind::kSetting && kind != Kind::kComment) continue;
    Entry e = ParseSetting(lines_[i]);
    // A line without '=' never matches, even when its text equals the key.
    if (e.hasEquals && EqualNoCase(e.key, key)) return i;
  }
  return std::string::npos;
}

bool IniText::HasSection(std::string_view section) const {
  size_t end;
  return FindSection(section, &end) != std::string::npos;
}

std::vector<IniText::Entry> IniText::Entries(std::string_view section) const {
  std::vector<Entry> entries;
  size_t end;
  size_t begin = FindSection(section, &end);
  if (begin == std::string::npos) return entries;
  for (size_t i = begin + 1; i < end; i++)
    if (Classify(lines_[i], nullptr) == Kind::kSetting) entries.push_back(ParseSetting(lines_[i]));
  return entries;
}

bool IniText::Find(std::string_view section, std::string_view key, std::string* value) const {
  // Refused up front because an empty key would match a line such as "=x".
  if (key.empty()) return false;
  size_t end;
  size_t begin = FindSection(section, &end);
  if (begin == std::string::npos) return false;
  size_t at = FindKey(begin + 1, end, key);
  if (at == std::string::npos) return false;
  *value = ParseSetting(lines_[at]).value;
  return true;
}

size_t IniText::AppendSection(std::string_view section) {
  // Separate it from what precedes by one blank line.
  if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
  std::string header = "[";
  header += section;
  header += ']';
  lines_.push_back(header);
  // The header's index, which ReplaceSection uses as its begin.
  return lines_.size() - 1;
}

void IniText::AddSection(std::string_view section) {
  if (!HasSection(section)) AppendSection(section);
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  size_t end;
  size_t begin = FindSection(section, &end);
  if (begin == std::string::npos) {
    AppendSection(section);
    lines_.push_back(line);
    return;
  }
  size_t at = FindKey(begin + 1, end, key);
  if (at != std::string::npos) {
    // Only the value changes: the key keeps its spelling in the file.
    lines_[at] = ParseSetting(lines_[at]).key + "=" + std::string(value);
    return;
  }
  size_t insert = end;
  while (insert > begin + 1 && Trim(lines_[insert - 1]).empty()) insert--;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), line);
}

bool IniText::DeleteKey(std::string_view section, std::string_view key) {
  size_t end;
  size_t begin = FindSection(section, &end);
  if (begin == std::string::npos) return false;
  size_t at = FindKey(begin + 1, end, key);
  if (at == std::string::npos) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

bool IniText::DeleteSection(std::string_view section) {
  size_t end;
  size_t begin = FindSection(section, &end);
  if (begin == std::string::npos) return false;
  // Removes the header and everything up to the next header, its comments and blank lines
  // included.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(begin), lines_.begin() + static_cast<std::ptrdiff_t>(end));
  return true;
}

void IniText::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
  size_t end;
  size_t begin = FindSection(section, &end);
  if (begin == std::string::npos) {
    begin = AppendSection(section);
    // The new header is the last line, so the lines are appended right after it.
    end = lines_.size();
  } else {
    // Keep the blank lines that separate it from the next section.
    while (end > begin + 1 && Trim(lines_[end - 1]).empty()) end--;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(begin + 1),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
  }
  // The given lines go in as written, with no trimming or parsing.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(begin + 1), lines.begin(), lines.end());
}

}  // namespace q7w::sys
