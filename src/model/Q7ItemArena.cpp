#include "Q7ItemArena.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

thread_local Q7ItemArena* currentArena = nullptr;

}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Q7_ITEMS_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define Q7_ITEMS_ON_HEAP 1
#endif

bool Q7ItemArena::Enabled() {
#ifdef Q7_ITEMS_ON_HEAP
  return false;
#else
  return true;
#endif
}

Q7ItemArena* Q7ItemArena::Current() {
#ifdef Q7_ITEMS_ON_HEAP
  // Under the address sanitizer every item takes the heap, so that a freed item read again is
  // caught rather than found in the arena's reused room.
  return nullptr;
#else
  return currentArena;
#endif
}

Q7ItemArena::Scope::Scope(Q7ItemArena* arena) : previous_(currentArena) { currentArena = arena; }

Q7ItemArena::Scope::~Scope() { currentArena = previous_; }

void* Q7ItemArena::MapBlock(size_t bytes) {
  // Smaller blocks come from the heap, which hands a small diagram the room a previous one left.
  if (bytes < kBlockBytes) return ::operator new(bytes, std::nothrow);
#ifdef _WIN32
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
  // Twice the size, then the ends cut away so that the block starts on a large-page boundary.
  void* raw = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kBlockBytes - 1) & ~(uintptr_t{kBlockBytes} - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t tail = start + 2 * bytes - (aligned + bytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
#endif
}

void Q7ItemArena::UnmapBlock(const Block& block) {
  if (block.bytes < kBlockBytes) {
    ::operator delete(block.start);
    return;
  }
#ifdef _WIN32
  VirtualFree(block.start, 0, MEM_RELEASE);
#else
  munmap(block.start, block.bytes);
#endif
}

size_t Q7ItemArena::MappedBytes() const {
  size_t bytes = 0;
  for (const Block& block : blocks_)
    if (block.bytes >= kBlockBytes) bytes += block.bytes;
  return bytes;
}

Q7ItemArena::~Q7ItemArena() {
  for (const Block& block : blocks_) UnmapBlock(block);
}

void* Q7ItemArena::Allocate(size_t bytes) {
  if (bytes == 0 || bytes > kLargest || bytes % 8 != 0) return nullptr;
  void*& head = free_[bytes / 8];
  if (head) {
    void* p = head;
    head = *static_cast<void**>(p);
    ++live_;
    return p;
  }
  if (static_cast<size_t>(end_ - next_) < bytes) {
    // The rest of the current block is left: objects are small beside a block.
    if (blockInUse_ == blocks_.size()) {
      const size_t size = std::min(kBlockBytes, kFirstBlockBytes << std::min<size_t>(blocks_.size(), 16));
      void* block = MapBlock(size);
      if (!block) return nullptr;
      blocks_.push_back({block, size});
    }
    const Block& block = blocks_[blockInUse_++];
    next_ = static_cast<char*>(block.start);
    end_ = next_ + block.bytes;
  }
  void* p = next_;
  next_ += bytes;
  ++live_;
  return p;
}

void Q7ItemArena::Free(void* p, size_t bytes) {
  if (!p) return;
  void*& head = free_[bytes / 8];
  *static_cast<void**>(p) = head;
  head = p;
  if (--live_ == 0 && !owned_) delete this;
}

void Q7ItemArena::Reuse() {
  if (live_ != 0) return;
  for (void*& head : free_) head = nullptr;
  blockInUse_ = 0;
  next_ = end_ = nullptr;
}

void Q7ItemArena::Disown() {
  owned_ = false;
  if (live_ == 0) delete this;
}
