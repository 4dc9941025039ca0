#include "q7test.h"
#include "script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifndef _WIN32
#include <cairo.h>
#include <sys/wait.h>
#endif
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(HostScript, SplitsLinesIntoWords) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"cmd e1 LOAD /tmp/a.fbd", {"cmd", "e1", "LOAD", "/tmp/a.fbd"}},
      {"  echo   two  blanks ", {"echo", "two", "blanks"}},
      {"cmd e1 SETTEXT \"a b\" x", {"cmd", "e1", "SETTEXT", "a b", "x"}},
      {"echo \"say \\\"hi\\\" \\\\ ok\"", {"echo", "say \"hi\" \\ ok"}},
      {"echo \"\"", {"echo", ""}},
      {"echo a\"b c\"d", {"echo", "ab cd"}},
      {"# a comment \"unterminated", {}},
      {"echo # not a comment", {"echo", "#", "not", "a", "comment"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(q7fbd::SplitLine(c.line, &words, &error)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
  std::vector<std::string> words = {"stale"};
  std::string error;
  EXPECT_FALSE(q7fbd::SplitLine("echo \"open", &words, &error));
  EXPECT_TRUE(words.empty());
  EXPECT_EQ(error, "unterminated quote");
}

TEST(HostScript, QuotesTextResultsOnOneLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"\"SetEnable\";\"void\";\"BOOL\"\n", "\"\\\"SetEnable\\\";\\\"void\\\";\\\"BOOL\\\"\\n\""},
      {"C:\\a\tb\r", "\"C:\\\\a\\tb\\r\""},
      {"\x01\x7f\xe9", "\"\\x01\\x7F\xe9\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(q7fbd::QuoteText(text), quoted) << text;
}

TEST(HostScript, ParsesNumbers) {
  long long v = 0;
  EXPECT_TRUE(q7fbd::ParseNumber("1058", &v));
  EXPECT_EQ(v, 1058);
  EXPECT_TRUE(q7fbd::ParseNumber("0x7E9", &v));
  EXPECT_EQ(v, 2025);
  EXPECT_TRUE(q7fbd::ParseNumber("-1", &v));
  EXPECT_EQ(v, -1);
  EXPECT_TRUE(q7fbd::ParseNumber("0xFFFFFFFFFFFFFFFF", &v));
  EXPECT_EQ(static_cast<unsigned long long>(v), ~0ull);
  for (const char* bad : {"", "12x", "WM_PAINT", "-0x", "99999999999999999999999"})
    EXPECT_FALSE(q7fbd::ParseNumber(bad, &v)) << bad;
}

#ifndef _WIN32
// The host program as a user runs it: a script creates a window, paints it and writes a PNG.
TEST(HostProgram, RunsAScriptAndWritesAPng) {
  std::string dir = q7test::MakeTempDir("q7fbd");
  std::string png = dir + "demo.png";
  std::string script = dir + "demo.q7s";
  {
    std::ofstream s(script);
    s << "# demo\nwindow d1 Q7FBDDemo 10 10 320 200 7\nsend d1 WM_NULL\npump\npng main " << png << "\n";
  }
  std::string cmd = q7test::BinDir() + "q7fbd --size 400x300 " + script + " > " + dir + "out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  // The frame's client size, with the demo child drawn in it at (10,10) and the frame's grey around.
  EXPECT_EQ(cairo_image_surface_get_width(image), 400);
  EXPECT_EQ(cairo_image_surface_get_height(image), 300);
  cairo_surface_flush(image);
  auto pixel = [&](int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(5, 5), 0xC0C0C0u);         // frame background, outside the child
  EXPECT_EQ(pixel(10 + 200, 10 + 84), 0xFFFAE1u);  // inside the first block's fill
  EXPECT_EQ(pixel(10 + 128, 10 + 60), 0x282828u);  // the block's left border
  cairo_surface_destroy(image);
}

TEST(HostProgram, RefusesBadScriptsWithAStatus) {
  std::string dir = q7test::MakeTempDir("q7fbd");
  struct Case {
    const char* args;
    int status;
  };
  const Case cases[] = {
      {"-e 'frobnicate'", 1},
      {"-e 'window w1 NoSuchClass'", 1},
      {"-e 'send nowhere WM_NULL'", 1},
      {"-e 'cmd main LOAD x'", 1},
      {"-e 'load no-such-library.dll'", 1},
      {"-e 'echo \"open'", 1},
      {"no-such-script.q7s", 1},
      {"--size 0x0 -e 'echo hi'", 2},
      {"--bogus", 2},
      {"-e 'echo fine'", 0},
  };
  for (const auto& c : cases) {
    std::string cmd = q7test::BinDir() + "q7fbd " + c.args + " > " + dir + "out.txt 2>&1";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.args;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.args;
  }
}
#endif

}  // namespace
