// The comment boxes' extension library. Its table "Z8DiagComm.txt" beside the library maps comment
// texts to picture files, one "TEXT=FILE" line each ('#' starts a comment line); texts match
// without regard to ASCII case and surrounding blanks. The table is read at each question, so an
// edit shows with the next comment text set.
#include "contracts/z8diagcomm.h"

#include "Q7ModuleFolder.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The file a text stands for in the table; empty when the table does not name it.
std::string Lookup(const std::string& text) {
  const std::string key = Upper(Trim(text));
  if (key.empty()) return {};
  std::ifstream table(Q7ModuleFolder(reinterpret_cast<const void*>(&GetDiagCommInfo)) + "Z8DiagComm.txt");
  std::string line;
  while (std::getline(table, line)) {
    const std::string row = Trim(line);
    if (row.empty() || row[0] == '#') continue;
    const size_t eq = row.find('=');
    if (eq == std::string::npos) continue;
    if (Upper(Trim(row.substr(0, eq))) == key) return Trim(row.substr(eq + 1));
  }
  return {};
}

}  // namespace

Z8DIAGCOMM_API BOOL GetDiagCommInfo(const char* topic, const char* text, char* answer, DWORD answerSize) {
  if (!topic || !text || !answer || answerSize == 0) return FALSE;
  try {
    if (std::strcmp(topic, Z8DIAGCOMM_TOPIC_FBD) != 0) return FALSE;
    const std::string file = Lookup(text);
    // A name that does not fit is refused whole rather than cut into another file's name.
    if (file.empty() || file.size() >= answerSize) return FALSE;
    std::memcpy(answer, file.c_str(), file.size() + 1);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}
