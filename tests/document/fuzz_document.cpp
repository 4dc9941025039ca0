// libFuzzer target for the document: any input loads, pastes, undoes and redoes without harm, and
// the text that a loaded diagram writes reads back into a diagram that writes the same text.
#include "CQ7EditFBDDoc.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A text buffer ends at its first NUL byte, as the callers' zero-terminated buffers do.
  const std::string input(reinterpret_cast<const char*>(data), size);

  CQ7EditFBDDoc doc;
  doc.LoadText(input.c_str());
  const std::string once = doc.WriteAll();
  CQ7EditFBDDoc again;
  again.LoadText(once.c_str());
  if (again.WriteAll() != once) std::abort();

  // The same records pasted twice into the loaded diagram, then taken back and done again.
  for (const POINT at : {POINT{3, 4}, POINT{0, 0}}) {
    doc.InsertRecordsSixteenths(input.c_str(), at);
    doc.PasteRecords(input.c_str(), at);
  }
  doc.SelectAll();
  doc.DeleteSelected();
  while (doc.Undo()) {
  }
  if (doc.WriteAll() != once) std::abort();
  while (doc.Redo()) {
  }
  return 0;
}
