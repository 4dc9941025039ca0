#include "CQ7FBDDropTarget.h"

#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDClipboard.h"
#include "CQ7Item.h"
#include "CZ8RTLOle.h"
#include "contracts/q7protocol.h"
#include "db/CQ7EditDB.h"
#include "q7plat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr LONG kMaxCell = 32000;
using q7notify::kNotifySelectionChanged, q7notify::kNotifyChanging, q7notify::kNotifyChanged;

bool InRange(const RECT& r) { return r.left >= 0 && r.top >= 0 && r.right <= kMaxCell && r.bottom <= kMaxCell; }

// A screen point as the lParam of a message to another process, and back.
LPARAM PackPoint(POINT p) {
  return static_cast<LPARAM>(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) |
                             (static_cast<uint64_t>(static_cast<uint32_t>(p.y)) << 32));
}
POINT UnpackPoint(LPARAM lParam) {
  const auto v = static_cast<uint64_t>(lParam);
  return POINT{static_cast<LONG>(static_cast<int32_t>(v & 0xFFFFFFFFu)),
               static_cast<LONG>(static_cast<int32_t>(v >> 32))};
}

// A record of this process is used only when all of it can be read: a stray number in lParam
// (a message from elsewhere) is refused instead of being followed.
constexpr UINT kMaxRecordFormats = 1024;
bool Readable(const Q7DropRecord* record) {
  if (!record || IsBadReadPtr(record, sizeof *record)) return false;
  if (record->count == 0) return true;
  if (!record->formats || record->count > kMaxRecordFormats ||
      IsBadReadPtr(record->formats, sizeof(Q7DropFormat) * record->count))
    return false;
  for (UINT i = 0; i < record->count; ++i) {
    const Q7DropFormat& f = record->formats[i];
    if (f.data && f.size > 0 && IsBadReadPtr(f.data, f.size)) return false;
  }
  return true;
}

}  // namespace

CQ7FBDDropTarget::~CQ7FBDDropTarget() {
  if (m_registered) Q7Plat_RegisterDropWindow(m_registered, FALSE);
  if (m_offered) Q7Plat_WithdrawDragData(m_offered);
}

void CQ7FBDDropTarget::Register(HWND hwnd) {
  if (m_registered == hwnd) return;
  if (m_registered) Q7Plat_RegisterDropWindow(m_registered, FALSE);
  m_registered = hwnd && Q7Plat_RegisterDropWindow(hwnd, TRUE) ? hwnd : nullptr;
}

LRESULT CQ7FBDDropTarget::OnWindowMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam & kFromOtherProcess) return FromOtherProcess(wParam, lParam);
  const auto* record = reinterpret_cast<const Q7DropRecord*>(lParam);
  return OnMessage(wParam, wParam != kLeave && Readable(record) ? record : nullptr);
}

LRESULT CQ7FBDDropTarget::FromOtherProcess(WPARAM wParam, LPARAM lParam) {
  const WPARAM code = wParam & 0xFF;
  const POINT screen = UnpackPoint(lParam);
  HWND hwnd = m_wnd.GetWindowHandle();
  if (!hwnd) return kNone;
  if (code == kHitTest) return IsWindowVisible(hwnd) && WindowFromPoint(screen) == hwnd ? 1 : 0;
  if (code == kLeave || code < kEnter || code > kDrop) {
    m_foreignDrag = 0;
    m_foreignData.clear();
    return OnMessage(kLeave, nullptr);
  }
  const auto drag = static_cast<DWORD>(static_cast<uint64_t>(wParam) >> 32);
  if (drag != m_foreignDrag) {
    // The formats a drop may use, read once for the drag from the shared drag data.
    m_foreignDrag = drag;
    m_foreignData.clear();
    const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
    const UINT formats[] = {f.Format(CZ8RTLOle::kFBD),
                            f.Format(CZ8RTLOle::kActiveX),
                            f.Format(CZ8RTLOle::kDBEdit),
                            f.Format(CZ8RTLOle::kVarSpy),
                            f.Format(CZ8RTLOle::kDefine),
                            f.Format(CZ8RTLOle::kFuncBlock),
                            f.Format(CZ8RTLOle::kMultiSpy),
                            f.Format(CZ8RTLOle::kImportProgram),
                            CF_HDROP,
                            CF_TEXT};
    for (UINT format : formats) {
      HGLOBAL mem = Q7Plat_GetDragData(drag, format);
      if (!mem) continue;
      const SIZE_T size = GlobalSize(mem);
      if (const auto* p = static_cast<const char*>(GlobalLock(mem))) {
        m_foreignData.emplace_back(format, std::string(p, size));
        GlobalUnlock(mem);
      }
      GlobalFree(mem);
    }
  }
  std::vector<Q7DropFormat> formats;
  for (const auto& [format, data] : m_foreignData) formats.push_back(Q7DropFormat{format, data.data(), data.size()});
  POINT client = screen;
  ScreenToClient(hwnd, &client);
  const Q7DropRecord record{formats.data(), static_cast<UINT>(formats.size()),
                            static_cast<DWORD>((wParam >> 16) & 0xFFFF), client};
  const LRESULT effect = OnMessage(code, &record);
  if (code == kDrop) {
    m_foreignDrag = 0;
    m_foreignData.clear();
  }
  return effect;
}

