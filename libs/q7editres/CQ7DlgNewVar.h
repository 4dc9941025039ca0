// The new-variable dialog of Q7RES_CreateVar: name (prefilled), type from the project's types,
// scope (the program's local variables or the project's global ones), initial value and comment.
// OK declares the variable; a name or value the project refuses keeps the dialog open with the
// reason and declares nothing.
#pragma once

#include "win32.h"

class CQ7DlgNewVar {
 public:
  // The new variable's id, 0 when cancelled or when the project cannot be opened.
  static DWORD Run(HWND owner, const char* projectPath, DWORD program, const char* name, DWORD type);
};
