// The execution order of large programs: reading the FBD text and planning, for 10,000 and 100,000
// items (rows of an input, two blocks in a feedback loop and an output), and for one long chain.
#include "CZ8CmpOrder.h"
#include "fbd_builder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Rows(unsigned items) {
  FbdBuilder b;
  unsigned id = 1, link = 1;
  for (unsigned row = 0; row < items / 4; ++row) {
    const unsigned y = row * 3, in = id++, a = id++, c = id++, out = id++;
    b.Var(in, 2, y, "I").Box(a, 12, y, 2, 1, "ADD").Box(c, 22, y, 1, 1, "NOT").Var(out, 30, y, "Q");
    b.Link(link, in, 0, a, 0).Link(link + 1, a, 0, c, 0).Link(link + 2, c, 0, a, 1).Link(link + 3, c, 0, out, 0);
    link += 4;
  }
  return b.Text();
}

// One block after the other, each reading the one before: the deepest data flow.
std::string Chain(unsigned items) {
  FbdBuilder b;
  for (unsigned k = 1; k <= items; ++k) {
    b.Box(k, (k % 50) * 6, k / 50 * 4, 1, 1, "NOT");
    if (k > 1) b.Link(k, k - 1, 0, k, 0);
  }
  return b.Text();
}

void Order(benchmark::State& state, std::string (*make)(unsigned)) {
  const std::string text = make(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) {
    const Z8CmpPlan plan = Z8CmpMakePlan(Z8CmpProgram::Parse(text));
    benchmark::DoNotOptimize(plan.order.data());
    if (plan.order.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("incomplete order");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OrderRowsWithLoops(benchmark::State& state) { Order(state, Rows); }
void BM_OrderChain(benchmark::State& state) { Order(state, Chain); }

BENCHMARK(BM_OrderRowsWithLoops)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
