/*
 * Maps string ids to fixed texts by a linear scan of a small table; unknown ids give null.
 */
#include "CQ7ResStrings.h"

namespace {

struct Text {
  unsigned id;
  const char* text;
};

constexpr Text kTexts[] = {
    {0, "OK"},
    {1, "Cancel"},
    {10, "Pin"},
    {11, "Value"},
    {320, "The user-defined block could not be created in the project."},
};

}  // namespace

const char* CQ7ResStrings::Find(unsigned id) {
  for (const Text& t : kTexts)
    if (t.id == id) return t.text;
  return nullptr;
}
