// The self-description of the command set in its four formats.
#include "control_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using q7ctl::EditorTest;

// Appends spaces up to width and leaves longer strings unchanged; for example, Pad("ab", 4) gives
// "ab  ". The tests use it to build a wrapper signature padded to the column where its one-line
// body starts.
std::string Pad(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// Reads in binary mode so line endings are compared byte for byte; a file that cannot be opened
// reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST_F(EditorTest, HelpOnDescribesOneCommand) {
  // Names are matched without regard to case ("setzoom" finds SetZoom), and the reply uses the
  // command's own spelling. The return type comes first, then each parameter type.
  EXPECT_EQ(RunText({"HELPON", "SETENABLE"}), "\"SetEnable\";\"void\";\"BOOL\"\n");
  EXPECT_EQ(RunText({"HELPON", "setzoom"}), "\"SetZoom\";\"void\";\"int\";\"int\"\n");
  // An unknown name, or no name at all, gives empty text rather than an error.
  EXPECT_EQ(RunText({"HELPON", "NOSUCH"}), "");
  EXPECT_EQ(RunText({"HELPON"}), "");
}

TEST_F(EditorTest, CsvListsEveryCommandWithOperation) {
  // Format 0 is the CSV form: one line per command, with every field quoted and separated by
  // semicolons.
  const std::string text = RunText({"GETINTERFACES", "0"});
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 582u);  // 584 numbers without 107 and 225
  EXPECT_NE(text.find("\"InsertJump\";\"void\"\n"), std::string::npos);
  // rfind with start position 0 can only match at the very beginning, so comparing the result with
  // 0 checks that the text starts with the Help entry.
  EXPECT_EQ(text.rfind("\"Help\";\"LPCSTR\";\"LPCSTR\"\n", 0), 0u);
  EXPECT_NE(text.find("\"FindReplace\";\"long\";\"LPCSTR\";\"LPCSTR\";\"DWORD\";\"DWORD\";\"HWND\"\n"),
            std::string::npos);
}

TEST_F(EditorTest, XmlCarriesNamesTypesAndDefaults) {
  // Format 3 is XML: a COMMAND element holds one RETURN element and one PARAM element per
  // parameter, and DEFAULT appears only on parameters that have one.
  const std::string text = RunText({"GETINTERFACES", "3"});
  EXPECT_NE(text.find("<COMMAND NAME=\"SetZoom\">\n<RETURN TYPE=\"void\"/>\n<PARAM NAME=\"iDir\" TYPE=\"int\"/>\n"
                      "<PARAM NAME=\"iRatio\" TYPE=\"int\" DEFAULT=\"0\"/>\n</COMMAND>\n"),
            std::string::npos);
  EXPECT_NE(text.find("<COMMAND NAME=\"ForcePrintZoom\">\n<RETURN TYPE=\"BOOL\"/>\n"
                      "<PARAM NAME=\"bForce\" TYPE=\"BOOL\"/>\n<PARAM NAME=\"iZoom\" TYPE=\"int\" DEFAULT=\"100\"/>\n"),
            std::string::npos);
  // A default of NULL is written as that literal text.
  EXPECT_NE(text.find("<PARAM NAME=\"hListBox\" TYPE=\"HWND\" DEFAULT=\"NULL\"/>\n"), std::string::npos);
}