std::string CQ7FBDDropTarget::Offered(const Q7DropRecord* record, UINT format) {
  if (!record || !record->formats) return {};
  for (UINT i = 0; i < record->count; ++i) {
    const Q7DropFormat& f = record->formats[i];
    if (f.format != format || !f.data) continue;
    return std::string(f.data, strnlen(f.data, f.size));
  }
  return {};
}

bool CQ7FBDDropTarget::HasFormat(const Q7DropRecord* record, UINT format) {
  if (!record || !record->formats) return false;
  for (UINT i = 0; i < record->count; ++i)
    if (record->formats[i].format == format && record->formats[i].data) return true;
  return false;
}

LRESULT CQ7FBDDropTarget::FBDEffect(const std::string& text, POINT cell, bool move, RECT* outline) const {
  if (outline) *outline = RECT{0, 0, 0, 0};
  if (CQ7FBDClipboard::Check(text) != CQ7FBDClipboard::Verdict::kOk) return kNone;
  CQ7EditFBDDoc& doc = m_wnd.Document();
  // The items that would land, built aside: none may leave the range, overlap another landing item
  // or an item of the diagram (for a move, the moving items do not count).
  std::vector<std::unique_ptr<CQ7Item>> items = doc.InsertRecords(text.c_str(), cell);
  if (items.empty()) return kNone;
  std::vector<RECT> placed;
  for (const auto& item : items) {
    if (item->IsLink()) continue;
    const RECT r = item->Rect();
    if (outline) {
      if (placed.empty() && outline->right <= outline->left) {
        *outline = r;
      } else {
        outline->left = std::min(outline->left, r.left);
        outline->top = std::min(outline->top, r.top);
        outline->right = std::max(outline->right, r.right);
        outline->bottom = std::max(outline->bottom, r.bottom);
      }
    }
    if (!InRange(r)) return kNone;
    for (const CQ7Item* c : doc.ItemsMeetingCells(r))
      if (!(move && c->IsSelected()) && c->IntersectRect(r)) return kNone;
    for (const RECT& p : placed)
      if (r.left < p.right && p.left < r.right && r.top < p.bottom && p.top < r.bottom) return kNone;
    placed.push_back(r);
  }
  return move ? kMove : kCopy;
}

void CQ7FBDDropTarget::ShowOutline(const RECT& cells) {
  // Drawn inverted: drawing the same rectangle again erases it.
  HWND hwnd = m_wnd.GetWindowHandle();
  HDC dc = hwnd ? GetDC(hwnd) : nullptr;
  if (!dc) return;
  const int oldRop = SetROP2(dc, R2_NOT);
  if (m_outlineShown) m_wnd.DrawContext().DrawRubberBand(dc, m_outline);
  m_outlineShown = cells.right > cells.left && cells.bottom > cells.top;
  m_outline = cells;
  if (m_outlineShown) m_wnd.DrawContext().DrawRubberBand(dc, m_outline);
  SetROP2(dc, oldRop);
  ReleaseDC(hwnd, dc);
}

