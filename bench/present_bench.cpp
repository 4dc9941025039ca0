// The desktop display: presenting a 1920x1080 window after a paint (backing store composed and
// copied to the desktop window), beside the paint alone; and, on the control, the time from one mouse
// move of a drag over a 100,000-item diagram to the presented frame.
// Runs on the X server of DISPLAY, or without one on SDL's in-memory "dummy" video driver.
#include "q7plat.h"
#include "win32.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    static int shade = 0;
    shade = (shade + 7) & 0x7F;
    HBRUSH brush = CreateSolidBrush(RGB(128 + shade, 200, 255 - shade));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    for (int y = 0; y < 1080; y += 16) {
      MoveToEx(dc, 0, y, nullptr);
      LineTo(dc, 1920, y);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

bool StartDisplay() {
  static bool started = [] {
    setenv("Q7W_BACKEND", "sdl", 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    return Q7Plat_UseDesktopDisplay() != FALSE;
  }();
  return started;
}

HWND BigWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PaintProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "PresentBench";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "PresentBench", "present", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

void Drain() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

void BM_PaintOnly(benchmark::State& state) {
  if (!StartDisplay()) return state.SkipWithError("no desktop display (SDL2)");
  HWND hwnd = BigWindow();
  Drain();
  for (auto _ : state) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }
  DestroyWindow(hwnd);
  Drain();
}
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond);

// The paint, then one message retrieval: the pump composes the backing store and presents it.
void BM_PaintAndPresent(benchmark::State& state) {
  if (!StartDisplay()) return state.SkipWithError("no desktop display (SDL2)");
  HWND hwnd = BigWindow();
  Drain();
  MSG m;
  for (auto _ : state) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  }
  DestroyWindow(hwnd);
  Drain();
}
BENCHMARK(BM_PaintAndPresent)->Unit(benchmark::kMillisecond);

// 100,000 items: variables, blocks and their links on a grid; the drag moves a rubber band from an
// empty cell, one mouse move per iteration, until the frame is presented.
void BM_DragFrame100k(benchmark::State& state) {
  if (!StartDisplay()) return state.SkipWithError("no desktop display (SDL2)");
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = fs::read_symlink("/proc/self/exe", ec).parent_path();
  HMODULE lib = LoadLibraryA((folder / "Q7EditFBD.dll").string().c_str());
  auto className =
      lib ? reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(GetProcAddress(lib, "Z8GetClassName")))
          : nullptr;
  auto execute = lib ? reinterpret_cast<ULONG_PTR (*)(HWND, unsigned, char**)>(
                           reinterpret_cast<void*>(GetProcAddress(lib, "Z8ExecuteCommand")))
                     : nullptr;
  if (!className || !execute) return state.SkipWithError("the control library is not beside the benchmark");
  fs::path file = fs::temp_directory_path() / ("present_bench_" + std::to_string(GetCurrentProcessId()) + ".fbd");
  {
    std::ofstream out(file, std::ios::binary);
    out << "#info=WSED1EDT\r\n";
    std::string links;
    char line[160];
    for (int i = 0; i < 100000 / 3; ++i) {
      const int x = (i % 50) * 20, y = (i / 50) * 4;
      std::snprintf(line, sizeof line, "@VAR:%d,Y=N,P=(%d,%d),S=(6,1),C=(1,1),X=Var%d\r\n", 2 * i + 1, x, y + 1, i);
      out << line;
      std::snprintf(line, sizeof line, "@BOX:%d,Y=N,P=(%d,%d),S=(4,3),C=(2,1),X=ADD\r\n", 2 * i + 2, x + 8, y);
      out << line;
      std::snprintf(line, sizeof line, "@ARC:%d,Y=N,D=1,Z=(50,50),F=(%d,0),T=(%d,0)\r\n", i + 1, 2 * i + 1, 2 * i + 2);
      links += line;
    }
    out << links << "#endinfo\r\n";
  }
  HWND hwnd = CreateWindowExA(0, className(), "drag", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, nullptr, nullptr,
                              nullptr, nullptr);
  std::string load = "LOAD", path = file.string();
  char* argv[] = {load.data(), path.data(), nullptr};
  execute(hwnd, 2, argv);
  Drain();
  // Press on an empty cell (between the rows of blocks), then move.
  int x = 260, y = 56;
  Q7Plat_InjectMouse(WM_MOUSEMOVE, x, y, 0);
  Q7Plat_InjectMouse(WM_LBUTTONDOWN, x, y, 0);
  Drain();
  MSG m;
  int step = 4;
  for (auto _ : state) {
    x += step;
    if (x > 1500 || x < 260) step = -step;
    Q7Plat_InjectMouse(WM_MOUSEMOVE, x, y + (x % 300), 0);
    Drain();                                       // the move, its paint
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the presented frame
  }
  Q7Plat_InjectMouse(WM_LBUTTONUP, x, y, 0);
  Drain();
  DestroyWindow(hwnd);
  Drain();
  fs::remove(file, ec);
}
BENCHMARK(BM_DragFrame100k)->Unit(benchmark::kMillisecond);

}  // namespace
