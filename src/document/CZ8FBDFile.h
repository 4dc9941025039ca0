// Reader and writer of the FBD record format: a header line, one line per record (multi-line texts of
// comments and property texts excepted), a footer line. One object serves one source or one target at
// a time: a file or a text buffer.
#pragma once

#include "ItemDesc.h"
#include "win32.h"

#include <cstdio>
#include <string>
#include <string_view>

class CZ8FBDFile {
 public:
  static constexpr const char* kHeader = "#info=WSED1EDT";
  static constexpr const char* kFooter = "#endinfo";
  static constexpr const char* kCornerText = "{\\div}";
  // A multi-line text starts a new line before the next unit once a line holds more than this.
  static constexpr size_t kWrapColumn = 60;

  CZ8FBDFile() = default;
  ~CZ8FBDFile();
  CZ8FBDFile(const CZ8FBDFile&) = delete;
  CZ8FBDFile& operator=(const CZ8FBDFile&) = delete;

  // The largest file a diagram is read from.
  static constexpr unsigned long long kMaxInputBytes = 1ull << 30;

  // Reads a whole file (lines end at LF and are cut at their first CR). Nonzero on success; zero for
  // anything but a regular file of at most kMaxInputBytes, which is then not read at all.
  BOOL OpenRead(const char* path);
  // The whole content of a regular file of at most kMaxInputBytes; false (and `out` empty) for a
  // FIFO, a device, a folder, a larger file or a read error. Never waits for a writer.
  static bool ReadRegularFile(const char* path, std::string& out);
  // Reads a zero-terminated buffer (a line ends at CR or LF; one CR then one LF are skipped).
  BOOL OpenReadText(const char* text);
  // Creates or truncates the file and writes the header line.
  BOOL OpenWrite(const char* path);
  // Appends to the caller's string, which the header line replaces first when withHeader is set.
  BOOL OpenWriteText(std::string* out, BOOL withHeader);
  // Writes the footer when writing and asked to, then closes. Zero when a write to the file failed.
  BOOL Close(BOOL withFooter);

  // The next record; all words zeroed first. Zero at the end of the input.
  BOOL ReadRecord(ItemDesc& desc, std::string& text);
  // One record, its multi-line text included. Codes without keyword write nothing.
  BOOL WriteRecord(const ItemDesc& desc, const std::string& text);
  // One line without its end; zero at the end of the input.
  BOOL ReadLine(std::string& line);
  BOOL WriteText(const std::string& text);
  // Bytes of the input being read (0 when not reading).
  size_t InputSize() const { return input_.size(); }
  // Line ends in the input being read: an upper bound of the records it holds. With `linkRecords`,
  // also the lines that start a link record (links and other items are numbered apart).
  size_t InputLines(size_t* linkRecords = nullptr) const;

  // The record line and text lines of one record, as WriteRecord writes them.
  static std::string FormatRecord(const ItemDesc& desc, const std::string& text);
  // The same appended to `out`: the writers put every record of a text into one buffer.
  static void AppendRecord(std::string& out, const ItemDesc& desc, std::string_view text);
  static void AppendEscaped(std::string& out, std::string_view text);
  // Brings the position and size of a record of a whole diagram within the diagram's limits: the
  // size to at most ItemDesc::kMaxCell, the position back so that the far edge fits. Records
  // relative to an origin (paste, insertion) may hold offsets that wrap below zero and are not
  // brought in here.
  static void ClampToDiagram(ItemDesc& desc);
  // Parses one record line; multi-line texts are read by ReadRecord from the following lines. Numbers
  // beyond 32 bits read as the largest word. A line laid out as the writer writes it is read in one
  // pass along it, any other line by ParseRecordLineBySearch; both give the same words.
  static void ParseRecordLine(std::string_view line, ItemDesc& desc, std::string& text);
  // Parses one record line by searching it for each key: the first occurrence of a key counts ("X="
  // anywhere in the line, the others after the first ":"), a missing key leaves its words 0.
  static void ParseRecordLineBySearch(std::string_view line, ItemDesc& desc, std::string& text);
  // Rewrites records whose x, y, width and height are in sixteenths of a cell (one drop format) into
  // records in cells, by integer division; header and footer included. Empty for a null text.
  static std::string RecordsFromSixteenths(const char* text);
  static std::string EscapeMultiLine(const std::string& text);
  static std::string UnescapeLine(std::string_view line);
  // The unescaped line appended to `out`.
  static void AppendUnescaped(std::string& out, std::string_view line);

 private:
  enum class Mode { kClosed, kReadFile, kReadText, kWriteFile, kWriteText };

  Mode mode_ = Mode::kClosed;
  std::string input_;
  size_t pos_ = 0;
  // The next line of the input, without its end, as a view into the input; false at its end.
  bool NextLine(std::string_view& line);
  FILE* file_ = nullptr;
  std::string* out_ = nullptr;
  bool writeFailed_ = false;
};
