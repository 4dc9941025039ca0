// File mappings backed by memory (INVALID_HANDLE_VALUE): named ones on POSIX shared memory so
// that they cross processes, unnamed ones on an anonymous memory file.
//
// A named object keeps its name as on Windows while any process holds a handle to it; a view keeps
// the memory it shows, not the name. Its first page is a header that counts the handles per process
// under a process-shared robust mutex; the process that closes the last one unlinks the name. Holders whose process has
// died are dropped whenever the header is locked, so a crashed process does not keep the object forever. The data
// follows the header page, so view offsets (multiples of 64 KiB) stay page-aligned.
#include "sys_common.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace {

using namespace q7w::sys;

constexpr size_t kHeaderBytes = 4096;
constexpr uint32_t kReady = 0x51374D50;  // "Q7MP"
constexpr int kMaxHolders = 200;
constexpr uint64_t kGranularity = 65536;

struct Holder {
  int32_t pid;
  uint32_t refs;
  uint64_t start;
};

struct SharedHeader {
  std::atomic<uint32_t> magic;
  uint32_t dead;  // set, under the mutex, once the name is unlinked
  uint64_t size;
  pthread_mutex_t mutex;
  Holder holders[kMaxHolders];
};
static_assert(sizeof(SharedHeader) <= kHeaderBytes);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// Locks a header's mutex; a holder that died while holding it leaves the header consistent,
// since every update under the lock is a single field store.
class HeaderLock {
 public:
  explicit HeaderLock(SharedHeader* h) : h_(h) {
    if (pthread_mutex_lock(&h_->mutex) == EOWNERDEAD) pthread_mutex_consistent(&h_->mutex);
  }
  ~HeaderLock() { pthread_mutex_unlock(&h_->mutex); }
  HeaderLock(const HeaderLock&) = delete;
  HeaderLock& operator=(const HeaderLock&) = delete;

 private:
  SharedHeader* h_;
};

// Drops dead holders; returns the references of live ones.
uint64_t LiveRefs(SharedHeader* h) {
  uint64_t total = 0;
  for (Holder& holder : h->holders) {
    if (holder.pid == 0) continue;
    if (holder.refs == 0 || !ProcessAlive(holder.pid, holder.start)) {
      holder = Holder{0, 0, 0};
      continue;
    }
    total += holder.refs;
  }
  return total;
}

bool AddSelf(SharedHeader* h) {
  const int32_t pid = getpid();
  const uint64_t start = SelfStartTime();
  Holder* free = nullptr;
  for (Holder& holder : h->holders) {
    if (holder.pid == pid && holder.start == start) {
      holder.refs++;
      return true;
    }
    if (holder.pid == 0 && !free) free = &holder;
  }
  if (!free) return false;
  *free = Holder{pid, 1, start};
  return true;
}

void DropSelf(SharedHeader* h) {
  const int32_t pid = getpid();
  const uint64_t start = SelfStartTime();
  for (Holder& holder : h->holders) {
    if (holder.pid == pid && holder.start == start) {
      if (--holder.refs == 0) holder = Holder{0, 0, 0};
      return;
    }
  }
}

// One opening of a memory object by this process; handles and views share it. A named
// section holds one reference in the shared header while a handle of this process is open.
struct Section {
  std::string shmName;  // empty for an unnamed mapping
  int fd = -1;
  uint64_t size = 0;
  bool writable = true;  // PAGE_READWRITE rather than PAGE_READONLY
  SharedHeader* header = nullptr;
  int openHandles = 0;  // under the tables' mutex
  bool nameReleased = false;

  // Drops this process's reference to the name; the last one anywhere unlinks it.
  void ReleaseName() {
    if (!header || nameReleased) return;
    nameReleased = true;
    HeaderLock lock(header);
    DropSelf(header);
    if (!header->dead && LiveRefs(header) == 0) {
      header->dead = 1;
      shm_unlink(shmName.c_str());
    }
  }

  ~Section() {
    ReleaseName();
    if (header) munmap(header, kHeaderBytes);
    if (fd >= 0) close(fd);
  }
  uint64_t dataOffset() const { return header ? kHeaderBytes : 0; }
};

struct HandleEntry {
  std::shared_ptr<Section> section;
  bool canWrite;
};

struct View {
  std::shared_ptr<Section> section;
  size_t length;
};

