#include "CQ7LibraryBinder.h"

CQ7LibraryBinder::CQ7LibraryBinder(const char* fileName, const char* folder) {
  if (fileName == nullptr || *fileName == '\0') return;
  std::string path;
  if (folder != nullptr && *folder != '\0') {
    path = folder;
    if (path.back() != '/' && path.back() != '\\') path += '\\';
  }
  path += fileName;
  module_ = LoadLibraryA(path.c_str());
}

CQ7LibraryBinder::~CQ7LibraryBinder() {
  if (module_ != nullptr) FreeLibrary(module_);
}

void* CQ7LibraryBinder::Address(const char* name) const {
  if (module_ == nullptr) return nullptr;
  // Through void*: a function pointer of one type to another would draw a cast warning.
  return reinterpret_cast<void*>(GetProcAddress(module_, name));
}
