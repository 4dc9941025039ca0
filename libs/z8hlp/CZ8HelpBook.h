// The installation's help: which blocks the OEM documents itself, and the record of the topics
// shown. There is no help viewer on this side: showing a topic appends "section<TAB>topic" as one
// line to the data file "Z8HLP.LOG", where the host or a test finds what was asked.
#pragma once

#include <string>

class CZ8HelpBook {
 public:
  // Appends the call to the record; false when it cannot be written or an argument is missing.
  static bool Show(const char* section, const char* topic);
  // Section "OEM" of the data settings file "Z8HLP": "NAME=1" for each block with OEM help.
  static bool IsOemDefined(const char* name);
  static std::string RecordPath();
};
