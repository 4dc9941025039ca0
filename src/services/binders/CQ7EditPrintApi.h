// Run-time binding of the print reference library "Q7EditPrint.dll" (no references printed without it): one pointer per
// entry, null when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/q7editprint.h"

#define Q7_Q7EDITPRINT_ENTRIES(X) \
  X(Q7PRINT_ClearRef)             \
  X(Q7PRINT_IsRef)                \
  X(Q7PRINT_SetRef)               \
  X(Q7PRINT_GetRef)

class CQ7EditPrintApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CQ7EditPrintApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Q7EDITPRINT_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
