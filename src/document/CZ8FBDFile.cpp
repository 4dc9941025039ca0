#include "CZ8FBDFile.h"

#include "CQ7ItemKinds.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Decimal digits from pos, stopping at the first non-digit. A number beyond 32 bits stays at the
// largest word instead of wrapping into an unrelated one; a negative one at the smallest signed word.
DWORD ReadNumber(const std::string& s, size_t pos, bool allowSign = false) {
  bool negative = false;
  if (allowSign && pos < s.size() && s[pos] == '-') {
    negative = true;
    ++pos;
  }
  uint64_t value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    value = std::min<uint64_t>(value * 10u + static_cast<uint64_t>(s[pos] - '0'), 0xFFFFFFFFu);
    ++pos;
  }
  if (negative) return 0u - static_cast<DWORD>(std::min<uint64_t>(value, 0x80000000u));
  return static_cast<DWORD>(value);
}

// A size within the diagram's limits, and a position that keeps the far edge within them too.
void ClampAxis(DWORD& position, DWORD& size) {
  size = std::min(size, ItemDesc::kMaxCell);
  position = std::min(position, ItemDesc::kMaxCell - size);
}

// The position just after key in line from start on, npos when missing.
size_t FindKey(const std::string& line, size_t start, const char* key) {
  const size_t at = line.find(key, start);
  return at == std::string::npos ? at : at + std::strlen(key);
}

// "(a,b)" after key; a missing key or a value without "(" leaves both words as they are (zero).
void ReadPair(const std::string& line, size_t start, const char* key, DWORD& a, DWORD& b) {
  const size_t at = FindKey(line, start, key);
  if (at == std::string::npos || at >= line.size() || line[at] != '(') return;
  a = ReadNumber(line, at + 1);
  const size_t comma = line.find(',', at + 1);
  if (comma != std::string::npos) b = ReadNumber(line, comma + 1);
}

}  // namespace

CZ8FBDFile::~CZ8FBDFile() { Close(TRUE); }

BOOL CZ8FBDFile::OpenRead(const char* path) {
  Close(TRUE);
  if (!path) return FALSE;
  std::string content;
  if (!ReadRegularFile(path, content)) return FALSE;
  input_ = std::move(content);
  pos_ = 0;
  mode_ = Mode::kReadFile;
  return TRUE;
}

bool CZ8FBDFile::ReadRegularFile(const char* path, std::string& out) {
  out.clear();
  // Only a regular file is read: a FIFO, a device or a folder would block the reader or never end.
  // A size beyond the limit is refused before anything is read, and so is a file that grows beyond
  // it while it is read.
#ifdef _WIN32
  // Others may read the program while it is loaded but not change it under the reader.
  FILE* f = _fsopen(path, "rb", _SH_DENYWR);
  if (!f) return false;
  struct _stat64 st;
  if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG ||
      static_cast<unsigned long long>(st.st_size) > kMaxInputBytes) {
    std::fclose(f);
    return false;
  }
  const unsigned long long size = static_cast<unsigned long long>(st.st_size);
#else
  // Opened without blocking: opening a FIFO that no writer holds would wait for one.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > kMaxInputBytes) {
    close(fd);
    return false;
  }
  const unsigned long long size = static_cast<unsigned long long>(st.st_size);
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    return false;
  }
#endif
  try {
    out.reserve(static_cast<size_t>(size));
  } catch (...) {
    std::fclose(f);
    return false;
  }
  char buf[65536];
  size_t n;
  bool failed = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > kMaxInputBytes) {
      failed = true;
      break;
    }
    out.append(buf, n);
  }
  failed = failed || std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    out.clear();
    out.shrink_to_fit();
    return false;
  }
  return true;
}

BOOL CZ8FBDFile::OpenReadText(const char* text) {
  Close(TRUE);
  if (!text) return FALSE;
  input_.assign(text);
  pos_ = 0;
  mode_ = Mode::kReadText;
  return TRUE;
}

BOOL CZ8FBDFile::OpenWrite(const char* path) {
  Close(TRUE);
  if (!path) return FALSE;
  file_ = std::fopen(path, "wb");
  if (!file_) return FALSE;
  mode_ = Mode::kWriteFile;
  writeFailed_ = false;
  return WriteText(std::string(kHeader) + "\r\n");
}

