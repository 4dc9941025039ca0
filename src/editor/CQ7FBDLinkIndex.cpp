/*
 * Buckets the links of a list on a kBucket-cell grid, so a query for a cell rectangle looks only
 * at nearby links. Rebuild takes each link's padded hull, records the buckets it touches in sorted
 * flat arrays, and remembers each link's place in list order. Links whose hull spans more than
 * kMaxBuckets buckets are kept apart and returned by every query. LinksMeetingCells rebuilds when
 * the list's count or last IDs differ from those recorded, merges the candidates, removes
 * duplicates, filters them exactly and returns them in list order.
 */
#include "CQ7FBDLinkIndex.h"

#include "CQ7ListItem.h"

#include <algorithm>

namespace {
// Routes leave an end item by a cell or two before they turn.
constexpr LONG kRouteMargin = 2;
// Rows a backward link's loop may run below the lower of its items.
constexpr LONG kLoopRows = 4;

// Floor division, so buckets stay kBucket wide on both sides of 0. With size 16: 15 gives 0, -1
// gives -1, -16 gives -1 and -17 gives -2.
long BucketOf(long v, long size) { return v >= 0 ? v / size : -((-v + size - 1) / size); }
}  // namespace

// Column in the high word and row in the low, both cast to unsigned, so keys sort by column then
// row and negative buckets stay distinct.
uint64_t CQ7FBDLinkIndex::Key(long bx, long by) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(bx)) << 32) | static_cast<uint32_t>(by);
}

void CQ7FBDLinkIndex::Rebuild(const CQ7ListItem& list) {
  m_oversized.clear();
  // The links with their places, and (bucket, link) for each bucket a link's hull meets; both are
  // gathered in passing, then laid out in arrays of their exact size.
  std::vector<std::pair<const CQ7Item*, uint32_t>> links;
  std::vector<std::pair<uint64_t, CQ7Item*>> entries;
  uint32_t position = 0;
  list.ForEachItem([&](CQ7Item* item) {
    // Every item counts from 1, link or not, which leaves 0 free to mean absent.
    ++position;
    if (!item->IsLink()) return;
    links.emplace_back(item, position);
    const CQ7Item* src = list.FindItem(item->FromId());
    const CQ7Item* dst = list.FindItem(item->ToId());
    // Such a link still has its place, but it gets no buckets.
    if (!src || !dst) return;  // a link without both ends draws nothing
    const RECT a = src->GetDrawRect(), b = dst->GetDrawRect();
    // Example: a source at rows 10 to 12 and a target at rows 5 to 8 starting left of the source's
    // right edge give a hull from 5 to 12. The loop grows it by 7 + 4 to 23, and the margin then
    // makes it 3 to 25.
    RECT hull{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
    // A backward link loops below its items, by at most the height they span again.
    if (b.left < a.right) hull.bottom += hull.bottom - hull.top + kLoopRows;
    hull =
        RECT{hull.left - kRouteMargin, hull.top - kRouteMargin, hull.right + kRouteMargin, hull.bottom + kRouteMargin};
    // Right and bottom are exclusive, hence the -1; a hull from column 0 to 16 lies in bucket 0
    // only.
    const long bx0 = BucketOf(hull.left, kBucket), bx1 = BucketOf(hull.right - 1, kBucket);
    const long by0 = BucketOf(hull.top, kBucket), by1 = BucketOf(hull.bottom - 1, kBucket);
    // A hull spanning more than 64 buckets, for example 9 by 8, is not spread over the grid.
    if ((bx1 - bx0 + 1) * (by1 - by0 + 1) > kMaxBuckets) {
      m_oversized.push_back(item);
      return;
    }
    for (long by = by0; by <= by1; ++by)
      for (long bx = bx0; bx <= bx1; ++bx) entries.emplace_back(Key(bx, by), item);
  });
  // Sorted by address so OrderOf can binary-search.
  std::sort(links.begin(), links.end());
  m_links.assign(links.size(), nullptr);
  m_places.assign(links.size(), 0);
  for (size_t i = 0; i < links.size(); ++i) {
    m_links[i] = links[i].first;
    m_places[i] = links[i].second;
  }
  // Entries sorted by key become a compressed row layout: each distinct key, the index of its
  // first link, and a final start equal to the entry count. Bucket k spans starts[k] up to
  // starts[k+1]; with no entries there are no keys and one start of 0.
  std::sort(entries.begin(), entries.end());
  size_t keys = 0;
  for (size_t i = 0; i < entries.size(); ++i) keys += i == 0 || entries[i].first != entries[i - 1].first;
  m_bucketKeys.assign(keys, 0);
  m_bucketStarts.assign(keys + 1, 0);
  m_bucketLinks.assign(entries.size(), nullptr);
  size_t k = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].first != entries[i - 1].first) {
      m_bucketKeys[k] = entries[i].first;
      m_bucketStarts[k++] = static_cast<uint32_t>(i);
    }
    m_bucketLinks[i] = entries[i].second;
  }
  m_bucketStarts[keys] = static_cast<uint32_t>(entries.size());
  m_oversized.shrink_to_fit();
  // This stamp is what a query compares to decide whether to rebuild.
  m_count = list.GetCount();
  m_lastItemId = list.LastItemId();
  m_lastLinkId = list.LastLinkId();
  m_valid = true;
}

