// Settings files through the profile functions: defaults written back, lists, fonts, default path.
#include "CZ8FIni.h"
#include "CZ8RTLIni.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// Writes the text byte for byte, CR LF kept, as settings.ini in a fresh folder named after the
// tag.
std::string MakeIni(const std::string& tag, const std::string& text) {
  std::string path = q7test::MakeTempDir(tag) + "settings.ini";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Reads the file into a separate document to see what CZ8FIni wrote back; a failed load is
// reported, but the test goes on.
CZ8RTLIni Reload(const std::string& path) {
  CZ8RTLIni ini;
  EXPECT_TRUE(ini.Load(path));
  return ini;
}

TEST(FIni, ReadsWriteTheirDefaultsBack) {
  std::string path = MakeIni("fini", "[Run]\r\nName=Pump\r\nCount=7\r\nLimit=-3\r\nEmpty=\r\n");
  CZ8FIni ini(path);
  EXPECT_EQ(ini.ReadString("Run", "Name", "x"), "Pump");
  EXPECT_EQ(ini.ReadString("Run", "Color", "blue"), "blue");
  // An empty value counts as missing: the default is returned and, as the reload shows, written
  // back.
  EXPECT_EQ(ini.ReadString("Run", "Empty", "filled"), "filled");
  EXPECT_EQ(ini.ReadLong("Run", "Count", 1), 7);
  EXPECT_EQ(ini.ReadLong("Run", "Absent", 42), 42);
  EXPECT_EQ(ini.ReadInt("Run", "Limit", 0), -3);
  // 4000000000 is above the signed 32-bit range and still comes back whole, in a section the file
  // did not have.
  EXPECT_EQ(ini.ReadUInt("New", "Size", 4000000000u), 4000000000u);

  CZ8RTLIni back = Reload(path);
  EXPECT_EQ(back.GetString("Run", "Color"), "blue");
  EXPECT_EQ(back.GetString("Run", "Empty"), "filled");
  EXPECT_EQ(back.GetString("Run", "Absent"), "42");
  EXPECT_EQ(back.GetString("New", "Size"), "4000000000");
  // Values that differ from the default stay as they were.
  EXPECT_EQ(back.GetString("Run", "Count"), "7");
  EXPECT_EQ(back.GetString("Run", "Limit"), "-3");
}

TEST(FIni, AValueEqualToTheDefaultIsRewrittenInCanonicalForm) {
  // Leading blanks and zeros are skipped and the text after the digits is ignored, so this reads
  // as 12; since it equals the default, it is rewritten as plain 12.
  std::string path = MakeIni("fini-eq", "[N]\r\nValue=  0012abc\r\n");
  CZ8FIni ini(path);
  EXPECT_EQ(ini.ReadLong("N", "Value", 12), 12);
  EXPECT_EQ(Reload(path).GetString("N", "Value"), "12");
}

TEST(FIni, NumberedListStopsAtTheFirstGap) {
  std::string path = MakeIni("fini-list", "[Recent]\r\nFile1=a.fbd\r\nFile2=b.fbd\r\nFile3=\r\nFile4=d.fbd\r\n");
  CZ8FIni ini(path);
  std::vector<std::string> list = {"kept"};
  // Entries are appended after what the list already holds, from File1 on, until the first empty
  // one, so File4 is never reached; a missing section appends nothing.
  ini.ReadList("Recent", "File", &list);
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "a.fbd", "b.fbd"}));
  ini.ReadList("Nothing", "File", &list);
  EXPECT_EQ(list.size(), 3u);
}

TEST(FIni, FontsFillOnlyTheFaceName) {
  std::string path = MakeIni("fini-font", "[Font]\r\nFixed=" + std::string(40, 'F') + "\r\n");
  CZ8FIni ini(path);
  LOGFONTA font;
  // The 0x55 fill shows which fields the call writes: the face name, height and weight all change.
  std::memset(&font, 0x55, sizeof(font));
  ini.GetScreenFont(&font);
  EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(font.lfHeight, 0);
  EXPECT_EQ(font.lfWeight, 0);
  ini.GetFixedFont(&font);
  // The 40-character face is cut to 31, leaving room for the NUL in the 32-byte face name field.
  EXPECT_EQ(std::string(font.lfFaceName), std::string(31, 'F'));
  EXPECT_EQ(Reload(path).GetString("Font", "Screen"), "MS Sans Serif");
}

TEST(FIni, UnreadableFileGivesDefaults) {
  std::string dir = q7test::MakeTempDir("fini-dir");
  CZ8FIni ini(dir);  // a folder, not a file
  EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
  EXPECT_EQ(ini.ReadInt("S", "K", 5), 5);
  std::vector<std::string> list;
  ini.ReadList("S", "K", &list);
  EXPECT_TRUE(list.empty());
}

#ifndef _WIN32
// The system directory here is the test program's own Windows folder (Q7W_WINDIR).
TEST(FIni, DefaultPathPrefersTheSystemDirectoryFile) {
  std::string root = q7test::MakeTempDir("fini-root");
  SetEnvironmentVariableA("Z8MAIN", root.c_str());
  char system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryA(system, sizeof(system)), 0u);
  std::string systemIni = std::string(system) + "/Z8.INI";
  DeleteFileA(systemIni.c_str());

  // With no Z8.INI in the system directory, an empty path falls back to Z8.INI in the root taken
  // from Z8MAIN.
  CZ8FIni data("");
  EXPECT_EQ(data.GetPath(), root + "Z8.INI");

  std::ofstream(systemIni) << "[DB]\nIECOnly=0\n";
  // Once the system directory holds Z8.INI, the default constructor takes it, and its IECOnly=0
  // overrides the default of 1.
  CZ8FIni system32;
  EXPECT_EQ(system32.GetPath(), systemIni);
  EXPECT_EQ(system32.ReadInt("DB", "IECOnly", 1), 0);
  DeleteFileA(systemIni.c_str());
  SetEnvironmentVariableA("Z8MAIN", nullptr);
}
#endif

}  // namespace