LRESULT CQ7FBDDropTarget::OnMessage(WPARAM code, const Q7DropRecord* record) {
  // The outline of the last drag-over goes before anything else happens.
  if (code != kOver && m_outlineShown) ShowOutline(RECT{0, 0, 0, 0});
  if (code == kLeave) return kNone;
  if (!record) return kNone;
  if (code == kEnter) {
    m_enterTick = GetTickCount();
    return kNone;
  }
  if (!m_wnd.IsEditable() || !m_wnd.DragAndDropEnabled()) return kNone;
  const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
  if (code == kOver) AutoScrollAt(record->point);
  const POINT cell = m_wnd.DrawContext().PixelToCell(record->point);
  if (code == kOver) {
    const std::string text = Offered(record, f.Format(CZ8RTLOle::kFBD));
    if (!text.empty()) {
      const bool move = m_draggingHere && !m_prototype && !(record->keyState & MK_CONTROL);
      RECT outline;
      const LRESULT effect = FBDEffect(text, cell, move, &outline);
      ShowOutline(outline);
      return effect;
    }
    if (Import import = ImportOf(record, cell); import.offered) {
      if (import.rename) return kCopy;
      RECT outline;
      const LRESULT effect = import.records.empty() ? kNone : FBDEffect(import.records, cell, false, &outline);
      if (effect != kNone) ShowOutline(outline);
      return effect;
    }
    CQ7Item* item = m_wnd.Document().ItemAtCell(cell);
    if (HasFormat(record, CF_HDROP)) return item && item->IsComment() ? kCopy : kNone;
    // A block name onto a block selects it; elsewhere a block is made.
    if (!Offered(record, f.Format(CZ8RTLOle::kFuncBlock)).empty()) return item && item->IsBlock() ? kMove : kCopy;
    if (item && (!Offered(record, f.Format(CZ8RTLOle::kText)).empty() ||
                 !Offered(record, f.Format(CZ8RTLOle::kDefine)).empty()))
      return kCopy;
    return kNone;
  }
  if (code == kDrop) return Drop(record);
  return kNone;
}

LRESULT CQ7FBDDropTarget::Drop(const Q7DropRecord* record) {
  const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
  CQ7EditFBDDoc& doc = m_wnd.Document();
  const POINT cell = m_wnd.DrawContext().PixelToCell(record->point);
  m_lastDropCell = cell;
  // 1. Items.
  const std::string fbd = Offered(record, f.Format(CZ8RTLOle::kFBD));
  if (!fbd.empty()) {
    const bool move = m_draggingHere && !m_prototype && !(record->keyState & MK_CONTROL);
    const LRESULT effect = FBDEffect(fbd, cell, move, nullptr);
    if (effect == kNone) return kNone;
    m_wnd.NotifyHost(kNotifyChanging);
    BOOL done = 0;
    if (move) {
      done = CQ7EditFBDOps(doc).MoveSelection(cell.x - m_pressCell.x, cell.y - m_pressCell.y);
      if (done) m_wnd.AfterEdit();
    } else {
      done = m_wnd.InsertRecordsAt(fbd, cell);
      // Symbols the window's project lacks are created from the definitions that came along.
      if (done) {
        std::string defs = Offered(record, f.Format(CZ8RTLOle::kVarSpy));
        if (defs.empty()) defs = Offered(record, f.Format(CZ8RTLOle::kDBEdit));
        if (!defs.empty()) m_wnd.CreateDefinitions(defs);
        m_wnd.ImportUserBlocks(Offered(record, f.Format(CZ8RTLOle::kImportProgram)));
      }
    }
    if (!done) return kNone;
    if (m_wnd.KeepsSelectTool()) m_wnd.ChooseTool(0);
    return effect;
  }
  // 2 to 4. Graphic items and definitions without items: imported at the cell, or definitions
  // dropped onto a variable or block name it.
  if (Import import = ImportOf(record, cell); import.offered) {
    if (import.rename) {
      const LRESULT effect = NameItemAt(cell, import.name);
      if (effect != kNone) m_wnd.CreateDefinitions(import.definitions);
      return effect;
    }
    if (import.records.empty() || FBDEffect(import.records, cell, false, nullptr) == kNone) return kNone;
    m_wnd.NotifyHost(kNotifySelectionChanged);
    if (!m_wnd.InsertRecordsAt(import.records, cell)) return kNone;
    m_wnd.CreateDefinitions(import.definitions);
    if (m_wnd.KeepsSelectTool()) m_wnd.ChooseTool(0);
    return kCopy;
  }
  // 5. A name dropped onto an item names it.
  const std::string defined = Offered(record, f.Format(CZ8RTLOle::kDefine));
  if (!defined.empty()) return NameItemAt(cell, defined);
  // 6. A block name from the host's block list.
  const std::string block = Offered(record, f.Format(CZ8RTLOle::kFuncBlock));
  if (!block.empty()) {
    if (CQ7Item* item = doc.ItemAtCell(cell); item && item->IsBlock()) {
      doc.Selection().Clear();
      doc.Select(item, 0);
      m_wnd.NotifyHost(kNotifySelectionChanged);
      InvalidateRect(m_wnd.GetWindowHandle(), nullptr, FALSE);
      return kMove;
    }
    // A program or another object of the project that is no block is refused.
    if (m_wnd.Database().IsOpen() && m_wnd.Database().FindProgram(block.c_str()) != 0 &&
        m_wnd.Database().FindBlock(block.c_str()) == 0)
      return kNone;
    const bool plain = (record->keyState & (MK_CONTROL | MK_SHIFT)) != 0;
    const std::string text = CQ7EditFBDOps(doc).BlockText(block, m_wnd.InsertsVarAfterBlock() && !plain);
    return m_wnd.InsertRecordsAt(text, cell) ? kCopy : kNone;
  }
  // 7. Files: only onto a comment, which is selected (its graphic control takes them).
  if (HasFormat(record, CF_HDROP)) {
    CQ7Item* item = doc.ItemAtCell(cell);
    if (!item || !item->IsComment()) return kNone;
    doc.Selection().Clear();
    doc.Select(item, 0);
    m_wnd.NotifyHost(kNotifySelectionChanged);
    InvalidateRect(m_wnd.GetWindowHandle(), nullptr, FALSE);
    return kCopy;
  }
  // 8. A text dropped onto an item names it.
  const std::string text = Offered(record, f.Format(CZ8RTLOle::kText));
  if (!text.empty()) return NameItemAt(cell, text);
  return kNone;
}

