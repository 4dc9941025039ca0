// CZ8RTLOle: the clipboard format table shared by the editors of the family. The constructor
// registers the format names (the same names give the same ids in every process of the user) and
// keeps 31 ids addressed by index 1 to 31; an index outside gives CF_TEXT.
#pragma once

#include "win32.h"

#include <string>

class CZ8RTLOle {
 public:
  enum Index : int {
    kDBEdit = 1,          // "CF_Z8DBEDIT": definitions of symbols
    kFBD = 3,             // "CF_Z8FBD": items as FBD records
    kText = 9,            // CF_TEXT
    kBitmap = 10,         // CF_BITMAP
    kDrop = 11,           // CF_HDROP
    kFuncBlock = 12,      // "CF_Z8FUNCBLOCK": a block name
    kDefine = 14,         // "Z8CF_DEFINE"
    kActiveX = 15,        // "Z8CF_ACTIVEX"
    kVarSpy = 16,         // "CF_DBNVARSPY": definitions of several symbols
    kImportProgram = 21,  // "Z8CF_IMPORTPROGRAM": user-defined blocks exported from the project
    kMultiSpy = 31,       // "Z8CF_MULTISPY": dragged symbols for a watch list
  };
  static constexpr int kCount = 31;

  CZ8RTLOle();

  // The format id of an index (CF_TEXT outside 1 .. 31).
  UINT Format(int index) const;
  // The registered name of an index ("" for the standard formats and outside the table).
  static const char* Name(int index);
  // The format of an index is on the clipboard.
  BOOL IsAvailable(int index) const;
  // The clipboard text of an index: opened for `owner`, copied, closed. Empty when absent or when
  // the clipboard cannot be opened.
  std::string GetText(int index, HWND owner) const;
  // While the clipboard is open: puts a movable copy of the text with its terminating zero.
  BOOL SetText(int index, const std::string& text) const;
  // While the clipboard is open: puts a handle (a bitmap).
  BOOL SetHandle(int index, HANDLE handle) const;

 private:
  UINT m_ids[kCount + 1] = {};
};
