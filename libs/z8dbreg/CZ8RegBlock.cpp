/*
 * Answers pins by index and, for an extensible block, serves inputs past the default ones from a
 * list that only PrepareExtension fills; until that has run, Input answers null beyond the
 * defaults.
 */
#include "CZ8RegBlock.h"

#include <cctype>

const CZ8RegPin* CZ8RegBlock::Input(DWORD index) const {
  if (index < inputs.size()) return &inputs[index];
  if (!extensible) return nullptr;
  const size_t extra = index - inputs.size();
  return extra < extraInputs_.size() ? &extraInputs_[extra] : nullptr;
}

const CZ8RegPin* CZ8RegBlock::Output(DWORD index) const { return index < outputs.size() ? &outputs[index] : nullptr; }

bool CZ8RegBlock::PrepareExtension() {
  extraInputs_.clear();
  if (!extensible) return true;
  if (inputs.empty() || inputs.size() > kMaxInputs) {
    extensible = false;
    return false;
  }
  const CZ8RegPin& last = inputs.back();
  size_t digits = last.name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(last.name[digits - 1]))) --digits;
  // Names of at most 9 digits keep the counting below in range.
  if (digits == last.name.size() || last.name.size() - digits > 9) {
    extensible = false;
    return false;
  }
  const std::string prefix = last.name.substr(0, digits);
  const unsigned long first = std::stoul(last.name.substr(digits));
  extraInputs_.reserve(kMaxInputs - inputs.size());
  for (size_t i = inputs.size(); i < kMaxInputs; ++i) {
    CZ8RegPin pin = last;
    // The number grows by one for each slot after the last input: for IN1, IN2 (size 2, first 2)
    // slot 2 is IN3 and slot 255 is IN256; for MUX, whose last input IN1 sits at slot 2, slot 255
    // is IN254.
    pin.name = prefix + std::to_string(first + (i - (inputs.size() - 1)));
    extraInputs_.push_back(std::move(pin));
  }
  return true;
}
