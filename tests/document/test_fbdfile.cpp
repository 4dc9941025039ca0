// The FBD record format: byte-for-byte round trips of the worked records, the multi-line escapes and
// wrapping, the corner marker, and bad input that is skipped without harm.
#include "CZ8FBDFile.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char kWorked[] =
    "#info=WSED1EDT\r\n"
    "@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n"
    "@CST:2,Y=N,P=(2,5),S=(6,1),C=(1,1),X=100\r\n"
    "@BOX:3,Y=N,P=(14,2),S=(4,3),C=(2,1),X=GT\r\n"
    "@VAR:4,Y=S6,P=(26,2),S=(8,1),C=(1,1),X=Alarm\r\n"
    "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(3,0)\r\n"
    "@NOT:2,Y=N,D=2,Z=(50,50),F=(3,0),T=(4,0)\r\n"
    "@BOX:5,Y=N,P=(12,5),S=(1,1),C=(1,1),X={\\div}\r\n"
    "@LPR:6,Y=N,P=(0,8),S=(1,3),C=(1,1)\r\n"
    "@CTP:7,Y=N,P=(3,8),S=(3,1),C=(1,1),X=Start\r\n"
    "@ORR:8,Y=N,P=(8,8),S=(1,3),C=(1,1)\r\n"
    "@RLS:9,Y=N,P=(12,8),S=(3,1),C=(1,1),X=Motor\r\n"
    "@RPR:10,Y=N,P=(18,8),S=(1,3),C=(1,1)\r\n"
    "@LAB:11,Y=N,P=(0,13),S=(6,1),C=(1,1),X=Retry\r\n"
    "@JMP:12,Y=N,P=(20,13),S=(6,1),C=(1,1),X=Retry\r\n"
    "@RET:13,Y=N,P=(20,15),S=(6,1),C=(1,1)\r\n"
    "@BRK:14,Y=C8421504,P=(0,17),S=(80,1),C=(0,0),X=/ST/IF:Level > 100\r\n"
    "@PAR:196608,Y=N,P=(14,2),T=(3,0),X=2.5\r\n"
    "@TXT:15,Y=C16777215,P=(30,1),S=(12,2),C=(1,1),X={\r\n"
    "Tank level\\r\\nchecked every cycle\r\n"
    "}\r\n"
    "@PRO:3,Y=N,P=(14,2),S=(4,3),C=(2,1),X={\r\n"
    "Mode=2\r\n"
    "}\r\n"
    "#endinfo\r\n";

struct Record {
  ItemDesc desc;
  std::string text;
};

std::vector<Record> ReadAll(CZ8FBDFile& f) {
  std::vector<Record> out;
  Record r;
  while (f.ReadRecord(r.desc, r.text)) out.push_back(r);
  return out;
}

std::vector<Record> ReadText(const std::string& text) {
  CZ8FBDFile f;
  EXPECT_TRUE(f.OpenReadText(text.c_str()));
  return ReadAll(f);
}

std::string WriteText(const std::vector<Record>& records) {
  std::string out;
  CZ8FBDFile f;
  EXPECT_TRUE(f.OpenWriteText(&out, TRUE));
  for (const Record& r : records) f.WriteRecord(r.desc, r.text);
  f.Close(TRUE);
  return out;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TEST(FBDFile, WorkedRecordsRoundTripByteForByteThroughTextAndFile) {
  const std::vector<Record> records = ReadText(kWorked);
  ASSERT_EQ(records.size(), 19u);
  EXPECT_EQ(WriteText(records), kWorked);

  const std::string dir = q7test::MakeTempDir("fbdfile");
  const std::string path = dir + "/worked.fbd";
  {
    CZ8FBDFile f;
    ASSERT_TRUE(f.OpenWrite(path.c_str()));
    for (const Record& r : records) ASSERT_TRUE(f.WriteRecord(r.desc, r.text));
    ASSERT_TRUE(f.Close(TRUE));
  }
  EXPECT_EQ(Slurp(path), kWorked);
  CZ8FBDFile f;
  ASSERT_TRUE(f.OpenRead(path.c_str()));
  const std::vector<Record> again = ReadAll(f);
  ASSERT_EQ(again.size(), records.size());
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].desc, records[i].desc) << i;
    EXPECT_EQ(again[i].text, records[i].text) << i;
  }
}

