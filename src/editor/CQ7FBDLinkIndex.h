// Finds the links that meet a cell rectangle without walking the whole diagram. A link's route
// stays near the hull of its two end items (a backward link loops below them), so links are kept in
// grid buckets by that hull. The index is rebuilt when the window says the diagram changed; links with
// an end item in the asked rectangle are always found through the list's own index by end item, so
// an edit that was not announced still shows every link that touches the visible items.
#pragma once

#include "win32.h"

#include <cstdint>
#include <utility>
#include <vector>

class CQ7Item;
class CQ7ListItem;

class CQ7FBDLinkIndex {
 public:
  // Marks the index stale; the next query rebuilds it.
  void Invalidate() { m_valid = false; }
  // Links meeting the cells (`IntersectsCells`), in list order. `items` are the non-link items
  // already found in the same cells.
  std::vector<CQ7Item*> LinksMeetingCells(const CQ7ListItem& list, const RECT& cells,
                                          const std::vector<CQ7Item*>& items);

 private:
  static constexpr long kBucket = 16;
  static constexpr long kMaxBuckets = 64;
  void Rebuild(const CQ7ListItem& list);
  static uint64_t Key(long bx, long by);

  bool m_valid = false;
  // What the index was built from: a change of these also means a rebuild.
  size_t m_count = 0;
  DWORD m_lastItemId = 0, m_lastLinkId = 0;
  // The buckets as flat arrays, each sized exactly: the keys in ascending order, where the links
  // of each begin in m_bucketLinks (one more entry than keys, for the end of the last), and the
  // links themselves. A large diagram takes no node or spare room per bucket.
  std::vector<uint64_t> m_bucketKeys;
  std::vector<uint32_t> m_bucketStarts;
  std::vector<CQ7Item*> m_bucketLinks;
  std::vector<CQ7Item*> m_oversized;
  // Every link of the list at the last rebuild, sorted by address, and beside each its place in
  // list order.
  std::vector<const CQ7Item*> m_links;
  std::vector<uint32_t> m_places;
  // The place of a link in list order at the last rebuild; 0 for one that was not there.
  size_t OrderOf(const CQ7Item* link) const;
};
