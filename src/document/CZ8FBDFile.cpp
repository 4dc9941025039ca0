#include "CZ8FBDFile.h"

#include "CQ7ItemKinds.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

#ifdef _WIN32
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Decimal digits from p, stopping at the first non-digit or at end; answers where they stop. A
// number beyond 32 bits stays at the largest word instead of wrapping into an unrelated one.
const char* ReadDigits(const char* p, const char* end, DWORD& out) {
  uint64_t value = 0;
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (digit > 9) break;
    value = std::min<uint64_t>(value * 10u + digit, 0xFFFFFFFFu);
  }
  out = static_cast<DWORD>(value);
  return p;
}

// The number at p; with allowSign a leading "-" reads a negative one, which stays at the smallest
// signed word.
DWORD ReadNumber(const char* p, const char* end, bool allowSign = false) {
  const bool negative = allowSign && p < end && *p == '-';
  DWORD value = 0;
  ReadDigits(negative ? p + 1 : p, end, value);
  return negative ? 0u - std::min<DWORD>(value, 0x80000000u) : value;
}

// A size within the diagram's limits, and a position that keeps the far edge within them too.
void ClampAxis(DWORD& position, DWORD& size) {
  size = std::min(size, ItemDesc::kMaxCell);
  position = std::min(position, ItemDesc::kMaxCell - size);
}

// "(a,b)" at value (just after its key); a value without "(" leaves both words as they are (zero).
// The second number follows the next "," wherever it is.
void ReadPairAt(const char* value, const char* end, DWORD& a, DWORD& b) {
  if (!value || value >= end || *value != '(') return;
  a = ReadNumber(value + 1, end);
  if (const void* comma = std::memchr(value + 1, ',', static_cast<size_t>(end - value - 1)))
    b = ReadNumber(static_cast<const char*>(comma) + 1, end);
}

// The keys of a record line, each a letter followed by "=".
enum Key { kKeyY, kKeyP, kKeyS, kKeyC, kKeyD, kKeyZ, kKeyF, kKeyT, kKeyX, kKeyCount };

inline int KeyOf(char c) {
  switch (c) {
    case 'Y':
      return kKeyY;
    case 'P':
      return kKeyP;
    case 'S':
      return kKeyS;
    case 'C':
      return kKeyC;
    case 'D':
      return kKeyD;
    case 'Z':
      return kKeyZ;
    case 'F':
      return kKeyF;
    case 'T':
      return kKeyT;
    case 'X':
      return kKeyX;
    default:
      return -1;
  }
}

// Where the value of each key starts (just after its "="), null for a missing key.
using KeyValues = std::array<const char*, kKeyCount>;

// Reads the words of a record from the values of its keys.
void ReadKeyValues(const KeyValues& at, const char* end, ItemDesc& d, std::string& text) {
  if (const char* y = at[kKeyY]; y && y < end) {
    switch (*y) {
      case 'C':
        d.styleMode = 3;
        d.styleValue = ReadNumber(y + 1, end);
        break;
      case 'D':
        d.styleMode = 2;
        break;
      case 'M':
        d.styleMode = 1;
        break;
      case 'S':
        d.styleMode = ReadNumber(y + 1, end);
        break;
      default:
        break;
    }
  }
  if (CQ7ItemKinds::IsLinkKind(d.kind)) {
    if (at[kKeyD]) d.lane = ReadNumber(at[kKeyD], end);
    ReadPairAt(at[kKeyF], end, d.fromId, d.fromPin);
    ReadPairAt(at[kKeyT], end, d.toId, d.toPin);
    ReadPairAt(at[kKeyZ], end, d.bendX, d.bendY);
  } else if (d.kind == kQ7KindPinParam) {
    ReadPairAt(at[kKeyP], end, d.x, d.y);
    ReadPairAt(at[kKeyT], end, d.toId, d.toPin);
  } else {
    ReadPairAt(at[kKeyP], end, d.x, d.y);
    ReadPairAt(at[kKeyS], end, d.width, d.height);
    ReadPairAt(at[kKeyC], end, d.connIn, d.connOut);
  }
  if (at[kKeyX]) text.assign(at[kKeyX], end);
}

// A line laid out as the writer lays records out: the keyword and ":" in the first five bytes, the
// id, "Y=" with its style, the keys of the record's class in the writer's order with plain decimal
// numbers, then the end of the line or ",X=" and the text. For such a line the first occurrence of
// every key is the one met on the way (nothing before it holds "="), so the words read here are
// those that searching the line finds. Read answers false for any other line, which is then
// searched instead.
class WrittenLayout {
 public:
  explicit WrittenLayout(std::string_view line) : line_(line), p_(line.data()), end_(line.data() + line.size()) {}

