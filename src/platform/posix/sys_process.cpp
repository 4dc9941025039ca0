// Process identity, the environment, the user name and the standard folders.
#include "sys_common.h"

#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

using namespace q7w::sys;

// setenv and getenv race with each other in glibc; our own calls at least take turns.
std::mutex g_envMutex;

// Resolves the effective user's account name, caching it per user id; when the lookup fails it
// falls back to USER, then LOGNAME, then the decimal user id. Fallback answers are not cached, so
// later calls retry the lookup.
std::string UserName() {
  // The account's name is looked up once per user id: the lookup reads the system's name-service
  // files on every call, and opening a project asks for the name each time.
  static std::mutex cacheMutex;
  // The all-ones id marks an empty cache, so the first call performs the lookup.
  static uid_t cachedUid = static_cast<uid_t>(-1);
  static std::string cachedName;
  const uid_t uid = geteuid();
  {
    std::lock_guard lock(cacheMutex);
    // The lock is released before getpwuid_r, so a slow lookup does not block other callers that
    // hit the cache.
    if (uid == cachedUid) return cachedName;
  }
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[4096];
  // Success needs a found entry with a non-empty name; a missing entry or a name too long for the
  // 4096-byte buffer falls through to the environment.
  if (getpwuid_r(uid, &pw, buf, sizeof(buf), &found) == 0 && found && found->pw_name && *found->pw_name) {
    std::lock_guard lock(cacheMutex);
    cachedUid = uid;
    cachedName = found->pw_name;
    return cachedName;
  }
  // Taken so getenv does not race with SetEnvironmentVariableA.
  std::lock_guard lock(g_envMutex);
  for (const char* var : {"USER", "LOGNAME"}) {
    const char* v = getenv(var);
    if (v && *v) return v;
  }
  // For example, an unnamed user 1000 is reported as "1000".
  return std::to_string(geteuid());
}

}  // namespace

extern "C" {

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

// This is the kernel's thread id, truncated to DWORD.
DWORD WINAPI GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }

void WINAPI Sleep(DWORD dwMilliseconds) {
  // INFINITE never returns; pause sleeps until a signal, and the loop resumes after each handled
  // one.
  if (dwMilliseconds == INFINITE) {
    for (;;) pause();
  }
  // For example, 2500 ms becomes 2 s and 500000000 ns.
  struct timespec ts {
    static_cast<time_t>(dwMilliseconds / 1000), static_cast<long>(dwMilliseconds % 1000) * 1000000L
  };
  // Zero only gives up the processor.
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  // On EINTR nanosleep writes the time still left back into ts, so the retry completes the
  // original wait instead of starting over; any other error ends the sleep early.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    std::string name = UserName();
    DWORD needed = static_cast<DWORD>(name.size() + 1);
    // A null buffer only asks for the size; needed counts the terminator, so "alice" needs 6.
    if (!lpBuffer || *pcbBuffer < needed) {
      *pcbBuffer = needed;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    // The terminator is copied too, and the count returned in pcbBuffer includes it.
    std::memcpy(lpBuffer, name.c_str(), needed);
    *pcbBuffer = needed;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  try {
    std::string value;
    {
      std::lock_guard lock(g_envMutex);
      // The value is copied while the lock is held, since a later setenv may invalidate the
      // pointer getenv returns.
      const char* v = getenv(lpName);
      if (!v) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
      }
      value = v;
    }
    return CopyOutOrNeeded(value, lpBuffer, nSize);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL WINAPI SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue) {
  // setenv rejects names containing '=', so they are refused here first.
  if (!lpName || !*lpName || std::strchr(lpName, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(g_envMutex);
  // A null value removes the variable.
  int r = lpValue ? setenv(lpName, lpValue, 1) : unsetenv(lpName);
  if (r != 0) {
    // Every setenv or unsetenv failure is reported as lack of memory.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  try {
    std::string dir;
    {
      std::lock_guard lock(g_envMutex);
      const char* tmp = getenv("TMPDIR");
      // TMPDIR counts only when it is an absolute path; empty or relative values give "/tmp".
      dir = tmp && *tmp == '/' ? tmp : "/tmp";
    }
    // dir is never empty here; "/tmp" becomes "/tmp/".
    if (dir.back() != '/') dir += '/';
    return CopyOutOrNeeded(dir, lpBuffer, nBufferLength);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
  try {
    return CopyOutOrNeeded(WindowsDir(), lpBuffer, uSize);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

UINT WINAPI GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize) {
  try {
    std::string dir = WindowsDir() + "/system32";
    // The mkdir result is ignored: a directory that already exists is fine, and the path is
    // returned either way.
    mkdir(dir.c_str(), 0700);
    return CopyOutOrNeeded(dir, lpBuffer, uSize);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

}  // extern "C"
