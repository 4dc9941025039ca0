// What a block tells about its call: the fields of the block description that the block dialog and
// the document read from a block item.
#pragma once

#include "win32.h"

struct Q7BlockDesc {
  char typeName[256] = {};  // up to 255 characters and the terminator
  DWORD id = 0;
  DWORD inputs = 0;
  DWORD outputs = 0;
  DWORD hasInstance = 0;
  DWORD userBlock = 0;
  DWORD reserved = 0;
};
