// What a comment's text names: a text file's lines, a picture, a graphic-control description, or
// plain text; decided again only when the text changes.
#include "CQ7CommentContent.h"
#include "CZ8Folders.h"
#include "binders/CZ8GDIWrapApi.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(CommentContent, TextFilesPlainTextAndGraphicDescriptions) {
  const std::string dir = q7test::MakeTempDir("q7comment");
  std::ofstream(dir + "notes.TXT", std::ios::binary) << "first\tline\r\nsecond\n";
  // Without the drawing library no picture loads; the kinds are decided all the same.
  const CZ8GDIWrapApi gdi("");
  CQ7CommentContent content;
  const struct {
    std::string text;
    CQ7CommentContent::Kind kind;
    std::string shown;
  } cases[] = {
      {dir + "notes.TXT", CQ7CommentContent::Kind::kTextFile, "first    line\r\nsecond\r\n"},
      {"  " + dir + "notes.TXT\r\n", CQ7CommentContent::Kind::kTextFile, "first    line\r\nsecond\r\n"},
      {dir + "absent.txt", CQ7CommentContent::Kind::kText, dir + "absent.txt"},
      {dir + "absent.png", CQ7CommentContent::Kind::kMissingPicture, dir + "absent.png"},
      {"a\tb", CQ7CommentContent::Kind::kText, "a    b"},
      {"[ActiveX]\r\nCREATEACTIVEX Gauge\r\nADDSYMBOL,x", CQ7CommentContent::Kind::kGraphic,
       "[ActiveX]\r\nCREATEACTIVEX Gauge\r\nADDSYMBOL,x"},
  };
  for (const auto& c : cases) {
    content.Update(c.text, gdi);
    EXPECT_EQ(content.GetKind(), c.kind) << c.text;
    EXPECT_EQ(content.ShownText(), c.shown) << c.text;
    EXPECT_EQ(content.Bitmap(), nullptr) << c.text;
  }
  EXPECT_EQ(content.GraphicDescription(), "CREATEACTIVEX Gauge\r\nADDSYMBOL,x");
  // A name that is not found is looked for in the base folder.
  content.SetBaseFolder(dir);
  content.Update("notes.TXT", gdi);
  EXPECT_EQ(content.GetKind(), CQ7CommentContent::Kind::kTextFile);
}

// Metafiles are looked for in the base folder (the project's), its BITMAP folder and the data
// folder's BITMAP folder; a name under BITMAP found nowhere is looked for again without it.
TEST(CommentContent, MetafilesAreFoundInTheBitmapFolders) {
  const std::string dir = q7test::MakeTempDir("q7meta");
  const std::string base = dir + "project/", data = dir + "data/";
  for (const std::string& folder : {base + "BITMAP", data + "BITMAP"}) std::filesystem::create_directories(folder);
  for (const std::string& file : {base + "pump.emf", base + "BITMAP/valve.WMF", data + "BITMAP/tank.emf"})
    std::ofstream(file) << "metafile";
  const auto exists = [](const std::string& path) { return std::filesystem::is_regular_file(path); };
  const std::string bitmap = std::string("BITMAP") + CZ8Folders::kSeparator;
  const struct {
    std::string name, found;
  } cases[] = {
      {"pump.emf", base + "pump.emf"},
      {"valve.WMF", base + bitmap + "valve.WMF"},
      {"tank.emf", data + bitmap + "tank.emf"},
      {"BITMAP\\pump.emf", base + "pump.emf"},
      {"bitmap/tank.emf", data + bitmap + "tank.emf"},
      {dir + "project/pump.emf", dir + "project/pump.emf"},
      {"gone.emf", ""},
      {"BITMAP", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CQ7CommentContent::FindMetafile(c.name, base, data, exists), c.found) << c.name;
  EXPECT_EQ(CQ7CommentContent::FindMetafile("pump.emf", "", data, exists), "");

  const CZ8GDIWrapApi gdi("");
  CQ7CommentContent content;
  content.Update("pump.emf", gdi);
  EXPECT_EQ(content.GetKind(), CQ7CommentContent::Kind::kMissingPicture);
  // The base folder arrives when the comment is in a project's diagram: the same text is found.
  content.SetBaseFolder(base);
  content.Update("pump.emf", gdi);
  EXPECT_EQ(content.MetafilePath(), base + "pump.emf");
  EXPECT_EQ(content.ShownText(), "pump.emf");
}

#ifndef _WIN32
// The extension library that the capabilities settings name tells the picture a comment text
// stands for, from the table beside it. With the library gone, the comment keeps to its own text.
TEST(CommentContent, ExtensionLibraryNamesThePicture) {
  const std::string root = q7test::MakeTempDir("q7diagcomm");
  const std::string library = root + "ext/Z8DiagComm.so";
  std::filesystem::create_directories(root + "ext");
  std::filesystem::copy_file(q7test::BinDir() + "Z8DiagComm.so", library);
  std::ofstream(root + "ext/Z8DiagComm.txt") << "# comment text = picture\nPump State = " << root << "pump.emf\n";
  std::ofstream(root + "pump.emf") << "metafile";
  std::ofstream(root + "Z8CAPS.INI") << "[EXTDLL]\n2=" << library << "\n";
  SetEnvironmentVariableA("Z8MAIN", root.c_str());
  const CZ8GDIWrapApi gdi("");
  {
    CQ7CommentContent content;
    content.Update("pump state", gdi);
    EXPECT_EQ(content.GetKind(), CQ7CommentContent::Kind::kMetafile);
    EXPECT_EQ(content.MetafilePath(), root + "pump.emf");
    EXPECT_EQ(content.ShownText(), "pump state");
    content.Update("valve state", gdi);  // not in the table
    EXPECT_EQ(content.GetKind(), CQ7CommentContent::Kind::kText);
  }
  std::filesystem::remove(library);
  {
    CQ7CommentContent content;
    content.Update("pump state", gdi);
    EXPECT_EQ(content.GetKind(), CQ7CommentContent::Kind::kText);
    EXPECT_EQ(content.ShownText(), "pump state");
  }
  SetEnvironmentVariableA("Z8MAIN", nullptr);
}
#endif

}  // namespace
