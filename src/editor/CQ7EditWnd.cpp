#include "CQ7EditWnd.h"

#include "CQ7EditTooltip.h"
#include "CQ7MonitorMirror.h"
#include "binders/CZ8DBRegApi.h"
#include "binders/CZ8GDIWrapApi.h"
#include "db/CQ7EditDB.h"
#include "q7raii.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// The list box message of the host's report list (the Linux subset has no list box of its own).
#ifndef LB_ADDSTRING
#define LB_ADDSTRING 0x0180
#endif

namespace {
constexpr UINT_PTR kEditorTimer = 1000;
constexpr UINT kEditorTimerPeriod = 50;
// Object kind of a program in the project database.
constexpr DWORD kKindProgram = 3;
// Find-and-replace command and flag bits.
constexpr DWORD kCmdFindNext = 0x1, kCmdReplaceNext = 0x2, kCmdReplaceAll = 0x4, kCmdFindOther = 0x8;
constexpr DWORD kFlagFind = 0x4, kFlagTakeFocus = 0x40;

// The block registry is optional: without it the default block gets the id 0.
DWORD FindRegistryBlock(const char* name) {
  const CZ8DBRegApi registry;
  return registry.Z8DBReg_FindBlock ? registry.Z8DBReg_FindBlock(name) : 0;
}

// How a private message's wParam or lParam becomes an argument of the operation it calls
// (CQ7EditWndMessages.inc).
enum MessageForm : uint8_t { kBoolW, kIntW, kDwordW, kWord, kDwordL, kPointerL };
// What the message answers: the operation's result, or 0.
enum MessageAnswer : uint8_t { kResult, kZero };

// lParam as whichever pointer the operation takes (a text, a record, a device context).
struct PointerParam {
  LPARAM value;
  template <class T>
  operator T*() const {
    return reinterpret_cast<T*>(value);
  }
};

template <MessageForm form>
auto MessageArg(WPARAM wParam, LPARAM lParam) {
  if constexpr (form == kBoolW)
    return wParam != 0 ? TRUE : FALSE;
  else if constexpr (form == kIntW)
    return static_cast<int>(wParam);
  else if constexpr (form == kDwordW)
    return static_cast<DWORD>(wParam);
  else if constexpr (form == kWord)
    return wParam;
  else if constexpr (form == kDwordL)
    return static_cast<DWORD>(lParam);
  else
    return PointerParam{lParam};
}

// Calls the operation with the message's converted parameters and forms the message's answer.
template <MessageAnswer answer, MessageForm... forms, class Editor, class Owner, class R, class... P>
LRESULT CallForMessage(Editor* editor, R (Owner::*op)(P...), WPARAM wParam, LPARAM lParam) {
  static_assert(sizeof...(forms) == sizeof...(P), "CQ7EditWndMessages.inc: one form per parameter");
  static_assert(answer == kZero || !std::is_void_v<R>,
                "CQ7EditWndMessages.inc: an operation without a result answers 0");
  if constexpr (answer == kZero) {
    (editor->*op)(MessageArg<forms>(wParam, lParam)...);
    return 0;
  } else if constexpr (std::is_pointer_v<R>) {
    return reinterpret_cast<LRESULT>((editor->*op)(MessageArg<forms>(wParam, lParam)...));
  } else {
    return static_cast<LRESULT>((editor->*op)(MessageArg<forms>(wParam, lParam)...));
  }
}
}  // namespace

CQ7EditWnd::CQ7EditWnd() : m_db(std::make_unique<CQ7EditDB>()), m_command(this) {}

CQ7EditWnd::~CQ7EditWnd() {
  if (m_hWnd && m_timerId) KillTimer(m_hWnd, m_timerId);
  m_db->Close();
}

void CQ7EditWnd::Create(HWND hwnd, LPVOID) {
  m_hWnd = hwnd;
  SetCurrentFB("&", FindRegistryBlock("&"), 2, 1, FALSE, FALSE);
  Check(0);
  SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) | WS_CLIPCHILDREN);
  m_timerId = ::SetTimer(hwnd, kEditorTimer, kEditorTimerPeriod, nullptr);
}

void CQ7EditWnd::NotifyHost(int code) {
  if (!m_hWnd) return;
  if (HWND parent = ::GetParent(m_hWnd)) {
    WORD id = static_cast<WORD>(GetWindowLongA(m_hWnd, GWL_ID) & 0xFFFF);
    PostMessageA(parent, WM_COMMAND, MAKEWPARAM(id, static_cast<WORD>(code)),
                 static_cast<LPARAM>(reinterpret_cast<uintptr_t>(m_hWnd)));
  }
  CQ7MonitorMirror::MirrorNotification(m_hWnd, GetEditorClassName(), code);
}