BOOL CZ8FBDFile::OpenWriteText(std::string* out, BOOL withHeader) {
  Close(TRUE);
  if (!out) return FALSE;
  out_ = out;
  mode_ = Mode::kWriteText;
  writeFailed_ = false;
  if (withHeader) *out_ = std::string(kHeader) + "\r\n";
  return TRUE;
}

BOOL CZ8FBDFile::Close(BOOL withFooter) {
  bool ok = true;
  if ((mode_ == Mode::kWriteFile || mode_ == Mode::kWriteText) && withFooter) WriteText(std::string(kFooter) + "\r\n");
  if (file_) {
    if (std::fclose(file_) != 0) writeFailed_ = true;
    file_ = nullptr;
  }
  if (mode_ == Mode::kWriteFile) ok = !writeFailed_;
  out_ = nullptr;
  input_.clear();
  input_.shrink_to_fit();
  pos_ = 0;
  mode_ = Mode::kClosed;
  return ok ? TRUE : FALSE;
}

BOOL CZ8FBDFile::ReadLine(std::string& line) {
  line.clear();
  if ((mode_ != Mode::kReadFile && mode_ != Mode::kReadText) || pos_ >= input_.size()) return FALSE;
  if (mode_ == Mode::kReadFile) {
    size_t end = input_.find('\n', pos_);
    const size_t next = end == std::string::npos ? input_.size() : end + 1;
    if (end == std::string::npos) end = input_.size();
    // The CR is looked for within the line only: a file with LF ends has none, and a search to the
    // end of the input on every line would make reading grow with the square of the size.
    if (const void* cr = std::memchr(input_.data() + pos_, '\r', end - pos_))
      end = static_cast<size_t>(static_cast<const char*>(cr) - input_.data());
    // A text ends at a NUL byte wherever it is read (the callers' buffers are zero-terminated):
    // the rest of that line is dropped, the lines after it are read as usual.
    if (const void* nul = std::memchr(input_.data() + pos_, '\0', end - pos_))
      end = static_cast<size_t>(static_cast<const char*>(nul) - input_.data());
    line.assign(input_, pos_, end - pos_);
    pos_ = next;
  } else {
    size_t end = input_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) end = input_.size();
    line.assign(input_, pos_, end - pos_);
    pos_ = end;
    if (pos_ < input_.size() && input_[pos_] == '\r') ++pos_;
    if (pos_ < input_.size() && input_[pos_] == '\n') ++pos_;
  }
  return TRUE;
}

BOOL CZ8FBDFile::WriteText(const std::string& text) {
  if (mode_ == Mode::kWriteText) {
    out_->append(text);
    return TRUE;
  }
  if (mode_ != Mode::kWriteFile) return FALSE;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) writeFailed_ = true;
  return writeFailed_ ? FALSE : TRUE;
}

void CZ8FBDFile::ParseRecordLine(const std::string& line, ItemDesc& d, std::string& text) {
  d = ItemDesc::Zero();
  text.clear();
  d.kind = CQ7ItemKinds::FromKeyword(line);
  const size_t colon = line.find(':');
  const size_t idPos = colon == std::string::npos ? 0 : colon + 1;
  d.id = ReadNumber(line, idPos, true);
  const size_t start = colon == std::string::npos ? 0 : colon;

  const size_t y = FindKey(line, start, "Y=");
  if (y != std::string::npos && y < line.size()) {
    switch (line[y]) {
      case 'C':
        d.styleMode = 3;
        d.styleValue = ReadNumber(line, y + 1);
        break;
      case 'D':
        d.styleMode = 2;
        break;
      case 'M':
        d.styleMode = 1;
        break;
      case 'S':
        d.styleMode = ReadNumber(line, y + 1);
        break;
      default:
        break;
    }
  }

  if (CQ7ItemKinds::IsLinkKind(d.kind)) {
    const size_t lane = FindKey(line, start, "D=");
    if (lane != std::string::npos) d.lane = ReadNumber(line, lane);
    ReadPair(line, start, "F=", d.fromId, d.fromPin);
    ReadPair(line, start, "T=", d.toId, d.toPin);
    ReadPair(line, start, "Z=", d.bendX, d.bendY);
    if (d.bendX == 0 && d.bendY == 0) d.bendX = d.bendY = 50;
  } else if (d.kind == kQ7KindPinParam) {
    ReadPair(line, start, "P=", d.x, d.y);
    ReadPair(line, start, "T=", d.toId, d.toPin);
  } else {
    ReadPair(line, start, "P=", d.x, d.y);
    ReadPair(line, start, "S=", d.width, d.height);
    ReadPair(line, start, "C=", d.connIn, d.connOut);
  }

  const size_t x = line.find("X=");
  if (x != std::string::npos) text.assign(line, x + 2, std::string::npos);
}

