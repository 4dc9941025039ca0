// libFuzzer target for the record reader: any input reads without harm, every line reads into the
// same words whether read along the writer's layout or searched key by key, and what the writer makes
// of it is a fixed point (reading the written text back and writing it again gives the same bytes).
#include "CZ8FBDFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Record {
  ItemDesc desc;
  std::string text;
};

std::vector<Record> Read(CZ8FBDFile& f) {
  std::vector<Record> out;
  Record r;
  while (f.ReadRecord(r.desc, r.text)) out.push_back(r);
  return out;
}

std::string Write(const std::vector<Record>& records) {
  std::string out;
  CZ8FBDFile f;
  f.OpenWriteText(&out, TRUE);
  for (const Record& r : records) f.WriteRecord(r.desc, r.text);
  f.Close(TRUE);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A text buffer ends at its first NUL byte, as the callers' zero-terminated buffers do.
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string_view rest(input);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    ItemDesc along, searched;
    std::string alongText, searchedText;
    CZ8FBDFile::ParseRecordLine(line, along, alongText);
    CZ8FBDFile::ParseRecordLineBySearch(line, searched, searchedText);
    if (std::memcmp(&along, &searched, sizeof along) != 0 || alongText != searchedText) std::abort();
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  CZ8FBDFile f;
  if (!f.OpenReadText(input.c_str())) std::abort();
  const std::string once = Write(Read(f));
  if (!f.OpenReadText(once.c_str())) std::abort();
  const std::string twice = Write(Read(f));
  if (once != twice) std::abort();
  return 0;
}
