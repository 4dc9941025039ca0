// Files, folders, path names and the lstr* string functions.
#include "sys_common.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace q7w::sys;

// A null path gives ERROR_INVALID_PARAMETER and an empty one ERROR_PATH_NOT_FOUND. True tells the
// caller to fail.
bool BadPath(LPCSTR path) {
  if (path && *path) return false;
  SetLastError(path ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
  return true;
}

// ENOENT names the file when its folder exists, else the path.
DWORD MissingError(const char* path) {
  // For "/a/b/c", an existing folder "/a/b" gives ERROR_FILE_NOT_FOUND, else ERROR_PATH_NOT_FOUND.
  // A name without '/' is relative to the current folder and always gives ERROR_FILE_NOT_FOUND,
  // and for "/c" the folder checked is "/".
  std::string s(path);
  size_t cut = s.rfind('/');
  if (cut == std::string::npos) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  std::string folder = cut ? s.substr(0, cut) : "/";
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

DWORD FileError(int err, const char* path) { return err == ENOENT ? MissingError(path) : ErrorFromErrno(err); }

// Copies in 64 KiB chunks, retrying after EINTR and after short writes. The new file takes the
// source's permission bits. With failIfExists, O_EXCL turns an existing target into
// ERROR_FILE_EXISTS; otherwise the target is truncated. A folder source and any read, write or
// close failure give ERROR_ACCESS_DENIED.
bool CopyContents(const char* from, const char* to, bool failIfExists) {
  int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(FileError(errno, from));
    return false;
  }
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  int out = open(to, O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC), st.st_mode & 0777);
  if (out < 0) {
    int err = errno;
    close(in);
    SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : FileError(err, to));
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  close(in);
  // The result of closing the output counts, since a write error can first be reported by close.
  if (close(out) != 0) ok = false;
  if (!ok) SetLastError(ERROR_ACCESS_DENIED);
  return ok;
}

}  // namespace

extern "C" {

DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof(cwd))) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  try {
    return CopyOutOrNeeded(cwd, lpBuffer, nBufferLength);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName) {
  if (BadPath(lpPathName)) return FALSE;
  if (chdir(lpPathName) != 0) {
    // ENOENT maps straight to ERROR_FILE_NOT_FOUND here, without the folder check of MissingError.
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// For example, with the current folder "/home/u", the input "a/../b/./c/" becomes
// "/home/u/a/../b/./c/" and then "/home/u/b/c/". A ".." at the root stays at the root, so "/../x"
// gives "/x".
DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  if (lpFilePart) *lpFilePart = nullptr;
  if (BadPath(lpFileName)) return 0;
  try {
    std::string path = lpFileName;
    if (path[0] != '/') {
      char cwd[PATH_MAX];
      if (!getcwd(cwd, sizeof(cwd))) {
        SetLastError(ErrorFromErrno(errno));
        return 0;
      }
      path = std::string(cwd) + "/" + path;
    }
    // Resolve "." and ".." by name, as Windows does, without looking at the file system.
    std::vector<std::string> parts;
    size_t pos = 0;
    // The loop runs until pos passes the end, so the last part is taken even when no '/' follows
    // it, and empty parts from "//" are skipped.
    while (pos <= path.size()) {
      size_t next = path.find('/', pos);
      if (next == std::string::npos) next = path.size();
      std::string part = path.substr(pos, next - pos);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      pos = next + 1;
    }
    std::string full;
    for (const std::string& p : parts) full += "/" + p;
    // A trailing slash is kept only when parts remain, so "/" and "/.." both give "/" alone.
    const bool trailingSlash = path.back() == '/' && !parts.empty();
    if (full.empty() || trailingSlash) full += "/";
    DWORD r = CopyOutOrNeeded(full, lpBuffer, nBufferLength);
    // lpFilePart is set only when the whole path was copied. It points just after the last '/' and
    // is null when the path ends in '/'.
    if (r == full.size() && lpFilePart) {
      size_t cut = full.rfind('/');
      *lpFilePart = cut + 1 < full.size() ? lpBuffer + cut + 1 : nullptr;
    }
    return r;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  if (BadPath(lpFileName)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(lpFileName, &st) != 0) {
    SetLastError(FileError(errno, lpFileName));
    return INVALID_FILE_ATTRIBUTES;
  }
  // Only the folder, archive and read-only bits are reported. Read-only comes from access(W_OK)
  // for the calling process, so it depends on that process's permissions.
  DWORD attrs = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!S_ISDIR(st.st_mode) && access(lpFileName, W_OK) != 0) attrs |= FILE_ATTRIBUTE_READONLY;
  return attrs;
}

BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (BadPath(lpPathName)) return FALSE;
  // The mode 0777 is further reduced by the process umask.
  if (mkdir(lpPathName, 0777) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName) {
  if (BadPath(lpPathName)) return FALSE;
  if (rmdir(lpPathName) != 0) {
    SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : FileError(errno, lpPathName));
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  if (BadPath(lpFileName)) return FALSE;
  struct stat st;
  // lstat means a symbolic link to a folder is unlinked like a file, while a real folder gives
  // ERROR_ACCESS_DENIED.
  if (lstat(lpFileName, &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(lpFileName) != 0) {
    SetLastError(FileError(errno, lpFileName));
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  if (BadPath(lpExistingFileName) || BadPath(lpNewFileName)) return FALSE;
  return CopyContents(lpExistingFileName, lpNewFileName, bFailIfExists) ? TRUE : FALSE;
}

BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  if (BadPath(lpExistingFileName) || BadPath(lpNewFileName)) return FALSE;
  struct stat st;
  if (lstat(lpExistingFileName, &st) != 0) {
    SetLastError(FileError(errno, lpExistingFileName));
    return FALSE;
  }
  // MoveFile never replaces an existing file.
  if (lstat(lpNewFileName, &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // EXDEV means the target is on another file system. A file is then copied with O_EXCL and the
  // source removed, while a folder fails.
  if (rename(lpExistingFileName, lpNewFileName) == 0) return TRUE;
  if (errno != EXDEV || S_ISDIR(st.st_mode)) {
    SetLastError(FileError(errno, lpNewFileName));
    return FALSE;
  }
  if (!CopyContents(lpExistingFileName, lpNewFileName, true)) return FALSE;
  // The unlink result is ignored because the copy is already complete.
  unlink(lpExistingFileName);
  return TRUE;
}

int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

// Copies at most iMaxLength-1 characters and always terminates when iMaxLength is positive; for
// example, "hello" with 3 gives "he".
LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  if (iMaxLength <= 0) return lpString1;
  int i = 0;
  for (; i < iMaxLength - 1 && lpString2[i]; i++) lpString1[i] = lpString2[i];
  lpString1[i] = 0;
  return lpString1;
}

// Null compares as empty, and only ASCII A-Z are folded. The result is -1, 0 or 1 by the folded
// byte values; for example, "ABC" against "abd" gives -1.
int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(lpString1 ? lpString1 : "");
  const unsigned char* b = reinterpret_cast<const unsigned char*>(lpString2 ? lpString2 : "");
  for (;; a++, b++) {
    int x = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
    int y = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

}  // extern "C"