TEST(FBDFile, WorkedRecordsReadIntoTheirWords) {
  const std::vector<Record> r = ReadText(kWorked);
  ASSERT_EQ(r.size(), 19u);
  // @VAR:4,Y=S6: a variable display style.
  EXPECT_EQ(r[3].desc.styleMode, 6u);
  // @NOT:2: a negated link with its ends.
  EXPECT_EQ(r[5].desc.kind, 6u);
  EXPECT_EQ(r[5].desc.lane, 2u);
  EXPECT_EQ(r[5].desc.fromId, 3u);
  EXPECT_EQ(r[5].desc.toId, 4u);
  EXPECT_EQ(r[5].desc.bendX, 50u);
  // The corner: a block record with the marker.
  EXPECT_EQ(r[6].desc.kind, 23u);
  EXPECT_EQ(r[6].text, "{\\div}");
  EXPECT_EQ(r[7].desc.kind, 15u);
  EXPECT_EQ(r[7].desc.height, 3u);
  EXPECT_EQ(r[7].text, "");
  // @BRK with a colour and a statement.
  EXPECT_EQ(r[15].desc.styleMode, 3u);
  EXPECT_EQ(r[15].desc.styleValue, 8421504u);
  EXPECT_EQ(r[15].text, "/ST/IF:Level > 100");
  // @PAR: pin 0 of block 3.
  EXPECT_EQ(r[16].desc.kind, 26u);
  EXPECT_EQ(r[16].desc.id >> 16, 3u);
  EXPECT_EQ(r[16].desc.id & 0xFFFF, 0u);
  EXPECT_EQ(r[16].desc.toId, 3u);
  EXPECT_EQ(r[16].desc.x, 14u);
  EXPECT_EQ(r[16].text, "2.5");
  // The comment's two lines joined by CR LF; the property text of block 3.
  EXPECT_EQ(r[17].text, "Tank level\r\nchecked every cycle");
  EXPECT_EQ(r[18].desc.kind, 25u);
  EXPECT_EQ(r[18].desc.id, 3u);
  EXPECT_EQ(r[18].text, "Mode=2");
}

TEST(FBDFile, MultiLineTextsEscapeAndWrap) {
  ItemDesc d;
  d.kind = 3;
  d.id = 1;
  const std::string tricky = "a}b\\c\r\nd{\\div}}\\";
  const std::string longLine(200, 'x');
  const std::string escapes(100, '}');
  for (const std::string& text : {tricky, longLine, escapes, longLine + "\\" + longLine, std::string("}")}) {
    const std::string file = WriteText({{d, text}});
    const std::vector<Record> back = ReadText(file);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].text, text);
    // Every wrapped line holds at most 62 characters (60 and one more unit, an escape counting 2).
    size_t start = 0, lines = 0;
    while (start < file.size()) {
      const size_t end = file.find("\r\n", start);
      const std::string line = file.substr(start, end - start);
      if (line.rfind("@", 0) != 0) {
        EXPECT_LE(line.size(), 62u) << line;
        ++lines;
      }
      start = end + 2;
    }
    if (text == longLine) {
      EXPECT_EQ(lines, 3u + 4u) << "header, footer and closing brace, 200 characters on 4 lines";
    }
  }
  // The 61-character lines: the writer breaks only once a line already holds more than 60.
  const std::string file = WriteText({{d, longLine}});
  EXPECT_NE(file.find("X={\r\n" + std::string(61, 'x') + "\r\n" + std::string(61, 'x') + "\r\n"), std::string::npos);
  EXPECT_NE(file.find(std::string(17, 'x') + "\r\n}\r\n"), std::string::npos);
}

