// The texts behind the string ids of the editor family.
#pragma once

class CQ7ResStrings {
 public:
  // The text of an id, null when the id has none. The text lives as long as the library.
  static const char* Find(unsigned id);
};
