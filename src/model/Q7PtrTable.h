// An open-addressing hash table from an integer key to a non-null pointer: one flat array of
// (key, pointer) slots with linear probing, a null pointer marking a free slot, and deletion by
// shifting the following slots back (no tombstones). The item list keeps its id and position
// indexes in such tables: building, looking up and dropping them touches one array instead of a
// node per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class Key, class T>
class Q7PtrTable {
 public:
  T* Find(Key key) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.value) return nullptr;
      if (s.key == key) return s.value;
    }
  }

  // Enters the key with the value, replacing what the key had.
  void Set(Key key, T* value) {
    if (!value) return;
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow(slots_.empty() ? 16 : slots_.size() * 2);
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.value) {
        s.key = key;
        s.value = value;
        ++count_;
        return;
      }
      if (s.key == key) {
        s.value = value;
        return;
      }
    }
  }

  // Removes the key when it maps to `value` (any value when null); answers whether it did.
  bool Erase(Key key, const T* value = nullptr) {
    if (slots_.empty()) return false;
    size_t i = Home(key);
    for (;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.value) return false;
      if (s.key == key) break;
    }
    if (value && slots_[i].value != value) return false;
    // Backward shift: move later slots of the probe run into the hole where their home allows.
    size_t hole = i;
    for (size_t j = (i + 1) & mask_;; j = (j + 1) & mask_) {
      Slot& s = slots_[j];
      if (!s.value) break;
      const size_t home = Home(s.key);
      // s may fill the hole when its home does not lie cyclically in (hole, j].
      const bool homeAfterHole = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
      if (homeAfterHole) continue;
      slots_[hole] = s;
      hole = j;
    }
    slots_[hole] = Slot{};
    --count_;
    return true;
  }

  // Room for n entries without growing.
  void Reserve(size_t n) {
    size_t want = 16;
    while (want * 3 < n * 4 + 4) want *= 2;
    if (want > slots_.size()) Grow(want);
  }
  void Clear() {
    slots_ = std::vector<Slot>();
    count_ = 0;
    mask_ = 0;
  }
  size_t Size() const { return count_; }

  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.value) f(s.key, s.value);
  }

 private:
  struct Slot {
    Key key{};
    T* value = nullptr;
  };

  size_t Home(Key key) const {
    uint64_t x = static_cast<uint64_t>(key);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return static_cast<size_t>(x) & mask_;
  }

  void Grow(size_t size) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    count_ = 0;
    for (const Slot& s : old)
      if (s.value) Set(s.key, s.value);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
  size_t mask_ = 0;
};
