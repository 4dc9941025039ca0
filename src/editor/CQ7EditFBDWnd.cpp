#include "CQ7EditFBDWnd.h"

#include "CQ7EditTooltip.h"

#include <algorithm>

namespace {
constexpr int kMinZoom = 20, kMaxZoom = 400, kZoomStep = 25;

// Cursor resource of each tool; the rule tool (15) has none. The structured-text break (16)
// shares the break's cursor.
constexpr const char* kToolCursorNames[CQ7EditFBDWnd::kToolCount] = {
    "IDC_SELECT", "IDC_FB",    "IDC_VAR",   "IDC_COMMENT", "IDC_ARC",     "IDC_CORNER",
    "IDC_BREAK",  "IDC_LABEL", "IDC_JUMP",  "IDC_LRAIL",   "IDC_CONTACT", "IDC_OR",
    "IDC_COIL",   "IDC_RRAIL", "IDC_PASTE", nullptr,       "IDC_BREAK"};

// A cursor of the module; the system arrow when the module has none of that name (the Windows
// build carries no cursor resources yet), so the window never shows no cursor at all.
HCURSOR ModuleCursor(HINSTANCE module, const char* name) {
  HCURSOR cursor = module ? LoadCursorA(module, name) : nullptr;
  return cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW);
}
}  // namespace

CQ7EditFBDWnd::~CQ7EditFBDWnd() {
  delete m_pTooltip;
  m_pTooltip = nullptr;
}

void CQ7EditFBDWnd::CreateFBD(HWND hwnd, LPVOID createParams, HINSTANCE resources) {
  Create(hwnd, createParams);
  // The document and drawing state bind to the window here as they arrive.
  LoadCursors(resources);
  m_pTooltip = new CQ7EditTooltip();
  if (!m_pTooltip->Create(hwnd, resources)) {
    // Without its window the tooltip has nothing to show: the editor goes on without one.
    delete m_pTooltip;
    m_pTooltip = nullptr;
    return;
  }
  m_pTooltip->SetDebug(m_bDebug);
  m_pTooltip->SetID(m_dwID);
  m_pTooltip->SetProjectPath(m_projectPath.c_str());
}

void CQ7EditFBDWnd::LoadCursors(HINSTANCE resources) {
  m_cursorLinkPossible = ModuleCursor(resources, "IDC_LINKPOSSIBLE");
  m_cursorArrow = ModuleCursor(resources, "IDC_ARROW");
  m_cursorMiddle = ModuleCursor(resources, "IDC_MIDDLE");
  m_cursorArcNo = ModuleCursor(resources, "IDC_ARCNO");
  m_defaultCursor = LoadCursorA(nullptr, IDC_ARROW);
  for (int tool = 0; tool < kToolCount; ++tool)
    m_toolCursors[tool] = kToolCursorNames[tool] ? ModuleCursor(resources, kToolCursorNames[tool]) : m_defaultCursor;
}

HCURSOR CQ7EditFBDWnd::GetToolCursor(int tool) const {
  return tool >= 0 && tool < kToolCount ? m_toolCursors[tool] : m_defaultCursor;
}

bool CQ7EditFBDWnd::HandleFBDMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }

bool CQ7EditFBDWnd::HandleHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto ret = [&](LONG_PTR v) {
    *result = v;
    return true;
  };
  const BOOL wb = wParam != 0 ? TRUE : FALSE;
  const auto text = reinterpret_cast<LPCSTR>(lParam);
  switch (msg) {
    case 1026:
      SetID(static_cast<DWORD>(lParam));
      return ret(0);
    case 1050:
      return ret(CanInsertSymbol());
    case 1051:
      InsertSymbol(text);
      return ret(0);
    case 1054:
    case 1056:
    case 1083:
    case 1148:
    case 1075:
    case 1076:
      return ret(0);
    case 1055:
      return ret(CanSetTab());
    case 1057:
      return ret(CanSetZoom());
    case 1058:
      SetZoom(static_cast<int>(wParam), static_cast<int>(lParam));
      return ret(0);
    case 1059:
      return ret(CanSetGrid());
    case 1060:
      SetGrid(wb);
      return ret(0);
    case 1065:
      return ret(GetCurPos());
    case 1066:
      return ret(IsCheck(static_cast<int>(wParam)));
    case 1067:
      return ret(CanCheck(static_cast<int>(wParam)));
    case 1068:
      Check(static_cast<int>(wParam));
      return ret(0);
    case 1069:
      return ret(CanFormatProgram());
    case 1070:
      FormatProgram();
      return ret(0);
    case 1071:
      return ret(CanViewInfo());
    case 1072:
      ViewInfo();
      return ret(0);
    case 1073:
      return ret(CanInsertFile());
    case 1080:
      SetBGColor(static_cast<COLORREF>(wParam), static_cast<BOOL>(lParam));
      return ret(0);
    case 1082:
      return ret(CanInsertFB());
    case 1087:
      return ret(reinterpret_cast<LONG_PTR>(GetSymbolName()));
    case 1088:
      return ret(reinterpret_cast<LONG_PTR>(GetTypeName()));
    case 1090:
      return ret(IsGridVisible());
    case 1095:
      KeepFBDSelect(wb);
      return ret(0);
    case 1100:
      SetVertVarSize(static_cast<int>(wParam));
      return ret(0);
    case 1101:
      SetHorzVarSize(static_cast<int>(wParam));
      return ret(0);
    case 1102:
      SetPageWidth(static_cast<int>(wParam));
      return ret(0);
    case 1113:
      return ret(HasSelection());
    case 1136:
      return ret(static_cast<LONG_PTR>(DisplayFBDOrder()));
    case 1137:
      return ret(CanChangeProperties());
    case 1138:
      SetProperties(text);
      return ret(0);
    case 1139:
      return ret(reinterpret_cast<LONG_PTR>(GetProperties()));
    case 1140:
      EnsureSelVisible();
      return ret(0);
    default:
      return false;
  }
}

void CQ7EditFBDWnd::SetZoom(int iDir, int iRatio) {
  const int before = m_zoom;
  if (iDir == 1) {
    m_zoom = m_zoom - m_zoom % kZoomStep + kZoomStep;
  } else if (iDir == -1) {
    if (m_zoom % kZoomStep) m_zoom += kZoomStep - m_zoom % kZoomStep;
    m_zoom -= kZoomStep;
  } else if (iDir == 2 || iDir == 3) {
    // Fitting the diagram or the selection needs the document's extent; until then the view stays.
  } else {
    m_zoom = iRatio;
  }
  m_zoom = std::clamp(m_zoom, kMinZoom, kMaxZoom);
  if (m_zoom != before && m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

BOOL CQ7EditFBDWnd::SetCurrentFB(LPCSTR szName, DWORD dwID, int nbIn, int nbOut, BOOL bInstanciable, BOOL bDBObject) {
  m_currentFB = szName ? szName : "";
  m_currentFBID = dwID;
  m_currentFBIn = nbIn;
  m_currentFBOut = nbOut;
  m_currentFBInst = bInstanciable;
  m_currentFBDB = bDBObject;
  return TRUE;
}