BOOL CQ7EditWnd::SetTooltipInfos(BOOL, str_Q7TooltipInfos*) { return FALSE; }
BOOL CQ7EditWnd::SetTooltipInfosEx(BOOL, BOOL, int) { return FALSE; }

LPCSTR CQ7EditWnd::GetEditorClassName() { return "CQ7EditWnd"; }

void CQ7EditWnd::SetActive(BOOL bActive) {
  m_bActive = bActive;
  if (bActive && m_hWnd) SetFocus(m_hWnd);
}

// Double-buffered: the content is drawn into a memory bitmap of the client size and copied in one
// BitBlt, so the window never shows a half-drawn diagram. The generic editor has no content of its
// own and shows the window background.
void CQ7EditWnd::Paint(HDC hDC, LPCRECT) {
  if (!hDC || !m_hWnd) return;
  RECT client;
  GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  const q7::MemoryBitmapDC mem(hDC, width, height);
  if (!mem) return;
  FillRect(mem.get(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  BitBlt(hDC, 0, 0, width, height, mem.get(), 0, 0, SRCCOPY);
}

BOOL CQ7EditWnd::ExportBitmap(WPARAM, LPCSTR szPath) {
  if (!m_hWnd || !szPath || !*szPath) return FALSE;
  CZ8GDIWrapApi gdi;
  if (!gdi.IsLoaded()) return FALSE;
  RECT client;
  GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return FALSE;
  // The export shows the content from its origin, whatever the user scrolled to.
  const POINT scrolled = GetScrollOrigin();
  HDC windowDC = GetDC(m_hWnd);
  const q7::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(windowDC, width, height));
  const q7::MemoryDC mem(windowDC);
  ReleaseDC(m_hWnd, windowDC);
  if (!bitmap || !mem) return FALSE;
  {
    // The scroll position comes back however the paint ends.
    const q7::Guard restore([&] { SetScrollOrigin(scrolled); });
    const q7::SelectedObject selected(mem.get(), bitmap.get());
    SetScrollOrigin(POINT{0, 0});
    Paint(mem.get(), &client);
  }
  return gdi.SaveBitmap(bitmap.get(), q7bitmap::kBitmapPng, szPath);
}

POINT CQ7EditWnd::GetScrollOrigin() {
  if (!m_hWnd) return POINT{0, 0};
  return POINT{GetScrollPos(m_hWnd, SB_HORZ), GetScrollPos(m_hWnd, SB_VERT)};
}

void CQ7EditWnd::SetScrollOrigin(POINT origin) {
  if (!m_hWnd) return;
  SetScrollPos(m_hWnd, SB_HORZ, origin.x, FALSE);
  SetScrollPos(m_hWnd, SB_VERT, origin.y, FALSE);
}

void CQ7EditWnd::SetEnable(BOOL bEnable) { m_bEnable = bEnable; }
BOOL CQ7EditWnd::IsEnable() { return m_bEnable; }
void CQ7EditWnd::SetReadOnly(BOOL bReadOnly) { m_bReadOnly = bReadOnly; }
BOOL CQ7EditWnd::IsReadOnly() { return m_bReadOnly; }
void CQ7EditWnd::SetDebug(BOOL bDebug) {
  m_bDebug = bDebug;
  if (m_pTooltip) m_pTooltip->SetDebug(bDebug);
}
// The project id only selects the session on the host's side; the editor follows the flag.
void CQ7EditWnd::DebugProject(DWORD, BOOL bDebug) { SetDebug(bDebug); }
BOOL CQ7EditWnd::IsDebug() { return m_bDebug; }

BOOL CQ7EditWnd::SetProjectPath(LPCSTR szProjectPath) {
  const std::string path = szProjectPath ? szProjectPath : "";
  const bool changed = !m_db->IsOpen() || path != m_openProject;
  if (changed) {
    m_db->Close();
    m_openProject.clear();
  }
  m_projectPath = path;
  if (m_pTooltip) m_pTooltip->SetProjectPath(m_projectPath.c_str());
  if (!changed) return TRUE;
  BOOL opened = FALSE;
  // No name given: the wrapper registers the editor under the user's login name, so that other
  // users see who holds a program.
  if (!path.empty() && m_db->OpenLocal(path.c_str(), nullptr)) {
    m_openProject = path;
    opened = TRUE;
    // Changes made by others in the project reach this window as database events.
    if (m_hWnd) m_db->EnableEvents(m_hWnd, true);
  }
  Reload();
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  return opened;
}
LPCSTR CQ7EditWnd::GetProjectPath() { return m_projectPath.c_str(); }

void CQ7EditWnd::SetID(DWORD dwID) {
  const DWORD before = m_dwID;
  m_dwID = dwID;
  if (m_db->IsOpen() && m_db->Api() && m_db->Api()->Z8DB_GetKindOfObject(dwID) == kKindProgram) {
    std::string name;
    if (m_db->ProgramDesc(dwID, name, nullptr, nullptr, nullptr, nullptr)) m_programName = name;
  }
  if (m_pTooltip) m_pTooltip->SetID(dwID);
  if (before != 0) {
    Reload();
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  }
}
DWORD CQ7EditWnd::GetProjectID() { return 0; }

void CQ7EditWnd::SetGrid(BOOL bGrid) {
  m_bGrid = bGrid;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}
BOOL CQ7EditWnd::IsGridVisible() { return m_bGrid; }

LONG_PTR CQ7EditWnd::FindReplace(str_Q7FindReplace* fr) {
  if (!fr) return 0;
  m_findHits.clear();
  LONG_PTR result = 0;
  const bool hasFind = fr->szFind && fr->szFind[0] != '\0';
  const bool hasReplace = fr->szReplace != nullptr;
  if (fr->dwCommand & kCmdFindOther) {
    if (FindOther(fr)) result |= 1;
  } else if (fr->dwFlags & kFlagFind) {
    // Flag 4 asks for the next hit whatever the command says; it never replaces.
    if (hasFind && FindNext(fr)) result |= 1;
  } else if (hasFind) {
    if ((fr->dwCommand & kCmdFindNext) && FindNext(fr)) result |= 1;
    // The replace step answers 1 when it only found (and selected) the next hit, 2 when it replaced.
    if ((fr->dwCommand & kCmdReplaceNext) && hasReplace) result |= ReplaceNext(fr) & 3;
    if ((fr->dwCommand & kCmdReplaceAll) && hasReplace && ReplaceAll(fr)) result |= 2;
  }
  if (result) {
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
    if (fr->hListBox) {
      const std::string prefix = ReportPrefix();
      for (const FindHit& hit : m_findHits) {
        const std::string line =
            prefix + (hit.replaced ? hit.found + " --> " + hit.replacement : "Find first '" + hit.found + "'");
        SendMessageA(fr->hListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      }
    }
    if ((fr->dwFlags & kFlagTakeFocus) && m_hWnd) SetFocus(m_hWnd);
  }
  m_findHits.clear();
  return result;
}

std::string CQ7EditWnd::ReportPrefix() {
  const std::string program = GetProgramName();
  return program.empty() ? std::string() : program + ": ";
}

int CQ7EditWnd::SetContents(int iContentType, LPCSTR szQualifPrefix) {
  m_contentType = iContentType;
  std::string prefix = szQualifPrefix ? szQualifPrefix : "";
  size_t dash = prefix.find('-');
  m_qualifierFirst = prefix.substr(0, dash);
  m_qualifierSecond = dash == std::string::npos ? std::string() : prefix.substr(dash + 1);
  return 0;
}

BOOL CQ7EditWnd::SetInfos(DWORD dwInfo, void* pInfos) {
  if (!pInfos) return FALSE;
  if (dwInfo == 1) {
    SetGrid(static_cast<BOOL>(*static_cast<const DWORD*>(pInfos)));
    return TRUE;
  }
  if (dwInfo == 3) {
    m_programName = static_cast<const char*>(pInfos);
    return TRUE;
  }
  return FALSE;
}

BOOL CQ7EditWnd::GetInfos(DWORD dwInfo, void* pInfos) {
  if (dwInfo != 1 || !pInfos) return FALSE;
  const DWORD values[3] = {static_cast<DWORD>(m_bGrid), 0, 1};
  std::memcpy(pInfos, values, sizeof(values));
  return TRUE;
}

// The database's name wins: the program may have been renamed since the host named it.
LPCSTR CQ7EditWnd::GetProgramName() {
  if (m_dwID && m_db->IsOpen() && m_db->Api() && m_db->Api()->Z8DB_GetKindOfObject(m_dwID) == kKindProgram) {
    std::string name;
    if (m_db->ProgramDesc(m_dwID, name, nullptr, nullptr, nullptr, nullptr)) m_programName = name;
  }
  return m_programName.c_str();
}
int CQ7EditWnd::GetZoom() { return 100; }
TCHAR CQ7EditWnd::GetFirstChar() { return m_firstChar; }
BOOL CQ7EditWnd::CanClear() { return CanCut(); }
LRESULT CQ7EditWnd::OnDatabaseEvent(DWORD dwCode, DWORD dwArg) {
  const bool repaint = dwCode == 0x00070001 || dwCode == 0x8000000B || (dwCode == 0x40000000 && dwArg == m_dwID);
  if (repaint && m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  return 0;
}

// Options the host sets; each is stored and the call answers TRUE.
BOOL CQ7EditWnd::EnableDragnDrop(BOOL b) { return m_bDragnDrop = b, TRUE; }
BOOL CQ7EditWnd::CopyBitmap(BOOL b) { return m_bCopyBitmap = b, TRUE; }
BOOL CQ7EditWnd::PromptVarname(BOOL b) { return m_bPromptVarname = b, TRUE; }
BOOL CQ7EditWnd::PromptInstance(BOOL b) { return m_bPromptInstance = b, TRUE; }
BOOL CQ7EditWnd::EnablePulse(BOOL b) { return m_bEnablePulse = b, TRUE; }
BOOL CQ7EditWnd::AutoDeclareInst(BOOL b) { return m_bAutoDeclareInst = b, TRUE; }
BOOL CQ7EditWnd::AutoDeclareSymbol(BOOL b) { return m_bAutoDeclareSymbol = b, TRUE; }
BOOL CQ7EditWnd::EnableCopy(BOOL b) { return m_bEnableCopy = b, TRUE; }
BOOL CQ7EditWnd::HideOptionDlgVar(BOOL b) { return m_bHideOptionDlgVar = b, TRUE; }
BOOL CQ7EditWnd::SetCsvSeparatorComa(BOOL b) { return m_bCsvSeparatorComa = b, TRUE; }
void CQ7EditWnd::SetValueInText(BOOL b) { m_bValueInText = b; }
BOOL CQ7EditWnd::HideScroll(BOOL b) { return m_bHideScroll = b, TRUE; }
int CQ7EditWnd::SetWidthSummaryPrint(int w) { return m_summaryPrintWidth = w; }
int CQ7EditWnd::SetHeightSummaryPrint(int h) { return m_summaryPrintHeight = h; }

bool CQ7EditWnd::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!m_hWnd || hwnd != m_hWnd) return false;
  auto ret = [&](LONG_PTR v) {
    *result = v;
    return true;
  };
  auto done = [&] { return ret(0); };
  switch (msg) {
    case WM_SETFOCUS:
      SetActive(TRUE);
      return done();
    case WM_KILLFOCUS:
      SetActive(FALSE);
      return done();
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc, &ps.rcPaint);
      EndPaint(hwnd, &ps);
      return done();
    }
    case WM_SHOWWINDOW:
      return false;
    case WM_GETDLGCODE:
      return ret(DLGC_WANTALLKEYS | DLGC_WANTCHARS);
    case WM_CUT:
      Cut();
      return done();
    case WM_COPY:
      Copy();
      return done();
    case WM_PASTE:
      Paste();
      return done();
    case WM_CLEAR:
      Clear();
      return done();
    case WM_UNDO:
      Undo();
      return done();
    // The messages that touch the editor's state directly.
    case q7msg::kMsgGetFirstChar:
      return ret(m_firstChar);
    case q7msg::kMsgSetWidthSummaryPrint:
      m_summaryPrintWidth = static_cast<int>(wParam);
      return done();
    case q7msg::kMsgSetHeightSummaryPrint:
      m_summaryPrintHeight = static_cast<int>(wParam);
      return done();
    case q7msg::kMsgSetInfos2: {
      DWORD value = static_cast<DWORD>(wParam);
      SetInfos(2, &value);
      return done();
    }
    // The messages that call one operation each, and those taken with none yet.
#define Q7_CALL(message, operation, answer, ...) \
  case q7msg::message:                           \
    return ret(CallForMessage<answer __VA_OPT__(, ) __VA_ARGS__>(this, &CQ7EditWnd::operation, wParam, lParam));
#define Q7_TAKEN(message) \
  case q7msg::message:    \
    return done();
#include "CQ7EditWndMessages.inc"
#undef Q7_CALL
#undef Q7_TAKEN
    default:
      return false;
  }
}
