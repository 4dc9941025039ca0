/*
 * Loads J6Res.dll, then resolves each listed entry by its name.
 */
#include "CJ6ResApi.h"

CJ6ResApi::CJ6ResApi(const char* folder) : CQ7LibraryBinder(J6RES_FILE_NAME, folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_J6RES_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
