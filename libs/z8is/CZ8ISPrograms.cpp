/*
 * Keeps the last FBD text of each followed program in one map keyed by (project, program) and
 * answers questions about names by scanning that text again, line by line. Take adds or replaces
 * an entry, and Change only replaces one already held. Release and CloseProject drop entries,
 * while Text, Count, Assignments and Uses read them. The scans look only at record lines that
 * begin with '@', and compare the name after ",X=" without regard to ASCII case. Assignments also
 * collects link targets from @ARC and @NOT lines.
 */
#include "CZ8ISPrograms.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The number after "key(" in a record line, e.g. "T=(" gives the target item id.
DWORD NumberAfter(const std::string& line, const char* key) {
  // strtoul stops at the first non-digit, so "T=(3,0)" gives 3. A missing key gives 0.
  const size_t at = line.find(key);
  return at == std::string::npos
             ? 0
             : static_cast<DWORD>(std::strtoul(line.c_str() + at + std::char_traits<char>::length(key), nullptr, 10));
}

}  // namespace

bool CZ8ISPrograms::Take(DWORD program, DWORD project, const char* text) {
  if (program == 0 || project == 0) return false;
  // A second Take for the same pair overwrites the text as Change would. A null text is stored as
  // empty.
  texts_[{project, program}] = text ? text : "";
  return true;
}

bool CZ8ISPrograms::Change(DWORD program, DWORD project, const char* text) {
  auto it = texts_.find({project, program});
  if (it == texts_.end()) return false;
  it->second = text ? text : "";
  return true;
}

bool CZ8ISPrograms::Release(DWORD program, DWORD project) { return texts_.erase({project, program}) != 0; }

void CZ8ISPrograms::CloseProject(DWORD project) {
  for (auto it = texts_.begin(); it != texts_.end();)
    it = it->first.first == project ? texts_.erase(it) : std::next(it);
}

const std::string* CZ8ISPrograms::Text(DWORD program, DWORD project) const {
  // With project 0, the map's ordering by (project, program) makes the first match the one in the
  // lowest project id.
  if (project == 0) {
    for (const auto& entry : texts_)
      if (entry.first.second == program) return &entry.second;
    return nullptr;
  }
  auto it = texts_.find({project, program});
  return it == texts_.end() ? nullptr : &it->second;
}

int CZ8ISPrograms::Count(DWORD project) const {
  int n = 0;
  for (const auto& entry : texts_) n += entry.first.first == project ? 1 : 0;
  return n;
}

int CZ8ISPrograms::Assignments(DWORD program, DWORD project, const char* name) const {
  const std::string* text = Text(program, project);
  if (!text || !name || !*name) return 0;
  const std::string wanted = Upper(name);
  std::set<DWORD> variables, linkedInputs;
  int coils = 0;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line needs the four-character keyword and at least one more character. Blank lines and '#'
    // header lines drop out here.
    if (line.size() < 5 || line[0] != '@') continue;
    const std::string keyword = line.substr(0, 4);
    // Link targets are gathered from every @ARC and @NOT line before the name test, because a link
    // may come after the variable it feeds. Variables are matched to links only once the whole
    // text is read.
    if (keyword == "@ARC" || keyword == "@NOT") {
      linkedInputs.insert(NumberAfter(line, "T=("));
      continue;
    }
    const size_t x = line.find(",X=");
    // The name runs from ",X=" to the end of the line, so the trailing '\r' must already be gone.
    if (x == std::string::npos || Upper(line.substr(x + 3)) != wanted) continue;
    // strtoul reads the id right after "@VAR:" and stops at the comma.
    if (keyword == "@VAR") variables.insert(static_cast<DWORD>(std::strtoul(line.c_str() + 5, nullptr, 10)));
    if (keyword == "@RLD" || keyword == "@RLI" || keyword == "@RLR" || keyword == "@RLS") ++coils;
  }
  // On the test text kTwice, Motor has @VAR 2 and @VAR 3 and the arcs target 2 and 3, giving 2.
  // Lamp has the unlinked @VAR 4 plus the coil @RLD 5, giving 1. Start's @VAR 1 is only a source,
  // giving 0.
  int assigned = coils;
  for (DWORD id : variables) assigned += linkedInputs.count(id) ? 1 : 0;
  return assigned;
}

bool CZ8ISPrograms::Uses(DWORD program, DWORD project, const char* name) const {
  const std::string* text = Text(program, project);
  if (!text || !name || !*name) return false;
  const std::string wanted = Upper(name);
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 5 || line[0] != '@') continue;
    const std::string keyword = line.substr(0, 4);
    // Only @VAR lines and keywords starting with @RL or @CT count as uses. @ARC and @NOT lines are
    // never compared.
    if (keyword != "@VAR" && keyword.rfind("@RL", 0) != 0 && keyword.rfind("@CT", 0) != 0) continue;
    const size_t x = line.find(",X=");
    if (x != std::string::npos && Upper(line.substr(x + 3)) == wanted) return true;
  }
  return false;
}
