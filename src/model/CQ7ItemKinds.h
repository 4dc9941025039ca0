// Item kind codes and the keyword table shared by the file format and the kind names.
#pragma once

#include "win32.h"

#include <string_view>

enum Q7ItemKind : DWORD {
  kQ7KindNone = 0,
  kQ7KindVariable = 1,
  kQ7KindConstant = 2,
  kQ7KindComment = 3,
  kQ7KindBlock = 4,
  kQ7KindLink = 5,
  kQ7KindNegatedLink = 6,
  kQ7KindContactDirect = 7,
  kQ7KindContactInverted = 8,
  kQ7KindContactRising = 9,
  kQ7KindContactFalling = 10,
  kQ7KindCoilDirect = 11,
  kQ7KindCoilInverted = 12,
  kQ7KindCoilReset = 13,
  kQ7KindCoilSet = 14,
  kQ7KindLeftRail = 15,
  kQ7KindRightRail = 16,
  kQ7KindOrRail = 17,
  kQ7KindLabel = 18,
  kQ7KindJump = 19,
  kQ7KindReturn = 20,
  kQ7KindCorner = 23,
  kQ7KindBreak = 24,
  kQ7KindProperty = 25,
  kQ7KindPinParam = 26,
};

class CQ7ItemKinds {
 public:
  // "@VAR" and the like; null for a code without keyword (0, 21, 22, 23 and unknown codes).
  static const char* Keyword(DWORD kind);
  // The first entry whose keyword equals the first four characters of text, without case; 0 when none.
  static DWORD FromKeyword(std::string_view text);
  static bool IsLinkKind(DWORD kind) { return kind == kQ7KindLink || kind == kQ7KindNegatedLink; }
  // Comments and property texts carry multi-line escaped texts in the file format.
  static bool HasMultiLineText(DWORD kind) { return kind == kQ7KindComment || kind == kQ7KindProperty; }
};
