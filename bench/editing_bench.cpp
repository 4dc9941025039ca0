// Editing on diagrams of 1,000 to 100,000 items: moving 1,000 selected items by one cell as one undo
// step beside one "GETTEXT" of the same diagram (the undo step writes the diagram once, so the text is
// the floor of any edit), and the hover hit test that every mouse move runs, which must not grow with
// the diagram.
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7EditFBDWnd.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// One grid cell of the diagram holds three items: a variable, a block and the link between them;
// 50 cells to a row, 20 columns and 4 rows apart.
std::string MakeDiagram(int items) {
  std::string out = "#info=WSED1EDT\r\n";
  const int cells = items / 3;
  std::string links;
  char line[160];
  for (int i = 0; i < cells; ++i) {
    const int x = (i % 50) * 20, y = (i / 50) * 4;
    std::snprintf(line, sizeof line, "@VAR:%d,Y=N,P=(%d,%d),S=(6,1),C=(1,1),X=Var%d\r\n", 2 * i + 1, x, y + 1, i);
    out += line;
    std::snprintf(line, sizeof line, "@BOX:%d,Y=N,P=(%d,%d),S=(4,3),C=(2,1),X=ADD\r\n", 2 * i + 2, x + 8, y);
    out += line;
    std::snprintf(line, sizeof line, "@ARC:%d,Y=N,D=%d,Z=(50,50),F=(%d,0),T=(%d,0)\r\n", i + 1, (i + 1) % 8, 2 * i + 1,
                  2 * i + 2);
    links += line;
  }
  return out + links + "#endinfo\r\n";
}

// Moves the first 1,000 variables right and back, one undo step each; the history keeps 10 steps.
void BM_MoveSelection1000(benchmark::State& state) {
  CQ7EditFBDDoc doc;
  doc.LoadText(MakeDiagram(static_cast<int>(state.range(0))).c_str());
  doc.History().SetSize(10);
  int selected = 0;
  for (CQ7Item* item : doc.Items())
    if (item->IsVariable() && selected < 1000) {
      doc.Select(item, 0);
      ++selected;
    }
  CQ7EditFBDOps ops(doc);
  int dx = 1;
  for (auto _ : state) {
    if (!ops.MoveSelection(dx, 0)) state.SkipWithError("the move was refused");
    dx = -dx;
  }
}

void BM_GetText(benchmark::State& state) {
  CQ7EditFBDDoc doc;
  doc.LoadText(MakeDiagram(static_cast<int>(state.range(0))).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(doc.WriteAll());
}

// The hover of the FBD window: pixel to cell, the rule, link-start and resize-handle tests and the
// cursor, over a path of mouse positions across the visible part of the diagram.
void BM_HoverHitTest(benchmark::State& state) {
  CQ7EditFBDWnd wnd("");
  const std::string text = MakeDiagram(static_cast<int>(state.range(0)));
  wnd.SetText(text.c_str());
  wnd.Check(0);
  int step = 0;
  for (auto _ : state) {
    const int x = (step * 7) % 1000, y = (step * 3) % 600;
    wnd.OnMouseMove(0, MAKELPARAM(x, y), false);
    ++step;
  }
}

#define Q7_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)
BENCHMARK(BM_MoveSelection1000) Q7_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetText) Q7_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverHitTest) Q7_SIZES->Unit(benchmark::kMicrosecond);

}  // namespace
