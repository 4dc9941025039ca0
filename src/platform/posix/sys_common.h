// Helpers shared by the system services of the subset: process identity that survives pid
// reuse, advisory file locks, whole-file reads and writes, Win32 buffer conventions.
// Not exported; only the sys_*.cpp files include this.
#pragma once

#include <windows.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace q7w::sys {

// Start time of a process in clock ticks since boot (0 when it cannot be read). Together with
// the pid it names one process even after the pid is reused.
uint64_t ProcessStartTime(pid_t pid);
// The calling process's start time, read once.
uint64_t SelfStartTime();
// True while the process with this pid and start time runs.
bool ProcessAlive(pid_t pid, uint64_t startTime);

// An open file descriptor holding a flock; both released on destruction.
class LockedFile {
 public:
  LockedFile() = default;
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // Opens path (created with mode 0600 when create is set) and locks it shared or exclusive.
  // On failure returns false with errno set.
  bool Open(const std::string& path, bool create, bool exclusive);
  int fd() const { return fd_; }
  // Reads the whole file from the start; false on a read error or when it exceeds maxBytes.
  bool ReadAll(std::string* out, size_t maxBytes = 64u << 20) const;
  // Replaces the whole content of the file.
  bool WriteAll(std::string_view data) const;

 private:
  int fd_ = -1;
};

// Win32 error code for a failed POSIX file call.
DWORD ErrorFromErrno(int err);

bool EqualNoCase(std::string_view a, std::string_view b);
std::string UpperAscii(std::string_view s);
std::string Trim(std::string_view s);

// Copies text with its terminator into a buffer of size characters in the way of
// GetTempPathA, GetCurrentDirectoryA and friends: the length without terminator when it fits,
// else the size needed including the terminator (and nothing is copied).
DWORD CopyOutOrNeeded(const std::string& text, char* buffer, DWORD size);

// The Windows folder of the subset (see GetWindowsDirectoryA), created on demand; no trailing '/'.
std::string WindowsDir();

}  // namespace q7w::sys
