/*
 * Loads Z8DBReg.dll, then fills each same-named entry pointer by its exported name.
 */
#include "CZ8DBRegApi.h"

CZ8DBRegApi::CZ8DBRegApi(const char* folder) : CQ7LibraryBinder("Z8DBReg.dll", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8DBREG_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
