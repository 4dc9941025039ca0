#include "render.h"

#include "db/CZ8DBWrapR.h"
#include "host.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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
  bool noGdi = false, grid = false, order = false;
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
      "  --order       show the execution order of the items (needs the calculator Z8Cmp)\n"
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

// Why a file cannot be an FBD diagram (unreadable, or binary data); empty when it may be one.
std::string FbdFileProblem(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot read '" + file + "': " + std::strerror(errno);
  char buffer[65536];
  in.read(buffer, sizeof buffer);
  const std::streamsize n = in.gcount();
  if (in.bad()) return "cannot read '" + file + "'";
  if (std::memchr(buffer, 0, static_cast<size_t>(n)) != nullptr)
    return "'" + file + "' is no FBD text file (it holds binary data)";
  return {};
}

// Whether the file holds at least one record line ("@...").
bool HasRecords(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '@') return true;
  return false;
}

// Why the project folder cannot be drawn from; empty when it looks like a project.
std::string ProjectProblem(const std::string& project) {
  std::error_code ec;
  if (!fs::is_directory(project, ec)) return "no project folder '" + project + "'";
  const fs::path db = fs::path(project) / "project.z8db";
  if (!fs::is_regular_file(db, ec)) return "no project database in '" + project + "' (" + db.string() + " is missing)";
  std::ifstream in(db, std::ios::binary);
  if (!in) return "cannot read the project database " + db.string() + ": " + std::strerror(errno);
  return {};
}

// A library beside this program that cannot be loaded, with the loader's reason; empty when it loads.
std::string LibraryProblem(const char* name) {
  const std::string path = (ProgramFolder() / name).string();
  HMODULE lib = LoadLibraryA(path.c_str());
  if (lib) {
    FreeLibrary(lib);
    return {};
  }
  const std::string why = Q7Plat_LastLoadError();
  return "the library " + path + " cannot be loaded" + (why.empty() ? std::string() : ": " + why);
}

std::string ProjectLibraryProblem() {
  const std::string lib = LibraryProblem("Z8DBSrv.dll");
  return lib.empty() ? "its database is damaged or is no project database of this version" : lib;
}

