// The text of an item: the whole text, the parts before and after its first ":", and the type
// information cached for it.
#pragma once

#include <string>

class CQ7EditSymbol {
 public:
  void Set(const std::string& text);
  const std::string& Text() const { return text_; }
  const std::string& Before() const { return before_; }
  const std::string& After() const { return after_; }
  bool HasColon() const { return hasColon_; }
  // The part after ":" when there is one and whole-text display is off, else the whole text.
  const std::string& DisplayName(bool wholeText = false) const { return (hasColon_ && !wholeText) ? after_ : text_; }
  const std::string& CachedType() const { return cachedType_; }
  void SetCachedType(const std::string& type) { cachedType_ = type; }
  unsigned char State() const { return state_; }
  // Forgets the cached type; state 2 asks the next reader to look the type up again.
  void ResetCache() {
    cachedType_.clear();
    state_ = 2;
  }

 private:
  std::string text_;
  std::string before_;
  std::string after_;
  std::string cachedType_;
  bool hasColon_ = false;
  unsigned char state_ = 0;
};