  // `d` is zero and holds the kind; the words and the text are filled in as the line is read.
  bool Read(ItemDesc& d, std::string& text) {
    if (d.kind == kQ7KindNone || line_.size() < 5 || line_[4] != ':') return false;
    p_ += 5;
    const bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    if (!Number(d.id) || !Take(",Y=") || p_ >= end_) return false;
    if (negative) d.id = 0u - std::min<DWORD>(d.id, 0x80000000u);
    switch (*p_++) {
      case 'N':
        break;
      case 'M':
        d.styleMode = 1;
        break;
      case 'D':
        d.styleMode = 2;
        break;
      case 'C':
        d.styleMode = 3;
        if (!Number(d.styleValue)) return false;
        break;
      case 'S':
        if (!Number(d.styleMode)) return false;
        break;
      default:
        return false;
    }
    if (CQ7ItemKinds::IsLinkKind(d.kind)) {
      if (!Take(",D=") || !Number(d.lane) || !Pair(",Z=", d.bendX, d.bendY) || !Pair(",F=", d.fromId, d.fromPin) ||
          !Pair(",T=", d.toId, d.toPin))
        return false;
      if (d.bendX == 0 && d.bendY == 0) d.bendX = d.bendY = 50;
    } else if (d.kind == kQ7KindPinParam) {
      if (!Pair(",P=", d.x, d.y) || !Pair(",T=", d.toId, d.toPin)) return false;
    } else if (!Pair(",P=", d.x, d.y) || !Pair(",S=", d.width, d.height) || !Pair(",C=", d.connIn, d.connOut)) {
      return false;
    }
    if (p_ == end_) return true;
    if (!Take(",X=")) return false;
    text.assign(p_, end_);
    return true;
  }

 private:
  // One or more decimal digits.
  bool Number(DWORD& out) {
    const char* const start = p_;
    p_ = ReadDigits(p_, end_, out);
    return p_ > start;
  }
  bool Take(const char (&literal)[4]) {
    if (end_ - p_ < 3 || std::memcmp(p_, literal, 3) != 0) return false;
    p_ += 3;
    return true;
  }
  bool Take(char c) {
    if (p_ >= end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  // ",K=(a,b)".
  bool Pair(const char (&key)[4], DWORD& a, DWORD& b) {
    return Take(key) && Take('(') && Number(a) && Take(',') && Number(b) && Take(')');
  }

  std::string_view line_;
  const char* p_;
  const char* end_;
};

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

namespace {

// The first LF, CR or NUL byte from p on; stop when there is none. Sixteen bytes at a time where the
// processor has the instructions for it: lines are short and this runs once per line.
const char* FindLineStop(const char* p, const char* stop) {
#if defined(__SSE2__) && defined(__GNUC__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), nul = _mm_setzero_si128();
  while (stop - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, nul)));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  for (; p < stop; ++p)
    if (*p == '\n' || *p == '\r' || *p == '\0') return p;
  return stop;
}

}  // namespace

bool CZ8FBDFile::NextLine(std::string_view& line) {
  if ((mode_ != Mode::kReadFile && mode_ != Mode::kReadText) || pos_ >= input_.size()) return false;
  const char* const base = input_.data();
  const char* const stop = base + input_.size();
  const char* const from = base + pos_;
  const char* const cut = FindLineStop(from, stop);
  line = std::string_view(from, static_cast<size_t>(cut - from));
  if (mode_ == Mode::kReadFile) {
    // A line runs to its LF. It is cut at its first CR, and at a NUL byte wherever it is read (the
    // callers' buffers are zero-terminated): the rest of that line is dropped, the lines after it are
    // read as usual.
    const char* lf = cut;
    if (cut < stop && *cut != '\n') {
      if (cut + 1 < stop && cut[1] == '\n')
        lf = cut + 1;
      else if (const void* found = std::memchr(cut, '\n', static_cast<size_t>(stop - cut)))
        lf = static_cast<const char*>(found);
      else
        lf = stop;
    }
    pos_ = static_cast<size_t>((lf < stop ? lf + 1 : stop) - base);
  } else {
    // A text holds no NUL (it was copied up to its terminator): a line ends at CR or LF, and one CR
    // then one LF are stepped over.
    pos_ = static_cast<size_t>(cut - base);
    if (pos_ < input_.size() && input_[pos_] == '\r') ++pos_;
    if (pos_ < input_.size() && input_[pos_] == '\n') ++pos_;
  }
  return true;
}

