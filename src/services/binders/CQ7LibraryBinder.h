// Binds one family library at run time: LoadLibraryA when built, GetProcAddress per entry, FreeLibrary
// when destroyed. A missing library or entry gives null, and each caller takes its own fallback.
#pragma once

#include <string>

#include "win32.h"

class CQ7LibraryBinder {
 public:
  // `fileName` as the family names it ("Z8DBSrv.dll"); `folder` (optional, with or without a
  // trailing separator) loads the library from that folder only instead of the usual search.
  CQ7LibraryBinder(const char* fileName, const char* folder);
  virtual ~CQ7LibraryBinder();
  CQ7LibraryBinder(const CQ7LibraryBinder&) = delete;
  CQ7LibraryBinder& operator=(const CQ7LibraryBinder&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  HMODULE Module() const { return module_; }

 protected:
  // The entry of that name as the pointer type F, null when the library or the entry is missing.
  template <typename F>
  void Resolve(F& slot, const char* name) const {
    slot = reinterpret_cast<F>(Address(name));
  }
  void* Address(const char* name) const;

 private:
  HMODULE module_ = nullptr;
};