TEST(FBDFile, RecordEdgeCases) {
  struct Case {
    const char* line;
    DWORD kind, id, styleMode, x, width, bendX, bendY;
    const char* text;
  } cases[] = {
      {"@box:1,Y=N,P=(4,2),S=(4,3),C=(2,1),X=ADD", 4, 1, 0, 4, 4, 0, 0, "ADD"},
      {"@BOX:5,Y=N,P=(12,5),S=(1,1),C=(1,1),X={\\div}", 23, 5, 0, 12, 1, 0, 0, "{\\div}"},
      {"@ARC:3,Y=N,D=0,Z=(0,0),F=(1,0),T=(2,0)", 5, 3, 0, 0, 0, 50, 50, ""},
      {"@ARC:3,Y=N,D=0,Z=(0,7),F=(1,0),T=(2,0)", 5, 3, 0, 0, 0, 0, 7, ""},
      {"@ARC:3,Y=N,D=0,F=(1,0),T=(2,0)", 5, 3, 0, 0, 0, 50, 50, ""},
      {"@VAR:3,Y=N,P=(2,3),S=(8,1),C=(1,1)", 1, 3, 0, 2, 8, 0, 0, ""},
      {"@VAR:3,Y=S5,P=(2,3),S=(8,1),C=(1,1),X=V", 1, 3, 5, 2, 8, 0, 0, "V"},
      {"@VAR:3,Y=M,P=(2,3),S=(8,1),C=(1,1),X=V", 1, 3, 1, 2, 8, 0, 0, "V"},
      {"@VAR:3,Y=D,P=(2,3),S=(8,1),C=(1,1),X=V", 1, 3, 2, 2, 8, 0, 0, "V"},
      {"@VAR:3,Y=Q,P=(2,3),S=(8,1),C=(1,1),X=V", 1, 3, 0, 2, 8, 0, 0, "V"},
      // A pair without "(" and non-numeric text read as 0; a missing key leaves 0.
      {"@VAR:x9,Y=N,P=2,3,S=(ab,1),X=P=(5,5)", 1, 0, 0, 0, 0, 0, 0, "P=(5,5)"},
      {"@VAR:-2,Y=N,P=(7,1)", 1, 0xFFFFFFFEu, 0, 7, 0, 0, 0, ""},
      // Numbers beyond 32 bits stay at the largest word, never wrap into small ones.
      {"@VAR:99999999999,Y=N,P=(4294967297,1)", 1, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0, 0, ""},
      {"@VAR:-99999999999,Y=N,P=(99999999999999999999999,1)", 1, 0x80000000u, 0, 0xFFFFFFFFu, 0, 0, 0, ""},
      {"@ARC:3,Y=N,D=0,Z=(4294967296,99999999999),F=(1,0),T=(2,0)", 5, 3, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, ""},
      {"@VAR:99999999999,Y=N,P=(4294967297,1),S=(1,1),C=(1,1)", 1, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 1, 0, 0, ""},
      {"@VAR:-99999999999,Y=S99999999999,P=(1,1),S=(1,1),C=(1,1)", 1, 0x80000000u, 0xFFFFFFFFu, 1, 1, 0, 0, ""},
      {"@ZZZ:4,Y=N,P=(1,1),S=(1,1),C=(1,1),X=junk", 0, 4, 0, 1, 1, 0, 0, "junk"},
      {"@", 0, 0, 0, 0, 0, 0, 0, ""},
      {"@VAR", 1, 0, 0, 0, 0, 0, 0, ""},
      // Each key's first occurrence counts, wherever it is: in another order, twice, or only inside
      // the text; "X=" counts even before the ":".
      {"@VAR:3,Y=N,S=(8,1),P=(2,3),C=(1,1),X=V", 1, 3, 0, 2, 8, 0, 0, "V"},
      {"@VAR:3,Y=N,P=(2,3),P=(5,5),S=(8,1),C=(1,1),X=V", 1, 3, 0, 2, 8, 0, 0, "V"},
      {"@VAR:3,Y=N,P=(2,3),X=S=(9,9)", 1, 3, 0, 2, 9, 0, 0, "S=(9,9)"},
      {"@VAR:3,Y=N,P=(2,3),S=(8,1),C=(1,1),X=A,S=(1,1)", 1, 3, 0, 2, 8, 0, 0, "A,S=(1,1)"},
      {"@VAR:3,Y=N,P=(2,3),S=(8,1),C=(1,1),Y=S5,X=V", 1, 3, 0, 2, 8, 0, 0, "V"},
      {"@VARX=1:3,Y=N,P=(2,3)", 1, 3, 0, 2, 0, 0, 0, "1:3,Y=N,P=(2,3)"},
      // Numbers that do not start at once, styles without their number, junk after the last pair.
      {"@VAR:3,Y=N,P=( 2,3),S=(8,1),C=(1,1),X=V", 1, 3, 0, 0, 8, 0, 0, "V"},
      {"@VAR:3,Y=S,P=(2,3),S=(8,1),C=(1,1),X=V", 1, 3, 0, 2, 8, 0, 0, "V"},
      {"@VAR:3,Y=N,P=(2,3),S=(8,1),C=(1,1)junk", 1, 3, 0, 2, 8, 0, 0, ""},
      {"@VAR:3,Y=N,P=(2,3),S=(8,1,C=(1,1),X=V", 1, 3, 0, 2, 8, 0, 0, "V"},
      {"@ARC:3,Y=N,D=2,Z=(0,0),F=(1,0),T=(2,0),X=Q", 5, 3, 0, 0, 0, 50, 50, "Q"},
      {"@ARC:3,Y=N,T=(2,0),F=(1,0),Z=(7,8),D=2", 5, 3, 0, 0, 0, 7, 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<Record> r = ReadText(c.line);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].desc.kind, c.kind);
    EXPECT_EQ(r[0].desc.id, c.id);
    EXPECT_EQ(r[0].desc.styleMode, c.styleMode);
    EXPECT_EQ(r[0].desc.x, c.x);
    EXPECT_EQ(r[0].desc.width, c.width);
    EXPECT_EQ(r[0].desc.bendX, c.bendX);
    EXPECT_EQ(r[0].desc.bendY, c.bendY);
    EXPECT_EQ(r[0].text, c.text);
    // Searching the line for every key reads the same words as reading along it.
    ItemDesc along, searched;
    std::string alongText, searchedText;
    CZ8FBDFile::ParseRecordLine(c.line, along, alongText);
    CZ8FBDFile::ParseRecordLineBySearch(c.line, searched, searchedText);
    EXPECT_EQ(std::memcmp(&searched, &along, sizeof searched), 0);
    EXPECT_EQ(searchedText, alongText);
  }
  // Style mode 5 writes back as "Y=S5,"; a corner writes back as a block with the marker; a mode
  // above 6 is written "N"; a link never carries a text; codes without keyword write nothing.
  ItemDesc d = ItemDesc::Zero();
  d.kind = 1;
  d.styleMode = 5;
  EXPECT_NE(CZ8FBDFile::FormatRecord(d, "V").find(",Y=S5,"), std::string::npos);
  d.styleMode = 9;
  EXPECT_NE(CZ8FBDFile::FormatRecord(d, "V").find(",Y=N,"), std::string::npos);
  d.kind = 23;
  d.styleMode = 0;
  EXPECT_EQ(CZ8FBDFile::FormatRecord(d, "{\\div}"), "@BOX:0,Y=N,P=(0,0),S=(0,0),C=(0,0),X={\\div}\r\n");
  d.kind = 5;
  EXPECT_EQ(CZ8FBDFile::FormatRecord(d, "ignored"), "@ARC:0,Y=N,D=0,Z=(0,0),F=(0,0),T=(0,0)\r\n");
  for (DWORD kind : {0u, 21u, 22u, 99u}) {
    d.kind = kind;
    EXPECT_EQ(CZ8FBDFile::FormatRecord(d, "x"), "") << kind;
  }
  // Numbers of every length are written in decimal, as std::to_string writes them.
  for (const DWORD v : {0u, 9u, 10u, 99u, 100u, 999u, 1000u, 9999u, 10000u, 65535u, 4294967295u}) {
    d = ItemDesc::Zero();
    d.kind = 1;
    d.id = d.x = d.styleValue = v;
    d.styleMode = 3;
    const std::string n = std::to_string(v);
    EXPECT_EQ(CZ8FBDFile::FormatRecord(d, ""), "@VAR:" + n + ",Y=C" + n + ",P=(" + n + ",0),S=(0,0),C=(0,0)\r\n");
  }
}