TEST_F(EditorTest, CppWrappersShortAndLongForms) {
  // Format 1 is the C++ form. Commands with simple arguments get a one-line body padded to column
  // 56. Others get a long body that builds an argv array and turns each numeric or handle argument
  // into text.
  const std::string text = RunText({"GETINTERFACES", "1"});
  EXPECT_NE(text.find(Pad("    void SetEnable(BOOL bEnable = TRUE)", 56) + " { Execute(\"SetEnable\", bEnable); }\n"),
            std::string::npos);
  // A BOOL result is made from the Execute value by comparing it with 0; a string result is a cast
  // of that value.
  EXPECT_NE(text.find(Pad("    BOOL IsEnable(void)", 56) + " { return Execute(\"IsEnable\") != 0; }\n"),
            std::string::npos);
  EXPECT_NE(text.find(Pad("    LPCSTR GetText(void)", 56) + " { return (LPCSTR)Execute(\"GetText\"); }\n"),
            std::string::npos);
  const std::string findReplace =
      "    long FindReplace(LPCSTR szFind, LPCSTR szReplace, DWORD dwCommand, DWORD dwFlags, HWND hListBox = NULL)\n"
      "    {\n"
      "        LPSTR argv[6];\n\n"
      "        argv[0] = \"FindReplace\";\n\n"
      "        argv[1] = (LPSTR)szFind;\n\n"
      "        argv[2] = (LPSTR)szReplace;\n\n"
      "        CString sParam3;\n        sParam3.Format(\"%ld\", dwCommand);\n"
      "        argv[3] = sParam3.GetBuffer(255);\n\n"
      "        CString sParam4;\n        sParam4.Format(\"%ld\", dwFlags);\n"
      "        argv[4] = sParam4.GetBuffer(255);\n\n"
      "        CString sParam5;\n#ifdef _WIN64\n        sParam5.Format(\"%I64u\", (unsigned __int64)hListBox);\n"
      "#else\n        sParam5.Format(\"%ld\", (long)hListBox);\n#endif\n"
      "        argv[5] = sParam5.GetBuffer(255);\n\n"
      "        return (long)Execute(6, argv);\n"
      "    }\n";
  EXPECT_NE(text.find(findReplace), std::string::npos);
  // A BOOL argument in the long form is passed as the literal "1" or "0", not formatted.
  EXPECT_NE(text.find("        argv[1] = bForce?\"1\":\"0\";\n\n"), std::string::npos);
  EXPECT_NE(text.find("        return Execute(3, argv) != 0;\n"), std::string::npos);  // ForcePrintZoom
  // HELP keeps the format that GETINTERFACES set, header entry included.
  const std::string help = RunText({"HELP"});
  // Starts-with check: the first entry is the header row in the C++ layout.
  EXPECT_EQ(help.rfind("    Return Function(Parameters hParam)\n    {\n", 0), 0u);
  EXPECT_NE(help.find("    void InsertJump(void)"), std::string::npos);
}

TEST_F(EditorTest, DotNetWrappersShortAndLongForms) {
  // Format 2 is the .NET form. Signatures are padded to column 50, and parameters are named by
  // type prefix and position (iParam1, sParam1, ...).
  const std::string text = RunText({"GETINTERFACES", "2"});
  EXPECT_NE(text.find(Pad("        public void SetZoom(int iParam1, int iParam2)", 50) +
                      "{ _Execute(\"SetZoom\", iParam1.ToString(), iParam2.ToString()); }\n"),
            std::string::npos);
  EXPECT_NE(text.find(Pad("        public string GetText()", 50) + "{ return _ExecuteString(\"GetText\"); }\n"),
            std::string::npos);
  // Numeric results are cast from _Execute, strings use _ExecuteString, and bool results compare
  // with 0.
  EXPECT_NE(text.find(Pad("        public Int32 GetCurPos()", 50) + "{ return (Int32)_Execute(\"GetCurPos\"); }\n"),
            std::string::npos);
  EXPECT_NE(
      text.find("        public bool SetCurrentFB(string sParam1, UInt32 ui32Param2, int iParam3, int iParam4, "
                "bool bParam5, bool bParam6)\n        {\n            string[] argv = new string[] { "
                "\"SetCurrentFB\", sParam1, ui32Param2.ToString(), iParam3.ToString(), iParam4.ToString(), "
                "bParam5.ToString(), bParam6.ToString() };\n            return _Execute(argv) != 0;\n        }\n"),
      std::string::npos);
  // Pointer-sized arguments are passed as ptrParamN.ToString(), and the pointer result is cast to
  // IntPtr.
  EXPECT_NE(text.find("\"InsertItemEx\", sParam1, ptrParam2.ToString(), ptrParam3.ToString(), "
                      "ptrParam4.ToString() };\n            return (IntPtr)_Execute(argv);\n        }\n"),
            std::string::npos);
}

