// The FBD document on diagrams of 1,000 to 100,000 items (variables, blocks and the links between
// them in a grid): loading, saving, the whole-diagram text and one undoable edit, each beside a floor
// that only moves the same bytes (reading a file into a string, writing a string to a file, copying
// a string), so that the ratio shows what the document adds.
#include "CQ7EditFBDDoc.h"
#include "db/CQ7EditDB.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// One grid cell of the diagram holds three items: a variable, a block and the link from the
// variable to input 0 of the block; 50 cells to a row.
std::string MakeDiagram(int items) {
  std::string out = "#info=WSED1EDT\r\n";
  const int cells = items / 3;
  std::string links;
  DWORD linkId = 0;
  char line[160];
  for (int i = 0; i < cells; ++i) {
    const int x = (i % 50) * 20, y = (i / 50) * 4;
    const int var = 2 * i + 1, block = 2 * i + 2;
    std::snprintf(line, sizeof line, "@VAR:%d,Y=N,P=(%d,%d),S=(6,1),C=(1,1),X=Var%d\r\n", var, x, y + 1, i);
    out += line;
    std::snprintf(line, sizeof line, "@BOX:%d,Y=N,P=(%d,%d),S=(4,3),C=(2,1),X=ADD\r\n", block, x + 8, y);
    out += line;
    ++linkId;
    std::snprintf(line, sizeof line, "@ARC:%u,Y=N,D=%u,Z=(50,50),F=(%d,0),T=(%d,0)\r\n", linkId, linkId % 8, var,
                  block);
    links += line;
  }
  out += links;
  out += "#endinfo\r\n";
  return out;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TempPath(const char* tag, int items) {
  return (std::filesystem::temp_directory_path() / ("q7bench_" + std::string(tag) + std::to_string(items) + ".fbd"))
      .string();
}

void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The diagram of the benchmark's size written to a file of its own, removed at the end.
struct DiagramFile {
  DiagramFile(const benchmark::State& state, const char* tag, bool lfOnly = false)
      : text(MakeDiagram(static_cast<int>(state.range(0)))), path(TempPath(tag, static_cast<int>(state.range(0)))) {
    if (lfOnly) std::erase(text, '\r');
    std::ofstream(path, std::ios::binary) << text;
  }
  ~DiagramFile() { std::filesystem::remove(path); }
  DiagramFile(const DiagramFile&) = delete;
  DiagramFile& operator=(const DiagramFile&) = delete;
  std::string text;
  const std::string path;
};

// A document holding the diagram of the benchmark's size, read from its text.
struct LoadedDoc {
  explicit LoadedDoc(const benchmark::State& state) : text(MakeDiagram(static_cast<int>(state.range(0)))) {
    doc.LoadText(text.c_str());
  }
  const std::string text;
  CQ7EditFBDDoc doc;
};

// LOAD of the file, over and over into the same document (each time the old diagram is dropped
// first), with `db` as the document's database.
void LoadRepeatedly(benchmark::State& state, const DiagramFile& file, CQ7EditDB* db = nullptr) {
  CQ7EditFBDDoc doc;
  doc.db = db;
  for (auto _ : state) benchmark::DoNotOptimize(doc.Load(file.path.c_str()));
  state.counters["items"] = static_cast<double>(doc.GetCount());
  SetBytes(state, file.text.size());
}

// LOAD over a loaded document: the old diagram is dropped, then the file read.
void BM_Load(benchmark::State& state) { LoadRepeatedly(state, DiagramFile(state, "load")); }

// LOAD into an empty document (dropping the document afterwards is not timed).
void BM_LoadEmpty(benchmark::State& state) {
  const DiagramFile file(state, "loadempty");
  size_t count = 0;
  for (auto _ : state) {
    auto doc = std::make_unique<CQ7EditFBDDoc>();
    benchmark::DoNotOptimize(doc->Load(file.path.c_str()));
    state.PauseTiming();
    count = doc->GetCount();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(count);
  SetBytes(state, file.text.size());
}

// LOAD of the same diagram written with LF line ends only.
void BM_LoadLFOnly(benchmark::State& state) { LoadRepeatedly(state, DiagramFile(state, "loadlf", true)); }

// LOAD with the real block registry beside the benchmark: every block resolves its pins.
void BM_LoadRealRegistry(benchmark::State& state) {
  const DiagramFile file(state, "loadreg");
  CQ7EditDB db;
  if (db.Registry().Z8DBReg_FindBlock == nullptr) {
    state.SkipWithError("Z8DBReg not found beside the benchmark");
    return;
  }
  LoadRepeatedly(state, file, &db);
}

void BM_LoadFloor_ReadFile(benchmark::State& state) {
  const DiagramFile file(state, "read");
  for (auto _ : state) benchmark::DoNotOptimize(Slurp(file.path));
  SetBytes(state, file.text.size());
}

void BM_Save(benchmark::State& state) {
  LoadedDoc d(state);
  const std::string path = TempPath("save", static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(d.doc.Save(path.c_str()));
  SetBytes(state, d.text.size());
  std::filesystem::remove(path);
}

void BM_SaveFloor_WriteFile(benchmark::State& state) {
  const std::string text = MakeDiagram(static_cast<int>(state.range(0)));
  const std::string path = TempPath("write", static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  SetBytes(state, text.size());
  std::filesystem::remove(path);
}

void BM_WriteAll(benchmark::State& state) {
  const LoadedDoc d(state);
  for (auto _ : state) benchmark::DoNotOptimize(d.doc.WriteAll());
  SetBytes(state, d.text.size());
}

void BM_WriteAllFloor_CopyString(benchmark::State& state) {
  const std::string text = MakeDiagram(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
  }
  SetBytes(state, text.size());
}

// One edit as the editor makes it: snapshot before, a change (one link more), the new content
// written again for the content callback, the undo step recorded.
void BM_EditOneStep(benchmark::State& state) {
  LoadedDoc d(state);
  size_t seen = 0;
  d.doc.contentChanged = [&seen](const std::string& content) { seen += content.size(); };
  for (auto _ : state) {
    d.doc.AddLinks({{1, 0, 2, 1}});
    state.PauseTiming();
    d.doc.Undo();
    d.doc.History().Clear();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(seen);
  SetBytes(state, d.text.size());
}

// The edit of a replace: one variable renamed, as one undo step, with the content callback set.
void BM_EditRenameOne(benchmark::State& state) {
  LoadedDoc d(state);
  size_t seen = 0;
  d.doc.contentChanged = [&seen](const std::string& content) { seen += content.size(); };
  CQ7Item* var = d.doc.FindItem(1);
  int n = 0;
  for (auto _ : state) d.doc.Edit([&] { return var->SetText("Renamed" + std::to_string(++n)); });
  benchmark::DoNotOptimize(seen);
  SetBytes(state, d.text.size());
}

// UNDO of one rename, and REDO of it; the other direction is not timed.
void UndoRedo(benchmark::State& state, bool undo) {
  LoadedDoc d(state);
  CQ7EditFBDDoc& doc = d.doc;
  doc.contentChanged = [](const std::string&) {};
  doc.Edit([&] { return doc.FindItem(1)->SetText("Renamed"); });
  if (!undo) doc.Undo();
  for (auto _ : state) {
    benchmark::DoNotOptimize(undo ? doc.Undo() : doc.Redo());
    state.PauseTiming();
    undo ? doc.Redo() : doc.Undo();
    state.ResumeTiming();
  }
  SetBytes(state, d.text.size());
}
void BM_Undo(benchmark::State& state) { UndoRedo(state, true); }
void BM_Redo(benchmark::State& state) { UndoRedo(state, false); }

size_t HeapInUse() {
  const auto m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Heap bytes per item of a loaded document, and what sixteen one-name edits kept for undo add, as a
// share of the diagram's own bytes.
void BM_MemoryPerItem(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::string text = MakeDiagram(items);
  double perItem = 0, historyShare = 0;
  for (auto _ : state) {
    const size_t start = HeapInUse();
    auto doc = std::make_unique<CQ7EditFBDDoc>();
    doc->LoadText(text.c_str());
    const size_t loaded = HeapInUse() + doc->ItemArenaBytes();
    for (int i = 0; i < 16; ++i) {
      const DWORD id = static_cast<DWORD>(1 + 2 * (i * 97 % (items / 3)));
      doc->Edit([&] { return doc->FindItem(id)->SetText("Edited" + std::to_string(i)); });
    }
    const size_t edited = HeapInUse() + doc->ItemArenaBytes();
    perItem = static_cast<double>(loaded - start) / static_cast<double>(doc->GetCount());
    historyShare =
        100.0 * (static_cast<double>(edited) - static_cast<double>(loaded)) / static_cast<double>(loaded - start);
  }
  state.counters["bytes_per_item"] = perItem;
  state.counters["undo16_percent"] = historyShare;
}

// The floor of an edit: the two whole-diagram texts as plain string copies.
void BM_EditFloor_TwoCopies(benchmark::State& state) {
  const std::string text = MakeDiagram(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string before = text, after = text;
    benchmark::DoNotOptimize(before.data());
    benchmark::DoNotOptimize(after.data());
  }
  SetBytes(state, text.size());
}

}  // namespace

#define Q7_DOC_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Load) Q7_DOC_SIZES;
BENCHMARK(BM_LoadEmpty) Q7_DOC_SIZES;
BENCHMARK(BM_LoadLFOnly) Q7_DOC_SIZES;
BENCHMARK(BM_LoadRealRegistry) Q7_DOC_SIZES;
BENCHMARK(BM_LoadFloor_ReadFile) Q7_DOC_SIZES;
BENCHMARK(BM_Save) Q7_DOC_SIZES;
BENCHMARK(BM_SaveFloor_WriteFile) Q7_DOC_SIZES;
BENCHMARK(BM_WriteAll) Q7_DOC_SIZES;
BENCHMARK(BM_WriteAllFloor_CopyString) Q7_DOC_SIZES;
BENCHMARK(BM_EditOneStep) Q7_DOC_SIZES;
BENCHMARK(BM_EditFloor_TwoCopies) Q7_DOC_SIZES;
BENCHMARK(BM_EditRenameOne) Q7_DOC_SIZES;
BENCHMARK(BM_Undo) Q7_DOC_SIZES;
BENCHMARK(BM_Redo) Q7_DOC_SIZES;
BENCHMARK(BM_MemoryPerItem)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
