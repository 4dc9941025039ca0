// The execution-order calculator as the document uses it: the library "Z8Cmp.dll" bound at run time,
// the temporary FBD file it reads, and what went wrong on the last call.
#pragma once

#include "binders/CZ8CmpApi.h"

#include <memory>
#include <string>
#include <vector>

class CQ7EditFBDOrder {
 public:
  // Status of the last Run: 0, the library's own codes (1 to 7), or one of these.
  enum : DWORD {
    kOk = 0,
    kMissing = 100,    // the library or its entry is missing
    kNoFile = 101,     // the temporary file could not be written
    kBadAnswer = 102,  // no id, or more ids than items
  };

  // `folder`: load the library from that folder only; null = the usual search.
  explicit CQ7EditFBDOrder(const char* folder = nullptr);
  ~CQ7EditFBDOrder();
  // Frees the library and binds it again (from `folder` when given).
  void Rebind(const char* folder);

  // The library is loaded on the first question, not with the document: most documents never ask for
  // their order, and each load and unload of a library costs a system call.
  bool IsAvailable() const { return Api().Z8CmpGetFbdOrderEx != nullptr; }
  // Writes `fbdText` to "__Order.tmp" in `projectPath` (the temporary folder without a project), asks
  // the calculator for at most `itemCount` ids, deletes the file. Empty when there is no order.
  std::vector<DWORD> Run(const std::string& fbdText, const std::string& projectPath, const std::string& programName,
                         DWORD itemCount);
  DWORD LastStatus() const { return status_; }
  // The path of the temporary file for a project folder.
  static std::string TempFilePath(const std::string& projectPath);

 private:
  const CZ8CmpApi& Api() const;

  std::string folder_;
  bool hasFolder_ = false;
  mutable std::unique_ptr<CZ8CmpApi> api_;
  DWORD status_ = kOk;
};
