/*
 * Keeps the ordered member list and the member-to-slot map in step. Remove leaves null slots that
 * Compact squeezes out when Members is read or when holes pile up, and each change ends in Notify.
 */
#include "CQ7Selection.h"

#include <algorithm>

void CQ7Selection::Compact() const {
  size_t out = 0;
  for (CQ7Item* m : members_) {
    if (!m) continue;
    // Surviving members slide down over the holes, so each one's map entry is rewritten to its new
    // slot.
    index_[m] = out;
    members_[out++] = m;
  }
  members_.resize(out);
  holes_ = 0;
}

void CQ7Selection::Add(CQ7Item* item, BOOL exclusive) {
  // Clear notifies on its own before the Notify below, so an exclusive Add outside a Hold tells
  // the host twice.
  if (exclusive) Clear();
  if (item && !Contains(item)) {
    item->SetSelected(1);
    index_.emplace(item, members_.size());
    members_.push_back(item);
  }
  Notify();
}

void CQ7Selection::Remove(CQ7Item* item) {
  if (item) {
    item->SetSelected(0);
    const auto it = index_.find(item);
    if (it != index_.end()) {
      members_[it->second] = nullptr;
      ++holes_;
      index_.erase(it);
      // Compacts only past 64 holes that are also more than half the slots (65 holes in 120 slots
      // qualifies), so removing many members stays linear.
      if (holes_ > 64 && holes_ * 2 > members_.size()) Compact();
    }
  }
  Notify();
}

void CQ7Selection::Clear() {
  if (index_.empty()) return;
  for (CQ7Item* m : members_)
    if (m) m->SetSelected(0);
  members_.clear();
  index_.clear();
  holes_ = 0;
  Notify();
}

RECT CQ7Selection::BoundingRect() const {
  RECT r{0, 0, 0, 0};
  bool any = false;
  for (const CQ7Item* m : Members()) {
    if (m->IsLink()) continue;
    const RECT d = m->GetDrawRect();
    if (!any) {
      r = d;
      any = true;
      continue;
    }
    r.left = std::min(r.left, d.left);
    r.top = std::min(r.top, d.top);
    r.right = std::max(r.right, d.right);
    r.bottom = std::max(r.bottom, d.bottom);
  }
  return r;
}

BOOL CQ7Selection::HitsMember(const CQ7CellView* view, POINT pt) const {
  for (const CQ7Item* m : Members())
    if (m->ContainsPixel(view, pt)) return 1;
  return 0;
}

BOOL CQ7Selection::SetTextAll(const std::string& text) {
  BOOL changed = 0;
  for (CQ7Item* m : Members()) {
    if (m->SetText(text)) {
      m->ResetDbHandle();
      changed = 1;
    }
  }
  return changed;
}
