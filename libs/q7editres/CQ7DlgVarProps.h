// The variable properties of Q7RES_EditVarProps: name, type (from the project's types), initial
// value, comment, retained and constant, for each of the variables given. The list on the left
// switches between them; OK checks every variable first and writes only when all are acceptable.
#pragma once

#include "win32.h"

class CQ7DlgVarProps {
 public:
  // Nonzero when something was written. Variables the project does not know are left out; with
  // none left the dialog does not open.
  static int Run(HWND owner, const char* projectPath, DWORD count, const DWORD* ids);
};
