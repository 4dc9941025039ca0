// libFuzzer target for the document: any input loads (from a text and from a file), pastes, deletes,
// undoes and redoes without harm; the text that a loaded diagram writes reads back into a diagram
// that writes the same text; and after every operation two texts of the unchanged document are
// equal, the text's length is the length a host reads (no NUL inside) and every item is found at
// its cell. Blocks resolve against the real block registry when it lies beside the fuzzer, so
// records with more pins than their type has are exercised too.
#include "CQ7EditFBDDoc.h"
#include "db/CQ7EditDB.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

CQ7EditDB& Database() {
  static CQ7EditDB* db = new CQ7EditDB();
  return *db;
}

// Cells where two items other than links have stood at once.
using Cells = std::set<std::pair<LONG, LONG>>;

// "GETTEXT" twice and "GETTEXTLENGHT": the same answers for a document nobody changed in between.
// And the position index holds every item other than a link at its cell, unless two such items have
// stood at that cell: of two it keeps the later, and neither once that one goes. `shared` gathers
// those cells across the checks of one input.
void CheckTexts(const CQ7EditFBDDoc& doc, Cells& shared) {
  const std::string first = doc.GetCount() ? doc.WriteAll() : std::string();
  const std::string second = doc.GetCount() ? doc.WriteAll() : std::string();
  const size_t length = doc.GetCount() ? doc.WriteAll().size() : 0;
  if (first != second) std::abort();
  if (length != std::strlen(first.c_str())) std::abort();
  Cells cells;
  doc.ForEachItem([&](const CQ7Item* item) {
    if (item->IsLink()) return;
    const RECT r = item->GetDrawRect();
    if (!cells.insert({r.left, r.top}).second) shared.insert({r.left, r.top});
  });
  doc.ForEachItem([&](const CQ7Item* item) {
    if (item->IsLink()) return;
    const RECT r = item->GetDrawRect();
    if (!shared.contains({r.left, r.top}) && doc.ItemAtPos(POINT{r.left, r.top}) != item) std::abort();
  });
}

}  // namespace

// The document loads family libraries on demand and frees them again (the drawing library for its
// default colour, the order calculator, the registry). libFuzzer keeps counters inside every
// instrumented library it has seen and walks them after each input, so a library unloaded in the
// middle of a run leaves it reading unmapped memory. One extra reference per library, taken before
// the first input and never released, keeps each of them mapped for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* name : {"Z8GDI.dll", "Z8DBReg.dll", "Z8Cmp.dll", "Z8DBSrv.dll", "Z8Caps.dll", "Z8IS.dll",
                           "Z8HLP.dll", "Z8DiagComm.dll", "Q7EditRes.dll", "Q7EditTree.dll"})
    LoadLibraryA(name);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A text buffer ends at its first NUL byte, as the callers' zero-terminated buffers do.
  const std::string input(reinterpret_cast<const char*>(data), size);

  CQ7EditFBDDoc doc;
  doc.db = &Database();
  doc.LoadText(input.c_str());
  Cells shared;
  CheckTexts(doc, shared);
  const std::string once = doc.WriteAll();
  CQ7EditFBDDoc again;
  again.db = &Database();
  again.LoadText(once.c_str());
  if (again.WriteAll() != once) std::abort();

  // A file holds every byte, NULs included.
  {
    static const std::string path = "/tmp/q7fuzz_document_" + std::to_string(getpid()) + ".fbd";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(data, 1, size, f);
      std::fclose(f);
      CQ7EditFBDDoc fromFile;
      fromFile.db = &Database();
      fromFile.Load(path.c_str());
      Cells fromFileShared;
      CheckTexts(fromFile, fromFileShared);
      std::remove(path.c_str());
    }
  }

  // The same records pasted twice into the loaded diagram, then taken back and done again.
  for (const POINT at : {POINT{3, 4}, POINT{0, 0}}) {
    doc.InsertRecordsSixteenths(input.c_str(), at);
    CheckTexts(doc, shared);
    doc.PasteRecords(input.c_str(), at);
    CheckTexts(doc, shared);
  }
  doc.SelectAll();
  doc.DeleteSelected();
  CheckTexts(doc, shared);
  while (doc.Undo()) CheckTexts(doc, shared);
  if (doc.WriteAll() != once) std::abort();
  while (doc.Redo()) CheckTexts(doc, shared);
  return 0;
}
