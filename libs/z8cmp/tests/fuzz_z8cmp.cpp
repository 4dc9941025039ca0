// libFuzzer target for the order calculator: any text reads and plans without harm, every numbered id
// is an item of the text and appears once, and the plan's steps name only items of the text.
#include "CZ8CmpOrder.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Z8CmpProgram program = Z8CmpProgram::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const Z8CmpPlan plan = Z8CmpMakePlan(program, 2'000'000);
  if (plan.error != kZ8CmpOk) return 0;
  std::unordered_set<uint32_t> ids, seen;
  for (const Z8CmpElement& e : program.elements) ids.insert(e.id);
  for (uint32_t id : plan.order)
    if (!ids.count(id) || !seen.insert(id).second) std::abort();
  for (const Z8CmpStep& s : plan.steps)
    if (!ids.count(s.id)) std::abort();
  (void)plan.ToText();
  return 0;
}
