// q7fbd: the host program. It creates a frame window, runs script commands against windows of
// any registered class (and of a loaded control library), pumps messages and writes PNGs.
#include "editor_frame.h"
#include "host.h"
#include "monitor.h"
#include "render.h"
#include "script.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Prints the help text to the stream it is given: stdout for --help, which then exits 0, and
// stderr for usage errors, which then exit 2.
void Usage(FILE* f) {
  std::fputs(
      "usage: q7fbd [--size WxH] [-e LINE]... [SCRIPT]...\n"
      "       q7fbd --monitor [--count N]\n"
      "       q7fbd --edit [FILE.fbd] [--project DIR [--program NAME]]   (an editor window on the desktop)\n"
      "       q7fbd --render FILE.fbd | --project DIR --program NAME [--zoom Z] [--size WxH] [--grid]\n"
      "             [--no-gdi] -o OUT.png   (draws an FBD program; see --render --help)\n"
      "  --monitor prints every command and notification that controls mirror to the monitor window,\n"
      "  one line each, until the window is closed (or N records were printed).\n"
      "  Runs script lines (-e) and script files in order against a frame window 'main'.\n"
      "Script commands:\n"
      "  load LIBRARY                  load a control library (Z8GetClassName, Z8ExecuteCommand)\n"
      "  window NAME CLASS [X Y W H [ID]]  child window of the frame; CLASS 'control' = the control's class,\n"
      "                                'Q7FBDDemo' = a sample drawing\n"
      "  toplevel NAME CLASS [X Y W H] a top-level window\n"
      "  cmd NAME COMMAND [ARG...]     run a text command of the control on window NAME; text results\n"
      "                                are printed as text\n"
      "  send NAME MSG [WPARAM [LPARAM]]   SendMessageA and print the result (MSG: number or WM_ name)\n"
      "  post NAME MSG [WPARAM [LPARAM]]   PostMessageA\n"
      "  pump [MS]                     dispatch queued messages, then keep pumping MS milliseconds\n"
      "  resize NAME W H | move NAME X Y W H | show NAME | hide NAME | focus NAME | destroy NAME\n"
      "  png NAME FILE                 paint and write window NAME with its children as PNG\n"
      "  watch on|off                  print the WM_COMMAND notifications the frame receives\n"
      "  echo TEXT                     print TEXT\n"
      "Lines starting with # are comments. Exit status: 0 done, 1 a command failed, 2 bad usage.\n",
      f);
}

}  // namespace

int main(int argc, char** argv) {
  // The editor and render modes are tested before anything else. IsRenderRequest matches
  // "--render" or "--program" at any position, so such an argument never reaches the script
  // parsing below.
  if (q7fbd::IsEditRequest(argc, argv)) return q7fbd::RunEditor(argc, argv);
  if (q7fbd::IsRenderRequest(argc, argv)) return q7fbd::RunRender(argc, argv);
  // --monitor is recognised only as the first argument. Just two forms pass: "--monitor" alone,
  // with no record limit (0), or "--monitor --count N" with N above 0. For example, "--monitor
  // --count 0" exits 2.
  if (argc >= 2 && std::strcmp(argv[1], "--monitor") == 0) {
    int count = 0;
    if (argc == 4 && std::strcmp(argv[2], "--count") == 0 && std::sscanf(argv[3], "%d", &count) == 1 && count > 0)
      return q7fbd::RunMonitor(stdout, stderr, count);
    if (argc == 2) return q7fbd::RunMonitor(stdout, stderr, 0);
    std::fprintf(stderr, "q7fbd: --monitor takes only --count N (N > 0)\n");
    Usage(stderr);
    return 2;
  }
  // These are used when no --size is given. A later --size replaces an earlier one.
  int width = 800, height = 600;
  // Files and -e lines are kept in command-line order, so "-e A file.txt -e B" runs A, then the
  // file, then B.
  std::vector<std::pair<bool, std::string>> steps;  // (is file, text)
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      Usage(stdout);
      return 0;
    }
    // The "i + 1 < argc" guard sends a trailing --size or -e to the needs-a-value branch. Each
    // side of the size must be from 1 to 30000.
    if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 || width > 30000 ||
          height > 30000) {
        std::fprintf(stderr, "q7fbd: --size expects WxH, e.g. 800x600\n");
        return 2;
      }
    } else if (a == "-e" && i + 1 < argc) {
      steps.emplace_back(false, argv[++i]);
    } else if (a == "--size" || a == "-e") {
      std::fprintf(stderr, "q7fbd: %s needs a value\n", a.c_str());
      return 2;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "q7fbd: unknown option '%s' (see q7fbd --help)\n", a.c_str());
      return 2;
    } else {
      steps.emplace_back(true, a);
    }
  }
  // With no step there would only be an empty frame, so this is bad usage (2), not a failure.
  if (steps.empty()) {
    std::fprintf(stderr, "q7fbd: nothing to run: give a script or -e LINE\n");
    Usage(stderr);
    return 2;
  }
  q7fbd::Host host(stdout, stderr);
  // If the frame cannot start, no step runs.
  if (!host.Start(width, height)) return 1;
  // The first failing step ends the run with status 1, and later steps are skipped.
  for (const auto& [isFile, text] : steps) {
    bool ok = isFile ? host.RunScript(text) : host.RunLine(text);
    if (!ok) return 1;
  }
  // Handles the messages still queued after the last step before exiting.
  host.Pump(0);
  return 0;
}
