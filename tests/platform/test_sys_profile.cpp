// Settings files through the profile functions, and the registry value the control reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "q7test.h"
#include "win32.h"

namespace {

// Reads the whole file in binary, so CR LF pairs reach the comparisons unchanged.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary output writes the sample's "\r\n" and bare "\n" endings exactly, with no newline
// translation on Windows.
void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

// The lines of a file without its blank ones: Windows and the subset keep the same settings and
// comments in the same order, but not always the same blank lines between sections.
std::string NonBlankLines(const std::string& text) {
  // Splits only at CR LF and drops empty pieces; each kept piece gets CR LF added, a last line
  // without one included, so "a\r\n\r\nb" gives "a\r\nb\r\n". A bare "\n" does not split.
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    if (end > pos) out += text.substr(pos, end - pos) + "\r\n";
    // Steps past the two-byte ending; at the text's end pos passes size and the loop stops.
    pos = end + 2;
  }
  return out;
}

// Reads into a 256-byte buffer prefilled with "untouched"; size lets a test offer less and must
// not exceed 256. The string is built from the returned count, so zeros inside name lists are
// kept.
std::string Get(const char* section, const char* key, const char* def, const std::string& file, DWORD size = 256) {
  char buf[256] = "untouched";
  DWORD n = GetPrivateProfileStringA(section, key, def, buf, size, file.c_str());
  return std::string(buf, n);
}

// Covers trailing blanks, both quote kinds, an empty value, a comment shaped like a key, a blank
// line, a section with bare LF endings, and values that are numbers, partly numbers or not
// numbers.
constexpr const char kSample[] =
    "; settings of a test\r\n"
    "[Font]\r\n"
    "Screen = MS Sans Serif  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Empty=\r\n"
    "; Screen=commented\r\n"
    "\r\n"
    "[PATH]\n"
    "ROOT=/opt/q7\n"
    "Count=42abc\n"
    "Negative=-7\n"
    "Word=abc\n";

}  // namespace

TEST(SysProfile, ReadsValuesAndDefaults) {
  const std::string dir = q7test::MakeTempDir("profile");
  const std::string file = dir + "sample.ini";
  WriteFile(file, kSample);

  struct Case {
    const char* section;
    const char* key;
    const char* def;
    std::string file;
    const char* expected;
  } cases[] = {
      {"Font", "Screen", "d", file, "MS Sans Serif"},  // value trimmed
      {"font", "SCREEN", "d", file, "MS Sans Serif"},  // names ignore case
      {"Font", "Quoted", "d", file, "  spaced  "},     // quotes removed, inside kept
      {"Font", "Single", "d", file, "x"},
      {"Font", "Empty", "d", file, ""},                     // present but empty: not the default
      {"Font", "Missing", "fallback  ", file, "fallback"},  // default loses trailing blanks
      {"Font", "Missing", nullptr, file, ""},
      {"Absent", "Screen", "d", file, "d"},
      {"Font", "Screen", "d", dir + "absent.ini", "d"},
      {"PATH", "ROOT", "d", file, "/opt/q7"},        // "\n" line ends read too
      {"Font", "; Screen", "d", file, "commented"},  // a comment line is found by its whole key
  };
  // Each case reads through the full 256-byte buffer.
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, c.def, c.file), c.expected) << c.section << "/" << c.key;

  // A value longer than the buffer is cut, its terminator included in the size.
  EXPECT_EQ(Get("Font", "Screen", "", file, 5), "MS S");
  // Section and key lists, each name terminated, with an extra terminator at the end.
  EXPECT_EQ(Get(nullptr, nullptr, "", file), std::string("Font\0PATH\0", 10));
  // The count includes each key's terminator but not the closing extra zero: ROOT 5 + Count 6 +
  // Negative 9 + Word 5 = 25. The section list counts alike: Font 5 + PATH 5 = 10.
  EXPECT_EQ(Get("PATH", nullptr, "", file), std::string("ROOT\0Count\0Negative\0Word\0", 25));
  // With a 7-byte buffer the full list does not fit; the count is cut to size - 2 = 5, "Font" and
  // its zero.
  EXPECT_EQ(Get(nullptr, nullptr, "", file, 7), std::string("Font\0", 5)) << "cut lists end with two zeros";

  char section[64];
  // "path" finds [PATH]; each line comes back as key=value with its own zero, 13 + 12 + 12 + 9 =
  // 46 bytes.
  DWORD n = GetPrivateProfileSectionA("path", section, sizeof(section), file.c_str());
  EXPECT_EQ(std::string(section, n), std::string("ROOT=/opt/q7\0Count=42abc\0Negative=-7\0Word=abc\0", 46));
}

