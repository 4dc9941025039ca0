/*
 * Loads Z8Draw.dll and resolves its one listed entry, null when absent.
 */
#include "CZ8DrawApi.h"

CZ8DrawApi::CZ8DrawApi(const char* folder) : CQ7LibraryBinder("Z8Draw.dll", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8DRAW_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
