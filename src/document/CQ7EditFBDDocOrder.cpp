// The document's execution order: computed by the calculator library, kept as ranks in the item list.
#include "CQ7EditFBDDoc.h"
#include "db/CQ7EditDB.h"

#include <unordered_set>

BOOL CQ7EditFBDDoc::CanComputeOrder() const { return order_->IsAvailable() && GetCount() != 0 ? 1 : 0; }

DWORD CQ7EditFBDDoc::ComputeOrder(const char* programName) {
  if (!CanComputeOrder()) {
    if (GetCount() != 0) order_->Run(std::string(), std::string(), std::string(), 0);  // records the missing library
    return 0;
  }
  if (HasOrder()) {
    ClearOrder();
    return kOrderCleared;
  }
  const std::string project = db != nullptr && db->IsOpen() ? db->ProjectPath() : std::string();
  const std::vector<DWORD> ids =
      order_->Run(WriteAll(), project, programName ? programName : "", static_cast<DWORD>(GetCount()));
  int rank = 0;
  std::unordered_set<DWORD> ranked;
  for (DWORD id : ids) {
    // Ids without an item, and an id given twice, use no rank.
    if (!FindItem(id) || !ranked.insert(id).second) continue;
    SetOrder(id, ++rank);
  }
  return static_cast<DWORD>(rank);
}
