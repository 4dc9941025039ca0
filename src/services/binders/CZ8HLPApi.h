// Run-time binding of the help library "Z8HLP.DLL" (no help without it): one pointer per entry, null when the library
// or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8hlp.h"

#define Q7_Z8HLP_ENTRIES(X) \
  X(Z8HLP_Call)             \
  X(Z8HLP_IsPouOemDefined)

class CZ8HLPApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CZ8HLPApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8HLP_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
