// libFuzzer target for the whole road of a bad file: the real control library loads any input as a
// file (LOAD), paints it into a device context (PAINTTODC, a corner and a region far from it) and
// writes it back (GETTEXT). libFuzzer's -timeout bounds each input, so a hang fails like a crash.
#include "win32.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using ExecuteFn = ULONG_PTR (*)(HWND, unsigned, char**);

struct Control {
  ExecuteFn execute = nullptr;
  HWND window = nullptr;
  HDC dc = nullptr;
  std::string file;

  Control() {
    // The control loads family libraries on demand and frees them again; libFuzzer walks the
    // counters of every instrumented library it has seen after each input, so each one is kept
    // mapped for the whole run by one reference taken here and never released.
    for (const char* name : {"Z8GDI.dll", "Z8DBReg.dll", "Z8Cmp.dll", "Z8DBSrv.dll", "Z8Caps.dll", "Z8IS.dll",
                             "Z8HLP.dll", "Z8DiagComm.dll", "Q7EditRes.dll", "Q7EditTree.dll"})
      LoadLibraryA(name);
    HMODULE lib = LoadLibraryA("Q7EditFBD.dll");
    if (!lib) {
      std::fprintf(stderr, "paint_fuzz: Q7EditFBD not found beside the program\n");
      std::abort();
    }
    execute = reinterpret_cast<ExecuteFn>(reinterpret_cast<void*>(GetProcAddress(lib, "Z8ExecuteCommand")));
    using ClassFn = const char* (*)();
    auto className = reinterpret_cast<ClassFn>(reinterpret_cast<void*>(GetProcAddress(lib, "Z8GetClassName")));
    if (!execute || !className) std::abort();
    window = CreateWindowExA(0, className(), "", WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    SelectObject(dc, CreateCompatibleBitmap(screen, 320, 200));
    ReleaseDC(nullptr, screen);
    char dir[] = "/tmp/q7-paint-fuzz-XXXXXX";
    if (!window || !dc || !mkdtemp(dir)) std::abort();
    file = std::string(dir) + "/input.fbd";
  }

  ULONG_PTR Run(std::initializer_list<std::string> words) {
    std::string copy[6];
    char* argv[6] = {};
    unsigned n = 0;
    for (const std::string& w : words) {
      copy[n] = w;
      argv[n] = copy[n].data();
      ++n;
    }
    return execute(window, n, argv);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Control control;
  FILE* f = std::fopen(control.file.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::string dc = std::to_string(reinterpret_cast<uintptr_t>(control.dc));
  control.Run({"LOAD", control.file});
  control.Run({"PAINTTODC", dc, "0", "0", "320", "200"});
  control.Run({"PAINTTODC", dc, "-2147483000", "2000000000", "-2147482700", "2000000200"});
  control.Run({"GETTEXT"});
  return 0;
}
