// Run-time binding of the shared resource library "J6Res.dll" (texts empty without it): one pointer per entry, null
// when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/j6res.h"

#define Q7_J6RES_ENTRIES(X) X(J6RES_LoadString)

class CJ6ResApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CJ6ResApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_J6RES_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
