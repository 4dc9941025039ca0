// The theme table parser: every kind of line, comments, colours in both notations, damaged lines
// skipped with the rest kept, and the installed table itself.
#include "CZ8GdiTheme.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GdiTheme, ReadsEveryKindOfLine) {
  CZ8GdiTheme t;
  t.Parse(
      "# a comment line\n"
      "   # an indented comment\n"
      "ROLE 24 = 250 251 252   # background\r\n"
      "role 8 = #0078D7\n"
      "TYPE Bool = 0 64 255\n"
      "TYPE TIME = #8C00AA dash\n"
      "TYPE STRING = 1 2 3 2\n"
      "BLOCK ton = 1 2 3\n"
      "BLOCK * = 4 5 6\n"
      "PROP 7 = -3\n"
      "FONT 51 = Courier New   # fixed pitch\n");
  EXPECT_TRUE(t.Problems().empty());
  EXPECT_EQ(t.Role(24, 0), RGB(250, 251, 252));
  EXPECT_EQ(t.Role(8, 0), RGB(0x00, 0x78, 0xD7));
  EXPECT_FALSE(t.HasRole(9));
  EXPECT_EQ(t.Role(9, 77), 77u);

  CZ8GdiTheme::TypePen pen;
  ASSERT_TRUE(t.Type("bool", &pen));
  EXPECT_EQ(pen.color, RGB(0, 64, 255));
  EXPECT_EQ(pen.style, PS_SOLID);
  ASSERT_TRUE(t.Type("Time", &pen));
  EXPECT_EQ(pen.color, RGB(0x8C, 0x00, 0xAA));
  EXPECT_EQ(pen.style, PS_DASH);
  ASSERT_TRUE(t.Type("STRING", &pen));
  EXPECT_EQ(pen.style, PS_DOT);
  EXPECT_FALSE(t.Type("MOTOR_T", &pen));

  EXPECT_EQ(t.Block("TON"), RGB(1, 2, 3));
  EXPECT_EQ(t.Block("MyBlock"), RGB(4, 5, 6));
  EXPECT_EQ(t.Prop(7), -3);
  EXPECT_EQ(t.Prop(8), 0);
  ASSERT_NE(t.Font(51), nullptr);
  EXPECT_STREQ(t.Font(51), "Courier New");
  EXPECT_EQ(t.Font(52), nullptr);
}

TEST(GdiTheme, DamagedLinesAreSkippedAndTheRestKept) {
  CZ8GdiTheme t;
  t.Parse("ROLE 1 = 10 20 30\nROLE 2 = 40 50 60\nTYPE BOOL = 1 1 1\n");
  const char* damaged[] = {"ROLE 1 = 256 0 0",
                           "ROLE 1 = 1 2",
                           "ROLE 1 = 1 2 3 4",
                           "ROLE 1 = #12345",
                           "ROLE 1 = #1234567",
                           "ROLE x = 1 2 3",
                           "ROLE 1 1 2 3",
                           "ROLE 1 =",
                           "ROLE = 1 2 3",
                           "ROLE 1 2 = 1 2 3",
                           "COLOR 1 = 1 2 3",
                           "ROLE 1 = -1 0 0",
                           "ROLE 1 = 1.5 2 3",
                           "PROP 1 = ten",
                           "PROP one = 1",
                           "TYPE BOOL = 9 9 9 7",
                           "TYPE BOOL = 9 9 9 WAVY",
                           "TYPE BOOL = 9 9 9 1 1",
                           "BLOCK TON = red",
                           "FONT 52 = A face name far longer than any face can be",
                           "ROLE 99999999999 = 1 2 3"};
  for (const char* line : damaged) {
    const size_t before = t.Problems().size();
    t.Parse(line);
    EXPECT_EQ(t.Problems().size(), before + 1) << line;
  }
  EXPECT_EQ(t.Role(1, 0), RGB(10, 20, 30));
  EXPECT_EQ(t.Role(2, 0), RGB(40, 50, 60));
  CZ8GdiTheme::TypePen pen;
  ASSERT_TRUE(t.Type("BOOL", &pen));
  EXPECT_EQ(pen.color, RGB(1, 1, 1));
  EXPECT_EQ(t.Font(52), nullptr);
  // The line number of a damaged line counts from the start of the text given.
  t.Parse("\n\nROLE 3 = oops\nROLE 3 = 1 1 1");
  EXPECT_EQ(t.Problems().back().line, 3);
  EXPECT_EQ(t.Role(3, 0), RGB(1, 1, 1));
}

// The table installed beside the library reads without a single damaged line and names every role
// the editor asks for, with a readable theme on white.
TEST(GdiTheme, InstalledTableIsCompleteAndReadable) {
  CZ8GdiTheme t;
  ASSERT_TRUE(t.LoadFile(q7test::BinDir() + "Z8GDI.txt"));
  for (const auto& p : t.Problems()) ADD_FAILURE() << "line " << p.line << ": " << p.reason;
  for (int role : {1, 8, 9, 19, 20, 22, 23, 24, 33, 104, 105, 122, 123, 124, 127}) EXPECT_TRUE(t.HasRole(role)) << role;
  ASSERT_NE(t.Font(51), nullptr);
  EXPECT_STREQ(t.Font(51), "Courier New");

  // Text and lines stand out from the background; tag and limit areas stay light.
  auto luma = [](COLORREF c) { return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000; };
  const int background = luma(t.Role(24, 0));
  for (int role : {1, 9, 19, 20, 104, 122}) EXPECT_GT(background - luma(t.Role(role, 0)), 100) << role;
  for (int role : {33, 123}) EXPECT_GT(luma(t.Role(role, 0)), 200) << role;
  EXPECT_NE(t.Role(22, 0), t.Role(23, 0));

  // The families of data types each have their own colour.
  const char* families[] = {"BOOL", "INT", "WORD", "REAL", "TIME", "DATE", "STRING"};
  std::vector<COLORREF> seen;
  for (const char* type : families) {
    CZ8GdiTheme::TypePen pen;
    ASSERT_TRUE(t.Type(type, &pen)) << type;
    EXPECT_NE(pen.color, 0u) << type;
    for (COLORREF c : seen) EXPECT_NE(c, pen.color) << type;
    seen.push_back(pen.color);
  }
  CZ8GdiTheme::TypePen boolPen;
  t.Type("BOOL", &boolPen);
  EXPECT_GT(GetBValue(boolPen.color), GetRValue(boolPen.color) + 100);
}

}  // namespace
