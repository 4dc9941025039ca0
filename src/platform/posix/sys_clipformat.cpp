// Registered clipboard formats: one table for every process of the user, in a file under the
// runtime folder. The first registration of a name (compared without regard to case) takes the
// next id from 0xC000; every later one, in any process, gets the same id.
#include "q7w_internal.h"
#include "sys_common.h"

#include <errno.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

using namespace q7w::sys;

// Registered ids run from 0xC000 up to 0xFFFF, and names are 1 to 255 bytes long.
constexpr UINT kFirstId = 0xC000;
constexpr size_t kMaxName = 255;

struct Cache {
  std::mutex mutex;
  std::map<std::string, UINT> idByUpperName;
  std::map<UINT, std::string> nameById;
};

// The cache is allocated once and never destroyed, so it stays usable during static destruction at
// exit.
Cache& cache() {
  static auto* c = new Cache;
  return *c;
}

std::string TablePath() { return std::string(q7w::RuntimeDir()) + "/clipformats.txt"; }

// Lines "id name"; the name is the rest of the line.
void ParseTable(const std::string& data, Cache& c) {
  size_t pos = 0;
  while (pos < data.size()) {
    size_t nl = data.find('\n', pos);
    if (nl == std::string::npos) nl = data.size();
    std::string line = data.substr(pos, nl - pos);
    pos = nl + 1;
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    // strtoul reads the digits before the space. A line whose id is out of range, or whose name is
    // empty or too long, is skipped, and emplace keeps the first line for a repeated name or id.
    unsigned long id = std::strtoul(line.c_str(), nullptr, 10);
    std::string name = line.substr(space + 1);
    if (id < kFirstId || id > 0xFFFF || name.empty() || name.size() > kMaxName) continue;
    c.idByUpperName.emplace(UpperAscii(name), static_cast<UINT>(id));
    c.nameById.emplace(static_cast<UINT>(id), name);
  }
}

bool Refresh(Cache& c, bool exclusive, LockedFile* file) {
  std::string data;
  // Registering opens the file exclusively and creates it if needed; a lookup takes a shared lock
  // and fails when the file does not exist. The cache is cleared only after a successful read of
  // at most 4 MiB.
  if (!file->Open(TablePath(), exclusive, exclusive) || !file->ReadAll(&data, 4u << 20)) return false;
  c.idByUpperName.clear();
  c.nameById.clear();
  ParseTable(data, c);
  return true;
}

}  // namespace

extern "C" {

UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat) {
  // A name holding a line break would split its table line, so it is refused.
  if (!lpszFormat || !*lpszFormat || std::strlen(lpszFormat) > kMaxName || std::strpbrk(lpszFormat, "\r\n")) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  try {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    const std::string upper = UpperAscii(lpszFormat);
    auto known = c.idByUpperName.find(upper);
    if (known != c.idByUpperName.end()) return known->second;
    LockedFile file;
    // On a cache miss the table is reread under the exclusive lock, since another process may have
    // registered the name in the meantime.
    if (!Refresh(c, true, &file)) {
      SetLastError(ErrorFromErrno(errno));
      return 0;
    }
    known = c.idByUpperName.find(upper);
    if (known != c.idByUpperName.end()) return known->second;
    // Ids are never reused: the next one is the highest known id plus one.
    UINT id = c.nameById.empty() ? kFirstId : c.nameById.rbegin()->first + 1;
    if (id > 0xFFFF) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::string data;
    // The raw text is rewritten with the new line appended, so lines the parser skipped are kept.
    file.ReadAll(&data, 4u << 20);
    if (!data.empty() && data.back() != '\n') data += '\n';
    data += std::to_string(id) + " " + lpszFormat + "\n";
    if (!file.WriteAll(data)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    c.idByUpperName[upper] = id;
    c.nameById[id] = lpszFormat;
    return id;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

int WINAPI GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount) {
  if (!lpszFormatName || cchMaxCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  try {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    auto it = c.nameById.find(format);
    // Only ids in the registered range are looked up in the file; a failed read leaves the cache
    // as it was.
    if (it == c.nameById.end() && format >= kFirstId) {
      LockedFile file;
      Refresh(c, false, &file);
      it = c.nameById.find(format);
    }
    if (it == c.nameById.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // The name is cut to fit along with its terminator: a 4-byte buffer and the name "MyFormat"
    // give "MyF" and a return of 3.
    size_t n = it->second.size() < static_cast<size_t>(cchMaxCount - 1) ? it->second.size() : cchMaxCount - 1;
    std::memcpy(lpszFormatName, it->second.data(), n);
    lpszFormatName[n] = 0;
    return static_cast<int>(n);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

}  // extern "C"
