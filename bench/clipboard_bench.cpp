// Copy and paste of 10,000 selected items in a 100,000-item diagram (variables, blocks and the
// links between them in a grid), beside one whole-diagram text ("GETTEXT"): the payload written
// and checked, the payload through the shared clipboard and back, and the paste (one undoable
// insertion, its undo not timed).
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7FBDClipboard.h"
#include "CZ8RTLOle.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kItems = 100000, kSelected = 10000;

std::string MakeDiagram(int items) {
  std::string out = "#info=WSED1EDT\r\n";
  const int cells = items / 3;
  std::string links;
  char line[160];
  for (int i = 0; i < cells; ++i) {
    const int x = (i % 50) * 20, y = (i / 50) * 4;
    const int var = 2 * i + 1, block = 2 * i + 2;
    std::snprintf(line, sizeof line, "@VAR:%d,Y=N,P=(%d,%d),S=(6,1),C=(1,1),X=Var%d\r\n", var, x, y + 1, i);
    out += line;
    std::snprintf(line, sizeof line, "@BOX:%d,Y=N,P=(%d,%d),S=(4,3),C=(2,1),X=ADD\r\n", block, x + 8, y);
    out += line;
    std::snprintf(line, sizeof line, "@ARC:%d,Y=N,D=1,Z=(50,50),F=(%d,0),T=(%d,0)\r\n", i + 1, var, block);
    links += line;
  }
  return out + links + "#endinfo\r\n";
}

// The diagram with the first 10,000 items (variables and blocks, in rows from the top) selected;
// the links between them travel with them.
std::unique_ptr<CQ7EditFBDDoc> SelectedDiagram() {
  static const std::string text = MakeDiagram(kItems);
  auto doc = std::make_unique<CQ7EditFBDDoc>();
  doc->LoadText(text.c_str());
  int n = 0;
  for (CQ7Item* c : doc->Items()) {
    if (c->IsLink()) continue;
    if (n++ >= kSelected) break;
    doc->Select(c, 0);
  }
  return doc;
}

void BM_CopyPayload(benchmark::State& state) {
  auto doc = SelectedDiagram();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string payload = CQ7FBDClipboard::SelectionPayload(*doc);
    benchmark::DoNotOptimize(CQ7FBDClipboard::Check(payload));
    bytes = payload.size();
  }
  state.counters["payload_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CopyPayload)->Unit(benchmark::kMillisecond);

void BM_ClipboardRoundTrip(benchmark::State& state) {
  auto doc = SelectedDiagram();
  const std::string payload = CQ7FBDClipboard::SelectionPayload(*doc);
  const CZ8RTLOle formats;
  for (auto _ : state) {
    if (!OpenClipboard(nullptr)) {
      state.SkipWithError("clipboard");
      break;
    }
    EmptyClipboard();
    formats.SetText(CZ8RTLOle::kFBD, payload);
    CloseClipboard();
    benchmark::DoNotOptimize(formats.GetText(CZ8RTLOle::kFBD, nullptr).size());
  }
}
BENCHMARK(BM_ClipboardRoundTrip)->Unit(benchmark::kMillisecond);

void BM_Paste(benchmark::State& state) {
  auto doc = SelectedDiagram();
  const std::string payload = CQ7FBDClipboard::SelectionPayload(*doc);
  // Below the diagram, where nothing lies.
  const POINT at{0, (kItems / 3 / 50) * 4 + 10};
  for (auto _ : state) {
    const BOOL done = CQ7EditFBDOps(*doc).InsertAt(payload.c_str(), at, {});
    state.PauseTiming();
    if (!done) state.SkipWithError("paste refused");
    doc->Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond);

void BM_GetText(benchmark::State& state) {
  auto doc = SelectedDiagram();
  for (auto _ : state) benchmark::DoNotOptimize(doc->WriteAll().size());
}
BENCHMARK(BM_GetText)->Unit(benchmark::kMillisecond);

}  // namespace
