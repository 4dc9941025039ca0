/*
 * Finds the installation's root and data folders from the environment, from settings files beside
 * the executable and from the registry, and builds file paths from them. RootPath takes Z8MAIN,
 * else key ROOT of Z8.INI in the executable's folder. RootFolder cuts that path to its drive and
 * directory. DataFolder reads Z8ROOT.INI there and falls back to the registry, and DataFile joins
 * the data folder, or the root folder when that is empty, with a name. The folder results pass
 * through Cut, so none of them exceeds kMaxPath - 1 characters.
 */
#include "CZ8Folders.h"

#include "CZ8Text.h"
#include "win32.h"

#include <fstream>
#include <iterator>

namespace {

constexpr char kRegistryKey[] = "SOFTWARE\\VERN-KOLT\\DataDir";
constexpr char kRegistryValue[] = "VELDRAN_Data_710";

// Keeps at most kMaxPath - 1 characters so the text still fits a kMaxPath buffer with its
// terminator; a 300-character path becomes 259 characters.
std::string Cut(std::string text) {
  if (text.size() >= CZ8Folders::kMaxPath) text.resize(CZ8Folders::kMaxPath - 1);
  return text;
}

std::string ReadProfile(const std::string& file, const char* section, const char* key, const std::string& def) {
  char buffer[CZ8Folders::kMaxPath] = {};
  // The buffer is zeroed first, so the result is terminated even when the profile call truncates
  // the value into it.
  GetPrivateProfileStringA(section, key, def.c_str(), buffer, sizeof(buffer), file.c_str());
  return buffer;
}

std::string ReadRegistryDataDir() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char buffer[CZ8Folders::kMaxPath] = {};
  // One byte is held back so a value stored without its own terminator can still be ended by hand
  // below.
  DWORD size = sizeof(buffer) - 1;
  DWORD type = 0;
  LSTATUS status = RegQueryValueExA(key, kRegistryValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  // Only string types are taken; a numeric or binary value gives empty, just as an absent key
  // does.
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  // size counts the bytes written, the terminator included when one was stored, so a zero at that
  // index ends the text either way.
  buffer[size < sizeof(buffer) ? size : sizeof(buffer) - 1] = '\0';
  return buffer;
}

}  // namespace

std::string CZ8Folders::RootPath() {
  char env[kMaxPath * 4] = {};
  DWORD n = GetEnvironmentVariableA("Z8MAIN", env, sizeof(env));
  // A value too long for the buffer makes the call return the size it needs, which is not below
  // sizeof(env), so it falls through to the executable's path.
  if (n > 0 && n < sizeof(env)) return Cut(env);

  char exe[kMaxPath * 4] = {};
  DWORD len = GetModuleFileNameA(nullptr, exe, sizeof(exe));
  // len equal to the buffer size means the name was truncated; the path is then taken as empty
  // rather than cut mid-name, and the settings file becomes a bare "Z8.INI".
  std::string exePath = Cut(std::string(exe, len < sizeof(exe) ? len : 0));
  std::string ini = DriveDir(exePath) + "Z8.INI";
  // The executable's own path is the default, so RootPath names a file unless Z8MAIN or ROOT names
  // a folder.
  return Cut(ReadProfile(ini, "PATH", "ROOT", exePath));
}

std::string CZ8Folders::RootFolder() { return DriveDir(RootPath()); }

std::string CZ8Folders::DataFolder() {
  std::string root = RootFolder();
  std::string data = ReadProfile(root + "Z8ROOT.INI", "ROOT", "DATA", "");
  if (CZ8Text::EqualNoCase(data, "THIS")) data = root;
  if (data.empty()) data = ReadRegistryDataDir();
  return Cut(WithSeparator(data));
}

std::string CZ8Folders::DataFile(std::string_view name, std::string_view extension) {
  std::string folder = DataFolder();
  if (folder.empty()) folder = RootFolder();
  return folder + std::string(name) + std::string(extension);
}

std::string CZ8Folders::DataIniFile(std::string_view name) { return DataFile(name, ".INI"); }

std::string CZ8Folders::DriveDir(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos) {
    // "C:name" has the drive but no directory.
    if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
    // With no separator and no drive, the result is empty, so a path built from it is a bare file
    // name.
    return {};
  }
  // Example: "C:\Z8\Z8.EXE" gives "C:\Z8\".
  return std::string(path.substr(0, cut + 1));
}

bool CZ8Folders::EndsWithSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

std::string CZ8Folders::WithSeparator(std::string_view path) {
  std::string out(path);
  if (!out.empty() && !EndsWithSeparator(out)) out += kSeparator;
  return out;
}

bool CZ8Folders::CanOpen(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return f.good();
}

bool CZ8Folders::ReadWhole(const std::string& path, long long limit, std::string* bytes) {
  bytes->clear();
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  f.seekg(0, std::ios::end);
  // The size is measured by seeking to the end; a file over the limit leaves bytes empty, because
  // it was cleared first.
  if (f.tellg() > limit) return false;
  f.seekg(0);
  bytes->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

bool CZ8Folders::FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // A directory with that name does not count.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
