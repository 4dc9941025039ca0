// Run-time binding of the graphics archive library "Z8Zipper.dll" (archives stay packed without it): one pointer per
// entry, null when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8zipper.h"

#define Q7_Z8ZIPPER_ENTRIES(X) X(Z8ZIP_UnzipGraphics)

class CZ8ZipperApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CZ8ZipperApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8ZIPPER_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