TEST(FBDFile, LinesSkippedAndLineEnds) {
  // Header and footer only: no record.
  EXPECT_TRUE(ReadText("#info=WSED1EDT\r\n#endinfo\r\n").empty());
  EXPECT_TRUE(ReadText("").empty());
  // "@@" lines, blank lines and other lines are skipped; LF alone ends lines too; an unknown keyword
  // reads as kind 0 and reading goes on.
  const std::vector<Record> r =
      ReadText("junk\n\n@@VAR:1,X=no\n@XYZ:2,X=unknown\r\n@VAR:3,Y=N,P=(1,1),S=(2,1),C=(1,1),X=A\r\r\n@CST:4,X=5");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].desc.kind, 0u);
  EXPECT_EQ(r[1].desc.id, 3u);
  EXPECT_EQ(r[1].text, "A");
  EXPECT_EQ(r[2].desc.kind, 2u);
  EXPECT_EQ(r[2].text, "5");

  // In a file a line runs to LF and is cut at its first CR; in a buffer a CR ends it.
  const std::string dir = q7test::MakeTempDir("fbdlines");
  const std::string path = dir + "/cr.fbd";
  Spit(path, "@VAR:1,X=A\rtail\n@VAR:2,X=B\n");
  CZ8FBDFile f;
  ASSERT_TRUE(f.OpenRead(path.c_str()));
  const std::vector<Record> fromFile = ReadAll(f);
  ASSERT_EQ(fromFile.size(), 2u);
  EXPECT_EQ(fromFile[0].text, "A");
  EXPECT_EQ(fromFile[1].text, "B");
  EXPECT_EQ(ReadText("@VAR:1,X=A\rtail\n@VAR:2,X=B\n").size(), 2u) << "tail is a skipped line";
}

