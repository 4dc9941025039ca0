/*
 * Loads Z8DBSrv.dll, resolves every listed entry, and records whether any came back null.
 */
#include "CZ8DBSrvApi.h"

CZ8DBSrvApi::CZ8DBSrvApi(const char* folder) : CQ7LibraryBinder("Z8DBSrv.dll", folder) {
#define Q7_RESOLVE_ENTRY(name) \
  Resolve(name, #name);        \
  complete_ = complete_ && name != nullptr;
  Q7_Z8DBSRV_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
