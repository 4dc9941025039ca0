// What a comment shows besides its own text: the lines of a text file it names (".txt"), a picture
// file it names (PNG or BMP, loaded through the drawing-resource library and stretched over the
// comment's frame, so it scales with the zoom; the extension library may name the picture for the
// text), a metafile (".emf", ".wmf", looked for in the project's folder and its BITMAP folder and in
// the data folder's BITMAP folder), or a graphic-control description ("[ACTIVEX]", made
// into a control by the graphic control framework, which plugs in at GraphicDescription). The
// comment's text is never changed: a file that is missing or damaged leaves the text as it is (it
// saves unchanged) and the comment shows its frame with the file name.
#pragma once

#include "win32.h"

#include <functional>
#include <memory>
#include <string>

class CZ8GDIWrapApi;
class CZ8RTLDiagCommInfo;

class CQ7CommentContent {
 public:
  enum class Kind { kText, kTextFile, kPicture, kMissingPicture, kMetafile, kGraphic };

  CQ7CommentContent();
  ~CQ7CommentContent();
  CQ7CommentContent(const CQ7CommentContent&) = delete;
  CQ7CommentContent& operator=(const CQ7CommentContent&) = delete;

  // The comment's base folder, the project's folder (empty: none): files the text names are also
  // looked for there. A new folder makes the next Update decide the content again.
  void SetBaseFolder(const std::string& folder);
  const std::string& BaseFolder() const { return baseFolder_; }
  // Decides the content for the comment text when it differs from the text seen last; the picture
  // is loaded through `gdi`. Cheap when the text did not change.
  void Update(const std::string& text, const CZ8GDIWrapApi& gdi);

  Kind GetKind() const { return kind_; }
  // The text to draw word-wrapped: the file's lines (tabs as four blanks, lines ended by CR LF),
  // the comment text with tabs as four blanks, or the file name of a missing picture.
  const std::string& ShownText() const { return shown_; }
  HBITMAP Bitmap() const { return bitmap_; }
  // The metafile found for a kMetafile content (played into the frame where the platform has a
  // metafile player; elsewhere the frame shows the file name).
  const std::string& MetafilePath() const { return metafilePath_; }
#ifdef _WIN32
  HENHMETAFILE Metafile() const { return metafile_; }
#endif
  // The description after "[ACTIVEX]" for the graphic control framework; empty otherwise.
  const std::string& GraphicDescription() const { return graphic_; }

  // The file name a comment text names: the text without surrounding blanks and line ends.
  static std::string FileName(const std::string& text);
  // Reads a text file for a comment; false when it cannot be read.
  static bool ReadTextFile(const std::string& path, std::string* out);
  // Where a metafile name is found: the base folder, its BITMAP folder, the data folder's BITMAP
  // folder, (on Windows) the root of drive C:, the name as given; a name beginning with "BITMAP"
  // found nowhere is looked for again without that folder. Empty when no candidate exists.
  static std::string FindMetafile(const std::string& name, const std::string& baseFolder, const std::string& dataFolder,
                                  const std::function<bool(const std::string&)>& exists);

 private:
  void Clear();
  std::string Resolve(const std::string& name) const;

  bool seen_ = false;
  std::string text_, baseFolder_, shown_, graphic_, metafilePath_;
  Kind kind_ = Kind::kText;
  HBITMAP bitmap_ = nullptr;
#ifdef _WIN32
  HENHMETAFILE metafile_ = nullptr;
#endif
  std::shared_ptr<const CZ8RTLDiagCommInfo> extension_;
};
