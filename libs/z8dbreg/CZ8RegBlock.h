// One block of the registry: a standard function or function block with its pins, as read from the
// block table.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

struct CZ8RegPin {
  std::string name;
  DWORD type = 0;       // type number of the registry's contract (15 = library type)
  std::string libType;  // the library type's name when type is 15
  bool array = false;
};

class CZ8RegBlock {
 public:
  // Inputs an extensible block may have at most.
  static constexpr DWORD kMaxInputs = 256;

  std::string name;
  bool functionBlock = false;  // called through an instance
  std::string desc;
  std::string comment;
  std::string properties;
  bool en = false;
  bool eno = false;
  bool extensible = false;
  std::vector<CZ8RegPin> inputs;  // the default inputs, as the table lists them
  std::vector<CZ8RegPin> outputs;

  // Input `index`; an extensible block also answers beyond its default inputs, up to kMaxInputs.
  const CZ8RegPin* Input(DWORD index) const;
  const CZ8RegPin* Output(DWORD index) const;

  // Makes the inputs beyond the default ones for an extensible block: they repeat the last input's
  // type and continue the number its name ends with. Answers false, and leaves the block fixed,
  // when the block cannot grow that way (no input, or a last input whose name ends with no number).
  bool PrepareExtension();

 private:
  std::vector<CZ8RegPin> extraInputs_;  // inputs from index inputs.size() on
};
