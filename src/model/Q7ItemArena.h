// Memory of the items of one diagram: items are carved from large blocks instead of one heap
// allocation each, and a freed item's room goes to a list of its size for the next item. A diagram
// of 100,000 items then costs a few dozen blocks; those of the large-page size are mapped apart from
// the heap and backed with large pages where the system can, so that filling a fresh diagram takes
// a handful of page faults instead of one per 4 KB.
//
// The arena lives as long as its list or its last item, whichever goes later (an item made for one
// list may be handed to another). It is used by one thread at a time, as the list is.
#pragma once

#include <cstddef>
#include <vector>

class Q7ItemArena {
 public:
  // Objects larger than this take the heap.
  static constexpr size_t kLargest = 2048;
  // Blocks grow from the first size to the last by doubling: a small diagram takes little memory,
  // a large one blocks of the large-page size.
  static constexpr size_t kFirstBlockBytes = size_t(64) << 10;
  static constexpr size_t kBlockBytes = size_t(2) << 20;

  Q7ItemArena() = default;
  Q7ItemArena(const Q7ItemArena&) = delete;
  Q7ItemArena& operator=(const Q7ItemArena&) = delete;

  // `bytes` a multiple of 8 and at most kLargest; null when the system gives no block.
  void* Allocate(size_t bytes);
  void Free(void* p, size_t bytes);
  // With no object left, every block is ready for new objects again (they stay allocated).
  void Reuse();
  // The owner lets go: the arena goes now, or with its last object.
  void Disown();
  size_t Live() const { return live_; }
  // Bytes of the blocks held outside the heap (the large ones; the smaller come from the heap).
  size_t MappedBytes() const;

  // The arena new items of the calling thread come from; null for the heap.
  static Q7ItemArena* Current();
  // False in builds that keep every item on the heap (the address sanitizer's).
  static bool Enabled();
  // Makes `arena` current for the scope.
  class Scope {
   public:
    explicit Scope(Q7ItemArena* arena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Q7ItemArena* previous_;
  };

 private:
  ~Q7ItemArena();
  struct Block {
    void* start;
    size_t bytes;
  };
  static void* MapBlock(size_t bytes);
  static void UnmapBlock(const Block& block);

  std::vector<Block> blocks_;
  size_t blockInUse_ = 0;
  char* next_ = nullptr;
  char* end_ = nullptr;
  // Freed objects by size in 8-byte steps, linked through their first word.
  void* free_[kLargest / 8 + 1] = {};
  size_t live_ = 0;
  bool owned_ = true;
};
