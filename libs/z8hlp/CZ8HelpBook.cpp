/*
 * Records help requests and answers OEM-help questions from files in the data folder. Show checks
 * both texts, then appends one tab-separated CRLF line to the record; IsOemDefined reads a flag
 * from section OEM of the settings file.
 */
#include "CZ8HelpBook.h"

#include "CZ8Folders.h"
#include "CZ8RTLIni.h"

#include <cstdio>

namespace {

// Texts longer than this are no help topic; refusing them keeps one call one short line.
constexpr size_t kMaxTopic = 1024;

// True only when the terminator comes within 1025 characters with no tab, CR or LF before it,
// since those would split the record's one-line format.
bool Printable(const char* text) {
  for (size_t i = 0; i <= kMaxTopic; ++i) {
    if (text[i] == '\0') return true;
    if (text[i] == '\t' || text[i] == '\r' || text[i] == '\n') return false;
  }
  return false;
}

}  // namespace

std::string CZ8HelpBook::RecordPath() { return CZ8Folders::DataFile("Z8HLP", ".LOG"); }

bool CZ8HelpBook::Show(const char* section, const char* topic) {
  if (!section || !topic || !Printable(section) || !Printable(topic)) return false;
  std::FILE* file = std::fopen(RecordPath().c_str(), "ab");
  if (!file) return false;
  bool ok = std::fprintf(file, "%s\t%s\r\n", section, topic) > 0;
  // A failed close counts as a failed call.
  return std::fclose(file) == 0 && ok;
}

bool CZ8HelpBook::IsOemDefined(const char* name) {
  if (!name || !*name) return false;
  CZ8RTLIni ini;
  if (!ini.Load(CZ8Folders::DataIniFile("Z8HLP"))) return false;
  return ini.GetFlag("OEM", name, false);
}
