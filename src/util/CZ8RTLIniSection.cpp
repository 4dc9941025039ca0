/*
 * Parses and stores the "key=value" lines of one section: entries_ owns them in order, and byKey_
 * points each upper-cased key at its latest entry, so lookups ignore ASCII case.
 */
#include "CZ8RTLIniSection.h"

#include "CZ8Text.h"

void CZ8RTLIniSection::AddLine(std::string_view line, bool rawValues) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  std::string_view left = CZ8Text::TrimLeft(line);
  // A ';' as the first non-blank makes the line a comment even when it holds '='.
  if (!left.empty() && left.front() == ';') return;
  std::string_view key = CZ8Text::Trim(line.substr(0, eq));
  if (key.empty()) return;
  std::string_view value = line.substr(eq + 1);
  // Only the key is always trimmed; in raw mode the value keeps its blanks.
  if (!rawValues) value = CZ8Text::Trim(value);
  // A repeated key appends a second entry; Find and Set then reach only the latest one, while
  // saving writes both.
  Append(std::string(key), std::string(value));
}

CZ8RTLIniEntry* CZ8RTLIniSection::Find(std::string_view key) const {
  auto it = byKey_.find(CZ8Text::Upper(key));
  return it == byKey_.end() ? nullptr : it->second;
}

void CZ8RTLIniSection::Set(std::string_view key, std::string_view value) {
  if (CZ8RTLIniEntry* entry = Find(key))
    entry->value = std::string(value);
  else
    Append(std::string(key), std::string(value));
}

void CZ8RTLIniSection::Append(std::string key, std::string value) {
  auto entry = std::make_unique<CZ8RTLIniEntry>(CZ8RTLIniEntry{std::move(key), std::move(value)});
  byKey_[CZ8Text::Upper(entry->key)] = entry.get();
  entries_.push_back(std::move(entry));
}
