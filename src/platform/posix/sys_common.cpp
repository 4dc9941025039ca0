/*
 * Helpers for the system part. A process is identified by its pid plus its start time from /proc,
 * so a reused pid is not taken for the process that held it. Small state files are read or
 * rewritten whole under a flock that lasts as long as the LockedFile. The remaining helpers map
 * errno values to Windows error codes, fold ASCII case, copy strings out with a size-needed
 * result, and find and create the per-user folder for Windows-style files.
 */
#include "sys_common.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace q7w::sys {

uint64_t ProcessStartTime(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  char buf[1024];
  // At most 1023 bytes are read, and the buffer is terminated so the string scans below stay
  // inside it.
  size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
  std::fclose(f);
  buf[n] = 0;
  // The command name in parentheses may hold blanks; fields are counted after its last ')'.
  const char* p = std::strrchr(buf, ')');
  if (!p) return 0;
  p++;
  // Fields 3 (state) to 21 are skipped; the start time is field 22.
  for (int field = 3; field < 22 && *p; field++) {
    while (*p == ' ') p++;
    while (*p && *p != ' ') p++;
  }
  // After the last ')', p points at " S 1 ..."; each pass skips blanks and then one field, so 19
  // passes leave p just before field 22, whose leading blank strtoull skips; 0 means the start
  // time could not be read.
  return std::strtoull(p, nullptr, 10);
}

uint64_t SelfStartTime() {
  // Computed once on first use and kept for the life of the process.
  static const uint64_t start = ProcessStartTime(getpid());
  return start;
}

bool ProcessAlive(pid_t pid, uint64_t startTime) {
  if (pid <= 0) return false;
  // Signal 0 only tests whether the process exists. EPERM means it exists under another user, so
  // only ESRCH counts as dead.
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  uint64_t now = ProcessStartTime(pid);
  // A process we cannot inspect is taken as alive; a different start time means the pid was reused.
  return now == 0 || startTime == 0 || now == startTime;
}

LockedFile::~LockedFile() {
  if (fd_ >= 0) close(fd_);  // closing drops the flock
}

bool LockedFile::Open(const std::string& path, bool create, bool exclusive) {
  // Readers take a shared lock on a read-only descriptor and writers an exclusive lock on a
  // read-write one, so WriteAll works only after an exclusive Open; a created file gets mode 0600.
  int flags = O_CLOEXEC | (exclusive ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0);
  int fd = open(path.c_str(), flags, 0600);
  if (fd < 0) return false;
  while (flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) {
      int err = errno;
      close(fd);
      // errno is restored after close so that callers can pass it to ErrorFromErrno.
      errno = err;
      return false;
    }
  }
  fd_ = fd;
  return true;
}

bool LockedFile::ReadAll(std::string* out, size_t maxBytes) const {
  out->clear();
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A file that is not a regular file, or is larger than maxBytes, fails; a read that ends early
  // returns only what was read.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return false;
  out->resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < out->size()) {
    ssize_t n = pread(fd_, out->data() + done, out->size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  out->resize(done);
  return true;
}

bool LockedFile::WriteAll(std::string_view data) const {
  // The file is truncated first, so new content shorter than the old leaves no tail behind.
  if (ftruncate(fd_, 0) != 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      // Any other errno is reported as ERROR_ACCESS_DENIED.
      return ERROR_ACCESS_DENIED;
  }
}

// Only ASCII letters fold; all other bytes must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) b++;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) e--;
  return std::string(s.substr(b, e - b));
}

DWORD CopyOutOrNeeded(const std::string& text, char* buffer, DWORD size) {
  // Example for "abc": no buffer or a size of 3 returns 4, the size needed with the terminator; a
  // size of 4 gets the text and returns 3.
  if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

namespace {
void MakeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); i++) {
    // Each prefix ending before a '/', and then the whole path, is made with mode 0700 and
    // failures are ignored: "/a/b" makes "/a" and then "/a/b".
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
  }
}
}  // namespace

std::string WindowsDir() {
  std::string dir;
  const char* own = getenv("Q7W_WINDIR");
  // Q7W_WINDIR is used as given. Only the fallbacks get /q7w/windows appended, and XDG_CONFIG_HOME
  // counts only when it is absolute.
  if (own && *own) {
    dir = own;
  } else {
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') {
      dir = xdg;
    } else {
      const char* home = getenv("HOME");
      if (!home || !*home) {
        struct passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "/tmp";
      }
      dir = std::string(home) + "/.config";
    }
    dir += "/q7w/windows";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // The folder is created again on every call.
  MakeDirs(dir);
  return dir;
}

}  // namespace q7w::sys
