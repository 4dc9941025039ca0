// Run-time binding of the editor resource library "Q7EditRes.dll" (empty texts, message boxes, dialogs choose nothing
// without it): one pointer per entry, null when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/q7editres.h"

#define Q7_Q7EDITRES_ENTRIES(X) \
  X(Q7RES_LoadString)           \
  X(Q7RES_DisplayError)         \
  X(Q7RES_SelBlock)             \
  X(Q7RES_EditVarProps)         \
  X(Q7RES_CreateVar)            \
  X(Q7RES_EditComment)          \
  X(Q7RES_EditGraProps)         \
  X(Q7RES_EditSpy)

class CQ7EditResApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CQ7EditResApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Q7EDITRES_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
