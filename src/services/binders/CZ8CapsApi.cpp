/*
 * Loads Z8CAPS.DLL, then resolves each listed entry into its same-named pointer.
 */
#include "CZ8CapsApi.h"

CZ8CapsApi::CZ8CapsApi(const char* folder) : CQ7LibraryBinder("Z8CAPS.DLL", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8CAPS_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
