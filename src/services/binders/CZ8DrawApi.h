// Run-time binding of the block-drawing plug-in "Z8Draw.dll" (blocks drawn by the editor without it): one pointer per
// entry, null when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8draw.h"

#define Q7_Z8DRAW_ENTRIES(X) X(Z8DRAW_Draw)

class CZ8DrawApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CZ8DrawApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8DRAW_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
