#include "CQ7FBDLinkIndex.h"

#include "CQ7ListItem.h"

#include <algorithm>

namespace {
// Routes leave an end item by a cell or two before they turn.
constexpr LONG kRouteMargin = 2;
// Rows a backward link's loop may run below the lower of its items.
constexpr LONG kLoopRows = 4;

long BucketOf(long v, long size) { return v >= 0 ? v / size : -((-v + size - 1) / size); }
}  // namespace

uint64_t CQ7FBDLinkIndex::Key(long bx, long by) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(bx)) << 32) | static_cast<uint32_t>(by);
}

void CQ7FBDLinkIndex::Rebuild(const CQ7ListItem& list) {
  m_buckets.clear();
  m_oversized.clear();
  m_order.clear();
  size_t position = 0;
  for (CQ7Item* item : list.Items()) {
    ++position;
    if (!item->IsLink()) continue;
    m_order.emplace_back(item, position);
    const CQ7Item* src = list.FindItem(item->FromId());
    const CQ7Item* dst = list.FindItem(item->ToId());
    if (!src || !dst) continue;  // a link without both ends draws nothing
    const RECT a = src->GetDrawRect(), b = dst->GetDrawRect();
    RECT hull{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
    // A backward link loops below its items, by at most the height they span again.
    if (b.left < a.right) hull.bottom += hull.bottom - hull.top + kLoopRows;
    hull =
        RECT{hull.left - kRouteMargin, hull.top - kRouteMargin, hull.right + kRouteMargin, hull.bottom + kRouteMargin};
    const long bx0 = BucketOf(hull.left, kBucket), bx1 = BucketOf(hull.right - 1, kBucket);
    const long by0 = BucketOf(hull.top, kBucket), by1 = BucketOf(hull.bottom - 1, kBucket);
    if ((bx1 - bx0 + 1) * (by1 - by0 + 1) > kMaxBuckets) {
      m_oversized.push_back(item);
      continue;
    }
    for (long by = by0; by <= by1; ++by)
      for (long bx = bx0; bx <= bx1; ++bx) m_buckets[Key(bx, by)].push_back(item);
  }
  std::sort(m_order.begin(), m_order.end());
  m_count = list.GetCount();
  m_lastItemId = list.LastItemId();
  m_lastLinkId = list.LastLinkId();
  m_valid = true;
}

std::vector<CQ7Item*> CQ7FBDLinkIndex::LinksMeetingCells(const CQ7ListItem& list, const RECT& cells,
                                                         const std::vector<CQ7Item*>& items) {
  if (!m_valid || m_count != list.GetCount() || m_lastItemId != list.LastItemId() || m_lastLinkId != list.LastLinkId())
    Rebuild(list);
  std::vector<CQ7Item*> found(m_oversized);
  const long bx0 = BucketOf(cells.left, kBucket), bx1 = BucketOf(std::max(cells.left, cells.right - 1), kBucket);
  const long by0 = BucketOf(cells.top, kBucket), by1 = BucketOf(std::max(cells.top, cells.bottom - 1), kBucket);
  if ((bx1 - bx0 + 1) * (by1 - by0 + 1) > static_cast<long>(m_buckets.size())) {
    for (const auto& [key, v] : m_buckets) found.insert(found.end(), v.begin(), v.end());
  } else {
    for (long by = by0; by <= by1; ++by)
      for (long bx = bx0; bx <= bx1; ++bx) {
        const auto b = m_buckets.find(Key(bx, by));
        if (b != m_buckets.end()) found.insert(found.end(), b->second.begin(), b->second.end());
      }
  }
  for (const CQ7Item* item : items) list.LinksOfItem(item->Id(), &found);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  found.erase(std::remove_if(found.begin(), found.end(),
                             [&](const CQ7Item* l) { return !OrderOf(l) || !l->IntersectsCells(cells); }),
              found.end());
  std::sort(found.begin(), found.end(), [this](const CQ7Item* a, const CQ7Item* b) { return OrderOf(a) < OrderOf(b); });
  return found;
}

size_t CQ7FBDLinkIndex::OrderOf(const CQ7Item* link) const {
  const auto at =
      std::lower_bound(m_order.begin(), m_order.end(), link,
                       [](const std::pair<const CQ7Item*, size_t>& e, const CQ7Item* l) { return e.first < l; });
  return at != m_order.end() && at->first == link ? at->second : 0;
}
