/*
 * Loads Q7EditPrint.dll, then fills each same-named entry pointer by its exported name.
 */
#include "CQ7EditPrintApi.h"

CQ7EditPrintApi::CQ7EditPrintApi(const char* folder) : CQ7LibraryBinder("Q7EditPrint.dll", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Q7EDITPRINT_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
