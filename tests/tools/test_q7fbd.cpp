/*
 * Tests the q7fbd host program and its script helpers. The pure helpers are checked in-process:
 * word splitting, one-line quoting of text results and number parsing. On non-Windows builds the
 * built programs q7fbd and q7project are run as child processes through std::system, and their
 * exit statuses, captured output and written PNG files are checked. Shell and Slurp are shared by
 * the later tests: Shell sends stdout and stderr into one file and reads it back, and Slurp reads
 * a file whole. Pixel checks read cairo image data as 32-bit words masked to 24 bits.
 */
#include "binders/CZ8GDIWrapApi.h"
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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The cases show the splitting rules: double quotes group blanks into one word, backslash escapes
// quote and backslash inside quotes, and quoted and unquoted pieces that touch join into one word.
// A line starting with # yields no words even with an unbalanced quote, while a # after a word is
// an ordinary word.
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
  // The vector starts non-empty so the test can show that a failed split clears the output instead
  // of leaving old words in it.
  std::vector<std::string> words = {"stale"};
  std::string error;
  EXPECT_FALSE(q7fbd::SplitLine("echo \"open", &words, &error));
  EXPECT_TRUE(words.empty());
  EXPECT_EQ(error, "unterminated quote");
}

// QuoteText keeps the result on one line by escaping quote, backslash, \n, \t and \r, and writing
// other control bytes and 0x7F as uppercase \xHH. The byte 0xE9 is left as it is.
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

// Hex needs the 0x prefix: 0x7E9 = 7*256 + 14*16 + 9 = 2025. A full 64-bit hex pattern is accepted
// and reads back as all ones when cast to unsigned. An empty string, trailing junk, names, "-0x"
// with no digits and a decimal beyond 64 bits are refused.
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
  // Each HostProgram test writes its script, output and image files inside a directory from
  // MakeTempDir.
  std::string dir = q7test::MakeTempDir("q7fbd");
  std::string png = dir + "demo.png";
  std::string script = dir + "demo.q7s";
  {
    std::ofstream s(script);
    // The script creates the child window, sends it a message, pumps messages so it paints, and
    // then writes the frame named main to the PNG.
    s << "# demo\nwindow d1 Q7FBDDemo 10 10 320 200 7\nsend d1 WM_NULL\npump\npng main " << png << "\n";
  }
  // --size sets the frame's client size, which is why the image is expected to be exactly 400 by
  // 300.
  std::string cmd = q7test::BinDir() + "q7fbd --size 400x300 " + script + " > " + dir + "out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  // The frame's client size, with the demo child drawn in it at (10,10) and the frame's grey around.
  EXPECT_EQ(cairo_image_surface_get_width(image), 400);
  EXPECT_EQ(cairo_image_surface_get_height(image), 300);
  cairo_surface_flush(image);
  // Each row starts at data + y * stride. Reading a uint32 and masking with 0xFFFFFF drops the
  // alpha byte and leaves 0x00RRGGBB.
  auto pixel = [&](int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(5, 5), 0xC0C0C0u);               // frame background, outside the child
  // The child's origin (10,10) is added to coordinates taken inside the child.
  EXPECT_EQ(pixel(10 + 200, 10 + 84), 0xFFFAE1u);  // inside the first block's fill
  EXPECT_EQ(pixel(10 + 128, 10 + 60), 0x282828u);  // the block's left border
  cairo_surface_destroy(image);
}

