// Fifth layer: source-control state and store helpers. The database library has no source control
// yet, so this layer adds no operation today; it keeps the chain's shape for the family's clients.
#pragma once

#include "CZ8DBWrapRWBase.h"

class CZ8DBWrapRW : public CZ8DBWrapRWBase {
 public:
  using CZ8DBWrapRWBase::CZ8DBWrapRWBase;
};
