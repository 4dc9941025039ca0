// The execution order on the FBD window: computed by the document, shown as tags on the items.
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"

BOOL CQ7EditFBDWnd::CanDisplayFBDOrder() { return m_doc->CanComputeOrder(); }

DWORD CQ7EditFBDWnd::DisplayFBDOrder() {
  const LPCSTR program = GetProgramName();
  const DWORD n = m_doc->ComputeOrder(program ? program : "");
  if (n == CQ7EditFBDDoc::kOrderCleared) {
    SetOrderDisplay(false);
  } else if (n != 0) {
    SetOrderDisplay(true);
  } else if (m_doc->GetCount() != 0 && m_doc->OrderCalculator().LastStatus() != CQ7EditFBDOrder::kOk) {
    NotifyHost(kNotifyOrderFailed);
  }
  return n;
}
