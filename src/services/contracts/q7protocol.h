// Named constants of the control's protocol, made from the one table in q7protocol.inc: private
// messages (q7msg), notification codes (q7notify), colour roles (q7role), bitmap formats (q7bitmap).
#pragma once

#include "win32.h"

#include <cstddef>

namespace q7msg {
#define Q7_MESSAGE(name, number) inline constexpr UINT name = number;
#define Q7_NOTIFY(name, number)
#define Q7_ROLE(name, number)
#define Q7_BITMAP(name, number)
#include "q7protocol.inc"
#undef Q7_MESSAGE
#undef Q7_NOTIFY
#undef Q7_ROLE
#undef Q7_BITMAP

// Every private message lies in the range the control reserves and has one name only.
inline constexpr UINT kAll[] = {
#define Q7_MESSAGE(name, number) number,
#define Q7_NOTIFY(name, number)
#define Q7_ROLE(name, number)
#define Q7_BITMAP(name, number)
#include "q7protocol.inc"
#undef Q7_MESSAGE
#undef Q7_NOTIFY
#undef Q7_ROLE
#undef Q7_BITMAP
};
constexpr bool InRangeAndUnique() {
  for (std::size_t i = 0; i < sizeof(kAll) / sizeof(kAll[0]); ++i) {
    if (kAll[i] < 1024 || kAll[i] > 1924) return false;
    for (std::size_t j = i + 1; j < sizeof(kAll) / sizeof(kAll[0]); ++j)
      if (kAll[i] == kAll[j]) return false;
  }
  return true;
}
static_assert(InRangeAndUnique(), "q7protocol.inc: a private message outside 1024..1924 or named twice");
}  // namespace q7msg

namespace q7notify {
#define Q7_MESSAGE(name, number)
#define Q7_NOTIFY(name, number) inline constexpr int name = number;
#define Q7_ROLE(name, number)
#define Q7_BITMAP(name, number)
#include "q7protocol.inc"
#undef Q7_MESSAGE
#undef Q7_NOTIFY
#undef Q7_ROLE
#undef Q7_BITMAP
}  // namespace q7notify

namespace q7role {
#define Q7_MESSAGE(name, number)
#define Q7_NOTIFY(name, number)
#define Q7_ROLE(name, number) inline constexpr int name = number;
#define Q7_BITMAP(name, number)
#include "q7protocol.inc"
#undef Q7_MESSAGE
#undef Q7_NOTIFY
#undef Q7_ROLE
#undef Q7_BITMAP
}  // namespace q7role

namespace q7bitmap {
#define Q7_MESSAGE(name, number)
#define Q7_NOTIFY(name, number)
#define Q7_ROLE(name, number)
#define Q7_BITMAP(name, number) inline constexpr int name = number;
#include "q7protocol.inc"
#undef Q7_MESSAGE
#undef Q7_NOTIFY
#undef Q7_ROLE
#undef Q7_BITMAP
}  // namespace q7bitmap