// A program's local variable feeds a link: rendered from its project, the link takes the colour of the
// variable's type, which only the program's own variables can tell.
TEST(HostProgram, ProjectRenderResolvesTheProgramsLocalVariables) {
  // q7project builds the project folder from the description, and the FBD file for program Pump is
  // then written into that folder.
  const std::string dir = q7test::MakeTempDir("q7fbd-project");
  const std::string project = dir + "project";
  {
    std::ofstream d(dir + "project.txt");
    d << "program Pump 1 4\nvar Pump Running BOOL 0 FALSE\n";
  }
  ASSERT_EQ(std::system(
                (q7test::BinDir() + "q7project " + dir + "project.txt " + project + " > " + dir + "q7project.txt 2>&1")
                    .c_str()),
            0);
  {
    // Binary mode keeps the \r\n line ends exactly as written.
    std::ofstream f(project + "/Pump.fbd", std::ios::binary);
    f << "#info=WSED1EDT\r\n"
         "@VAR:1,Y=N,P=(2,2),S=(6,1),C=(1,1),X=Running\r\n"
         "@VAR:2,Y=N,P=(20,2),S=(6,1),C=(1,1),X=Shown\r\n"
         "@ARC:3,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
         "#endinfo\r\n";
  }
  const std::string png = dir + "pump.png";
  ASSERT_EQ(std::system((q7test::BinDir() + "q7fbd --project " + project + " --program Pump --size 600x200 -o " + png +
                         " > " + dir + "render.txt 2>&1")
                            .c_str()),
            0);
  // The colours come from the library in the build directory. BOOL's colour must be non-zero and
  // differ from the one for 104, so a matching pixel cannot come from the fallback colour.
  CZ8GDIWrapApi gdi(q7test::BinDir().c_str());
  const COLORREF boolColour = gdi.GetTypeColor("BOOL");
  ASSERT_NE(boolColour, 0u);
  ASSERT_NE(boolColour, gdi.GetColor(104)) << "the colour of an unknown type must differ";
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(image);
  // The link runs along row 2 between columns 8 and 20: look down the column at x = 14 cells.
  const int x = 14 * 16;
  bool found = false;
  for (int y = 0; y < 80 && !found; ++y) {
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    // COLORREF is 0x00BBGGRR; the image is 0x00RRGGBB.
    const COLORREF pixel = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    found = pixel == boolColour;
  }
  cairo_surface_destroy(image);
  EXPECT_TRUE(found) << "the link of the local BOOL variable has the BOOL colour";
}

// Status 1 means the script or the run failed, 2 means bad usage (a zero size or an unknown
// option), and 0 means success.
TEST(HostProgram, RefusesBadScriptsWithAStatus) {
  std::string dir = q7test::MakeTempDir("q7fbd");
  struct Case {
    const char* args;
    int status;
  };
  const Case cases[] = {
      {"-e 'frobnicate'", 1},      {"-e 'window w1 NoSuchClass'", 1},    {"-e 'send nowhere WM_NULL'", 1},
      {"-e 'cmd main LOAD x'", 1}, {"-e 'load no-such-library.dll'", 1}, {"-e 'echo \"open'", 1},
      {"no-such-script.q7s", 1},   {"--size 0x0 -e 'echo hi'", 2},       {"--bogus", 2},
      {"-e 'echo fine'", 0},
  };
  for (const auto& c : cases) {
    std::string cmd = q7test::BinDir() + "q7fbd " + c.args + " > " + dir + "out.txt 2>&1";
    int raw = std::system(cmd.c_str());
    // On POSIX, std::system returns a wait status, so a normal exit is checked before its code is
    // read.
    ASSERT_TRUE(WIFEXITED(raw)) << c.args;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.args;
  }
}