struct Tables {
  std::mutex mutex;
  std::unordered_map<HANDLE, HandleEntry> handles;
  std::map<uintptr_t, View> views;  // by base address
  uintptr_t nextHandle = 0x1000;
};

Tables& tables() {
  static Tables* t = new Tables;  // outlives static destructors that may still close handles
  return *t;
}

HANDLE AddHandle(std::shared_ptr<Section> section, bool canWrite) {
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  HANDLE h;
  do {
    t.nextHandle += 4;
    h = reinterpret_cast<HANDLE>(t.nextHandle);
  } while (t.handles.count(h));
  section->openHandles++;
  t.handles[h] = HandleEntry{std::move(section), canWrite};
  return h;
}

uint64_t Fnv1a(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Kernel object names may hold any character but '\\' after the namespace; shared memory names
// hold no '/' and are short, so everything but [A-Za-z0-9._-] is escaped and a long name is cut
// and completed by a hash of the whole.
std::string ShmName(std::string_view name) {
  if (name.size() >= 6 && EqualNoCase(name.substr(0, 6), "Local\\")) name.remove_prefix(6);
  std::string escaped;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
      escaped += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", c);
      escaped += hex;
    }
  }
  if (escaped.size() > 200) {
    char hash[20];
    std::snprintf(hash, sizeof(hash), "~%016llx", static_cast<unsigned long long>(Fnv1a(name)));
    escaped = escaped.substr(0, 150) + hash;
  }
  return "/q7w-" + std::to_string(getuid()) + "-" + escaped;
}

enum class OpenResult { kOk, kGone, kFailed };

// Opens an existing named object. kGone: it vanished or is dying; the caller may create it anew.
OpenResult OpenExisting(const std::string& shmName, std::shared_ptr<Section>* out) {
  int fd = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT) return OpenResult::kGone;
    SetLastError(ErrorFromErrno(errno));
    return OpenResult::kFailed;
  }
  // Names are per user; an object of that name made by another user (or open to others) is not
  // ours to read or write.
  struct stat owner;
  if (fstat(fd, &owner) != 0 || owner.st_uid != getuid() || (owner.st_mode & 077) != 0) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return OpenResult::kFailed;
  }
  auto section = std::make_shared<Section>();
  section->shmName = shmName;
  section->fd = fd;
  // The creator sizes and fills the header right after creating the object; wait for it, and
  // take an object that stays uninitialised as left behind by a creator that died.
  SharedHeader* h = nullptr;
  for (int tries = 0; tries < 2000; tries++) {
    struct stat st;
    if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) >= kHeaderBytes) {
      if (!h) {
        void* p = mmap(nullptr, kHeaderBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) {
          SetLastError(ERROR_NOT_ENOUGH_MEMORY);
          return OpenResult::kFailed;
        }
        h = static_cast<SharedHeader*>(p);
      }
      if (h->magic.load(std::memory_order_acquire) == kReady) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!h || h->magic.load(std::memory_order_acquire) != kReady) {
    if (h) munmap(h, kHeaderBytes);
    shm_unlink(shmName.c_str());
    return OpenResult::kGone;
  }
  OpenResult result = OpenResult::kOk;
  {
    HeaderLock lock(h);
    if (h->dead) {
      result = OpenResult::kGone;
    } else if (LiveRefs(h) == 0) {
      // Every holder died: the object would be gone on Windows.
      h->dead = 1;
      shm_unlink(shmName.c_str());
      result = OpenResult::kGone;
    } else if (!AddSelf(h)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      result = OpenResult::kFailed;
    }
  }
  if (result != OpenResult::kOk) {
    munmap(h, kHeaderBytes);
    return result;
  }
  section->header = h;
  section->size = h->size;
  *out = std::move(section);
  return OpenResult::kOk;
}

// Creates a named object; false with errno EEXIST when the name exists.
bool CreateNamed(const std::string& shmName, uint64_t size, std::shared_ptr<Section>* out) {
  int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  auto section = std::make_shared<Section>();
  section->fd = fd;
  if (ftruncate(fd, static_cast<off_t>(kHeaderBytes + size)) != 0) {
    int err = errno;
    shm_unlink(shmName.c_str());
    errno = err == EFBIG || err == EINVAL ? ENOMEM : err;
    return false;
  }
  void* p = mmap(nullptr, kHeaderBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    shm_unlink(shmName.c_str());
    errno = ENOMEM;
    return false;
  }
  auto* h = static_cast<SharedHeader*>(p);
  h->size = size;
  h->dead = 0;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&h->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  AddSelf(h);
  h->magic.store(kReady, std::memory_order_release);
  section->shmName = shmName;
  section->header = h;
  section->size = size;
  *out = std::move(section);
  return true;
}

