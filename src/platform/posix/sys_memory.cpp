// Global and local memory blocks. A fixed block's handle is its address; a movable block's handle
// is a token that GlobalLock turns into the current address, so the block may move on
// GlobalReAlloc while its handle stays the same. Every live handle is in one table, so a stale or
// foreign handle is refused instead of being dereferenced.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
  void* data = nullptr;
  SIZE_T size = 0;
  UINT flags = 0;
  UINT locks = 0;
};

struct Table {
  std::mutex mutex;
  std::unordered_map<void*, Block> blocks;  // by handle
  std::unordered_map<void*, void*> byData;  // movable blocks: address -> handle
  uintptr_t nextToken = 0x10008;
};

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may be freed during static destruction
  return *t;
}

// Movable handles are numbers that are 8 modulo 16: malloc's addresses are 16-aligned, so a token
// never equals a fixed block's handle.
void* NewToken(Table& t) {
  for (;;) {
    t.nextToken += 16;
    void* h = reinterpret_cast<void*>(t.nextToken);
    if (!t.blocks.count(h)) return h;
  }
}

void* AllocData(SIZE_T bytes, bool zero) {
  // A zero-sized request still gets a distinct address, as a fixed handle must be unique.
  void* p = zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  return p;
}

// The live block of a handle, or null with ERROR_INVALID_HANDLE. The table's mutex is held.
Block* FindLocked(Table& t, HGLOBAL h) {
  auto it = t.blocks.find(h);
  if (it != t.blocks.end()) return &it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HGLOBAL Alloc(UINT flags, SIZE_T bytes) {
  if (bytes > (SIZE_T(1) << 40)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = AllocData(bytes, flags & GMEM_ZEROINIT);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Table& t = table();
  std::lock_guard lock(t.mutex);
  void* handle = data;
  if (flags & GMEM_MOVEABLE) {
    handle = NewToken(t);
    t.byData[data] = handle;
  }
  t.blocks[handle] = Block{data, bytes, flags & (GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE), 0};
  return handle;
}

HGLOBAL ReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(h);
  if (it == t.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Block& b = it->second;
  if (flags & GMEM_MODIFY) return h;
  bool movable = b.flags & GMEM_MOVEABLE;
  if (!movable && bytes > b.size && !(flags & GMEM_MOVEABLE)) {
    // A fixed block may only move when the caller allows it.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = std::realloc(b.data, bytes ? bytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flags & GMEM_ZEROINIT) && bytes > b.size) std::memset(static_cast<char*>(data) + b.size, 0, bytes - b.size);
  if (movable) {
    t.byData.erase(b.data);
    t.byData[data] = h;
    b.data = data;
    b.size = bytes;
    return h;
  }
  Block moved = b;
  moved.data = data;
  moved.size = bytes;
  t.blocks.erase(it);
  t.blocks[data] = moved;
  return data;
}

LPVOID Lock(HGLOBAL h) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Block* found = FindLocked(t, h);
  if (!found) return nullptr;
  Block& b = *found;
  if ((b.flags & GMEM_MOVEABLE) && b.locks < GMEM_LOCKCOUNT) b.locks++;
  return b.data;
}

BOOL Unlock(HGLOBAL h) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Block* found = FindLocked(t, h);
  if (!found) return FALSE;
  Block& b = *found;
  if (b.locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b.locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T Size(HGLOBAL h) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Block* found = FindLocked(t, h);
  return found ? found->size : 0;
}

HGLOBAL Free(HGLOBAL h) {
  if (!h) return nullptr;
  Table& t = table();
  void* data = nullptr;
  {
    std::lock_guard lock(t.mutex);
    auto it = t.blocks.find(h);
    if (it == t.blocks.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return h;
    }
    data = it->second.data;
    if (it->second.flags & GMEM_MOVEABLE) t.byData.erase(data);
    t.blocks.erase(it);
  }
  std::free(data);
  return nullptr;
}

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return Alloc(uFlags, dwBytes); }
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) { return ReAlloc(hMem, dwBytes, uFlags); }
LPVOID WINAPI GlobalLock(HGLOBAL hMem) { return Lock(hMem); }
BOOL WINAPI GlobalUnlock(HGLOBAL hMem) { return Unlock(hMem); }
SIZE_T WINAPI GlobalSize(HGLOBAL hMem) { return Size(hMem); }
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) { return Free(hMem); }

HGLOBAL WINAPI GlobalHandle(LPCVOID pMem) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  void* p = const_cast<void*>(pMem);
  auto moved = t.byData.find(p);
  if (moved != t.byData.end()) return moved->second;
  if (t.blocks.count(p)) return p;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return Alloc(uFlags, uBytes); }
HLOCAL WINAPI LocalFree(HLOCAL hMem) { return Free(hMem); }

}  // extern "C"

// Address checks: the range must lie inside one mapping of the process with the access asked
// (read from /proc/self/maps), so a host's wrong address is refused instead of dereferenced.
namespace {

bool MappedWith(const void* p, UINT_PTR n, char access) {
  if (p == nullptr) return false;
  const uintptr_t from = reinterpret_cast<uintptr_t>(p);
  const uintptr_t to = from + (n ? n : 1);
  if (to < from) return false;
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  char line[512];
  bool ok = false;
  while (!ok && std::fgets(line, sizeof line, maps)) {
    unsigned long long start = 0, end = 0;
    char perms[5] = {};
    if (std::sscanf(line, "%llx-%llx %4s", &start, &end, perms) != 3) continue;
    const int slot = access == 'r' ? 0 : 1;
    ok = from >= start && to <= end && perms[slot] == access;
  }
  std::fclose(maps);
  return ok;
}

}  // namespace

extern "C" {
BOOL WINAPI IsBadReadPtr(const void* lp, UINT_PTR ucb) { return MappedWith(lp, ucb, 'r') ? FALSE : TRUE; }
BOOL WINAPI IsBadWritePtr(LPVOID lp, UINT_PTR ucb) { return MappedWith(lp, ucb, 'w') ? FALSE : TRUE; }
}