CQ7FBDDropTarget::Import CQ7FBDDropTarget::ImportOf(const Q7DropRecord* record, POINT cell) const {
  const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
  Import import;
  if (const std::string graphic = Offered(record, f.Format(CZ8RTLOle::kActiveX)); !graphic.empty()) {
    import.offered = true;
    const CQ7DragItems::Prototype* comment = m_wnd.Tools().PrototypeOf(CQ7DragItems::kComment);
    import.records = CQ7FBDClipboard::GraphicRecord(graphic, comment->desc.width, comment->desc.height);
    return import;
  }
  const CQ7DragItems::Prototype* variable = m_wnd.Tools().PrototypeOf(CQ7DragItems::kVariable);
  if (std::string one = Offered(record, f.Format(CZ8RTLOle::kDBEdit)); !one.empty()) {
    import.offered = true;
    const std::vector<std::string> names = CQ7FBDClipboard::DefinitionNames(one);
    import.definitions = std::move(one);
    if (names.empty()) return import;
    const CQ7Item* item = m_wnd.Document().ItemAtCell(cell);
    if (item && (item->IsVariable() || item->IsBlock())) {
      import.rename = true;
      import.name = names.front();
      return import;
    }
    import.records = CQ7FBDClipboard::VariableRecords(names, variable->desc.width, variable->desc.height);
    return import;
  }
  if (std::string several = Offered(record, f.Format(CZ8RTLOle::kVarSpy)); !several.empty()) {
    import.offered = true;
    import.records = CQ7FBDClipboard::VariableRecords(CQ7FBDClipboard::DefinitionNames(several), variable->desc.width,
                                                      variable->desc.height);
    import.definitions = std::move(several);
  }
  return import;
}

LRESULT CQ7FBDDropTarget::NameItemAt(POINT cell, const std::string& name) {
  CQ7EditFBDDoc& doc = m_wnd.Document();
  CQ7Item* item = doc.ItemAtCell(cell);
  if (!item) return kNone;
  doc.Selection().Clear();
  doc.Select(item, 0);
  m_wnd.NotifyHost(kNotifyChanging);
  if (!CQ7EditFBDOps(doc).RenameItem(item, name)) return kNone;
  m_wnd.AfterEdit();
  return kCopy;
}