bool ValidProtect(DWORD protect, bool* writable) {
  switch (protect & 0xFF) {
    case PAGE_READONLY:
      *writable = false;
      return true;
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
      *writable = true;
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                                 DWORD dwMaximumSizeLow, LPCSTR lpName) {
  try {
    bool writable = true;
    if (hFile != INVALID_HANDLE_VALUE) {
      // Only memory-backed mappings are part of the subset.
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    const uint64_t size = (static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    if (!ValidProtect(flProtect, &writable) || size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (!lpName || !*lpName) {
      int fd = memfd_create("q7w-mapping", MFD_CLOEXEC);
      if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
        if (fd >= 0) close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      auto section = std::make_shared<Section>();
      section->fd = fd;
      section->size = size;
      section->writable = writable;
      SetLastError(ERROR_SUCCESS);
      return AddHandle(std::move(section), writable);
    }
    const std::string shmName = ShmName(lpName);
    for (int attempt = 0; attempt < 50; attempt++) {
      std::shared_ptr<Section> section;
      if (CreateNamed(shmName, size, &section)) {
        section->writable = writable;
        SetLastError(ERROR_SUCCESS);
        return AddHandle(std::move(section), writable);
      }
      if (errno != EEXIST) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
      }
      OpenResult r = OpenExisting(shmName, &section);
      if (r == OpenResult::kFailed) return nullptr;
      if (r == OpenResult::kOk) {
        HANDLE h = AddHandle(std::move(section), writable);
        SetLastError(ERROR_ALREADY_EXISTS);
        return h;
      }
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HANDLE WINAPI OpenFileMappingA(DWORD dwDesiredAccess, BOOL, LPCSTR lpName) {
  try {
    if (!lpName || !*lpName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::shared_ptr<Section> section;
    OpenResult r = OpenExisting(ShmName(lpName), &section);
    if (r == OpenResult::kGone) SetLastError(ERROR_FILE_NOT_FOUND);
    if (r != OpenResult::kOk) return nullptr;
    bool canWrite = (dwDesiredAccess & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0;
    SetLastError(ERROR_SUCCESS);
    return AddHandle(std::move(section), canWrite);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                            DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
  try {
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    auto it = t.handles.find(hFileMappingObject);
    if (it == t.handles.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    const std::shared_ptr<Section>& section = it->second.section;
    const bool wantWrite = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    const bool wantCopy = (dwDesiredAccess & FILE_MAP_COPY) != 0 && !wantWrite;
    if (!(dwDesiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY)) ||
        (wantWrite && (!it->second.canWrite || !section->writable))) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    const uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    if (offset % kGranularity != 0) {
      SetLastError(ERROR_MAPPED_ALIGNMENT);
      return nullptr;
    }
    if (offset >= section->size || dwNumberOfBytesToMap > section->size - offset) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : section->size - offset;
    int prot = PROT_READ | (wantWrite || wantCopy ? PROT_WRITE : 0);
    void* p = mmap(nullptr, length, prot, wantCopy ? MAP_PRIVATE : MAP_SHARED, section->fd,
                   static_cast<off_t>(section->dataOffset() + offset));
    if (p == MAP_FAILED) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    t.views[reinterpret_cast<uintptr_t>(p)] = View{section, length};
    return p;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
  std::shared_ptr<Section> section;  // released after the table lock
  {
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    auto it = t.views.find(reinterpret_cast<uintptr_t>(lpBaseAddress));
    if (it == t.views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    munmap(reinterpret_cast<void*>(it->first), it->second.length);
    section = std::move(it->second.section);
    t.views.erase(it);
  }
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  std::shared_ptr<Section> section;  // released after the table lock
  bool release = false;
  {
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    auto it = t.handles.find(hObject);
    if (it == t.handles.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    section = std::move(it->second.section);
    t.handles.erase(it);
    // The name goes with the last handle, whatever views are still mapped.
    release = --section->openHandles == 0;
  }
  if (release) section->ReleaseName();
  return TRUE;
}

}  // extern "C"