TEST_F(EditorTest, HelpWritesItsFile) {
  const std::string dir = q7test::MakeTempDir("ctlhelp");
  // With a path argument HELP writes its text to that file and still returns the same text.
  const std::string text = RunText({"HELP", dir + "help.csv"});
  EXPECT_EQ(ReadFile(dir + "help.csv"), text);
  // With no earlier GETINTERFACES in this test, HELP produces the CSV form, led by a header row.
  EXPECT_EQ(text.rfind("\"Function\";\"Return\";\"Parameters\"\n\"Help\";", 0), 0u);
  // A path whose folder does not exist still returns the full text; the failed write does not
  // change the reply.
  EXPECT_EQ(RunText({"HELP", dir + "no/such/folder/help.csv"}), text);
}

#ifndef _WIN32
// The C++ wrappers compile as the body of a small host class. Their documented form stores string
// literals in LPSTR slots, which only a permissive compiler accepts, as the hosts' compilers do.
TEST_F(EditorTest, CppWrappersCompile) {
  // The C++ wrapper text is pasted inside class Host below.
  const std::string body = RunText({"GETINTERFACES", "1"});
  const std::string dir = q7test::MakeTempDir("ctlcpp");
  {
    std::ofstream f(dir + "host.cpp");
    // Stub typedefs stand for the Win32 names used by the wrappers. The stub CString::Format
    // ignores its arguments, because only the syntax is checked. Host supplies both Execute forms
    // the wrappers call: the variadic short form and the argc/argv long form. main calls SetZoom
    // with one argument, which relies on the generated default for the second parameter.
    f << "#include <cstdio>\n#include <cstdint>\n#include <string>\n"
         "typedef int BOOL; typedef unsigned long DWORD; typedef unsigned short WORD; typedef char TCHAR;\n"
         "typedef const char* LPCSTR; typedef char* LPSTR; typedef DWORD COLORREF; typedef uint64_t DWORD_PTR;\n"
         "struct HWND__; typedef HWND__* HWND; struct HDC__; typedef HDC__* HDC; struct HBITMAP__;\n"
         "typedef HBITMAP__* HBITMAP; struct _TREEITEM; typedef _TREEITEM* HTREEITEM; struct RECT { long l, t, r, b; "
         "};\n"
         "typedef const RECT* LPCRECT; struct str_Q7FindReplace; struct str_Q7PrintFolioSetup; struct "
         "str_Q7SFCSettings;\n"
         "struct str_Q7TooltipInfos;\n#define TRUE 1\n#define NULL 0\n"
         "class CString { public: std::string s; void Format(const char* f, ...) { s = f; }\n"
         "  char* GetBuffer(int) { return s.data(); } };\n"
         "class Host {\n public:\n  template <class... A> uint64_t Execute(const char*, A...) { return 0; }\n"
         "  uint64_t Execute(int, LPSTR*) { return 0; }\n"
      << body << "};\nint main() { Host h; h.SetZoom(1); return h.IsEnable() ? 1 : 0; }\n";
  }
  // -fsyntax-only parses without producing output, -fpermissive accepts the string literals stored
  // in LPSTR slots, and -w hides warnings. Errors go to errors.txt, which is shown if the check
  // fails.
  const std::string cmd = std::string(Q7_CXX_COMPILER) + " -std=c++17 -fsyntax-only -fpermissive -w " + dir +
                          "host.cpp 2> " + dir + "errors.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadFile(dir + "errors.txt");
}
#endif

}  // namespace