std::vector<CQ7Item*> CQ7FBDLinkIndex::LinksMeetingCells(const CQ7ListItem& list, const RECT& cells,
                                                         const std::vector<CQ7Item*>& items) {
  if (!m_valid || m_count != list.GetCount() || m_lastItemId != list.LastItemId() || m_lastLinkId != list.LastLinkId())
    Rebuild(list);
  // Oversized links are candidates for every query.
  std::vector<CQ7Item*> found(m_oversized);
  // The max keeps an empty rectangle on its first cell, so at least one bucket is probed.
  const long bx0 = BucketOf(cells.left, kBucket), bx1 = BucketOf(std::max(cells.left, cells.right - 1), kBucket);
  const long by0 = BucketOf(cells.top, kBucket), by1 = BucketOf(std::max(cells.top, cells.bottom - 1), kBucket);
  // When the rectangle covers more buckets than exist, copying every entry is cheaper than one
  // lookup per bucket.
  if ((bx1 - bx0 + 1) * (by1 - by0 + 1) > static_cast<long>(m_bucketKeys.size())) {
    found.insert(found.end(), m_bucketLinks.begin(), m_bucketLinks.end());
  } else {
    for (long by = by0; by <= by1; ++by)
      for (long bx = bx0; bx <= bx1; ++bx) {
        const uint64_t key = Key(bx, by);
        const auto b = std::lower_bound(m_bucketKeys.begin(), m_bucketKeys.end(), key);
        if (b == m_bucketKeys.end() || *b != key) continue;
        const size_t at = static_cast<size_t>(b - m_bucketKeys.begin());
        found.insert(found.end(), m_bucketLinks.begin() + m_bucketStarts[at],
                     m_bucketLinks.begin() + m_bucketStarts[at + 1]);
      }
  }
  // These come from the list itself, so they are found even when the index is stale.
  for (const CQ7Item* item : items) list.LinksOfItem(item->Id(), &found);
  // A link lies in many buckets and may also arrive as an oversized link or an end-item link;
  // sorting by address and unique keep each link once.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // Drops links that had no place at the last rebuild and links whose exact shape misses the
  // cells. The survivors are then sorted back into list order.
  found.erase(std::remove_if(found.begin(), found.end(),
                             [&](const CQ7Item* l) { return !OrderOf(l) || !l->IntersectsCells(cells); }),
              found.end());
  std::sort(found.begin(), found.end(), [this](const CQ7Item* a, const CQ7Item* b) { return OrderOf(a) < OrderOf(b); });
  return found;
}

size_t CQ7FBDLinkIndex::OrderOf(const CQ7Item* link) const {
  const auto at = std::lower_bound(m_links.begin(), m_links.end(), link);
  return at != m_links.end() && *at == link ? m_places[static_cast<size_t>(at - m_links.begin())] : 0;
}
