// What a comment shows besides its own text: the lines of a text file it names (".txt"), a picture
// file it names (PNG or BMP, loaded through the drawing-resource library and stretched over the
// comment's frame, so it scales with the zoom), or a graphic-control description ("[ACTIVEX]", made
// into a control by the graphic control framework, which plugs in at GraphicDescription). The
// comment's text is never changed: a file that is missing or damaged leaves the text as it is (it
// saves unchanged) and the comment shows its frame with the file name.
#pragma once

#include "win32.h"

#include <string>

class CZ8GDIWrapApi;

class CQ7CommentContent {
 public:
  enum class Kind { kText, kTextFile, kPicture, kMissingPicture, kGraphic };

  CQ7CommentContent() = default;
  ~CQ7CommentContent();
  CQ7CommentContent(const CQ7CommentContent&) = delete;
  CQ7CommentContent& operator=(const CQ7CommentContent&) = delete;

  // The folder tried after the name itself (empty: none).
  void SetBaseFolder(const std::string& folder) { baseFolder_ = folder; }
  // Decides the content for the comment text when it differs from the text seen last; the picture
  // is loaded through `gdi`. Cheap when the text did not change.
  void Update(const std::string& text, const CZ8GDIWrapApi& gdi);

  Kind GetKind() const { return kind_; }
  // The text to draw word-wrapped: the file's lines (tabs as four blanks, lines ended by CR LF),
  // the comment text with tabs as four blanks, or the file name of a missing picture.
  const std::string& ShownText() const { return shown_; }
  HBITMAP Bitmap() const { return bitmap_; }
  // The description after "[ACTIVEX]" for the graphic control framework; empty otherwise.
  const std::string& GraphicDescription() const { return graphic_; }

  // The file name a comment text names: the text without surrounding blanks and line ends.
  static std::string FileName(const std::string& text);
  // Reads a text file for a comment; false when it cannot be read.
  static bool ReadTextFile(const std::string& path, std::string* out);

 private:
  void Clear();
  std::string Resolve(const std::string& name) const;

  bool seen_ = false;
  std::string text_, baseFolder_, shown_, graphic_;
  Kind kind_ = Kind::kText;
  HBITMAP bitmap_ = nullptr;
};
