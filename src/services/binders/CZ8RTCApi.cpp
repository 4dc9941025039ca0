/*
 * Loads Z8RTC.DLL, then resolves each listed entry into its same-named pointer.
 */
#include "CZ8RTCApi.h"

CZ8RTCApi::CZ8RTCApi(const char* folder) : CQ7LibraryBinder("Z8RTC.DLL", folder) {
#define Q7_RESOLVE_ENTRY(name) Resolve(name, #name);
  Q7_Z8RTC_ENTRIES(Q7_RESOLVE_ENTRY)
#undef Q7_RESOLVE_ENTRY
}
