/*
 * Loads Q7EditRes.dll, then fills each same-named pointer, leaving null any entry not found.
 */
#include "CQ7EditResApi.h"

CQ7EditResApi::CQ7EditResApi(const char* folder) : CQ7LibraryBinder("Q7EditRes.dll", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Q7EDITRES_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