void CQ7FBDDropTarget::Press(POINT px, POINT cell) {
  m_pressed = true;
  m_dragging = false;
  m_pressPx = px;
  m_pressCell = cell;
}

bool CQ7FBDDropTarget::AutoScrollAt(POINT px) {
  if (!m_draggingHere && GetTickCount() - m_enterTick < kAutoScrollDelay) return false;
  CQ7EditFBDDCo& dco = m_wnd.DrawContext();
  if (!dco.AutoScroll(px, true)) return false;
  // The inverted outline goes before the view moves; the drag-over draws it again.
  if (m_outlineShown) ShowOutline(RECT{0, 0, 0, 0});
  if (!dco.AutoScroll(px, false)) return false;
  InvalidateRect(m_wnd.GetWindowHandle(), nullptr, FALSE);
  UpdateWindow(m_wnd.GetWindowHandle());
  return true;
}

HWND CQ7FBDDropTarget::TargetAt(POINT px) {
  POINT screen = px;
  ClientToScreen(m_wnd.GetWindowHandle(), &screen);
  HWND hwnd = WindowFromPoint(screen);
  if (hwnd == m_wnd.GetWindowHandle()) return hwnd;
  // Where no window of this process is, a window of another process may take the drop.
  if (!hwnd) return OtherProcessTargetAt(screen);
  char cls[32] = {};
  if (GetClassNameA(hwnd, cls, sizeof cls) && std::strcmp(cls, "Q7EditFBD") == 0) return hwnd;
  return nullptr;
}

bool CQ7FBDDropTarget::IsOtherProcess(HWND hwnd) const {
  if (!hwnd || hwnd == m_wnd.GetWindowHandle()) return false;
#ifdef _WIN32
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid != GetCurrentProcessId();
#else
  // The layer's WindowFromPoint gives windows of this process only; others come from the list.
  HWND listed[64];
  const UINT n = std::min<UINT>(Q7Plat_DropWindows(listed, 64), 64);
  return std::find(listed, listed + n, hwnd) != listed + n;
#endif
}

HWND CQ7FBDDropTarget::OtherProcessTargetAt(POINT screen) {
  HWND listed[64];
  const UINT n = std::min<UINT>(Q7Plat_DropWindows(listed, 64), 64);
  for (UINT i = 0; i < n; ++i)
    if (SendMessageA(listed[i], kMessage, kHitTest | kFromOtherProcess, PackPoint(screen)) == 1) return listed[i];
  return nullptr;
}

std::vector<Q7DropFormat> CQ7FBDDropTarget::DragFormats() const {
  const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
  std::vector<Q7DropFormat> formats{{f.Format(CZ8RTLOle::kFBD), m_payload.c_str(), m_payload.size() + 1}};
  const std::pair<int, const std::string*> extras[] = {{CZ8RTLOle::kDBEdit, &m_firstDefinition},
                                                       {CZ8RTLOle::kVarSpy, &m_allDefinitions},
                                                       {CZ8RTLOle::kMultiSpy, &m_symbols},
                                                       {CZ8RTLOle::kImportProgram, &m_userBlocks}};
  for (const auto& [index, text] : extras)
    if (!text->empty()) formats.push_back(Q7DropFormat{f.Format(index), text->c_str(), text->size() + 1});
  return formats;
}