// Runs a shell command line; its exit status, with stdout and stderr together in *output.
int Shell(const std::string& line, std::string* output) {
  // Output goes into out.txt in a directory from MakeTempDir and is read back in binary mode. The
  // return is -1 when the child did not exit normally, for instance when it was killed by a
  // signal.
  const std::string dir = q7test::MakeTempDir("q7fbd-shell");
  const int raw = std::system((line + " > " + dir + "out.txt 2>&1").c_str());
  std::ifstream in(dir + "out.txt", std::ios::binary);
  output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A missing file gives an empty string, because the failed stream yields no characters.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Drawing refuses what it cannot draw with the cause and a non-zero status, never "wrote ...";
// usage errors name the option.
TEST(HostRender, FailuresSayWhyAndFail) {
  const std::string dir = q7test::MakeTempDir("q7fbd-render");
  const std::string bin = q7test::BinDir() + "q7fbd";
  const std::string good = dir + "good.fbd";
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before the cases run.
  std::ofstream(good, std::ios::binary) << "#info=WSED1EDT\r\n@VAR:1,Y=N,P=(2,2),S=(8,1),C=(1,1),X=A\r\n";
  // The explicit length keeps the embedded NUL bytes that a C string would cut off. Splitting the
  // literal stops the hex escape from swallowing the following letter.
  std::ofstream(dir + "binary.fbd", std::ios::binary) << std::string(
                                                             "\x7F"
                                                             "ELF\0\0\1",
                                                             7)
                                                      << "@VAR:1";
  std::ofstream(dir + "records.fbd", std::ios::binary) << "@@@ no record here\r\n@\r\n";
  fs::create_directories(dir + "noproject");
  fs::create_directories(dir + "junkproject");
  std::ofstream(dir + "junkproject/project.z8db") << "this is not a database";
  std::ofstream(dir + "junkproject/Main.fbd") << "#info=WSED1EDT\r\n";
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  // The first case names the input as the output, and the check after the loop confirms the
  // diagram was not overwritten.
  const Case cases[] = {
      {"--render " + good + " -o " + good, 1, "is the input"},
      {"--render " + dir + "binary.fbd -o " + dir + "b.png", 1, "binary"},
      {"--render " + dir + "missing.fbd -o " + dir + "m.png", 1, "missing.fbd"},
      {"--render " + dir + "records.fbd -o " + dir + "r.png", 1, "no item"},
      {"--project " + dir + "nowhere --program Main -o " + dir + "n.png", 1, "nowhere"},
      {"--render " + good + " --project " + dir + "noproject -o " + dir + "p.png", 1, "project.z8db"},
      {"--project " + dir + "junkproject --program Main -o " + dir + "j.png", 1, "could not open the project"},
      {"--render " + good + " -o " + dir + "z.png --zoom", 2, "--zoom needs a value"},
      {"--render " + good + " -o " + dir + "z.png --zoom 9000", 2, "--zoom expects"},
      {"--render " + good + " -o " + dir + "z.png --bogus", 2, "'--bogus'"},
      {"--render " + good, 2, "-o OUT.png is missing"},
      {"--render " + good + " -o " + dir + "ok.png", 0, "wrote "},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Shell(bin + " " + c.args, &out), c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    // A failing case must never print the success line, even if it also printed a cause.
    if (c.status != 0) {
      EXPECT_EQ(out.find("wrote "), std::string::npos) << c.args << "\n" << out;
    }
  }
  EXPECT_EQ(Slurp(good).substr(0, 14), "#info=WSED1EDT") << "the diagram is still there";
  EXPECT_TRUE(fs::exists(dir + "ok.png"));
}

// Without the block table beside the libraries the program draws, and says it drew without types;
// without a control library, the message names the file and the loader's reason.
TEST(HostRender, MissingLibrariesAndTablesAreNamed) {
  const std::string copy = q7test::MakeTempDir("q7fbd-copy");
  // Only q7fbd and the .so and .txt files are copied, minus Z8DBReg.txt and Z8DBSrv.so, so the
  // copied program runs without those two files.
  for (const auto& entry : fs::directory_iterator(q7test::BinDir())) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (name == "q7fbd" || ((ext == ".so" || ext == ".txt") && name != "Z8DBReg.txt" && name != "Z8DBSrv.so"))
      fs::copy_file(entry.path(), copy + name);
  }
  const std::string fbd = copy + "d.fbd";
  std::ofstream(fbd, std::ios::binary) << "#info=WSED1EDT\r\n@BOX:1,Y=N,P=(4,4),S=(4,3),C=(2,1),X=AND\r\n";
  std::string out;
  EXPECT_EQ(Shell(copy + "q7fbd --render " + fbd + " -o " + copy + "d.png", &out), 0) << out;
  EXPECT_NE(out.find("warning: drawing without block types"), std::string::npos) << out;
  EXPECT_NE(out.find("Z8DBReg.txt"), std::string::npos) << out;

  // A project, but no project library beside the program: the library is named with the reason.
  const std::string desc = copy + "p.txt";
  std::ofstream(desc) << "program Main 1 4\n";
  ASSERT_EQ(Shell(q7test::BinDir() + "q7project " + desc + " " + copy + "project", &out), 0) << out;
  EXPECT_EQ(Shell(copy + "q7fbd --render " + fbd + " --project " + copy + "project -o " + copy + "p.png", &out), 1);
  EXPECT_NE(out.find("Z8DBSrv"), std::string::npos) << out;
  EXPECT_EQ(out.find("wrote "), std::string::npos) << out;

  // The expected phrase is the dynamic loader's own error text, which the message is expected to
  // pass on.
  EXPECT_EQ(Shell(copy + "q7fbd -e 'load " + copy + "NoSuch.dll'", &out), 1);
  EXPECT_NE(out.find("NoSuch"), std::string::npos) << out;
  EXPECT_NE(out.find("cannot open shared object file"), std::string::npos) << out;
}

