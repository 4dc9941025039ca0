// One entry of an enumeration handed out by the wrappers: the object's id, its kind and its name,
// copied at enumeration time so that a list stays valid while the database changes.
#pragma once

#include <string>

#include "contracts/z8dbsrv.h"

class CZ8DBWrapEnumItem {
 public:
  CZ8DBWrapEnumItem() = default;
  CZ8DBWrapEnumItem(DWORD id, DWORD kind, std::string name);
  virtual ~CZ8DBWrapEnumItem() = default;

  DWORD Id() const { return id_; }
  DWORD Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  // Whether the entry is named `name`, ignoring case as the database does.
  bool IsNamed(const std::string& name) const;

 private:
  DWORD id_ = 0;
  DWORD kind_ = 0;
  std::string name_;
};
