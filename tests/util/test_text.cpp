// The case rules every reader and the document share.
#include <gtest/gtest.h>

#include <string>

#include "CZ8Text.h"

namespace {

// A double-byte code page where 0x82 leads a character, as the lead bytes of Shift-JIS do.
bool Lead82(unsigned char c) { return c == 0x82; }

TEST(Text, UpperTouchesAsciiLettersOnlyAndStepsOverDoubleByteCharactersWhereAsked) {
  struct Case {
    std::string text;
    std::string stepOver;  // the settings files' rule
    std::string byBytes;   // the document's rule
  };
  const std::string lead = "\x82";
  const Case cases[] = {
      {"", "", ""},
      {"Motor_1 speed[a-z]", "MOTOR_1 SPEED[A-Z]", "MOTOR_1 SPEED[A-Z]"},
      {"caf\xe9 \xff`{@", "CAF\xe9 \xff`{@", "CAF\xe9 \xff`{@"},  // beyond ASCII, and next to a and z
      {"a" + lead + "ab", "A" + lead + "aB", "A" + lead + "AB"},  // the trail byte 'a' is no letter
      {lead + lead + "a", lead + lead + "A", lead + lead + "A"},  // a lead byte as trail byte
      {"b" + lead, "B" + lead, "B" + lead},                       // a lead byte at the end stands alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CZ8Text::Upper(c.text, CZ8Text::kStepOver, Lead82), c.stepOver) << c.text;
    EXPECT_EQ(CZ8Text::Upper(c.text, CZ8Text::kByBytes, Lead82), c.byBytes) << c.text;
  }
  // With the ANSI code page's own lead bytes: this code page has none among these.
  EXPECT_EQ(CZ8Text::Upper("pump\xe4"), "PUMP\xe4");
  EXPECT_EQ(CZ8Text::Upper("pump\xe4", CZ8Text::kByBytes), "PUMP\xe4");
}

TEST(Text, ComparisonsIgnoreTheCaseOfAsciiLettersOnly) {
  EXPECT_TRUE(CZ8Text::EqualNoCase("True", "TRUE"));
  EXPECT_TRUE(CZ8Text::EqualNoCase("", ""));
  EXPECT_FALSE(CZ8Text::EqualNoCase("TRUE", "TRUE "));
  EXPECT_FALSE(CZ8Text::EqualNoCase("TRU", "TRUE"));
  EXPECT_FALSE(CZ8Text::EqualNoCase("\xe4", "\xc4")) << "no case beyond ASCII";
  EXPECT_FALSE(CZ8Text::EqualNoCase("@", "`"));
  EXPECT_FALSE(CZ8Text::EqualNoCase("[", "{"));
  EXPECT_FALSE(CZ8Text::EqualNoCase(std::string("ON\0X", 4), "ON")) << "a zero byte is a character too";

  EXPECT_TRUE(CZ8Text::StartsNoCase("#Define X", "#define"));
  EXPECT_TRUE(CZ8Text::StartsNoCase("gt", ""));
  EXPECT_FALSE(CZ8Text::StartsNoCase("G", "GT"));
  EXPECT_FALSE(CZ8Text::StartsNoCase("xGT", "GT"));

  EXPECT_TRUE(CZ8Text::EndsNoCase("notes.TXT", ".txt"));
  EXPECT_TRUE(CZ8Text::EndsNoCase(".Png", ".png"));
  EXPECT_FALSE(CZ8Text::EndsNoCase("png", ".png"));
  EXPECT_FALSE(CZ8Text::EndsNoCase("a.txt.bak", ".txt"));
}

}  // namespace
