// The execution order of a diagram and its evaluation plan (see README.md for the rules).
#pragma once

#include "CZ8CmpProgram.h"

#include <cstdint>
#include <string>
#include <vector>

// Where one input pin takes its value from.
struct Z8CmpSource {
  uint32_t id = 0;        // the element that computes the value (0 with `isTrue`)
  uint32_t pin = 0;       // its output pin
  bool negated = false;   // an odd number of negated links on the way
  bool feedback = false;  // read before it is computed this cycle: the previous cycle's value
  bool isTrue = false;    // the left power rail: the constant TRUE
};

// One step of the plan: an element, its rank (0 for OR rails, which are evaluated but not numbered)
// and per input pin the sources whose values it reads (more than one source on a pin is a wired OR).
struct Z8CmpStep {
  uint32_t id = 0;
  uint32_t rank = 0;
  std::string keyword;
  std::string text;
  std::vector<std::vector<Z8CmpSource>> inputs;
};

struct Z8CmpPlan {
  uint32_t error = kZ8CmpOk;
  std::vector<Z8CmpStep> steps;     // in execution order
  std::vector<uint32_t> order;      // the ids of the numbered steps, in execution order
  uint32_t ignoredConnections = 0;  // links to missing items or pins out of range
  uint32_t brokenLoops = 0;         // feedback loops cut

  // The plan as text, one line per step (format in README.md).
  std::string ToText() const;
};

// `workBudget` bounds the work spent on breaking feedback loops (kZ8CmpTooComplex beyond it).
Z8CmpPlan Z8CmpMakePlan(const Z8CmpProgram& program, uint64_t workBudget = 50'000'000);