void CZ8FBDFile::ClampToDiagram(ItemDesc& d) {
  if (CQ7ItemKinds::IsLinkKind(d.kind)) return;
  if (d.kind == kQ7KindPinParam) {
    d.x = std::min(d.x, ItemDesc::kMaxCell);
    d.y = std::min(d.y, ItemDesc::kMaxCell);
    return;
  }
  ClampAxis(d.x, d.width);
  ClampAxis(d.y, d.height);
}

namespace {

// The four bytes start a link record: "@ARC" or "@NOT" in any case (a byte ORed with 0x20 is a
// lower-case letter only when it was that letter in either case).
bool IsLinkKeyword(const char* p) {
  const char a = static_cast<char>(p[1] | 0x20), b = static_cast<char>(p[2] | 0x20), c = static_cast<char>(p[3] | 0x20);
  return (a == 'a' && b == 'r' && c == 'c') || (a == 'n' && b == 'o' && c == 't');
}

}  // namespace

size_t CZ8FBDFile::InputLines(size_t* linkRecords) const {
  // A text from the clipboard may end its lines with CR alone.
  const char end = input_.find('\n') != std::string::npos ? '\n' : '\r';
  size_t lines = 0, links = 0;
  const char* p = input_.data();
  const char* const stop = p + input_.size();
  for (;;) {
    // p is at the start of a line.
    if (stop - p >= 4 && p[0] == '@' && IsLinkKeyword(p)) ++links;
    const void* found = std::memchr(p, end, static_cast<size_t>(stop - p));
    if (!found) {
      // A last line without its end counts too.
      if (p < stop) ++lines;
      break;
    }
    ++lines;
    p = static_cast<const char*>(found) + 1;
  }
  if (linkRecords) *linkRecords = links;
  return lines;
}

BOOL CZ8FBDFile::ReadRecord(ItemDesc& desc, std::string& text) {
  std::string& line = line_;
  for (;;) {
    if (!ReadLine(line)) {
      desc = ItemDesc::Zero();
      text.clear();
      return FALSE;
    }
    if (!line.empty() && line[0] == '@' && (line.size() < 2 || line[1] != '@')) break;
  }
  ParseRecordLine(line, desc, text);
  if (CQ7ItemKinds::HasMultiLineText(desc.kind)) {
    if (!text.empty()) {
      text.clear();
      while (ReadLine(line) && !(!line.empty() && line[0] == '}')) text += UnescapeLine(line);
    }
  } else if (text == kCornerText) {
    desc.kind = kQ7KindCorner;
  }
  return TRUE;
}

