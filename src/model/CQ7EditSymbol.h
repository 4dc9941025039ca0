// The text of an item: the whole text, the parts before and after its first ":", and the type
// information cached for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CQ7EditSymbol {
 public:
  void Set(const std::string& text);
  const std::string& Text() const { return text_; }
  // The parts before and after the first ":" (the whole text and nothing without one), cut when asked
  // so that an item keeps one string.
  std::string Before() const { return hasColon_ ? text_.substr(0, colon_) : text_; }
  std::string After() const { return hasColon_ ? text_.substr(colon_ + 1) : std::string(); }
  bool HasColon() const { return hasColon_; }
  // The part after ":" when there is one and whole-text display is off, else the whole text.
  std::string DisplayName(bool wholeText = false) const { return (hasColon_ && !wholeText) ? After() : text_; }
  const std::string& CachedType() const {
    static const std::string none;
    return cachedType_ ? *cachedType_ : none;
  }
  void SetCachedType(const std::string& type) {
    if (type.empty())
      cachedType_.reset();
    else
      cachedType_ = std::make_unique<std::string>(type);
  }
  unsigned char State() const { return state_; }
  // Forgets the cached type; state 2 asks the next reader to look the type up again.
  void ResetCache() {
    cachedType_.reset();
    state_ = 2;
  }

 private:
  std::string text_;
  // Most items never get a type from the project: a pointer until one does.
  std::unique_ptr<std::string> cachedType_;
  uint32_t colon_ = 0;
  bool hasColon_ = false;
  unsigned char state_ = 0;
};
