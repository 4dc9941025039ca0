// The command name table: upper-case command names to command numbers. One instance per loaded
// library, filled once from the catalogue and never changed afterwards.
#pragma once

#include <string>
#include <unordered_map>

class CQ7MapCommand {
 public:
  CQ7MapCommand();
  ~CQ7MapCommand();
  CQ7MapCommand(const CQ7MapCommand&) = delete;
  CQ7MapCommand& operator=(const CQ7MapCommand&) = delete;

  // The command number of a name, without regard to the case of ASCII letters; -1 when unknown.
  int Lookup(const char* name) const;
  size_t Size() const { return m_map.size(); }

  // The table of the loaded library, or null before it is built and after it is destroyed.
  static const CQ7MapCommand* Shared();

  // Upper-cases ASCII a to z only, leaving both bytes of a double-byte character as they are.
  static void UpperKey(std::string* text);

 private:
  std::unordered_map<std::string, int> m_map;
};
