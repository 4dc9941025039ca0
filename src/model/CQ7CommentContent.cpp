/*
 * Works out what a comment item shows from its text: a text file's lines, a bitmap, a metafile, an
 * ActiveX description, or the text itself. Update caches by text and does nothing for a repeated
 * text until SetBaseFolder changes the folder. Clear releases the GDI objects before each new
 * decision and on destruction. Only a single-line trimmed text shorter than kMaxPath is treated as
 * a file name.
 */
#include "CQ7CommentContent.h"

#include "CZ8Folders.h"
#include "CZ8RTLDiagCommInfo.h"
#include "CZ8Text.h"
#include "binders/CZ8GDIWrapApi.h"

#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxPath = 260;
// A text file larger than this is not shown (a comment is no file viewer).
constexpr long long kMaxTextFile = 1 << 20;

std::string TabsAsBlanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\t')
      out += "    ";
    else
      out += c;
  }
  return out;
}

bool FileExists(const std::string& path) { return CZ8Folders::CanOpen(path); }

}  // namespace

// The extension library may be missing; Update checks for null before asking it for a picture.
CQ7CommentContent::CQ7CommentContent() : extension_(CZ8RTLDiagCommInfo::Acquire()) {}

CQ7CommentContent::~CQ7CommentContent() { Clear(); }

void CQ7CommentContent::SetBaseFolder(const std::string& folder) {
  if (folder == baseFolder_) return;
  baseFolder_ = folder;
  // Forces the next Update to decide again, since file names resolve against this folder.
  seen_ = false;
}

void CQ7CommentContent::Clear() {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
#ifdef _WIN32
  if (metafile_) DeleteEnhMetaFile(metafile_);
  metafile_ = nullptr;
#endif
  metafilePath_.clear();
  shown_.clear();
  graphic_.clear();
  // Leaves text_ and seen_ alone, so the cache survives a Clear.
  kind_ = Kind::kText;
}

std::string CQ7CommentContent::FileName(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t\r\n");
  // An all-blank text gives "", which is never a file name.
  if (a == std::string::npos) return {};
  const size_t b = text.find_last_not_of(" \t\r\n");
  return text.substr(a, b - a + 1);
}

bool CQ7CommentContent::ReadTextFile(const std::string& path, std::string* out) {
  out->clear();
  if (path.empty() || path.size() >= kMaxPath) return false;
  std::string bytes;
  if (!CZ8Folders::ReadWhole(path, kMaxTextFile, &bytes)) return false;
  // Lines end at LF (a CR before it goes too); a last line without LF counts, an empty rest does not.
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    *out += TabsAsBlanks(std::string(line)) + "\r\n";
    start = end + 1;
  }
  return true;
}

std::string CQ7CommentContent::Resolve(const std::string& name) const {
  // The base folder is joined without a separator being added; the bare name is the fallback when
  // nothing opens.
  if (FileExists(name) || baseFolder_.empty()) return name;
  const std::string inFolder = baseFolder_ + name;
  return inFolder.size() < kMaxPath && FileExists(inFolder) ? inFolder : name;
}

std::string CQ7CommentContent::FindMetafile(const std::string& name, const std::string& baseFolder,
                                            const std::string& dataFolder,
                                            const std::function<bool(const std::string&)>& exists) {
  for (std::string rest = name; !rest.empty();) {
    std::vector<std::string> candidates;
    if (!baseFolder.empty()) {
      const std::string base = CZ8Folders::WithSeparator(baseFolder);
      candidates.push_back(base + rest);
      candidates.push_back(base + "BITMAP" + CZ8Folders::kSeparator + rest);
    }
    if (!dataFolder.empty())
      candidates.push_back(CZ8Folders::WithSeparator(dataFolder) + "BITMAP" + CZ8Folders::kSeparator + rest);
#ifdef _WIN32
    candidates.push_back("c:\\" + rest);
#endif
    candidates.push_back(rest);
    for (const std::string& c : candidates)
      if (c.size() < kMaxPath && exists(c)) return c;
    // "BITMAP\name" found nowhere: the name without that folder.
    if (!CZ8Text::StartsNoCase(rest, "BITMAP")) break;
    // Six characters is the length of "BITMAP". Leading slashes are then dropped, so
    // "BITMAP\logo.emf" is tried again as "logo.emf".
    rest = rest.substr(6);
    rest.erase(0, rest.find_first_not_of("\\/"));
  }
  return {};
}

void CQ7CommentContent::Update(const std::string& text, const CZ8GDIWrapApi& gdi) {
  // A repeated text does nothing, so the loading below runs once per text or folder change.
  if (seen_ && text == text_) return;
  seen_ = true;
  text_ = text;
  Clear();
  const std::string name = FileName(text);
  // A multi-line text is never taken as a file name.
  const bool oneLine = name.find_first_of("\r\n") == std::string::npos;
  if (oneLine && !name.empty() && name.size() < kMaxPath) {
    if (CZ8Text::EndsNoCase(name, ".txt")) {
      std::string content;
      if (ReadTextFile(Resolve(name), &content)) {
        kind_ = Kind::kTextFile;
        shown_ = content;
        return;
      }
    }
    // The extension library may name the picture a text stands for.
    std::string picture = extension_ ? extension_->PictureFor(text) : std::string();
    // Without a usable picture name from the library, the trimmed text itself is tested.
    if (picture.empty() || picture.size() >= kMaxPath) picture = name;
    if (CZ8Text::EndsNoCase(picture, ".png") || CZ8Text::EndsNoCase(picture, ".bmp")) {
      bitmap_ = gdi.LoadBitmap(Resolve(picture).c_str());
      // A missing bitmap still shows the name, marked as missing.
      kind_ = bitmap_ ? Kind::kPicture : Kind::kMissingPicture;
      shown_ = name;
      return;
    }
    if (CZ8Text::EndsNoCase(picture, ".emf") || CZ8Text::EndsNoCase(picture, ".wmf")) {
      metafilePath_ = FindMetafile(picture, baseFolder_, CZ8Folders::DataFolder(), FileExists);
#ifdef _WIN32
      if (!metafilePath_.empty()) metafile_ = GetEnhMetaFileA(metafilePath_.c_str());
      kind_ = metafile_ ? Kind::kMetafile : Kind::kMissingPicture;
#else
      // No metafile player on this platform: the frame shows the name of the metafile found.
      kind_ = metafilePath_.empty() ? Kind::kMissingPicture : Kind::kMetafile;
#endif
      shown_ = name;
      return;
    }
  }
  // Reached for texts that are not file names, and for a .txt that could not be read and is not a
  // picture. The test uses the untrimmed text.
  if (CZ8Text::StartsNoCase(text, "[ACTIVEX]")) {
    // The graphic control framework makes the control from this description; until it exists the
    // comment shows its text.
    const size_t close = text.find(']');
    const size_t start = text.find_first_not_of(" \t\r\n", close + 1);
    // "[ACTIVEX]  Foo" gives "Foo"; a text with nothing after the bracket gives "".
    graphic_ = start == std::string::npos ? std::string() : text.substr(start);
    kind_ = Kind::kGraphic;
  }
  shown_ = TabsAsBlanks(text);
}
