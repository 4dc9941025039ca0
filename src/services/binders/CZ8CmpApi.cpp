/*
 * Loads Z8Cmp.dll and resolves each listed entry; the ones not found stay null.
 */
#include "CZ8CmpApi.h"

CZ8CmpApi::CZ8CmpApi(const char* folder) : CQ7LibraryBinder("Z8Cmp.dll", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8CMP_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
