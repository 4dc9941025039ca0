// The exported entry points of Z8Caps.
#include "contracts/z8caps.h"
#include "CZ8CapsSettings.h"

#include <cstring>

Z8CAPS_API BOOL Z8CAPS_GetCaps(DWORD number) {
  try {
    return CZ8CapsSettings().HasCapability(number) ? TRUE : FALSE;
  } catch (...) {
    return CZ8CapsSettings::DefaultCapability(number) ? TRUE : FALSE;
  }
}

Z8CAPS_API int Z8CAPS_CommandState(const char* commandName) {
  if (!commandName) return 0;
  try {
    return CZ8CapsSettings().CommandState(commandName);
  } catch (...) {
    return 0;
  }
}

Z8CAPS_API BOOL Z8CAPS_ExtDLL(int which, char* buffer) {
  if (!buffer) return FALSE;
  try {
    std::string name = CZ8CapsSettings().ExtensionLibrary(which);
    // A name that does not fit is refused whole rather than cut into another file's name.
    if (name.empty() || name.size() >= Z8CAPS_EXTDLL_BUFFER) return FALSE;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}