LRESULT CQ7FBDDropTarget::SendTo(HWND target, WPARAM code, POINT px, WPARAM keys) {
  if (!target) return kNone;
  DWORD state = static_cast<DWORD>(keys);
  if (GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (target != m_wnd.GetWindowHandle() && m_overOther) {
    // Another process reads the formats from the shared drag data, offered once per drag.
    if (!m_offered && code != kLeave) {
      const std::vector<Q7DropFormat> formats = DragFormats();
      std::vector<Q7PlatDragFormat> shared;
      for (const Q7DropFormat& f : formats) shared.push_back(Q7PlatDragFormat{f.format, f.data, f.size});
      m_offered = Q7Plat_OfferDragData(shared.data(), static_cast<UINT>(shared.size()));
      if (!m_offered) return kNone;
    }
    POINT screen = px;
    ClientToScreen(m_wnd.GetWindowHandle(), &screen);
    const WPARAM wp =
        code | kFromOtherProcess | (static_cast<WPARAM>(state & 0xFFFF) << 16) | (static_cast<WPARAM>(m_offered) << 32);
    return SendMessageA(target, kMessage, wp, PackPoint(screen));
  }
  POINT at = px;
  if (target != m_wnd.GetWindowHandle()) {
    ClientToScreen(m_wnd.GetWindowHandle(), &at);
    ScreenToClient(target, &at);
  }
  const std::vector<Q7DropFormat> formats = DragFormats();
  Q7DropRecord record{formats.data(), static_cast<UINT>(formats.size()), state, at};
  return SendMessageA(target, kMessage, code, code == kLeave ? 0 : reinterpret_cast<LPARAM>(&record));
}

void CQ7FBDDropTarget::DescribeSymbols() {
  // What goes with the items: the definition of the first symbol, those of all symbols when more
  // than one item is dragged, and for a watch list one section per named item.
  m_firstDefinition.clear();
  m_allDefinitions.clear();
  m_symbols.clear();
  m_userBlocks.clear();
  m_userBlocks = m_wnd.SelectionUserBlocks();
  const std::vector<std::string> names = CQ7FBDClipboard::SymbolNames(m_wnd.Document());
  const std::string project = m_wnd.Database().IsOpen() ? m_wnd.Database().ProjectPath() : std::string();
  for (size_t i = 0; i < names.size(); ++i)
    m_symbols += "[ITEM" + std::to_string(i) + "]\r\nITEMNAME=" + names[i] + "\r\nPROJECT=" + project + "\r\n";
  const std::vector<DWORD> vars = m_wnd.SelectionVariables();
  if (vars.empty()) return;
  m_wnd.Database().SerializeVar(0, vars.front(), m_firstDefinition);
  if (m_wnd.Document().Selection().GetCount() > 1) m_wnd.Database().SerializeSelection(vars, m_allDefinitions);
}

bool CQ7FBDDropTarget::Move(POINT px, WPARAM keys) {
  if (!m_pressed) return false;
  if (!m_dragging) {
    if (std::abs(px.x - m_pressPx.x) < kDragThreshold && std::abs(px.y - m_pressPx.y) < kDragThreshold) return true;
    // The drag starts: the selection's records relative to the cell the press was on.
    m_payload = CQ7FBDClipboard::SelectionPayload(m_wnd.Document(), m_pressCell);
    if (m_payload.empty()) {
      m_pressed = false;
      return false;
    }
    m_dragging = true;
    m_draggingHere = true;
    DescribeSymbols();
  }
  m_lastPx = px;
  m_lastKeys = keys;
  HWND target = TargetAt(px);
  if (target != m_over) {
    if (m_over) SendTo(m_over, kLeave, px, keys);
    m_over = target;
    m_overOther = IsOtherProcess(target);
    if (m_over) SendTo(m_over, kEnter, px, keys);
  }
  const LRESULT effect = m_over ? SendTo(m_over, kOver, px, keys) : kNone;
  // The cursor tells whether the drop would be taken.
  ::SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(effect == kNone ? 32648 : 32512)));
  m_lastEffect = effect;
  return true;
}

bool CQ7FBDDropTarget::Release(POINT px, WPARAM keys) {
  if (!m_pressed) return false;
  const bool wasDragging = m_dragging;
  m_pressed = false;
  if (!wasDragging) return false;
  Move(px, keys);
  HWND target = m_over;
  if (target) SendTo(target, kDrop, px, keys);
  EndDrag();
  return true;
}

void CQ7FBDDropTarget::EndDrag() {
  m_pressed = m_dragging = m_draggingHere = false;
  m_over = nullptr;
  m_overOther = false;
  m_payload.clear();
  if (m_offered) Q7Plat_WithdrawDragData(m_offered);
  m_offered = 0;
}

void CQ7FBDDropTarget::Hover() {
  if (m_dragging) Move(m_lastPx, m_lastKeys);
}

bool CQ7FBDDropTarget::Cancel() {
  if (!m_pressed) return false;
  const bool was = m_dragging;
  if (m_over) SendTo(m_over, kLeave, m_pressPx, 0);
  EndDrag();
  return was;
}
