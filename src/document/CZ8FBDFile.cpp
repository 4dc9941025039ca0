#include "CZ8FBDFile.h"

#include "CQ7ItemKinds.h"

#include <cstring>

#ifdef _WIN32
#include <share.h>
#endif

namespace {

// Decimal digits from pos, stopping at the first non-digit; wraps as a 32-bit word does.
DWORD ReadNumber(const std::string& s, size_t pos, bool allowSign = false) {
  bool negative = false;
  if (allowSign && pos < s.size() && s[pos] == '-') {
    negative = true;
    ++pos;
  }
  DWORD value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10u + static_cast<DWORD>(s[pos] - '0');
    ++pos;
  }
  return negative ? 0u - value : value;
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

void AppendUnsigned(std::string& out, DWORD value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(value));
  out += buf;
}

void AppendPair(std::string& out, const char* key, DWORD a, DWORD b) {
  out += key;
  out += '(';
  AppendUnsigned(out, a);
  out += ',';
  AppendUnsigned(out, b);
  out += ')';
}

}  // namespace

CZ8FBDFile::~CZ8FBDFile() { Close(TRUE); }

BOOL CZ8FBDFile::OpenRead(const char* path) {
  Close(TRUE);
  if (!path) return FALSE;
#ifdef _WIN32
  // Others may read the program while it is loaded but not change it under the reader.
  FILE* f = _fsopen(path, "rb", _SH_DENYWR);
#else
  FILE* f = std::fopen(path, "rb");
#endif
  if (!f) return FALSE;
  input_.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) input_.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    input_.clear();
    return FALSE;
  }
  pos_ = 0;
  mode_ = Mode::kReadFile;
  return TRUE;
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
    const size_t cr = input_.find('\r', pos_);
    if (cr != std::string::npos && cr < end) end = cr;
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

BOOL CZ8FBDFile::ReadRecord(ItemDesc& desc, std::string& text) {
  std::string line;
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
  out.reserve(text.size() + text.size() / 8 + 4);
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
  return out;
}

std::string CZ8FBDFile::FormatRecord(const ItemDesc& d, const std::string& text) {
  const DWORD kind = d.kind == kQ7KindCorner ? kQ7KindBlock : d.kind;
  const char* keyword = CQ7ItemKinds::Keyword(kind);
  if (!keyword) return {};
  std::string out = keyword;
  out += ':';
  AppendUnsigned(out, d.id);
  out += ",Y=";
  switch (d.styleMode) {
    case 1:
      out += 'M';
      break;
    case 2:
      out += 'D';
      break;
    case 3:
      out += 'C';
      AppendUnsigned(out, d.styleValue);
      break;
    case 4:
    case 5:
    case 6:
      out += 'S';
      AppendUnsigned(out, d.styleMode);
      break;
    default:
      out += 'N';
      break;
  }
  out += ',';
  if (CQ7ItemKinds::IsLinkKind(kind)) {
    out += "D=";
    AppendUnsigned(out, d.lane);
    AppendPair(out, ",Z=", d.bendX, d.bendY);
    AppendPair(out, ",F=", d.fromId, d.fromPin);
    AppendPair(out, ",T=", d.toId, d.toPin);
    out += "\r\n";
    return out;
  }
  if (kind == kQ7KindPinParam) {
    AppendPair(out, "P=", d.x, d.y);
    AppendPair(out, ",T=", d.toId, d.toPin);
  } else {
    AppendPair(out, "P=", d.x, d.y);
    AppendPair(out, ",S=", d.width, d.height);
    AppendPair(out, ",C=", d.connIn, d.connOut);
  }
  if (!text.empty()) {
    out += ",X=";
    if (CQ7ItemKinds::HasMultiLineText(kind)) {
      out += "{\r\n";
      out += EscapeMultiLine(text);
      out += '}';
    } else {
      // A line break inside a one-line text would end the record early and let the rest of the
      // text read as records of its own; it is written as a space instead.
      for (const char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
    }
  }
  out += "\r\n";
  return out;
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
