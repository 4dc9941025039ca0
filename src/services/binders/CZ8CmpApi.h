// Run-time binding of the execution-order calculator "Z8Cmp.dll" (the document's own order without it): one pointer per
// entry, null when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8cmp.h"

#define Q7_Z8CMP_ENTRIES(X) X(Z8CmpGetFbdOrderEx) X(Z8CmpGetFbdPlanEx) X(Z8CmpGetLastError)

class CZ8CmpApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CZ8CmpApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8CMP_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
