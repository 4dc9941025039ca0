/*
 * Builds the single command table from CommandCatalogue.inc, along with the glue that lets an
 * entry call its operation with arguments held as 64-bit slots. Each Q7_OP entry gets a
 * captureless lambda that hands the slots to Invoke. Invoke unpacks the slots by index, casts each
 * to the operation's declared parameter type, calls the member function on the given editor and
 * widens the result back to 64 bits. Q7_SPECIAL entries carry no invoker. Find reaches entries
 * through a table indexed by number, built on first use.
 */
#include "CQ7CommandCatalogue.h"

#include "CQ7EditOperations.h"

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace {

template <class T>
T FromArg(uint64_t v) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(static_cast<uintptr_t>(v));
  else
    return static_cast<T>(v);
}

// Result forms: signed values sign-extended, unsigned ones zero-extended, pointers as they are.
template <class T>
uint64_t ToResult(T r) {
  // An int -1 gives 0xFFFFFFFFFFFFFFFF, while a DWORD 0xFFFFFFFF gives 0x00000000FFFFFFFF.
  if constexpr (std::is_pointer_v<T>)
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(r));
  else if constexpr (std::is_signed_v<T>)
    return static_cast<uint64_t>(static_cast<int64_t>(r));
  else
    return static_cast<uint64_t>(r);
}

template <class R, class... A, size_t... I>
uint64_t InvokeWith(R (CQ7EditOperations::*op)(A...), CQ7EditOperations* w, const uint64_t* a,
                    std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (w->*op)(FromArg<A>(a[I])...);
    return 0;
  } else {
    return ToResult((w->*op)(FromArg<A>(a[I])...));
  }
}

template <class R, class... A>
uint64_t Invoke(R (CQ7EditOperations::*op)(A...), CQ7EditOperations* w, const uint64_t* a) {
  return InvokeWith(op, w, a, std::index_sequence_for<A...>{});
}

#define Q7_OP(num, name, func, ret, cls, ...)                 \
  Q7CommandInfo(                                              \
      num, name, #func, ret, Q7Behaviour::cls, {__VA_ARGS__}, \
      [](CQ7EditOperations* w, const uint64_t* a) -> uint64_t { return Invoke(&CQ7EditOperations::func, w, a); }),
#define Q7_SPECIAL(num, name, func, ret, cls, ...) \
  Q7CommandInfo(num, name, #func, ret, Q7Behaviour::cls, {__VA_ARGS__}, nullptr),

const Q7CommandInfo kCommands[] = {
#include "CommandCatalogue.inc"
};

#undef Q7_OP
#undef Q7_SPECIAL

struct ByNumber {
  const Q7CommandInfo* entries[CQ7CommandCatalogue::kCommandCount] = {};
  ByNumber() {
    // Numbers without an entry stay null. Every number in the catalogue must be below
    // kCommandCount so that its slot exists.
    for (const auto& c : kCommands) entries[c.number] = &c;
  }
};

}  // namespace

const Q7CommandInfo* CQ7CommandCatalogue::Find(int number) {
  static const ByNumber table;
  // The unsigned cast turns a negative number, such as the -1 of a failed name lookup, into a huge
  // value, so one comparison rejects both ends of the range.
  if (static_cast<unsigned>(number) >= static_cast<unsigned>(kCommandCount)) return nullptr;
  return table.entries[number];
}

const Q7CommandInfo* CQ7CommandCatalogue::Begin() { return kCommands; }
const Q7CommandInfo* CQ7CommandCatalogue::End() { return kCommands + std::size(kCommands); }