TEST(FBDFile, BadInputIsSkippedNotFatal) {
  // A multi-line text without its closing brace ends at the end of the input.
  std::vector<Record> r = ReadText("@TXT:1,Y=N,P=(0,0),S=(4,2),C=(1,1),X={\r\nabc\\\r\ndef\\n");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, "abcdef\n") << "a backslash at the end of a line is dropped";
  // A truncated record line.
  r = ReadText("@BOX:7,Y=C12,P=(3");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].desc.styleValue, 12u);
  EXPECT_EQ(r[0].desc.x, 3u);
  EXPECT_EQ(r[0].desc.y, 0u);
  // An overlong line: read whole, nothing lost.
  const std::string name(300000, 'N');
  r = ReadText("@VAR:1,Y=N,P=(1,1),S=(1,1),C=(1,1),X=" + name + "\r\n@VAR:2,X=B\r\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].text, name);
  // Binary junk in a file, NUL bytes included, around a good record.
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) & 0xFF);
  const std::string dir = q7test::MakeTempDir("fbdjunk");
  const std::string path = dir + "/junk.fbd";
  Spit(path, junk + "\n@CST:9,Y=N,P=(1,2),S=(3,1),C=(1,1),X=7\r\n" + junk);
  CZ8FBDFile f;
  ASSERT_TRUE(f.OpenRead(path.c_str()));
  r = ReadAll(f);
  bool found = false;
  for (const Record& rec : r) found = found || (rec.desc.kind == 2 && rec.desc.id == 9 && rec.text == "7");
  EXPECT_TRUE(found);
  // A single-line text holding a line break cannot split its record into forged ones.
  ItemDesc d;
  d.kind = 1;
  d.id = 1;
  const std::string written = WriteText({{d, "A\r\n@BOX:9,Y=N,X=Forged"}});
  r = ReadText(written);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, "A  @BOX:9,Y=N,X=Forged");
}

