// The selected items of one diagram, in the order they were selected. Holds pointers only: the item
// list owns the items, and an item leaves the selection before it is deleted.
#pragma once

#include "CQ7Item.h"
#include "contracts/q7protocol.h"

#include <functional>
#include <unordered_map>
#include <vector>

class CQ7CellView;

class CQ7Selection {
 public:
  // Code the host receives whenever the selection changes.
  static constexpr int kChangeCode = q7notify::kNotifySelectionChanged;

  // Called with kChangeCode on every change; the editor window installs the notification to its host.
  void SetNotify(std::function<void(int)> notify) { notify_ = std::move(notify); }

  // While a Hold lives, changes are noted and the host is told once when the outermost Hold ends:
  // one notification per user action, however many items it selects or removes.
  class Hold {
   public:
    explicit Hold(CQ7Selection& selection) : selection_(selection) { ++selection_.holds_; }
    ~Hold() {
      if (--selection_.holds_ == 0 && selection_.pending_) {
        selection_.pending_ = false;
        selection_.Notify();
      }
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    CQ7Selection& selection_;
  };

  void Add(CQ7Item* item, BOOL exclusive);
  void Remove(CQ7Item* item);
  void Clear();
  CQ7Item* GetFirst() const { return Members().empty() ? nullptr : members_.front(); }
  int GetCount() const { return static_cast<int>(index_.size()); }
  bool Contains(const CQ7Item* item) const { return index_.count(item) != 0; }
  const std::vector<CQ7Item*>& Members() const {
    if (holes_) Compact();
    return members_;
  }
  // Union of the drawn rectangles of the members that are not links; empty when there are none.
  RECT BoundingRect() const;

  BOOL IsSingleBreak() const { return Single(&CQ7Item::IsBreak); }
  BOOL IsSingleComment() const { return Single(&CQ7Item::IsComment); }
  BOOL IsSingleBlock() const { return Single(&CQ7Item::IsBlock); }
  BOOL IsSingleInstance() const { return Single(&CQ7Item::HasInstanceName); }
  BOOL IsSingleJump() const { return Single(&CQ7Item::IsJump); }
  BOOL IsSingleLabel() const { return Single(&CQ7Item::IsLabel); }
  BOOL IsSingleVariable() const { return Single(&CQ7Item::HasVariableName); }

  BOOL HitsMember(const CQ7CellView* view, POINT pt) const;
  // SetText on every member; a member whose display text changed forgets its project handle.
  BOOL SetTextAll(const std::string& text);

 private:
  BOOL Single(BOOL (CQ7Item::*query)() const) const { return GetCount() == 1 && (GetFirst()->*query)() ? 1 : 0; }
  void Notify() {
    if (holds_ > 0)
      pending_ = true;
    else if (notify_)
      notify_(kChangeCode);
  }
  // Drops the slots of removed members, keeping the order of the others.
  void Compact() const;

  // Members in the order they were added; a removed member leaves a null slot until the next
  // Compact, so removing many members one by one stays linear.
  mutable std::vector<CQ7Item*> members_;
  mutable std::unordered_map<const CQ7Item*, size_t> index_;  // member -> its slot
  mutable size_t holes_ = 0;
  std::function<void(int)> notify_;
  int holds_ = 0;
  bool pending_ = false;
};
