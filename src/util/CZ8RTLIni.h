// An in-memory settings document: sections in file order, each looked up by its upper-cased name.
//
// Loading: a line that begins with "[" opens a section (its name cut at ";" and "]", trimmed and
// upper-cased; a second section of the same name is kept in the list and replaces the first for
// lookups); other lines go to the current section. Values are trimmed unless the document keeps them
// raw. Saving writes "[NAME]", the entries as "key=value" and an empty line per section, CR LF ended.
#pragma once

#include "CZ8RTLIniSection.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZ8RTLIni {
 public:
  explicit CZ8RTLIni(bool rawValues = false) : raw_(rawValues) {}

  // Replaces the content with the file's. False (and an empty document) when the file cannot be
  // read or is stored in the product's enciphered form, which this reader does not take.
  bool Load(const std::string& path);
  // Replaces the content with the text's lines.
  void LoadText(std::string_view text);
  void Clear();

  // The text of a value; the default when the section or key is absent.
  std::string GetString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  // "1", "ON" and "TRUE" (any case) are true, other texts false; absent or empty gives the default.
  bool GetFlag(std::string_view section, std::string_view key, bool def) const;
  long GetLong(std::string_view section, std::string_view key, long def) const;
  // Creates the section and the entry when they are absent.
  void SetString(std::string_view section, std::string_view key, std::string_view value);

  CZ8RTLIniSection* FindSection(std::string_view name) const;
  const std::vector<std::unique_ptr<CZ8RTLIniSection>>& Sections() const { return sections_; }

  std::string SaveText() const;
  bool Save(const std::string& path) const;

 private:
  CZ8RTLIniSection* AddSection(std::string upperName);

  bool raw_;
  std::vector<std::unique_ptr<CZ8RTLIniSection>> sections_;
  std::map<std::string, CZ8RTLIniSection*> byName_;
};
