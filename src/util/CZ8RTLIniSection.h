// One section of an in-memory settings document: entries in file order, looked up by key without
// regard to case.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One "key=value" line; the key as it was written.
struct CZ8RTLIniEntry {
  std::string key;
  std::string value;
};

class CZ8RTLIniSection {
 public:
  explicit CZ8RTLIniSection(std::string upperName) : name_(std::move(upperName)) {}

  const std::string& Name() const { return name_; }
  const std::vector<std::unique_ptr<CZ8RTLIniEntry>>& Entries() const { return entries_; }

  // Takes one line of the section's body: comments, lines without "=" and empty keys are ignored.
  void AddLine(std::string_view line, bool rawValues);
  // The entry of that key (any case), or null.
  CZ8RTLIniEntry* Find(std::string_view key) const;
  // Sets the value, appending an entry when the key is new.
  void Set(std::string_view key, std::string_view value);

 private:
  void Append(std::string key, std::string value);

  std::string name_;
  std::vector<std::unique_ptr<CZ8RTLIniEntry>> entries_;
  std::map<std::string, CZ8RTLIniEntry*> byKey_;  // upper-cased key -> its last entry
};
