// Run-time binding of the target configuration library "Z8RTC.DLL" (every block and type supported without it): one
// pointer per entry, null when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8rtc.h"

#define Q7_Z8RTC_ENTRIES(X) \
  X(Z8RTC_OpenProject)      \
  X(Z8RTC_CloseProject)     \
  X(Z8RTC_EditConfig)       \
  X(Z8RTC_GetActiveConfig)  \
  X(Z8RTC_IsBlockSupported) \
  X(Z8RTC_IsBlockIEC)       \
  X(Z8RTC_IsTypeSupported)

class CZ8RTCApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CZ8RTCApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8RTC_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
