#include "render.h"

#include "db/CZ8DBWrapR.h"
#include "host.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace q7fbd {
namespace {

struct Options {
  std::string file, project, program, out;
  int zoom = 100, width = 800, height = 600;
  bool noGdi = false, grid = false;
};

void RenderUsage(FILE* f) {
  std::fputs(
      "usage: q7fbd --render FILE.fbd [--project DIR] [options] -o OUT.png\n"
      "       q7fbd --project DIR --program NAME [options] -o OUT.png\n"
      "  Draws an FBD program (a file, or the program NAME of the project in DIR: DIR/NAME.fbd) and\n"
      "  writes the window as a PNG.\n"
      "  --zoom Z      zoom in percent (20..400, default 100)\n"
      "  --size WxH    window size in pixels (default 800x600)\n"
      "  --grid        show the grid dots\n"
      "  --no-gdi      draw without the drawing library Z8GDI: runs from a copy of this program's\n"
      "                folder that lacks it, so the stock pens, brushes and font are used\n",
      f);
}

bool ParseInt(const char* text, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') return false;
  *out = static_cast<int>(v);
  return true;
}

// Quotes a script word so that blanks and quotes in paths survive the script splitter.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

fs::path ProgramFolder() {
#ifdef _WIN32
  char buffer[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return fs::path(buffer).parent_path();
#else
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path();
#endif
}

fs::path ProgramPath() {
#ifdef _WIN32
  char buffer[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return fs::path(buffer);
#else
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec);
#endif
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Copies this program and the libraries beside it, but not the drawing library, into a new
// folder; runs the copy with the same arguments less "--no-gdi"; removes the folder.
int RunWithoutDrawingLibrary(int argc, char** argv) {
  std::error_code ec;
  const fs::path from = ProgramFolder();
  const fs::path self = ProgramPath();
  fs::path bare;
  for (int attempt = 0; attempt < 100; ++attempt) {
    bare = fs::temp_directory_path(ec) /
           ("q7fbd-nogdi-" + std::to_string(attempt) + "-" + std::to_string(static_cast<long long>(GetTickCount())));
    if (fs::create_directory(bare, ec)) break;
    bare.clear();
  }
  if (bare.empty()) {
    std::fprintf(stderr, "q7fbd: cannot make a temporary folder\n");
    return 1;
  }
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = Lower(entry.path().filename().string());
    const std::string ext = Lower(entry.path().extension().string());
    if (name.rfind("z8gdi.", 0) == 0) continue;
    if (ext == ".so" || ext == ".dll" || ext == ".txt" || entry.path() == self)
      fs::copy_file(entry.path(), bare / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
  }
  const std::string copy = (bare / self.filename()).string();
  std::vector<std::string> args{copy};
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--no-gdi") != 0) args.emplace_back(argv[i]);
  std::vector<char*> cargs;
  for (auto& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  int status = 1;
#ifdef _WIN32
  // The copy finds its DLLs in its own folder first; the drawing library is not there.
  std::vector<std::string> quoted;
  for (auto& a : args) quoted.push_back(Quote(a));
  std::vector<const char*> qargs;
  for (auto& a : quoted) qargs.push_back(a.c_str());
  qargs.push_back(nullptr);
  const intptr_t rc = _spawnv(_P_WAIT, copy.c_str(), qargs.data());
  status = rc < 0 ? 1 : static_cast<int>(rc);
#else
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(copy.c_str(), cargs.data());
    _exit(127);
  }
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) status = WEXITSTATUS(wstatus);
#endif
  fs::remove_all(bare, ec);
  return status;
}

// The id of the program NAME in the project database of DIR, 0 when it cannot be found. The control
// resolves a program's local variables only when the host gives it the program's id, as the
// project's own host does.
DWORD ProgramId(const std::string& project, const std::string& program) {
  CZ8DBWrapR db;
  if (!db.OpenLocal(project.c_str(), "q7fbd")) return 0;
  const DWORD id = db.FindProgram(program.c_str());
  db.Close();
  return id;
}

}  // namespace

bool IsRenderRequest(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--render") == 0 || std::strcmp(argv[i], "--program") == 0) return true;
  return false;
}

int RunRender(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--render" && hasValue) {
      o.file = argv[++i];
    } else if (a == "--project" && hasValue) {
      o.project = argv[++i];
    } else if (a == "--program" && hasValue) {
      o.program = argv[++i];
    } else if (a == "-o" && hasValue) {
      o.out = argv[++i];
    } else if (a == "--zoom" && hasValue) {
      if (!ParseInt(argv[++i], &o.zoom)) return RenderUsage(stderr), 2;
    } else if (a == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0 ||
          o.width > 30000 || o.height > 30000)
        return RenderUsage(stderr), 2;
    } else if (a == "--grid") {
      o.grid = true;
    } else if (a == "--no-gdi") {
      o.noGdi = true;
    } else {
      RenderUsage(stderr);
      return 2;
    }
  }
  if (o.out.empty() || (o.file.empty() == o.program.empty()) || (!o.program.empty() && o.project.empty())) {
    RenderUsage(stderr);
    return 2;
  }
  if (o.noGdi) return RunWithoutDrawingLibrary(argc, argv);
  if (!o.program.empty()) o.file = (fs::path(o.project) / (o.program + ".fbd")).string();
  std::error_code ec;
  if (!fs::is_regular_file(o.file, ec)) {
    std::fprintf(stderr, "q7fbd: no FBD file '%s'\n", o.file.c_str());
    return 1;
  }

  // The control is loaded from this program's own folder.
  const std::string library = (ProgramFolder() / "Q7EditFBD.dll").string();
  std::vector<std::string> lines{"load " + Quote(library), "window editor control 0 0 " + std::to_string(o.width) +
                                                               " " + std::to_string(o.height) + " 1"};
  if (!o.project.empty()) {
    lines.push_back("cmd editor SETPROJECTPATH " + Quote(o.project));
    // A program's file is NAME.fbd beside the database: a file given by path names its program too.
    const std::string program = o.program.empty() ? fs::path(o.file).stem().string() : o.program;
    const DWORD id = ProgramId(o.project, program);
    if (id != 0) lines.push_back("cmd editor SETID " + std::to_string(id));
  }
  lines.push_back("cmd editor LOAD " + Quote(o.file));
  lines.push_back("cmd editor SETZOOM 0 " + std::to_string(o.zoom));
  if (o.grid) lines.push_back("cmd editor SETGRID 1");
  lines.push_back("pump");
  lines.push_back("png editor " + Quote(o.out));

  // Quiet host: only failures are reported.
  FILE* sink = std::fopen(
#ifdef _WIN32
      "NUL",
#else
      "/dev/null",
#endif
      "w");
  Host host(sink ? sink : stdout, stderr);
  bool ok = host.Start(o.width, o.height);
  for (const auto& line : lines) {
    if (!ok) break;
    ok = host.RunLine(line);
  }
  if (ok) host.Pump(0);
  if (sink) std::fclose(sink);
  if (ok) std::printf("wrote %s\n", o.out.c_str());
  return ok ? 0 : 1;
}

}  // namespace q7fbd
