// Run-time binding of the intellisense service "Z8IS.DLL" (no symbol marks without it): one pointer per entry, null
// when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8is.h"

#define Q7_Z8IS_ENTRIES(X) \
  X(Z8IS_Activate)         \
  X(Z8IS_TakeProgram)      \
  X(Z8IS_ChangeProgram)    \
  X(Z8IS_ReleaseProgram)   \
  X(Z8IS_IsMultiAssigned)  \
  X(Z8IS_IsUnknownSyb)     \
  X(Z8IS_IsUndef)          \
  X(Z8IS_Misc)             \
  X(Z8IS_CloseProject)

class CZ8ISApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CZ8ISApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8IS_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
