// Reactions of the FBD editor to the project database's events (message 1024): the items re-read
// or refresh what they took from the project, and the window repaints when something changed.
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"

namespace {
// Event codes of the project database service.
constexpr DWORD kProjectReloaded = 0x00010002, kProgramReloaded = 0x00090001, kObjectChanged = 0x00090003;
constexpr DWORD kRefresh = 0x00070001, kRefreshObject1 = 0x00070002, kRefreshObject2 = 0x00070003,
                kRefreshObject3 = 0x00070005;
constexpr DWORD kTypeChanged1 = 0x00020004, kTypeChanged2 = 0x00020008, kTypeChanged3 = 0x0002000A,
                kVarChanged = 0x00050007;
constexpr DWORD kEditorRefresh = 0x40000000, kRepaint = 0x8000000B, kCheck = 0x8000000C;
}  // namespace

LRESULT CQ7EditFBDWnd::OnDatabaseEvent(DWORD dwCode, DWORD dwArg) {
  // Items bound to the object forget their handle (and blocks their description) and take them
  // again from the project the next time they are asked.
  auto rereadBoundTo = [&](DWORD object) {
    BOOL any = FALSE;
    for (CQ7Item* item : m_doc->Items()) {
      if (object != 0 && item->DbHandle() == object) {
        item->ResetDbHandle();
        any = TRUE;
      }
      if (item->IsBlock() && item->UnresolveIf(object)) any = TRUE;
    }
    return any;
  };
  auto refreshAll = [&] {
    for (CQ7Item* item : m_doc->Items()) item->ResetSymbolCache();
  };
  BOOL changed = FALSE;
  switch (dwCode) {
    case kProjectReloaded:
    case kProgramReloaded:
      Reload();
      changed = TRUE;
      break;
    case kObjectChanged:
      changed = rereadBoundTo(dwArg);
      break;
    case kTypeChanged1:
    case kTypeChanged2:
    case kTypeChanged3:
    case kVarChanged:
      changed = rereadBoundTo(dwArg);
      refreshAll();
      // A block whose description changed may have grown: the extent and the links follow.
      if (changed) {
        m_doc->UpdateLinkTypes();
        m_doc->ComputeExtent();
        SetModified(TRUE);
      }
      break;
    case kRefresh:
    case kRepaint:
      changed = TRUE;
      break;
    case kRefreshObject1:
    case kRefreshObject2:
    case kRefreshObject3:
      changed = rereadBoundTo(dwArg);
      refreshAll();
      break;
    case kEditorRefresh:
      if (dwArg != m_dwID) return 0;
      refreshAll();
      changed = TRUE;
      break;
    case kCheck:
      // The check of each item against the project: blocks take their description again.
      changed = m_doc->UnresolveAllBlocks();
      refreshAll();
      break;
    default:
      return 0;
  }
  if (changed && m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  return changed;
}
