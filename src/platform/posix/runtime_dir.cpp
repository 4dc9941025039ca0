#include "q7w_internal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace q7w {
namespace {

// A folder is the user's runtime folder only when it is a real folder (no link) that this user owns
// and nobody else may enter: the window directory, its sockets and the clipboard store live there.
// One made with other permissions by this user is closed to the others.
bool Private(const std::string& dir) {
  mkdir(dir.c_str(), 0700);
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

const char* RuntimeDir() {
  static std::string dir;
  static std::once_flag once;
  std::call_once(once, [] {
    const char* own = getenv("Q7W_RUNTIME_DIR");
    const char* xdg = getenv("XDG_RUNTIME_DIR");
    const char* home = getenv("HOME");
    std::string candidates[4];
    int n = 0;
    if (own && *own) candidates[n++] = own;
    if (xdg && *xdg && access(xdg, W_OK) == 0) candidates[n++] = std::string(xdg) + "/q7w";
    candidates[n++] = "/tmp/q7w-" + std::to_string(getuid());
    if (home && *home) candidates[n++] = std::string(home) + "/.q7w-runtime";
    for (int i = 0; i < n && dir.empty(); ++i) {
      std::string d = candidates[i];
      while (d.size() > 1 && d.back() == '/') d.pop_back();
      if (Private(d)) {
        dir = d;
      } else {
        std::fprintf(stderr, "q7w: %s is not a folder of this user only; not used for shared state\n", d.c_str());
      }
    }
    // No private folder at all: a fresh one of this process, so nothing is shared with others.
    if (dir.empty()) {
      char templ[] = "/tmp/q7w-private-XXXXXX";
      if (mkdtemp(templ)) dir = templ;
    }
  });
  return dir.c_str();
}

}  // namespace q7w
