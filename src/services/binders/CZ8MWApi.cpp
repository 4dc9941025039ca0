/*
 * Loads Z8MW.dll and resolves each listed entry; the ones not found stay null.
 */
#include "CZ8MWApi.h"

CZ8MWApi::CZ8MWApi(const char* folder) : CQ7LibraryBinder("Z8MW.dll", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8MW_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
