// Run-time binding of the runtime middleware "Z8MW.dll" (no debug session without it): one pointer per entry, null when
// the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8mw.h"

#define Q7_Z8MW_ENTRIES(X)       \
  X(Z8MW_Connect)                \
  X(Z8MW_OpenProject)            \
  X(Z8MW_OpenProjectPass)        \
  X(Z8MW_CloseProject)           \
  X(Z8MW_Disconnect)             \
  X(Z8MW_FindSymbolByName)       \
  X(Z8MW_Subscribe)              \
  X(Z8MW_Unsubscribe)            \
  X(Z8MW_SubscribeToBreakpoints) \
  X(Z8MW_GetIDStringValue)       \
  X(Z8MW_GetIDDoubleValue)       \
  X(Z8MW_GetIDBoolAlias)         \
  X(Z8MW_IsConstAlias)           \
  X(Z8MW_Execute)                \
  X(Z8MW_Control)                \
  X(Z8MW_EditValue)              \
  X(Z8MW_CanForce)               \
  X(Z8MW_Prompt)                 \
  X(Z8MW_IsCommOK)               \
  X(Z8MW_GetStringValue)         \
  X(Z8MW_GetBinValue)            \
  X(Z8MW_FTDialog1)              \
  X(Z8MWUP_Dialog1)

class CZ8MWApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CZ8MWApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8MW_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
