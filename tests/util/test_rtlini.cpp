// The in-memory settings document: loading rules, lookups, flags and the save format.
#include "CZ8RTLIni.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr char kText[] =
    "; heading comment before any section=ignored\r\n"
    "orphan=ignored\r\n"
    "[ Motor ; the drive ]\r\n"
    "  Speed  =  1500  \r\n"
    "   ; Speed=0\r\n"
    "no equals sign here\r\n"
    " = empty key\r\n"
    "Mode=A=B\r\n"
    "[io]\n"
    "Enable=on\n"
    "Trace=TRUE\n"
    "Debug=1\n"
    "Other=yes\n"
    "Blank=\n"
    "[MOTOR]\n"
    "Speed=99\n";

TEST(RTLIni, LoadingRules) {
  CZ8RTLIni ini;
  ini.LoadText(kText);
  ASSERT_EQ(ini.Sections().size(), 3u);
  EXPECT_EQ(ini.Sections()[0]->Name(), "MOTOR");
  EXPECT_EQ(ini.Sections()[1]->Name(), "IO");
  // The first MOTOR section keeps its entries in the list: trimmed key, trimmed value, the value
  // after the first "=" whole; comments, lines without "=" and empty keys are dropped.
  const auto& first = ini.Sections()[0]->Entries();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]->key, "Speed");
  EXPECT_EQ(first[0]->value, "1500");
  EXPECT_EQ(first[1]->key, "Mode");
  EXPECT_EQ(first[1]->value, "A=B");
  // The second section of the same name answers lookups.
  EXPECT_EQ(ini.GetString("motor", "SPEED"), "99");
  EXPECT_EQ(ini.GetString("Motor", "Mode", "none"), "none");
  EXPECT_EQ(ini.GetLong("MOTOR", "speed", 0), 99);
}

TEST(RTLIni, MixedCaseLookupAndFlags) {
  CZ8RTLIni ini;
  ini.LoadText(kText);
  EXPECT_NE(ini.FindSection("Io"), nullptr);
  EXPECT_EQ(ini.FindSection("nothing"), nullptr);
  struct {
    const char* key;
    bool def;
    bool expected;
  } cases[] = {{"enable", false, true}, {"TRACE", false, true},  {"Debug", false, true}, {"Other", true, false},
               {"Blank", true, true},   {"Blank", false, false}, {"Absent", true, true}};
  for (const auto& c : cases) EXPECT_EQ(ini.GetFlag("iO", c.key, c.def), c.expected) << c.key;
}

TEST(RTLIni, RawValuesKeepTheirBlanks) {
  CZ8RTLIni ini(true);
  ini.LoadText("[S]\n key =  padded \t\n");
  EXPECT_EQ(ini.GetString("s", "KEY"), "  padded \t");
}

TEST(RTLIni, SaveFormatAndRoundTrip) {
  CZ8RTLIni ini;
  ini.LoadText("[alpha]\nOne = 1\nTwo=2\n[Beta]\nkey=v\n");
  ini.SetString("beta", "KEY", "changed");
  ini.SetString("Gamma", "New", "x");
  const std::string expected =
      "[ALPHA]\r\nOne=1\r\nTwo=2\r\n\r\n"
      "[BETA]\r\nkey=changed\r\n\r\n"
      "[GAMMA]\r\nNew=x\r\n\r\n";
  EXPECT_EQ(ini.SaveText(), expected);

  std::string path = q7test::MakeTempDir("rtlini") + "saved.ini";
  ASSERT_TRUE(ini.Save(path));
  CZ8RTLIni back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.SaveText(), expected);
}

TEST(RTLIni, UnreadableAndEncipheredFilesLoadNothing) {
  std::string dir = q7test::MakeTempDir("rtlini-bad");
  CZ8RTLIni ini;
  ini.LoadText("[Old]\nk=v\n");
  EXPECT_FALSE(ini.Load(dir + "missing.ini"));
  EXPECT_TRUE(ini.Sections().empty());
  EXPECT_FALSE(ini.Load(dir));  // a folder
  {
    std::ofstream f(dir + "cipher.ini", std::ios::binary);
    f << "!CR5\x01\x02\x03[S]\nk=v\n";
  }
  EXPECT_FALSE(ini.Load(dir + "cipher.ini"));
  EXPECT_EQ(ini.GetString("S", "k", "def"), "def");
  // Binary junk and a missing final line end still load without harm.
  {
    std::ofstream f(dir + "junk.ini", std::ios::binary);
    f << std::string("\0\xff[\0]=\n[X]\nlast=1", 17);
  }
  EXPECT_TRUE(ini.Load(dir + "junk.ini"));
  EXPECT_EQ(ini.GetString("X", "last"), "1");
}

}  // namespace
