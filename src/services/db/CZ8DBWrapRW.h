// Fifth layer: source-control state. The family's two store helpers and the "hmiManager" helper
// have no counterpart in the database library, so this layer does not offer them.
#pragma once

#include "CZ8DBWrapRWBase.h"

class CZ8DBWrapRW : public CZ8DBWrapRWBase {
 public:
  using CZ8DBWrapRWBase::CZ8DBWrapRWBase;

  // Records the object's source-control state (0 = none).
  virtual bool SetSCState(DWORD object, DWORD state);
  // The object was reloaded from source control: its state is cleared and the editors hear of it.
  virtual bool SCReloaded(DWORD object);
};
