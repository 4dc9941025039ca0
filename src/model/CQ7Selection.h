// The selected items of one diagram, in the order they were selected. Holds pointers only: the item
// list owns the items, and an item leaves the selection before it is deleted.
#pragma once

#include "CQ7Item.h"

#include <functional>
#include <vector>

class CQ7CellView;

class CQ7Selection {
 public:
  // Code the host receives whenever the selection changes.
  static constexpr int kChangeCode = 3;

  // Called with kChangeCode on every change; the editor window installs the notification to its host.
  void SetNotify(std::function<void(int)> notify) { notify_ = std::move(notify); }

  void Add(CQ7Item* item, BOOL exclusive);
  void Remove(CQ7Item* item);
  void Clear();
  CQ7Item* GetFirst() const { return members_.empty() ? nullptr : members_.front(); }
  int GetCount() const { return static_cast<int>(members_.size()); }
  bool Contains(const CQ7Item* item) const;
  const std::vector<CQ7Item*>& Members() const { return members_; }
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
  BOOL Single(BOOL (CQ7Item::*query)() const) const {
    return members_.size() == 1 && (members_.front()->*query)() ? 1 : 0;
  }
  void Notify() const {
    if (notify_) notify_(kChangeCode);
  }

  std::vector<CQ7Item*> members_;
  std::function<void(int)> notify_;
};
