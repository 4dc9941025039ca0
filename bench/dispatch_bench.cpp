// Command dispatch through the control's exported entry: name lookup, argument conversion and the
// operation call, on a mix of commands of every kind (no monitor window runs).
#include "win32.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using ExecuteFn = ULONG_PTR (*)(HWND, unsigned, char**);
using ClassNameFn = const char* (*)();

// Runs the thirteen commands of the mix once per iteration against one editor window created
// before timing; mixed-case names and an unknown command are dispatched like the rest.
void BM_DispatchMixedCommands(benchmark::State& state) {
  HMODULE lib = LoadLibraryA("Q7EditFBD.dll");
  auto execute =
      lib ? reinterpret_cast<ExecuteFn>(reinterpret_cast<void*>(GetProcAddress(lib, "Z8ExecuteCommand"))) : nullptr;
  auto className =
      lib ? reinterpret_cast<ClassNameFn>(reinterpret_cast<void*>(GetProcAddress(lib, "Z8GetClassName"))) : nullptr;
  // If either export is missing, the benchmark skips before creating any window.
  if (!execute || !className) {
    state.SkipWithError("Q7EditFBD not found beside the benchmark");
    return;
  }
  HWND editor = CreateWindowExA(0, className(), "", 0, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
  const std::vector<std::vector<std::string>> mix = {
      {"ISENABLE"},
      {"setenable", "ON"},
      {"SETZOOM", "0", "150"},
      {"GetZoom"},
      {"SETPROJECTPATH", "/projects/demo"},
      {"GETPROJECTPATH"},
      {"CANCUT"},
      {"FINDREPLACE", "a", "b", "2", "0"},
      {"SETTAB", "4"},
      {"GETSTEPCODE_N", "3"},
      {"CREATEITEM", "1", "2", "lib"},
      {"NOSUCHCOMMAND"},
      {"SETBGCOLOR", "16777215", "1"},
  };
  // A mutable copy is needed because each argv holds char pointers into these strings, so words
  // must outlive argvs and never be resized after this loop.
  std::vector<std::vector<std::string>> words = mix;
  std::vector<std::vector<char*>> argvs;
  for (auto& w : words) {
    std::vector<char*> argv;
    for (auto& s : w) argv.push_back(s.data());
    // Each argv ends in a null pointer; the count passed is size() - 1, which leaves it out, e.g.
    // 3 for SETZOOM 0 150.
    argv.push_back(nullptr);
    argvs.push_back(std::move(argv));
  }
  for (auto _ : state) {
    for (auto& argv : argvs)
      benchmark::DoNotOptimize(execute(editor, static_cast<unsigned>(argv.size() - 1), argv.data()));
  }
  // Items are single commands, so 100 iterations report 1,300.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(argvs.size()));
  DestroyWindow(editor);
}
BENCHMARK(BM_DispatchMixedCommands);

}  // namespace
