/*
 * Registers the editor and tooltip window classes with the library's instance and unregisters them
 * on exit. The instance and the drag flag are file statics shared by every editor.
 */
#include "CQ7EditFBDApp.h"

namespace {
HINSTANCE g_instance = nullptr;
LONG g_captureFlag = 0;
}  // namespace

CQ7EditFBDApp::CQ7EditFBDApp() = default;
CQ7EditFBDApp::~CQ7EditFBDApp() = default;

HINSTANCE CQ7EditFBDApp::Instance() { return g_instance; }
LONG& CQ7EditFBDApp::CaptureFlag() { return g_captureFlag; }

bool CQ7EditFBDApp::InitInstance(HINSTANCE instance) {
  g_instance = instance;
  WNDCLASSA editor = {};
  editor.style = CS_GLOBALCLASS | CS_DBLCLKS;
  editor.lpfnWndProc = Q7EditFBDWndProc;
  // One pointer-sized slot per window, where the window procedure stores its editor object.
  editor.cbWndExtra = sizeof(LONG_PTR);
  editor.hInstance = instance;
  editor.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  editor.lpszClassName = kEditorClass;
  g_captureFlag = 0;
  if (!RegisterClassA(&editor)) return false;

  WNDCLASSA tooltip = {};
  tooltip.style = CS_GLOBALCLASS;
  tooltip.lpfnWndProc = Q7EditFBDTooltipProc;
  tooltip.cbWndExtra = sizeof(LONG_PTR);
  tooltip.hInstance = instance;
  tooltip.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  tooltip.lpszClassName = kTooltipClass;
  if (!RegisterClassA(&tooltip)) {
    // A failed tooltip class unregisters the editor class again, so a failed start leaves neither
    // registered.
    UnregisterClassA(kEditorClass, instance);
    return false;
  }
  m_initialised = true;
  return true;
}

void CQ7EditFBDApp::ExitInstance() {
  if (!m_initialised) return;
  UnregisterClassA(kTooltipClass, g_instance);
  UnregisterClassA(kEditorClass, g_instance);
  m_initialised = false;
}
