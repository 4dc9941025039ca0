// Run-time binding of the capabilities library "Z8CAPS.DLL" (every capability off without it): one pointer per entry,
// null when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8caps.h"

#define Q7_Z8CAPS_ENTRIES(X) \
  X(Z8CAPS_GetCaps)          \
  X(Z8CAPS_CommandState)     \
  X(Z8CAPS_ExtDLL)

class CZ8CapsApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CZ8CapsApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8CAPS_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
