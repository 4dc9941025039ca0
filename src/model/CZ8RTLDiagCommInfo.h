// CZ8RTLDiagCommInfo: the comment boxes' optional extension library, which tells the picture file a
// comment text stands for. The capabilities library names its file (extension 2); the library is
// loaded when the first comment box asks for it and freed when the last box that holds it goes.
// Without the library, or when it lacks its entry, every comment keeps to its own text.
#pragma once

#include "contracts/z8diagcomm.h"
#include "win32.h"

#include <memory>
#include <string>

class CZ8RTLDiagCommInfo {
 public:
  // The process's extension, shared by the boxes that hold it.
  static std::shared_ptr<const CZ8RTLDiagCommInfo> Acquire();

  ~CZ8RTLDiagCommInfo();
  CZ8RTLDiagCommInfo(const CZ8RTLDiagCommInfo&) = delete;
  CZ8RTLDiagCommInfo& operator=(const CZ8RTLDiagCommInfo&) = delete;

  bool IsLoaded() const { return entry_ != nullptr; }
  // The picture file `text` stands for; empty when there is no extension or it does not know it.
  std::string PictureFor(const std::string& text) const;

 private:
  CZ8RTLDiagCommInfo();

  HMODULE module_ = nullptr;
  PFN_GetDiagCommInfo entry_ = nullptr;
};
