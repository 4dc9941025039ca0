// Second layer: enumerations into an owned id array, read by index, and the find operations.
#pragma once

#include <vector>

#include "CZ8DBWrap.h"

class CZ8DBWrapEnum : public CZ8DBWrap {
 public:
  using CZ8DBWrap::CZ8DBWrap;

  // Each enumeration replaces the array and answers its count.
  virtual DWORD EnumPrograms(bool sorted);
  virtual DWORD EnumChildren(DWORD program);
  virtual DWORD EnumGroups(DWORD program);
  virtual DWORD EnumVars(DWORD group, bool sorted);
  virtual DWORD EnumTypes();
  virtual DWORD EnumTypeParams(DWORD type);
  // The numbers of the object's properties that have a value.
  virtual DWORD EnumProperties(DWORD object);
  // Folders under `parent` and files of `folder` (0 = the top), by name.
  virtual DWORD EnumFolders(DWORD parent);
  virtual DWORD EnumFiles(DWORD folder);
  virtual DWORD FindFile(const char* name);
  virtual DWORD FindProgram(const char* name);
  virtual DWORD FindType(const char* name);
  virtual DWORD FindGroup(const char* name, DWORD program);
  virtual DWORD FindVarInGroup(DWORD group, const char* name);
  virtual DWORD FindProgramVar(DWORD program, const char* name);
  virtual DWORD FindVar(const char* name, DWORD group, DWORD program, bool exact);
  // Find, but only an object of that kind.
  virtual DWORD FindOfKind(const char* name, DWORD kind);
  virtual DWORD Count() const { return static_cast<DWORD>(ids_.size()); }
  virtual DWORD IdAt(DWORD index) const { return index < ids_.size() ? ids_[index] : 0; }
  virtual void Clear() { ids_.clear(); }

 protected:
  template <typename CountFn, typename FillFn>
  DWORD Enumerate(CountFn count, FillFn fill, DWORD spare = 0);

  std::vector<DWORD> ids_;
};
