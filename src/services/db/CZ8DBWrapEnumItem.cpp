#include "CZ8DBWrapEnumItem.h"

#include <cctype>
#include <utility>

CZ8DBWrapEnumItem::CZ8DBWrapEnumItem(DWORD id, DWORD kind, std::string name)
    : id_(id), kind_(kind), name_(std::move(name)) {}

bool CZ8DBWrapEnumItem::IsNamed(const std::string& name) const {
  if (name.size() != name_.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != std::toupper(static_cast<unsigned char>(name_[i])))
      return false;
  return true;
}