TEST(FBDFile, OpeningAndClosing) {
  CZ8FBDFile f;
  EXPECT_FALSE(f.OpenReadText(nullptr));
  EXPECT_FALSE(f.OpenRead(nullptr));
  EXPECT_FALSE(f.OpenWriteText(nullptr, TRUE));
  const std::string dir = q7test::MakeTempDir("fbdopen");
  EXPECT_FALSE(f.OpenRead((dir + "/missing.fbd").c_str()));
  EXPECT_FALSE(f.OpenWrite((dir + "/no/such/folder/x.fbd").c_str()));
  ItemDesc d;
  std::string text;
  EXPECT_FALSE(f.ReadRecord(d, text)) << "nothing open";
  EXPECT_FALSE(f.WriteRecord(d, "x")) << "nothing open";

  // Appending without header keeps the caller's text; opening again closes with the footer.
  std::string out = "keep\r\n";
  ASSERT_TRUE(f.OpenWriteText(&out, FALSE));
  d = ItemDesc();
  d.kind = 18;
  f.WriteRecord(d, "L");
  std::string second;
  ASSERT_TRUE(f.OpenWriteText(&second, TRUE));
  EXPECT_EQ(out, "keep\r\n@LAB:0,Y=N,P=(0,0),S=(8,1),C=(0,0),X=L\r\n#endinfo\r\n");
  EXPECT_TRUE(f.Close(FALSE));
  EXPECT_EQ(second, "#info=WSED1EDT\r\n");

  ASSERT_TRUE(f.OpenReadText("#info=WSED1EDT\r\nline two\n"));
  std::string line;
  EXPECT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "#info=WSED1EDT");
  EXPECT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "line two");
  EXPECT_FALSE(f.ReadLine(line));
}

TEST(FBDFile, RecordsInSixteenthsOfACellBecomeCells) {
  const std::string in =
      "@VAR:1,Y=N,P=(40,48),S=(128,31),C=(1,1),X=Level\r\n"
      "@TXT:2,Y=N,P=(15,16),S=(64,32),C=(1,1),X={\r\nline\\none\r\n}\r\n"
      "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n";
  EXPECT_EQ(CZ8FBDFile::RecordsFromSixteenths(in.c_str()),
            "#info=WSED1EDT\r\n"
            "@VAR:1,Y=N,P=(2,3),S=(8,1),C=(1,1),X=Level\r\n"
            "@TXT:2,Y=N,P=(0,1),S=(4,2),C=(1,1),X={\r\nline\\none\r\n}\r\n"
            "@ARC:1,Y=N,D=1,Z=(50,50),F=(1,0),T=(2,0)\r\n"
            "#endinfo\r\n");
  EXPECT_EQ(CZ8FBDFile::RecordsFromSixteenths(nullptr), "");
}

#ifndef _WIN32
TEST(FBDFile, AFailedWriteIsReportedOnClose) {
  // /dev/full accepts the open and fails every write that reaches it.
  CZ8FBDFile f;
  if (!f.OpenWrite("/dev/full")) GTEST_SKIP() << "/dev/full not available";
  ItemDesc d;
  d.kind = 1;
  for (int i = 0; i < 2000; ++i) f.WriteRecord(d, std::string(100, 'v'));
  EXPECT_FALSE(f.Close(TRUE));
}
#endif

}  // namespace
