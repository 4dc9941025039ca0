// A settings file held as its lines, so that an edit changes only the lines it must and keeps
// comments, blank lines and the order of everything else. Section and key names are compared
// without regard to case; the first section or key of a name is the one that counts.
// Used by the profile functions and the registry file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace q7w::sys {

class IniText {
 public:
  struct Entry {
    std::string key;    // trimmed
    std::string value;  // trimmed, quotes kept
    std::string line;   // the line as written, trimmed
    bool hasEquals;
  };

  // Lines end with "\n" or "\r\n"; a line of any length is read (the file's size is the limit).
  void Parse(std::string_view data);
  // Every line followed by "\r\n".
  std::string Serialize() const;

  std::vector<std::string> SectionNames() const;
  bool HasSection(std::string_view section) const;
  // The settings of a section in file order (lines with a key and lines without '=').
  std::vector<Entry> Entries(std::string_view section) const;
  bool Find(std::string_view section, std::string_view key, std::string* value) const;

  // Sets a key, creating the section (at the end) and the key (after the section's last
  // setting) when absent.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  // Replaces the settings of a section by these lines, creating it when absent.
  void ReplaceSection(std::string_view section, const std::vector<std::string>& lines);
  // Appends an empty section when absent.
  void AddSection(std::string_view section);

 private:
  // First line of the first section of that name, or npos; end is the next section's line.
  size_t FindSection(std::string_view section, size_t* end) const;
  size_t FindKey(size_t begin, size_t end, std::string_view key) const;
  size_t AppendSection(std::string_view section);

  std::vector<std::string> lines_;
};

// A value as the profile functions return it: one pair of matching quotes around it removed.
std::string Unquote(const std::string& value);

}  // namespace q7w::sys