// Why the block registry is missing (its library, or its table Z8DBReg.txt); empty when present.
std::string RegistryProblem() {
  const std::string lib = LibraryProblem("Z8DBReg.dll");
  if (!lib.empty()) return lib;
  std::error_code ec;
  const fs::path table = ProgramFolder() / "Z8DBReg.txt";
  if (!fs::is_regular_file(table, ec)) return "the block table " + table.string() + " is missing";
  return {};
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

bool IsRenderRequest(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--render") == 0 || std::strcmp(argv[i], "--program") == 0) return true;
  return false;
}

int RunRender(int argc, char** argv) {
  Options o;
  // Usage errors name what is wrong, then the usage follows.
  auto usage = [](const std::string& what) {
    std::fprintf(stderr, "q7fbd: %s\n", what.c_str());
    RenderUsage(stderr);
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takesValue =
        a == "--render" || a == "--project" || a == "--program" || a == "-o" || a == "--zoom" || a == "--size";
    if (takesValue && i + 1 >= argc) return usage(a + " needs a value");
    if (a == "--render") {
      o.file = argv[++i];
    } else if (a == "--project") {
      o.project = argv[++i];
    } else if (a == "--program") {
      o.program = argv[++i];
    } else if (a == "-o") {
      o.out = argv[++i];
    } else if (a == "--zoom") {
      if (!ParseInt(argv[++i], &o.zoom) || o.zoom < 20 || o.zoom > 400)
        return usage(std::string("--zoom expects a percentage from 20 to 400, not '") + argv[i] + "'");
    } else if (a == "--size") {
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0 ||
          o.width > 30000 || o.height > 30000)
        return usage(std::string("--size expects WxH (1 to 30000 each), not '") + argv[i] + "'");
    } else if (a == "--grid") {
      o.grid = true;
    } else if (a == "--no-gdi") {
      o.noGdi = true;
    } else if (a == "--order") {
      o.order = true;
    } else if (a == "--help" || a == "-h") {
      RenderUsage(stdout);
      return 0;
    } else {
      return usage("unknown option '" + a + "'");
    }
  }
  if (o.out.empty()) return usage("-o OUT.png is missing");
  if (o.file.empty() == o.program.empty()) return usage("give either --render FILE or --project DIR --program NAME");
  if (!o.program.empty() && o.project.empty()) return usage("--program needs --project DIR");
  if (!o.program.empty()) o.file = (fs::path(o.project) / (o.program + ".fbd")).string();
  std::error_code ec;
  // The picture never replaces the diagram it shows.
  if (fs::exists(o.out, ec) && fs::equivalent(o.file, o.out, ec)) {
    std::fprintf(stderr, "q7fbd: the output '%s' is the input file; not overwriting it\n", o.out.c_str());
    return 1;
  }
  if (!fs::is_regular_file(o.file, ec)) {
    std::fprintf(stderr, "q7fbd: no FBD file '%s'\n", o.file.c_str());
    return 1;
  }
  const std::string problem = FbdFileProblem(o.file);
  if (!problem.empty()) {
    std::fprintf(stderr, "q7fbd: %s\n", problem.c_str());
    return 1;
  }
  if (!o.project.empty()) {
    const std::string why = ProjectProblem(o.project);
    if (!why.empty()) {
      std::fprintf(stderr, "q7fbd: %s\n", why.c_str());
      return 1;
    }
  }
  if (o.noGdi) return RunWithoutDrawingLibrary(argc, argv);
  // Without the block registry the blocks are drawn from the file alone: say so.
  const std::string untyped = RegistryProblem();
  if (!untyped.empty()) std::fprintf(stderr, "q7fbd: warning: drawing without block types: %s\n", untyped.c_str());

  // The control is loaded from this program's own folder.
  const std::string library = (ProgramFolder() / "Q7EditFBD.dll").string();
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
  auto run = [&](const std::string& line) { return ok && (ok = host.RunLine(line)); };
  run("load " + Quote(library));
  run("window editor control 0 0 " + std::to_string(o.width) + " " + std::to_string(o.height) + " 1");
  if (!o.project.empty() && run("cmd editor SETPROJECTPATH " + Quote(o.project)) && host.LastResult() == 0) {
    std::fprintf(stderr, "q7fbd: the control could not open the project '%s': %s\n", o.project.c_str(),
                 ProjectLibraryProblem().c_str());
    ok = false;
  }
  if (!o.project.empty()) {
    // A program's file is NAME.fbd beside the database: a file given by path names its program too. The
    // control resolves the program's local variables only when it knows the program's id.
    const std::string program = o.program.empty() ? fs::path(o.file).stem().string() : o.program;
    const DWORD id = ProgramId(o.project, program);
    if (id != 0) run("cmd editor SETID " + std::to_string(id));
  }
  // The control answers LOAD with nothing and tells its parent when it cannot read the file.
  constexpr unsigned kNotifyLoadFailed = 41;
  host.Reported(kNotifyLoadFailed);
  if (run("cmd editor LOAD " + Quote(o.file)) && host.Reported(kNotifyLoadFailed)) {
    std::fprintf(stderr, "q7fbd: the control could not read '%s'\n", o.file.c_str());
    ok = false;
  }
  if (run("cmd editor ISEMPTY") && host.LastResult() != 0 && HasRecords(o.file)) {
    std::fprintf(stderr, "q7fbd: no item of '%s' could be read\n", o.file.c_str());
    ok = false;
  }
  run("cmd editor SETZOOM 0 " + std::to_string(o.zoom));
  if (o.grid) run("cmd editor SETGRID 1");
  if (o.order && run("cmd editor DISPLAYFBDORDER") && host.LastResult() == 0) {
    const std::string why = LibraryProblem("Z8Cmp.dll");
    std::fprintf(stderr, "q7fbd: no execution order%s\n", why.empty() ? " could be computed" : (": " + why).c_str());
    ok = false;
  }
  run("pump");
  run("png editor " + Quote(o.out));
  if (ok) host.Pump(0);
  if (sink) std::fclose(sink);
  if (ok) std::printf("wrote %s\n", o.out.c_str());
  return ok ? 0 : 1;
}

}  // namespace q7fbd
