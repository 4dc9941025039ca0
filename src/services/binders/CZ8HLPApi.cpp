/*
 * Loads Z8HLP.DLL and resolves each listed entry; the ones not found stay null.
 */
#include "CZ8HLPApi.h"

CZ8HLPApi::CZ8HLPApi(const char* folder) : CQ7LibraryBinder("Z8HLP.DLL", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8HLP_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