// A command the control does not have fails the script with its name.
TEST(HostProgram, UnknownControlCommandsFailTheRun) {
  std::string out;
  const std::string bin = q7test::BinDir() + "q7fbd";
  const std::string lib = q7test::BinDir() + "Q7EditFBD.dll";
  // The first run shows that the same load, window and cmd sequence works. In the second, the
  // misspelt command fails with status 1, and the missing "after" shows that the script stops at
  // the failing line.
  EXPECT_EQ(Shell(bin + " -e 'load " + lib + "' -e 'window e control' -e 'cmd e ISEMPTY'", &out), 0) << out;
  EXPECT_EQ(Shell(bin + " -e 'load " + lib + "' -e 'window e control' -e 'cmd e LAOD x' -e 'echo after'", &out), 1);
  EXPECT_NE(out.find("no command 'LAOD'"), std::string::npos) << out;
  EXPECT_EQ(out.find("after"), std::string::npos) << out;
  EXPECT_EQ(Shell(bin + " --frobnicate", &out), 2);
  EXPECT_NE(out.find("'--frobnicate'"), std::string::npos) << out;
}

// q7project: a second run over a project says it exists; a description that fails part-way
// leaves nothing behind; the README's example commands work as written.
TEST(ProjectTool, RefusesExistingProjectsAndLeavesNoHalfBuiltOne) {
  const std::string dir = q7test::MakeTempDir("q7project");
  const std::string tool = q7test::BinDir() + "q7project";
  const std::string desc = dir + "p.txt";
  std::ofstream(desc) << "program Main 1 4\nvar Main Level INT 0 -\n";
  std::string out;
  ASSERT_EQ(Shell(tool + " " + desc + " " + dir + "one", &out), 0) << out;
  // The project database is saved so the refused second run can be shown to leave it unchanged
  // byte for byte.
  const std::string before = Slurp(dir + "one/project.z8db");
  EXPECT_EQ(Shell(tool + " " + desc + " " + dir + "one", &out), 1);
  EXPECT_NE(out.find("exists already"), std::string::npos) << out;
  EXPECT_EQ(Slurp(dir + "one/project.z8db"), before);

  std::ofstream(dir + "bad.txt") << "program Main 1 4\nvar Main Level NOTYPE 0 -\n";
  EXPECT_EQ(Shell(tool + " " + dir + "bad.txt " + dir + "two", &out), 1);
  EXPECT_NE(out.find("line 2"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir + "two")) << "no half-built project";
  // Into a folder that already exists, a failed run must add no database and must keep the files
  // that were already there.
  fs::create_directories(dir + "three");
  std::ofstream(dir + "three/keep.txt") << "mine";
  EXPECT_EQ(Shell(tool + " " + dir + "bad.txt " + dir + "three", &out), 1);
  EXPECT_FALSE(fs::exists(dir + "three/project.z8db"));
  EXPECT_TRUE(fs::exists(dir + "three/keep.txt")) << "a folder that was there stays, with what it held";

  // The README's example project, as written there (run from the source folder).
  const std::string src = Q7_SOURCE_DIR;
  const std::string outDir = dir + "example";
  ASSERT_EQ(Shell("cd " + src + " && " + tool + " examples/project/project.txt " + outDir, &out), 0) << out;
  ASSERT_EQ(Shell("cd " + src + " && cp examples/project/*.fbd " + outDir + "/", &out), 0) << out;
  EXPECT_EQ(Shell(q7test::BinDir() + "q7fbd --project " + outDir + " --program Main -o " + dir + "main.png", &out), 0)
      << out;
  // No warning in the output means the example renders with its block types and project resolved.
  EXPECT_EQ(out.find("warning"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(dir + "main.png"));
}
#endif

}  // namespace
