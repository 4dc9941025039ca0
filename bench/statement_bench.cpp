// Statement depths of structured-text breaks, computed after every LOAD and UNDO: 1,000 items with
// 100 statement breaks, and one item of the diagram moved further down from row 100 to row 10^8. The
// work follows the items, so the time must not grow with the row of the lowest item.
#include "CQ7EditFBDDoc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

std::string MakeDiagram(long lowestRow) {
  std::string out = "#info=WSED1EDT\r\n";
  char line[160];
  for (int i = 0; i < 100; ++i) {
    std::snprintf(line, sizeof line, "@BRK:%d,Y=N,P=(0,%d),S=(80,1),C=(0,0),X=%s\r\n", i + 1, i * 10 + 1,
                  i % 2 == 0 ? "/ST/IF a" : "/ST/END_IF");
    out += line;
  }
  for (int i = 0; i < 900; ++i) {
    std::snprintf(line, sizeof line, "@VAR:%d,Y=N,P=(%d,%d),S=(6,1),C=(1,1),X=V%d\r\n", 200 + i, 2 + (i % 9) * 8,
                  (i / 9) * 10 + 2, i);
    out += line;
  }
  std::snprintf(line, sizeof line, "@VAR:2000,Y=N,P=(2,%ld),S=(6,1),C=(1,1),X=Lowest\r\n", lowestRow);
  out += line;
  return out + "#endinfo\r\n";
}

void BM_StatementDepths(benchmark::State& state) {
  CQ7EditFBDDoc doc;
  doc.LoadText(MakeDiagram(static_cast<long>(state.range(0))).c_str());
  for (auto _ : state) doc.ComputeStatementDepths();
  state.counters["items"] = static_cast<double>(doc.GetCount());
}
BENCHMARK(BM_StatementDepths)->Arg(100)->Arg(1'000'000)->Arg(100'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
