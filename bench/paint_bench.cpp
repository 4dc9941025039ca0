// Painting one 800 x 600 window at zoom 100: a diagram of 100,000 items (variables in pairs, each
// pair joined by a link) against one of 100 items of the same pattern. The paint draws only what
// meets the visible cells, so both should cost about the same; the ratio is reported as a counter.
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 800, kHeight = 600;

// Allocated heap bytes, the large blocks malloc maps on their own included (items are counted by
// the blocks of their arena, beside the heap).
size_t HeapInUse() {
  const auto m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

HWND MakeWindow() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Q7PaintBenchWnd";
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, "Q7PaintBenchWnd", "", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Triples of (variable, variable, link), `across` pairs to a band of two rows. The small diagram
// takes 2 pairs a band so that it fills the window as densely as the middle of the large one.
std::string Diagram(int items, int across) {
  std::string text = "#info=WSED1EDT\r\n";
  const int pairs = items / 3;
  for (int p = 0; p < pairs; ++p) {
    const int x = (p % across) * 24, y = (p / across) * 2;
    const int a = 2 * p + 1, b = 2 * p + 2;
    text += "@VAR:" + std::to_string(a) + ",Y=N,P=(" + std::to_string(x) + "," + std::to_string(y) +
            "),S=(8,1),C=(1,1),X=A" + std::to_string(p) + "\r\n";
    text += "@VAR:" + std::to_string(b) + ",Y=N,P=(" + std::to_string(x + 12) + "," + std::to_string(y) +
            "),S=(8,1),C=(1,1),X=B" + std::to_string(p) + "\r\n";
    text += "@ARC:" + std::to_string(p + 1) + ",Y=N,D=" + std::to_string(p + 1) + ",Z=(50,50),F=(" + std::to_string(a) +
            ",0),T=(" + std::to_string(b) + ",0)\r\n";
  }
  return text + "#endinfo\r\n";
}

struct Scene {
  HWND window = nullptr;
  std::unique_ptr<CQ7EditFBDWnd> editor;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  size_t count = 0;
  // What the benchmark's own memory DC and bitmap took: the window paints into them, but they
  // are not the window's.
  size_t bitmapBytes = 0;
};

Scene* MakeScene(int items) {
  auto* s = new Scene;
  s->window = MakeWindow();
  s->editor = std::make_unique<CQ7EditFBDWnd>();
  s->editor->CreateFBD(s->window, nullptr, nullptr);
  s->editor->SetText(Diagram(items, items > 1000 ? 100 : 2).c_str());
  s->count = s->editor->Document().GetCount();
  // The big diagram is looked at in its middle, where the window is full of items.
  if (items > 1000) s->editor->DrawContext().SetScrollPos(1200, 300);
  const size_t before = HeapInUse();
  HDC screen = GetDC(nullptr);
  s->dc = CreateCompatibleDC(screen);
  s->bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  SelectObject(s->dc, s->bitmap);
  s->bitmapBytes = HeapInUse() - before;
  return s;
}

// Built once each and kept for the process: loading 100,000 items is not what is measured.
Scene& Small() {
  static Scene* s = MakeScene(100);
  return *s;
}
Scene& Large() {
  static Scene* s = MakeScene(100000);
  return *s;
}

void Run(benchmark::State& state, Scene& scene) {
  for (auto _ : state) scene.editor->Paint(scene.dc, nullptr);
  state.counters["items"] = static_cast<double>(scene.count);
}

void BM_PaintSmallDiagram(benchmark::State& state) {
  Scene& s = Small();
  Run(state, s);
}

void BM_PaintLargeDiagram(benchmark::State& state) {
  Scene& s = Large();
  Run(state, s);
}

// Heap bytes per item of a window holding 100,000 items, loaded and painted once (its off-screen
// bitmap and the paint's indexes among them, the benchmark's own bitmap left out); beside it what
// the window held before its first paint, so that the share of the paint shows, and what the
// benchmark's bitmap takes.
void BM_MemoryPerItemPainted(benchmark::State& state) {
  double perItem = 0, beforePaint = 0, benchBitmap = 0;
  for (auto _ : state) {
    const size_t start = HeapInUse();
    Scene* s = MakeScene(100000);
    const double items = static_cast<double>(s->count);
    beforePaint =
        static_cast<double>(HeapInUse() + s->editor->Document().ItemArenaBytes() - start - s->bitmapBytes) / items;
    s->editor->Paint(s->dc, nullptr);
    perItem =
        static_cast<double>(HeapInUse() + s->editor->Document().ItemArenaBytes() - start - s->bitmapBytes) / items;
    benchBitmap = static_cast<double>(s->bitmapBytes) / items;
    state.PauseTiming();
    DeleteObject(s->bitmap);
    DeleteDC(s->dc);
    s->editor.reset();
    DestroyWindow(s->window);
    delete s;
    state.ResumeTiming();
  }
  state.counters["bytes_per_item"] = perItem;
  state.counters["before_paint"] = beforePaint;
  state.counters["bench_bitmap"] = benchBitmap;
}

BENCHMARK(BM_PaintSmallDiagram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintLargeDiagram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryPerItemPainted)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