BOOL CZ8FBDFile::ReadLine(std::string& line) {
  std::string_view view;
  if (!NextLine(view)) {
    line.clear();
    return FALSE;
  }
  line.assign(view);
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

void CZ8FBDFile::ParseRecordLine(std::string_view line, ItemDesc& d, std::string& text) {
  d = ItemDesc::Zero();
  text.clear();
  d.kind = CQ7ItemKinds::FromKeyword(line);
  // Almost every line was written by a writer: read in one pass along it; others are searched.
  if (!WrittenLayout(line).Read(d, text)) ParseRecordLineBySearch(line, d, text);
}

void CZ8FBDFile::ParseRecordLineBySearch(std::string_view line, ItemDesc& d, std::string& text) {
  d = ItemDesc::Zero();
  text.clear();
  d.kind = CQ7ItemKinds::FromKeyword(line);
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const void* colon = std::memchr(begin, ':', line.size());
  const char* const start = colon ? static_cast<const char*>(colon) : begin;
  d.id = ReadNumber(colon ? start + 1 : begin, end, true);
  // The first occurrence of each key: "X=" anywhere in the line, the others from the ":" on.
  KeyValues at{};
  for (const char* p = begin + 1; p < end; ++p) {
    if (*p != '=') continue;
    const int key = KeyOf(p[-1]);
    if (key < 0 || at[key] || (key != kKeyX && p - 1 < start)) continue;
    at[key] = p + 1;
  }
  ReadKeyValues(at, end, d, text);
  if (CQ7ItemKinds::IsLinkKind(d.kind) && d.bendX == 0 && d.bendY == 0) d.bendX = d.bendY = 50;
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
  const char* const begin = input_.data();
  const char* const stop = begin + input_.size();
  // q is at the start of a line.
  auto lineStart = [&](const char* q) {
    if (stop - q >= 4 && q[0] == '@' && IsLinkKeyword(q)) ++links;
  };
  lineStart(begin);
  const char* p = begin;
#if defined(__SSE2__) && defined(__GNUC__)
  // Sixteen bytes at a time: every line end in them counts and starts a line.
  const __m128i ends = _mm_set1_epi8(end);
  for (; stop - p >= 16; p += 16) {
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), ends)));
    while (mask != 0) {
      ++lines;
      lineStart(p + __builtin_ctz(mask) + 1);
      mask &= mask - 1;
    }
  }
#endif
  for (; p < stop; ++p) {
    if (*p != end) continue;
    ++lines;
    lineStart(p + 1);
  }
  // A last line without its end counts too.
  if (!input_.empty() && input_.back() != end) ++lines;
  if (linkRecords) *linkRecords = links;
  return lines;
}

BOOL CZ8FBDFile::ReadRecord(ItemDesc& desc, std::string& text) {
  std::string_view line;
  for (;;) {
    if (!NextLine(line)) {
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
      while (NextLine(line) && !(!line.empty() && line[0] == '}')) AppendUnescaped(text, line);
    }
  } else if (text == kCornerText) {
    desc.kind = kQ7KindCorner;
  }
  return TRUE;
}

std::string CZ8FBDFile::UnescapeLine(std::string_view line) {
  std::string out;
  AppendUnescaped(out, line);
  return out;
}

void CZ8FBDFile::AppendUnescaped(std::string& out, std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    if (++i >= line.size()) break;  // a backslash at the end of a line is dropped
    const char c = line[i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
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

// Two decimal digits of each number below 100.
constexpr std::array<char, 200> MakeDigitPairs() {
  std::array<char, 200> out{};
  for (int i = 0; i < 100; ++i) {
    out[2 * i] = static_cast<char>('0' + i / 10);
    out[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return out;
}
constexpr std::array<char, 200> kDigitPairs = MakeDigitPairs();

// Appends decimal digits of a word; at most ten. Most words of a record (pins, sizes, lanes, cells)
// are below 10,000 and take a short way.
inline char* PutNumber(char* at, DWORD value) {
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  if (value < 100) {
    std::memcpy(at, kDigitPairs.data() + 2 * value, 2);
    return at + 2;
  }
  if (value < 1000) {
    *at = static_cast<char>('0' + value / 100);
    std::memcpy(at + 1, kDigitPairs.data() + 2 * (value % 100), 2);
    return at + 3;
  }
  if (value < 10000) {
    std::memcpy(at, kDigitPairs.data() + 2 * (value / 100), 2);
    std::memcpy(at + 2, kDigitPairs.data() + 2 * (value % 100), 2);
    return at + 4;
  }
  return std::to_chars(at, at + 10, value).ptr;
}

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
  // Every keyword is "@" and three letters.
  char* at = PutText(line, keyword, 4);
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
