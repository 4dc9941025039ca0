/*
 * Reads a settings document from a file or from text into sections of key/value entries, answers
 * typed lookups, and writes the document back. Load reads the whole file, refuses large or
 * enciphered files, and hands the text to LoadText, which splits it into lines and routes each one
 * to the current section. sections_ owns the sections in file order, while byName_ maps
 * upper-cased names to the latest section of each name; AddSection keeps the two in step. Lookups
 * upper-case their argument, so they match without regard to ASCII case.
 */
#include "CZ8RTLIni.h"

#include "CZ8Text.h"

#include <cstdlib>
#include <fstream>

namespace {

// Files the product stores enciphered start with this marker.
constexpr std::string_view kCipherMarker = "!CR5";
// Settings files are small; a larger file is refused rather than read into memory.
constexpr std::streamoff kMaxFileSize = 64ll << 20;

}  // namespace

bool CZ8RTLIni::Load(const std::string& path) {
  // Clearing first means every failing path below leaves an empty document.
  Clear();
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  // tellg gives -1 when the stream cannot seek, which is refused here.
  if (size < 0 || size > kMaxFileSize) return false;
  file.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  if (size > 0 && !file.read(text.data(), size)) return false;
  // A text shorter than the marker compares unequal, so an empty or short file is still loaded.
  if (text.compare(0, kCipherMarker.size(), kCipherMarker) == 0) return false;
  LoadText(text);
  return true;
}

void CZ8RTLIni::LoadText(std::string_view text) {
  Clear();
  CZ8RTLIniSection* current = nullptr;
  size_t pos = 0;
  // The condition is <= so that a last line without a newline is read; text ending in "\n" yields
  // one more empty line, which AddLine ignores.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // CR LF files lose the CR here, so even raw values never keep it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (!line.empty() && line.front() == '[') {
      std::string_view name = line.substr(1);
      // The name is cut at ';' first and then at ']': "[Main ; note]" and "[Main]" both give
      // "MAIN".
      name = name.substr(0, name.find(';'));
      name = name.substr(0, name.find(']'));
      current = AddSection(CZ8Text::Upper(CZ8Text::Trim(name)));
    } else if (current) {
      current->AddLine(line, raw_);
    }
  }
}

void CZ8RTLIni::Clear() {
  byName_.clear();
  sections_.clear();
}

std::string CZ8RTLIni::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  CZ8RTLIniSection* s = FindSection(section);
  CZ8RTLIniEntry* entry = s ? s->Find(key) : nullptr;
  return std::string(entry ? std::string_view(entry->value) : def);
}

bool CZ8RTLIni::GetFlag(std::string_view section, std::string_view key, bool def) const {
  std::string value = GetString(section, key);
  // An empty value counts as absent.
  if (value.empty()) return def;
  return value == "1" || CZ8Text::EqualNoCase(value, "ON") || CZ8Text::EqualNoCase(value, "TRUE");
}

long CZ8RTLIni::GetLong(std::string_view section, std::string_view key, long def) const {
  std::string value = GetString(section, key);
  // atol reads leading digits only: "12px" gives 12, and "abc" gives 0 rather than the default.
  return value.empty() ? def : std::atol(value.c_str());
}

void CZ8RTLIni::SetString(std::string_view section, std::string_view key, std::string_view value) {
  CZ8RTLIniSection* s = FindSection(section);
  // A new section is named as a loaded header would be: trimmed and upper-cased.
  if (!s) s = AddSection(CZ8Text::Upper(CZ8Text::Trim(section)));
  s->Set(key, value);
}

CZ8RTLIniSection* CZ8RTLIni::FindSection(std::string_view name) const {
  // The name is only upper-cased, not trimmed, so it must equal the stored name apart from ASCII
  // case.
  auto it = byName_.find(CZ8Text::Upper(name));
  return it == byName_.end() ? nullptr : it->second;
}

std::string CZ8RTLIni::SaveText() const {
  std::string out;
  for (const auto& section : sections_) {
    out += "[" + section->Name() + "]\r\n";
    // Keys are written as they were read; comment lines and lines without '=' were never stored,
    // so they do not come back.
    for (const auto& entry : section->Entries()) out += entry->key + "=" + entry->value + "\r\n";
    out += "\r\n";
  }
  return out;
}

bool CZ8RTLIni::Save(const std::string& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  std::string text = SaveText();
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Success is the stream state after the flush, which also reflects a failed write.
  return static_cast<bool>(file.flush());
}

CZ8RTLIniSection* CZ8RTLIni::AddSection(std::string upperName) {
  auto section = std::make_unique<CZ8RTLIniSection>(std::move(upperName));
  CZ8RTLIniSection* raw = section.get();
  // A later section of the same name takes over the map entry; the earlier one stays in sections_
  // and is still saved.
  byName_[raw->Name()] = raw;
  sections_.push_back(std::move(section));
  return raw;
}
