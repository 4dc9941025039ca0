/*
 * Reads and writes settings in one INI file through the Windows private-profile calls; an empty
 * path selects the default location. Each typed read whose result equals its default writes that
 * default back, so missing keys appear in the file after the first read. An empty stored value is
 * treated like a missing key.
 */
#include "CZ8FIni.h"

#include "CZ8Folders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CZ8FIni::CZ8FIni() { SelectDefaultPath(); }

CZ8FIni::CZ8FIni(const std::string& path) { SetPath(path); }

void CZ8FIni::SetPath(const std::string& path) {
  if (path.empty())
    SelectDefaultPath();
  else
    path_ = path;
}

const std::string& CZ8FIni::GetPath() const { return path_; }

void CZ8FIni::GetScreenFont(LOGFONTA* font) { ReadFont("Screen", "MS Sans Serif", font); }

void CZ8FIni::GetFixedFont(LOGFONTA* font) { ReadFont("Fixed", "Courier New", font); }

BOOL CZ8FIni::WriteString(const char* section, const char* key, const char* value) {
  // A null section or key, or no path, fails without touching the file; a null value is written as
  // an empty string rather than deleting the key.
  if (!section || !key || path_.empty()) return FALSE;
  return WritePrivateProfileStringA(section, key, value ? value : "", path_.c_str());
}

BOOL CZ8FIni::WriteLong(const char* section, const char* key, long value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%ld", value);
  return WriteString(section, key, text);
}

BOOL CZ8FIni::WriteUInt(const char* section, const char* key, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%u", value);
  return WriteString(section, key, text);
}

BOOL CZ8FIni::WriteInt(const char* section, const char* key, int value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%d", value);
  return WriteString(section, key, text);
}

std::string CZ8FIni::ReadString(const char* section, const char* key, const char* def) {
  std::string value;
  if (ReadRaw(section, key, &value)) return value;
  value = def ? def : "";
  // The default is cut to kMaxValue characters, the most ReadRaw can read back, before it is
  // stored.
  if (value.size() > kMaxValue) value.resize(kMaxValue);
  WriteString(section, key, value.c_str());
  return value;
}

long CZ8FIni::ReadLong(const char* section, const char* key, long def) {
  std::string text;
  long value = ReadRaw(section, key, &text) ? std::atol(text.c_str()) : def;
  // Any value equal to def is written back, whether it came from the file or from the default.
  if (value == def) WriteLong(section, key, def);
  return value;
}

unsigned CZ8FIni::ReadUInt(const char* section, const char* key, unsigned def) {
  std::string text;
  unsigned value = ReadRaw(section, key, &text) ? static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10)) : def;
  if (value == def) WriteUInt(section, key, def);
  return value;
}

int CZ8FIni::ReadInt(const char* section, const char* key, int def) {
  std::string text;
  int value = ReadRaw(section, key, &text) ? std::atoi(text.c_str()) : def;
  if (value == def) WriteInt(section, key, def);
  return value;
}

void CZ8FIni::ReadList(const char* section, const char* prefix, std::vector<std::string>* list) {
  if (!list || !prefix) return;
  // Keys run prefix1, prefix2 and so on; the first missing or empty key ends the list, so a gap
  // hides later entries.
  for (int number = 1;; ++number) {
    char key[300];
    std::snprintf(key, sizeof(key), "%s%d", prefix, number);
    std::string value;
    if (!ReadRaw(section, key, &value)) break;
    list->push_back(value);
  }
}

void CZ8FIni::SelectDefaultPath() {
  path_ = CZ8Folders::DataIniFile("Z8");
  char system[CZ8Folders::kMaxPath] = {};
  UINT n = GetSystemDirectoryA(system, sizeof(system));
  // n of 0 means failure and n not below the buffer size means the path did not fit; the
  // data-folder file is kept in both cases.
  if (n == 0 || n >= sizeof(system)) return;
  std::string candidate = CZ8Folders::WithSeparator(system) + "Z8.INI";
  // A Z8.INI in the system directory replaces the data-folder file only if it can be opened.
  if (std::FILE* file = std::fopen(candidate.c_str(), "rb")) {
    std::fclose(file);
    path_ = candidate;
  }
}

void CZ8FIni::ReadFont(const char* key, const char* def, LOGFONTA* font) {
  if (!font) return;
  std::memset(font, 0, sizeof(*font));
  std::string face = ReadString("Font", key, def);
  // At most kMaxFace bytes of the face name are copied into the zeroed structure; all other font
  // fields stay 0.
  size_t n = face.size() < kMaxFace ? face.size() : kMaxFace;
  std::memcpy(font->lfFaceName, face.data(), n);
}

bool CZ8FIni::ReadRaw(const char* section, const char* key, std::string* value) const {
  if (!section || !key || path_.empty()) return false;
  char buffer[kMaxValue + 1] = {};
  GetPrivateProfileStringA(section, key, "", buffer, sizeof(buffer), path_.c_str());
  *value = buffer;
  // GetPrivateProfileStringA returns the empty default when the key is missing, so an empty value
  // and a missing key both return false.
  return !value->empty();
}
