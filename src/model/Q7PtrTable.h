// An open-addressing hash table from an integer key to a non-null pointer: one flat array of
// (key, pointer) slots with linear probing, a null pointer marking a free slot, and deletion by
// shifting the following slots back (no tombstones). The item list keeps its id and position
// indexes in such tables: building, looking up and dropping them touches one array instead of a
// node per entry.
#pragma once

#include <algorithm>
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

  // Asks the processor to fetch the key's home slot ahead of a Set or Find.
  void Prefetch(Key key) const {
#if defined(__GNUC__)
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key)], 1);
#else
    (void)key;
#endif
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
    const size_t want = SlotsFor(n);
    if (want > slots_.size()) Grow(want);
  }
  void Clear() {
    slots_ = std::vector<Slot>();
    count_ = 0;
    mask_ = 0;
    shift_ = 63;
  }
  // Empties the table but keeps its slots, for a table about to be filled again.
  void Empty() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    count_ = 0;
  }
  // Lets the slots go when they are more than four times what n entries need.
  void Fit(size_t n) {
    if (count_ == 0 && slots_.size() > 4 * SlotsFor(n)) Clear();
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

  // The slots that hold n entries within the load limit.
  static size_t SlotsFor(size_t n) {
    size_t want = 16;
    while (want * 3 < n * 4 + 4) want *= 2;
    return want;
  }

  // The top bits of a mixed key: keys that differ only in high bits (cell positions) or only
  // above their low zero bits (pointers) still spread over the whole table.
  size_t Home(Key key) const {
    uint64_t x = static_cast<uint64_t>(key);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 29;
    x *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(x >> shift_) & mask_;
  }

  void Grow(size_t size) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    shift_ = 64;
    for (size_t n = size; n > 1; n >>= 1) --shift_;
    count_ = 0;
    for (const Slot& s : old)
      if (s.value) Set(s.key, s.value);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
  size_t mask_ = 0;
  unsigned shift_ = 63;
};

// Items by id: ids are counted upward from 1, so most live in a flat array indexed by the id
// itself, written in order while a diagram loads; an id far beyond the others (a damaged or
// hand-made file) goes to the hash table instead of stretching the array.
template <class T>
class Q7IdIndex {
 public:
  T* Find(uint32_t id) const {
    if (id < dense_.size()) return dense_[id];
    return sparse_.Size() ? sparse_.Find(id) : nullptr;
  }
  void Set(uint32_t id, T* value) {
    if (!value) return;
    if (id >= dense_.size() && id < 2 * dense_.size() + 1024) {
      // Doubling, but never past room already reserved: a reserved array is not copied.
      size_t size = std::max<size_t>(static_cast<size_t>(id) + 1, 2 * dense_.size());
      if (id < dense_.capacity()) size = std::min(size, dense_.capacity());
      dense_.resize(size, nullptr);
      // Ids kept aside while the array was smaller now belong in it.
      if (sparse_.Size()) {
        std::vector<std::pair<uint32_t, T*>> moved;
        sparse_.ForEach([&](uint32_t key, T* v) {
          if (key < dense_.size()) moved.emplace_back(key, v);
        });
        for (const auto& [key, v] : moved) {
          sparse_.Erase(key);
          dense_[key] = v;
        }
      }
    }
    if (id < dense_.size())
      dense_[id] = value;
    else
      sparse_.Set(id, value);
  }
  // Removes the id when it maps to `value` (any value when null).
  void Erase(uint32_t id, const T* value = nullptr) {
    if (id < dense_.size()) {
      if (!value || dense_[id] == value) dense_[id] = nullptr;
      return;
    }
    sparse_.Erase(id, value);
  }
  void Reserve(size_t n) {
    if (dense_.capacity() < n + 1) dense_.reserve(n + 1);
  }
  // The ids the flat array covers.
  size_t DenseSize() const { return dense_.size(); }
  // Room for ids up to n: exactly that the first time, at least twice the room after.
  void ReserveUpTo(size_t n) {
    if (dense_.capacity() < n + 1) dense_.reserve(std::max(n + 1, 2 * dense_.capacity()));
  }
  void Clear() {
    dense_ = std::vector<T*>();
    sparse_.Clear();
  }
  // Empties the index but keeps the room of its array, for an index about to be filled again.
  void Empty() {
    dense_.clear();
    sparse_.Clear();
  }
  // Lets the array's room go when it is more than four times what ids up to n need.
  void Fit(size_t n) {
    if (dense_.empty() && dense_.capacity() > 4 * (n + 1) + 1024) dense_ = std::vector<T*>();
  }

 private:
  std::vector<T*> dense_;
  Q7PtrTable<uint32_t, T> sparse_;
};