TEST(SysProfile, IntegerRules) {
  const std::string file = q7test::MakeTempDir("profile") + "ints.ini";
  WriteFile(file, kSample);
  // Reading stops at the first non-digit, so "42abc" gives 42.
  EXPECT_EQ(GetPrivateProfileIntA("PATH", "Count", 5, file.c_str()), 42u) << "leading digits";
  // The result type is unsigned; -7 comes back as its bit pattern and is cast back to compare.
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("PATH", "Negative", 5, file.c_str())), -7);
  EXPECT_EQ(GetPrivateProfileIntA("PATH", "Word", 5, file.c_str()), 0u) << "present but not a number";
  // An empty value gives the default, unlike the string read, which returns the empty value.
  EXPECT_EQ(GetPrivateProfileIntA("Font", "Empty", 5, file.c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileIntA("PATH", "Missing", 5, file.c_str()), 5u);
  // A missing key and a missing file both give the default.
  EXPECT_EQ(GetPrivateProfileIntA("PATH", "Count", 5, (file + ".absent").c_str()), 5u);
}

TEST(SysProfile, WritesKeepTheRestOfTheFile) {
  const std::string dir = q7test::MakeTempDir("profile");
  const std::string file = dir + "write.ini";
  WriteFile(file, kSample);

  // Lower-case names find the existing entries; the rewritten line keeps the file's key spelling
  // and loses the blanks around the value.
  ASSERT_TRUE(WritePrivateProfileStringA("font", "screen", "Arial", file.c_str()));  // replaces in place
  ASSERT_TRUE(WritePrivateProfileStringA("PATH", "DATA", "this", file.c_str()));     // new key in a section
  ASSERT_TRUE(WritePrivateProfileStringA("Font", "Empty", nullptr, file.c_str()));   // deletes a key
  ASSERT_TRUE(WritePrivateProfileStringA("New", "Key", "1", file.c_str()));          // new section
  // Lines end with CR LF; a replaced value keeps its key's spelling; new keys end their section.
  EXPECT_EQ(NonBlankLines(ReadFile(file)),
            "; settings of a test\r\n"
            "[Font]\r\n"
            "Screen=Arial\r\n"
            "Quoted=\"  spaced  \"\r\n"
            "Single='x'\r\n"
            "; Screen=commented\r\n"
            "[PATH]\r\n"
            "ROOT=/opt/q7\r\n"
            "Count=42abc\r\n"
            "Negative=-7\r\n"
            "Word=abc\r\n"
            "DATA=this\r\n"
            "[New]\r\n"
            "Key=1\r\n");

  // A null key deletes the section with all its keys; the other sections stay as they were.
  ASSERT_TRUE(WritePrivateProfileStringA("path", nullptr, nullptr, file.c_str()));  // deletes a section
  EXPECT_EQ(Get("PATH", "ROOT", "gone", file), "gone");
  EXPECT_EQ(Get("New", "Key", "", file), "1");
  EXPECT_EQ(Get("Font", "Quoted", "", file), "  spaced  ");

  // A new file is made; deleting from a file that does not exist makes none.
  const std::string fresh = dir + "fresh.ini";
  // A file that does not exist is created with just the section and key, no blank lines, so it is
  // compared byte for byte.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "V", fresh.c_str()));
  EXPECT_EQ(ReadFile(fresh), "[S]\r\nK=V\r\n");
  // Deleting a key from a missing file reports success.
  EXPECT_TRUE(WritePrivateProfileStringA("S", "K", nullptr, (dir + "none.ini").c_str()));
  EXPECT_EQ(GetFileAttributesA((dir + "none.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  // A path through a missing folder fails, and so does a null section name with a key.
  EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "V", (dir + "no/such/folder.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "K", "V", fresh.c_str()));

  // The literal's own terminator supplies the second zero that ends the list; the call replaces
  // the contents of S, so K is gone and only A and B are listed.
  ASSERT_TRUE(WritePrivateProfileSectionA("S", "A=1\0B=2\0", fresh.c_str()));
  EXPECT_EQ(Get("S", nullptr, "", fresh), std::string("A\0B\0", 4));
}

TEST(SysProfile, LongLinesAreReadAndFoldersGiveDefaults) {
  const std::string dir = q7test::MakeTempDir("profile");
  const std::string garbage = dir + "garbage.ini";
  // A key whose value is one 200000-character line, followed by 4096 bytes computed from the
  // index, which are not text.
  std::string bytes = "[S]\nK=";
  bytes += std::string(200000, 'x');  // one very long line
  bytes += "\n";
  for (int i = 0; i < 4096; i++) bytes += static_cast<char>((i * 7919) & 0xFF);
  WriteFile(garbage, bytes);
  // The 256-byte buffer holds 255 characters and the terminator.
  EXPECT_EQ(Get("S", "K", "default", garbage), std::string(255, 'x')) << "cut to the buffer";
  // The bytes after the long line do not stop the lookup: a missing key still gives the default.
  EXPECT_EQ(Get("S", "Other", "default", garbage), "default");
  // dir names a folder, so no file is read and the default comes back.
  EXPECT_EQ(Get("S", "K", "default", dir), "default") << "a folder is not a file";
}

TEST(SysProfile, BareFileNameLivesInTheWindowsFolder) {
  char windows[MAX_PATH] = {};
  UINT n = GetWindowsDirectoryA(windows, sizeof(windows));
  ASSERT_GT(n, 0u);
  // A length equal to the buffer or more would mean the path was cut.
  ASSERT_LT(n, sizeof(windows));
  EXPECT_NE(GetFileAttributesA(windows) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // The process id keeps runs from sharing a file name.
  const std::string name = "q7test-" + std::to_string(GetCurrentProcessId()) + ".ini";
  // A name with no folder is written in the Windows folder, then read back through a full path.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "in windows", name.c_str()));
  const std::string path = std::string(windows) + "/" + name;
  EXPECT_EQ(Get("S", "K", "", path), "in windows");
  // The delete succeeding also proves the file was made there.
  EXPECT_TRUE(DeleteFileA(path.c_str()));
}

#ifndef _WIN32
// The registry file's place and form are those of the subset; on Windows the real registry
// answers the same calls.
TEST(SysRegistry, ReadsTheDataFolderValueFromTheFile) {
  const std::string file = q7test::MakeTempDir("registry") + "registry.ini";
  // One section per key path; a value is text, or dword: followed by hex, so 0000002a reads as 42.
  WriteFile(file,
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VERN-KOLT\\DataDir]\r\n"
            "VELDRAN_Data_710=/srv/q7/data\r\n"
            "Level=dword:0000002a\r\n");
  // Points the subset's registry at this file until it is cleared at the end.
  ASSERT_TRUE(SetEnvironmentVariableA("Q7W_REGISTRY", file.c_str()));

  HKEY key = nullptr;
  // A key path in a different case from the file's section still opens.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\vern-kolt\\DataDir", 0, KEY_READ, &key), ERROR_SUCCESS);
  char data[260] = {};
  DWORD type = 0, size = sizeof(data);
  ASSERT_EQ(RegQueryValueExA(key, "VELDRAN_Data_710", nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_STREQ(data, "/srv/q7/data");
  // The size counts the terminator: 12 characters plus one is 13.
  EXPECT_EQ(size, sizeof("/srv/q7/data"));

  // A 4-byte buffer is too small: ERROR_MORE_DATA, and size is set to the 13 needed.
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "VELDRAN_Data_710", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof("/srv/q7/data"));
  // A null data pointer asks only for the size, which succeeds.
  size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "VELDRAN_Data_710", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof("/srv/q7/data"));

  DWORD level = 0;
  size = sizeof(level);
  EXPECT_EQ(RegQueryValueExA(key, "Level", nullptr, &type, reinterpret_cast<BYTE*>(&level), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(level, 42u);
  EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Closing the same handle a second time gives ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  HKEY parent = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\VERN-KOLT", 0, KEY_READ, &parent), ERROR_SUCCESS)
      << "a key above a listed key exists";
  RegCloseKey(parent);
  // An unlisted key under SOFTWARE and the listed path under another root are both missing.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\VERN-KOLT\\DataDir", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // Cleared so later tests do not read this file.
  SetEnvironmentVariableA("Q7W_REGISTRY", nullptr);
}
#endif

TEST(SysRegistry, CreatedValuesReadBack) {
  const std::string file = q7test::MakeTempDir("registry") + "registry.ini";
  SetEnvironmentVariableA("Q7W_REGISTRY", file.c_str());  // no meaning on Windows
  // A key of this run alone: Wine gives the same process ids run after run.
  const std::string path =
      "Software\\Q7Test\\Run" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  // The path is new for this run, so the key is created rather than opened.
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // Text resembling the file's dword form, with blanks at both ends; sizeof counts the terminator.
  const char text[] = " dword:not a number ";
  ASSERT_EQ(RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)), ERROR_SUCCESS);
  DWORD number = 0xDEADBEEF;
  ASSERT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number)),
            ERROR_SUCCESS);
  RegCloseKey(key);

  // Creating an existing key opens it, here for reading only, and reports REG_OPENED_EXISTING_KEY.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  char data[64] = {};
  DWORD type = 0, size = sizeof(data);
  // The value name in another case still finds "Text".
  ASSERT_EQ(RegQueryValueExA(key, "text", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_STREQ(data, text) << "blanks and a misleading prefix survive";
  DWORD read = 0;
  size = sizeof(read);
  ASSERT_EQ(RegQueryValueExA(key, "Number", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  // The DWORD reads back exactly as it was written.
  EXPECT_EQ(read, number);
  // A key opened for reading changes nothing.
  EXPECT_EQ(RegDeleteValueA(key, "Number"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number)),
            ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  // Reopened with KEY_SET_VALUE, so the delete is allowed.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_SET_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "Number"), ERROR_SUCCESS);
  // After the delete the value is missing.
  EXPECT_EQ(RegQueryValueExA(key, "Number", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
#ifdef _WIN32
  RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());  // the subset's registry file is the test's own
#endif
  SetEnvironmentVariableA("Q7W_REGISTRY", nullptr);
}
