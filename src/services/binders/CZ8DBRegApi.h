// Run-time binding of the block registry "Z8DBReg.dll": one pointer per entry, null when missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8dbreg.h"

// Each name must exist both as an export of the library and as a function declared in
// contracts/z8dbreg.h, because it is looked up by its exact spelling and typed by decltype of that
// declaration. GetProcAddress matches case, so Z8DBREG_BlockCanBeExtended must keep its spelling.
#define Q7_Z8DBREG_ENTRIES(X)          \
  X(Z8DBReg_FindBlock)                 \
  X(Z8DBReg_GetBlockName)              \
  X(Z8DBReg_GetBlockDesc)              \
  X(Z8DBReg_GetPinNames)               \
  X(Z8DBReg_GetBlockInput)             \
  X(Z8DBReg_GetBlockOutput)            \
  X(Z8DBReg_GetBlockPinTypeName)       \
  X(Z8DBReg_GetBlockInputPinTypeName)  \
  X(Z8DBReg_GetBlockOutputPinTypeName) \
  X(Z8DBReg_IsBlockInputArray)         \
  X(Z8DBReg_BlockNeedEN)               \
  X(Z8DBReg_BlockNeedENO)              \
  X(Z8DBReg_GetBlockProperties)        \
  X(Z8DBREG_BlockCanBeExtended)        \
  X(Z8DBReg_GetCommentLength)          \
  X(Z8DBReg_GetComment)                \
  X(Z8DBReg_GetFBIcon)

class CZ8DBRegApi : public CQ7LibraryBinder {
 public:
  explicit CZ8DBRegApi(const char* folder = nullptr);

// Each member starts as null from its default initializer, which runs before the constructor body
// fills it in, so an entry that is not found stays null.
#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8DBREG_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
