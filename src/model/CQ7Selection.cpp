#include "CQ7Selection.h"

#include <algorithm>

bool CQ7Selection::Contains(const CQ7Item* item) const {
  return std::find(members_.begin(), members_.end(), item) != members_.end();
}

void CQ7Selection::Add(CQ7Item* item, BOOL exclusive) {
  if (exclusive) Clear();
  if (item && !Contains(item)) {
    item->SetSelected(1);
    members_.push_back(item);
  }
  Notify();
}

void CQ7Selection::Remove(CQ7Item* item) {
  if (item) {
    item->SetSelected(0);
    members_.erase(std::remove(members_.begin(), members_.end(), item), members_.end());
  }
  Notify();
}

void CQ7Selection::Clear() {
  if (members_.empty()) return;
  for (CQ7Item* m : members_) m->SetSelected(0);
  members_.clear();
  Notify();
}

RECT CQ7Selection::BoundingRect() const {
  RECT r{0, 0, 0, 0};
  bool any = false;
  for (const CQ7Item* m : members_) {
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
  for (const CQ7Item* m : members_)
    if (m->ContainsPixel(view, pt)) return 1;
  return 0;
}

BOOL CQ7Selection::SetTextAll(const std::string& text) {
  BOOL changed = 0;
  for (CQ7Item* m : members_) {
    if (m->SetText(text)) {
      m->ResetDbHandle();
      changed = 1;
    }
  }
  return changed;
}
