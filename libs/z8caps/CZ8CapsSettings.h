// The capabilities of this installation: the product's defaults, overridden by the data settings
// file "Z8CAPS.INI" (sections CAPS "number=flag", COMMANDS "name=state", EXTDLL "number=file").
// The file is read on every question, so a change takes effect without reloading the library.
#pragma once

#include "CZ8RTLIni.h"

#include <string>

class CZ8CapsSettings {
 public:
  CZ8CapsSettings();

  bool HasCapability(unsigned number) const;
  int CommandState(const std::string& command) const;
  // The extension library's file name, empty when there is none.
  std::string ExtensionLibrary(int which) const;

  static bool DefaultCapability(unsigned number);

 private:
  CZ8RTLIni ini_;
};
