// What a comment's text names: a text file's lines, a picture, a graphic-control description, or
// plain text; decided again only when the text changes.
#include "CQ7CommentContent.h"
#include "binders/CZ8GDIWrapApi.h"
#include "q7test.h"

#include <gtest/gtest.h>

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

}  // namespace
