/*
 * Loads Z8Zipper.dll and resolves its single listed entry, null when absent.
 */
#include "CZ8ZipperApi.h"

CZ8ZipperApi::CZ8ZipperApi(const char* folder) : CQ7LibraryBinder("Z8Zipper.dll", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8ZIPPER_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
