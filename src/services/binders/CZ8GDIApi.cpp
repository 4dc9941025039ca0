/*
 * Loads Z8GDI.dll, then resolves each listed entry into its same-named pointer.
 */
#include "CZ8GDIApi.h"

CZ8GDIApi::CZ8GDIApi(const char* folder) : CQ7LibraryBinder("Z8GDI.dll", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8GDI_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
