/*
 * Stores an object's id, kind and name; IsNamed compares names ignoring case through CZ8Text.
 */
#include "CZ8DBWrapEnumItem.h"

#include "CZ8Text.h"

#include <utility>

CZ8DBWrapEnumItem::CZ8DBWrapEnumItem(DWORD id, DWORD kind, std::string name)
    : id_(id), kind_(kind), name_(std::move(name)) {}

bool CZ8DBWrapEnumItem::IsNamed(const std::string& name) const { return CZ8Text::EqualNoCase(name, name_); }
