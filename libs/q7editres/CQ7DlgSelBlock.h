// The block choice of Q7RES_SelBlock: a filter edit over the list of the blocks the project can use
// (its own function block types and user-defined blocks, then the block registry's), the current
// name preselected. OK takes the selected entry, or the filter text when it names a listed block.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

class CQ7DlgSelBlock {
 public:
  // The block names of the project at `projectPath` and of the registry, each once (names match
  // without regard to case), sorted; `opened` tells whether the project could be opened.
  static std::vector<std::string> Blocks(const char* projectPath, bool* opened = nullptr);
  // Runs the dialog; on OK copies the chosen name into `nameBuffer` (Q7RES_BLOCKNAME_BUFFER
  // bytes) and answers 1, else 0 with the buffer untouched.
  static int Run(HWND owner, const std::vector<std::string>& blocks, char* nameBuffer);
};
