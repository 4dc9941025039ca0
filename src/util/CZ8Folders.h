// The installation's root and data folders, and the files built from them.
//
// Root: the environment variable "Z8MAIN" when set, else key ROOT of section PATH in "Z8.INI" beside
// the host executable (default: the executable's own path); the folder is that path's drive and
// directory. Data: key DATA of section ROOT in the root's "Z8ROOT.INI" ("THIS" in any case means the
// root folder), else the registry value; it always ends with a separator when not empty.
// Both separators are accepted when a path is split; paths are built with the platform's own.
#pragma once

#include <string>
#include <string_view>

class CZ8Folders {
 public:
  static constexpr size_t kMaxPath = 260;  // buffer size, terminator included

#ifdef _WIN32
  static constexpr char kSeparator = '\\';
#else
  static constexpr char kSeparator = '/';
#endif

  // The root path (a file, or a folder ending with a separator), at most kMaxPath - 1 characters.
  static std::string RootPath();
  // Drive and directory of RootPath().
  static std::string RootFolder();
  // The data folder, or empty when neither the root's settings nor the registry name one.
  static std::string DataFolder();
  // The data folder (the root folder when there is none) followed by name and extension.
  static std::string DataFile(std::string_view name, std::string_view extension);
  // DataFile(name, ".INI").
  static std::string DataIniFile(std::string_view name);

  // Drive and directory of a path, up to and including its last '\' or '/'; empty when it has none.
  static std::string DriveDir(std::string_view path);
  static bool EndsWithSeparator(std::string_view path);
  // The path with a separator appended when it does not end with one (empty stays empty).
  static std::string WithSeparator(std::string_view path);
  static bool FileExists(const std::string& path);
  // True when the path opens for reading.
  static bool CanOpen(const std::string& path);
  // The whole file as it is stored, when it opens and holds at most `limit` bytes.
  static bool ReadWhole(const std::string& path, long long limit, std::string* bytes);
};
