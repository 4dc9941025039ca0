/*
 * Drives the drag of the selection from the drag-source side. Move turns a press into a drag once
 * it passes the threshold, builds the payload and the symbol texts, and tracks the window under
 * the cursor with leave, enter and over messages. Release sends a last move and then the drop.
 * Cancel sends a leave. EndDrag clears the per-drag state and withdraws any data offered to
 * another process. SendTo picks the path: within this process a record pointer with target-client
 * coordinates, across processes shared drag data with screen coordinates. DescribeSymbols must run
 * before the first SendTo, because DragFormats reads the texts it fills.
 */
#include "CQ7FBDSelectionDrag.h"

#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDClipboard.h"
#include "CQ7FBDTools.h"
#include "CZ8RTLOle.h"
#include "db/CQ7EditDB.h"
#include "q7plat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The system cursors of a drag: the arrow over a place that takes the drop, the no-drop sign
// elsewhere.
constexpr WORD kArrowCursor = 32512;
constexpr WORD kNoDropCursor = 32648;

}  // namespace

CQ7FBDSelectionDrag::~CQ7FBDSelectionDrag() {
  // Covers an object that is dropped while its data is still offered and EndDrag never ran.
  if (m_offered) Q7Plat_WithdrawDragData(m_offered);
}

bool CQ7FBDSelectionDrag::Move(POINT px, WPARAM keys) {
  if (!m_dragging) {
    // Both axes must stay under the threshold: a move of 3 pixels right and 3 down is still a
    // press, while 4 pixels on either axis starts the drag.
    if (std::abs(px.x - m_pressPx.x) < kDragThreshold && std::abs(px.y - m_pressPx.y) < kDragThreshold) return true;
    // The drag starts: the selection's records relative to the cell the press was on.
    m_payload = CQ7FBDClipboard::SelectionPayload(m_host.Document(), m_pressCell);
    // m_dragging stays false, so no window was sent anything.
    if (m_payload.empty()) return false;
    m_dragging = true;
    DescribeSymbols();
  }
  m_lastPx = px;
  m_lastKeys = keys;
  HWND target = TargetAt(px);
  // The old target gets its leave before the new one gets its enter. m_overOther is set first so
  // that the enter already takes the cross-process path when it applies.
  if (target != m_over) {
    if (m_over) SendTo(m_over, CQ7FBDDropTarget::kLeave, px, keys);
    m_over = target;
    m_overOther = IsOtherProcess(target);
    if (m_over) SendTo(m_over, CQ7FBDDropTarget::kEnter, px, keys);
  }
  // With no target the effect is kNone, so the no-drop cursor shows.
  const LRESULT effect = m_over ? SendTo(m_over, CQ7FBDDropTarget::kOver, px, keys) : CQ7FBDDropTarget::kNone;
  // The cursor tells whether the drop would be taken.
  ::SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(effect == CQ7FBDDropTarget::kNone ? kNoDropCursor : kArrowCursor)));
  m_lastEffect = effect;
  return true;
}

bool CQ7FBDSelectionDrag::Release(POINT px, WPARAM keys) {
  if (!m_dragging) return false;
  // The final Move makes the drop go to the window under the release point, with enter and leave
  // sent first if that window changed.
  Move(px, keys);
  HWND target = m_over;
  if (target) SendTo(target, CQ7FBDDropTarget::kDrop, px, keys);
  EndDrag();
  return true;
}

bool CQ7FBDSelectionDrag::Cancel() {
  const bool was = m_dragging;
  // Before the threshold m_over is still null, so a plain press sends nothing.
  if (m_over) SendTo(m_over, CQ7FBDDropTarget::kLeave, m_pressPx, 0);
  EndDrag();
  return was;
}

void CQ7FBDSelectionDrag::Hover() {
  // Replays the last position so the target sees the drag-over again.
  if (m_dragging) Move(m_lastPx, m_lastKeys);
}

void CQ7FBDSelectionDrag::EndDrag() {
  m_dragging = false;
  m_over = nullptr;
  m_overOther = false;
  m_payload.clear();
  // Resetting to 0 lets a later drag offer its data again.
  if (m_offered) Q7Plat_WithdrawDragData(m_offered);
  m_offered = 0;
}

HWND CQ7FBDSelectionDrag::TargetAt(POINT px) {
  POINT screen = px;
  ClientToScreen(m_host.Window(), &screen);
  HWND hwnd = WindowFromPoint(screen);
  // Other windows of this process count only when their class name matches the editor's.
  if (hwnd == m_host.Window()) return hwnd;
  // Where no window of this process is, a window of another process may take the drop.
  if (!hwnd) return OtherProcessTargetAt(screen);
  char cls[32] = {};
  if (GetClassNameA(hwnd, cls, sizeof cls) && std::strcmp(cls, "Q7EditFBD") == 0) return hwnd;
  return nullptr;
}

bool CQ7FBDSelectionDrag::IsOtherProcess(HWND hwnd) const {
  if (!hwnd || hwnd == m_host.Window()) return false;
#ifdef _WIN32
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid != GetCurrentProcessId();
#else
  // The layer's WindowFromPoint gives windows of this process only; others come from the list.
  HWND listed[64];
  // The count is capped at the buffer size.
  const UINT n = std::min<UINT>(Q7Plat_DropWindows(listed, 64), 64);
  return std::find(listed, listed + n, hwnd) != listed + n;
#endif
}

