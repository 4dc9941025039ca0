// A settings file read and written through the platform's profile functions.
//
// Every read writes its default back: a text read that finds no value, or an integer read whose
// result equals the default, stores the default, so reading a settings file fills in every key
// that was asked for. Virtual operations keep this slot order.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

class CZ8FIni {
 public:
  static constexpr size_t kMaxValue = 259;  // characters of one value
  static constexpr size_t kMaxFace = 31;    // characters of a font face name

  CZ8FIni();
  explicit CZ8FIni(const std::string& path);
  virtual ~CZ8FIni() = default;

  // An empty path selects the default path (SelectDefaultPath).
  virtual void SetPath(const std::string& path);
  virtual const std::string& GetPath() const;
  // Section "Font", key "Screen", default "MS Sans Serif": the face name of a zeroed record.
  virtual void GetScreenFont(LOGFONTA* font);
  // Section "Font", key "Fixed", default "Courier New".
  virtual void GetFixedFont(LOGFONTA* font);
  virtual BOOL WriteString(const char* section, const char* key, const char* value);
  virtual BOOL WriteLong(const char* section, const char* key, long value);
  virtual BOOL WriteUInt(const char* section, const char* key, unsigned value);
  virtual BOOL WriteInt(const char* section, const char* key, int value);
  // At most kMaxValue characters; the default when the key has no value (then written back).
  virtual std::string ReadString(const char* section, const char* key, const char* def);
  // The text converted with atol; an absent key gives the default.
  virtual long ReadLong(const char* section, const char* key, long def);
  virtual unsigned ReadUInt(const char* section, const char* key, unsigned def);
  virtual int ReadInt(const char* section, const char* key, int def);
  // Keys prefix1, prefix2, ... up to the first that is absent or empty; each value is appended.
  virtual void ReadList(const char* section, const char* prefix, std::vector<std::string>* list);
  // The data settings file "Z8", or "Z8.INI" of the system directory when that one is readable.
  virtual void SelectDefaultPath();

 private:
  void ReadFont(const char* key, const char* def, LOGFONTA* font);
  // The raw text of a key; false when it has no value.
  bool ReadRaw(const char* section, const char* key, std::string* value) const;

  std::string path_;
};
