#include "CZ8CapsSettings.h"

#include "CZ8Folders.h"

#include <algorithm>
#include <string>

namespace {

// What the full product offers: start-up (0), every editor language (10 to 14, 211, 213) and sorted
// group lists (41). Names holding ":" (31) and the stricter variable type check (164) are options
// an installation switches on.
constexpr unsigned kDefaultOn[] = {0, 10, 11, 12, 13, 14, 41, 211, 213};

}  // namespace

CZ8CapsSettings::CZ8CapsSettings() { ini_.Load(CZ8Folders::DataIniFile("Z8CAPS")); }

bool CZ8CapsSettings::DefaultCapability(unsigned number) {
  return std::find(std::begin(kDefaultOn), std::end(kDefaultOn), number) != std::end(kDefaultOn);
}

bool CZ8CapsSettings::HasCapability(unsigned number) const {
  return ini_.GetFlag("CAPS", std::to_string(number), DefaultCapability(number));
}

int CZ8CapsSettings::CommandState(const std::string& command) const {
  return static_cast<int>(ini_.GetLong("COMMANDS", command, 0));
}

std::string CZ8CapsSettings::ExtensionLibrary(int which) const {
  return ini_.GetString("EXTDLL", std::to_string(which));
}
