#include "q7w_internal.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace q7w {

const char* RuntimeDir() {
  static std::string dir;
  static std::once_flag once;
  std::call_once(once, [] {
    const char* own = getenv("Q7W_RUNTIME_DIR");
    const char* xdg = getenv("XDG_RUNTIME_DIR");
    if (own && *own) {
      dir = own;
    } else if (xdg && *xdg && access(xdg, W_OK) == 0) {
      dir = std::string(xdg) + "/q7w";
    } else {
      dir = "/tmp/q7w-" + std::to_string(getuid());
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    mkdir(dir.c_str(), 0700);
  });
  return dir.c_str();
}

}  // namespace q7w
