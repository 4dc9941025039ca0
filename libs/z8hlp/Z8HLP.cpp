// The exported entry points of Z8HLP.
#include "contracts/z8hlp.h"
#include "CZ8HelpBook.h"

// Any exception from the book becomes FALSE, so none leaves the exported entry point.
Z8HLP_API BOOL Z8HLP_Call(HWND, const char* section, const char* topic) {
  try {
    return CZ8HelpBook::Show(section, topic) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

Z8HLP_API BOOL Z8HLP_IsPouOemDefined(const char* name) {
  try {
    return CZ8HelpBook::IsOemDefined(name) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}