HWND CQ7FBDSelectionDrag::OtherProcessTargetAt(POINT screen) {
  HWND listed[64];
  const UINT n = std::min<UINT>(Q7Plat_DropWindows(listed, 64), 64);
  // The first listed window that answers 1 to the hit test is taken.
  for (UINT i = 0; i < n; ++i)
    if (SendMessageA(listed[i], CQ7FBDDropTarget::kMessage,
                     CQ7FBDDropTarget::kHitTest | CQ7FBDDropTarget::kFromOtherProcess,
                     CQ7FBDDropTarget::PackPoint(screen)) == 1)
      return listed[i];
  return nullptr;
}

std::vector<Q7DropFormat> CQ7FBDSelectionDrag::DragFormats() const {
  const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
  // The FBD payload is always the first format.
  std::vector<Q7DropFormat> formats{{f.Format(CZ8RTLOle::kFBD), m_payload.c_str(), m_payload.size() + 1}};
  const std::pair<int, const std::string*> extras[] = {{CZ8RTLOle::kDBEdit, &m_firstDefinition},
                                                       {CZ8RTLOle::kVarSpy, &m_allDefinitions},
                                                       {CZ8RTLOle::kMultiSpy, &m_symbols},
                                                       {CZ8RTLOle::kImportProgram, &m_userBlocks}};
  for (const auto& [index, text] : extras)
    if (!text->empty()) formats.push_back(Q7DropFormat{f.Format(index), text->c_str(), text->size() + 1});
  return formats;
}

LRESULT CQ7FBDSelectionDrag::SendTo(HWND target, WPARAM code, POINT px, WPARAM keys) {
  if (!target) return CQ7FBDDropTarget::kNone;
  HWND source = m_host.Window();
  DWORD state = static_cast<DWORD>(keys);
  // The live Ctrl state is added, so pressing Ctrl during a drag without moving still reaches the
  // target.
  if (GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (target != source && m_overOther) {
    // Another process reads the formats from the shared drag data, offered once per drag.
    if (!m_offered && code != CQ7FBDDropTarget::kLeave) {
      const std::vector<Q7DropFormat> formats = DragFormats();
      std::vector<Q7PlatDragFormat> shared;
      for (const Q7DropFormat& f : formats) shared.push_back(Q7PlatDragFormat{f.format, f.data, f.size});
      m_offered = Q7Plat_OfferDragData(shared.data(), static_cast<UINT>(shared.size()));
      if (!m_offered) return CQ7FBDDropTarget::kNone;
    }
    POINT screen = px;
    ClientToScreen(source, &screen);
    // The key state fills bits 16 to 31 and the drag's number bits 32 and up. For example,
    // MK_CONTROL (0x8) becomes 0x80000.
    const WPARAM wp = code | CQ7FBDDropTarget::kFromOtherProcess | (static_cast<WPARAM>(state & 0xFFFF) << 16) |
                      (static_cast<WPARAM>(m_offered) << 32);
    return SendMessageA(target, CQ7FBDDropTarget::kMessage, wp, CQ7FBDDropTarget::PackPoint(screen));
  }
  POINT at = px;
  if (target != source) {
    ClientToScreen(source, &at);
    ScreenToClient(target, &at);
  }
  const std::vector<Q7DropFormat> formats = DragFormats();
  // The record and the formats point into this stack frame. They stay valid because SendMessageA
  // waits for the answer.
  Q7DropRecord record{formats.data(), static_cast<UINT>(formats.size()), state, at};
  return SendMessageA(target, CQ7FBDDropTarget::kMessage, code,
                      code == CQ7FBDDropTarget::kLeave ? 0 : reinterpret_cast<LPARAM>(&record));
}

void CQ7FBDSelectionDrag::DescribeSymbols() {
  // What goes with the items: the definition of the first symbol, those of all symbols when more
  // than one item is dragged, and for a watch list one section per named item.
  m_firstDefinition.clear();
  m_allDefinitions.clear();
  m_symbols.clear();
  m_userBlocks.clear();
  m_userBlocks = m_host.SelectionUserBlocks();
  CQ7EditDB& db = m_host.Database();
  const std::vector<std::string> names = CQ7FBDClipboard::SymbolNames(m_host.Document());
  const std::string project = db.IsOpen() ? db.ProjectPath() : std::string();
  // Sections are numbered from 0: two names give [ITEM0] and [ITEM1]. PROJECT is empty when the
  // database is closed.
  for (size_t i = 0; i < names.size(); ++i)
    m_symbols += "[ITEM" + std::to_string(i) + "]\r\nITEMNAME=" + names[i] + "\r\nPROJECT=" + project + "\r\n";
  const std::vector<DWORD> vars = m_host.SelectionVariables();
  // Without variables both definition texts stay empty, so their formats are left out.
  if (vars.empty()) return;
  db.SerializeVar(0, vars.front(), m_firstDefinition);
  // All definitions are written only when more than one item is selected.
  if (m_host.Document().Selection().GetCount() > 1) db.SerializeSelection(vars, m_allDefinitions);
}