std::string CZ8FBDFile::UnescapeLine(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    if (++i >= line.size()) break;  // a backslash at the end of a line is dropped
    const char c = line[i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::string CZ8FBDFile::EscapeMultiLine(const std::string& text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

void CZ8FBDFile::AppendEscaped(std::string& out, std::string_view text) {
  size_t lineLength = 0;
  for (const char c : text) {
    if (lineLength > kWrapColumn) {
      out += "\r\n";
      lineLength = 0;
    }
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '}':
        out += "\\}";
        break;
      default:
        out += c;
        lineLength += 1;
        continue;
    }
    lineLength += 2;
  }
  // The closing brace goes on a line of its own.
  if (lineLength > 0) out += "\r\n";
}

std::string CZ8FBDFile::FormatRecord(const ItemDesc& d, const std::string& text) {
  std::string out;
  AppendRecord(out, d, text);
  return out;
}

namespace {

// Appends decimal digits of a word; at most ten.
inline char* PutNumber(char* at, DWORD value) { return std::to_chars(at, at + 10, value).ptr; }

inline char* PutText(char* at, const char* text, size_t n) {
  std::memcpy(at, text, n);
  return at + n;
}

inline char* PutPair(char* at, const char* key, size_t keyLength, DWORD a, DWORD b) {
  at = PutText(at, key, keyLength);
  *at++ = '(';
  at = PutNumber(at, a);
  *at++ = ',';
  at = PutNumber(at, b);
  *at++ = ')';
  return at;
}

}  // namespace

void CZ8FBDFile::AppendRecord(std::string& out, const ItemDesc& d, std::string_view text) {
  const DWORD kind = d.kind == kQ7KindCorner ? kQ7KindBlock : d.kind;
  const char* keyword = CQ7ItemKinds::Keyword(kind);
  if (!keyword) return;
  // The fixed part of a record is at most 4 + 1 + 10 + 4 + 11 + 1 + 3 x 26 + 2 characters: it is
  // formatted on the stack and appended once.
  char line[160];
  char* at = PutText(line, keyword, std::strlen(keyword));
  *at++ = ':';
  at = PutNumber(at, d.id);
  at = PutText(at, ",Y=", 3);
  switch (d.styleMode) {
    case 1:
      *at++ = 'M';
      break;
    case 2:
      *at++ = 'D';
      break;
    case 3:
      *at++ = 'C';
      at = PutNumber(at, d.styleValue);
      break;
    case 4:
    case 5:
    case 6:
      *at++ = 'S';
      at = PutNumber(at, d.styleMode);
      break;
    default:
      *at++ = 'N';
      break;
  }
  *at++ = ',';
  if (CQ7ItemKinds::IsLinkKind(kind)) {
    at = PutText(at, "D=", 2);
    at = PutNumber(at, d.lane);
    at = PutPair(at, ",Z=", 3, d.bendX, d.bendY);
    at = PutPair(at, ",F=", 3, d.fromId, d.fromPin);
    at = PutPair(at, ",T=", 3, d.toId, d.toPin);
    at = PutText(at, "\r\n", 2);
    out.append(line, static_cast<size_t>(at - line));
    return;
  }
  if (kind == kQ7KindPinParam) {
    at = PutPair(at, "P=", 2, d.x, d.y);
    at = PutPair(at, ",T=", 3, d.toId, d.toPin);
  } else {
    at = PutPair(at, "P=", 2, d.x, d.y);
    at = PutPair(at, ",S=", 3, d.width, d.height);
    at = PutPair(at, ",C=", 3, d.connIn, d.connOut);
  }
  if (text.empty()) {
    at = PutText(at, "\r\n", 2);
    out.append(line, static_cast<size_t>(at - line));
    return;
  }
  at = PutText(at, ",X=", 3);
  if (CQ7ItemKinds::HasMultiLineText(kind)) {
    at = PutText(at, "{\r\n", 3);
    out.append(line, static_cast<size_t>(at - line));
    AppendEscaped(out, text);
    out += "}\r\n";
    return;
  }
  out.append(line, static_cast<size_t>(at - line));
  // A line break inside a one-line text would end the record early and let the rest of the text
  // read as records of its own; it is written as a space instead.
  const size_t start = out.size();
  out.append(text);
  if (text.find_first_of("\r\n") != std::string_view::npos)
    for (size_t i = start; i < out.size(); ++i)
      if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
  out += "\r\n";
}

BOOL CZ8FBDFile::WriteRecord(const ItemDesc& desc, const std::string& text) {
  const std::string record = FormatRecord(desc, text);
  if (record.empty()) return FALSE;
  return WriteText(record);
}

std::string CZ8FBDFile::RecordsFromSixteenths(const char* text) {
  std::string out;
  if (!text) return out;
  CZ8FBDFile reader;
  reader.OpenReadText(text);
  CZ8FBDFile writer;
  writer.OpenWriteText(&out, TRUE);
  ItemDesc desc;
  std::string itemText;
  while (reader.ReadRecord(desc, itemText)) {
    desc.x /= 16;
    desc.y /= 16;
    desc.width /= 16;
    desc.height /= 16;
    writer.WriteRecord(desc, itemText);
  }
  writer.Close(TRUE);
  return out;
}
