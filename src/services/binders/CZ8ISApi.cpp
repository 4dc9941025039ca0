/*
 * Loads Z8IS.DLL, then resolves each listed entry into its same-named pointer.
 */
#include "CZ8ISApi.h"

CZ8ISApi::CZ8ISApi(const char* folder) : CQ7LibraryBinder("Z8IS.DLL", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8IS_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
