/*
 * Turns drop messages into edits of the FBD window. OnWindowMessage passes a record of this
 * process on only after a readability check; for a drag of another process, FromOtherProcess
 * rebuilds the record from the shared drag data. OnMessage then answers each code. Drag-over only
 * computes the effect: FBDEffect builds the landing items aside and tests range and overlap, and
 * one inverted outline is kept on screen. Drop tries the offered formats in a fixed order and
 * performs the first that applies. State carried across calls: the shown outline, the enter tick
 * for the auto-scroll delay, and the cached formats of the current foreign drag.
 */
#include "CQ7FBDDropTarget.h"

#include "CQ7DragItems.h"
#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDClipboard.h"
#include "CQ7FBDMouse.h"
#include "CQ7FBDSelectionDrag.h"
#include "CQ7Item.h"
#include "CZ8RTLOle.h"
#include "contracts/q7protocol.h"
#include "db/CQ7EditDB.h"
#include "q7plat.h"

#include <algorithm>
#include <cstring>

namespace {

// This is the largest cell coordinate an item may reach. InRange refuses any landing rectangle
// that goes past it or has a negative edge.
constexpr LONG kMaxCell = 32000;
using q7notify::kNotifySelectionChanged, q7notify::kNotifyChanging, q7notify::kNotifyChanged;

bool InRange(const RECT& r) { return r.left >= 0 && r.top >= 0 && r.right <= kMaxCell && r.bottom <= kMaxCell; }

// A record of this process is used only when all of it can be read: a stray number in lParam
// (a message from elsewhere) is refused instead of being followed.
constexpr UINT kMaxRecordFormats = 1024;
// A count of zero passes without the format array being looked at. Otherwise the array and each
// non-empty data block must be readable. Counts above 1024 are refused before the array size is
// multiplied out.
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

// Each coordinate goes to 32-bit unsigned first, so a negative x does not sign-extend into y's
// half; for example (-1, 5) packs as 0x00000005FFFFFFFF.
LPARAM CQ7FBDDropTarget::PackPoint(POINT p) {
  return static_cast<LPARAM>(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) |
                             (static_cast<uint64_t>(static_cast<uint32_t>(p.y)) << 32));
}

// Going through int32_t restores each sign, so 0x00000005FFFFFFFF gives back (-1, 5).
POINT CQ7FBDDropTarget::UnpackPoint(LPARAM lParam) {
  const auto v = static_cast<uint64_t>(lParam);
  return POINT{static_cast<LONG>(static_cast<int32_t>(v & 0xFFFFFFFFu)),
               static_cast<LONG>(static_cast<int32_t>(v >> 32))};
}

// m_registered is null whenever Register failed, so only a window that was actually listed gets
// unlisted here.
CQ7FBDDropTarget::~CQ7FBDDropTarget() {
  if (m_registered) Q7Plat_RegisterDropWindow(m_registered, FALSE);
}

const CQ7FBDSelectionDrag* CQ7FBDDropTarget::OwnDrag() const { return m_wnd.Mouse().SelectionDrag(); }

// Registering the same window again does nothing. A different window first unlists the old one.
// m_registered becomes null when hwnd is null or the platform refuses.
void CQ7FBDDropTarget::Register(HWND hwnd) {
  if (m_registered == hwnd) return;
  if (m_registered) Q7Plat_RegisterDropWindow(m_registered, FALSE);
  m_registered = hwnd && Q7Plat_RegisterDropWindow(hwnd, TRUE) ? hwnd : nullptr;
}

// The foreign bit is tested first because lParam then holds a packed point, not an address. A
// local record reaches OnMessage only when it is readable and the code is not leave; otherwise
// OnMessage gets null and refuses.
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
  // Answers 1 only when the visible window is the topmost one at the screen point, so each process
  // claims only its own windows. No state changes.
  if (code == kHitTest) return IsWindowVisible(hwnd) && WindowFromPoint(screen) == hwnd ? 1 : 0;
  // A leave, or any code outside enter to drop, empties the cache so a later drag is read afresh,
  // and the outline is removed through OnMessage.
  if (code == kLeave || code < kEnter || code > kDrop) {
    m_foreignDrag = 0;
    m_foreignData.clear();
    return OnMessage(kLeave, nullptr);
  }
  const auto drag = static_cast<DWORD>(static_cast<uint64_t>(wParam) >> 32);
  // The formats are fetched only when the drag number changes, so repeated drag-over messages
  // reuse m_foreignData. Each fetched handle is copied as GlobalSize bytes and then released here.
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
  // The record points into m_foreignData, which must stay unchanged until OnMessage returns.
  for (const auto& [format, data] : m_foreignData) formats.push_back(Q7DropFormat{format, data.data(), data.size()});
  // The screen point becomes client pixels so the record matches a local one for PixelToCell.
  POINT client = screen;
  ScreenToClient(hwnd, &client);
  const Q7DropRecord record{formats.data(), static_cast<UINT>(formats.size()),
                            static_cast<DWORD>((wParam >> 16) & 0xFFFF), client};
  const LRESULT effect = OnMessage(code, &record);
  // After a drop the cache is emptied, so even a drag with the same number reads its formats
  // again.
  if (code == kDrop) {
    m_foreignDrag = 0;
    m_foreignData.clear();
  }
  return effect;
}

// Uses the first entry of the format that has data. strnlen stops at a zero or at size, so "abc"
// followed by three zeros in 6 bytes yields "abc", the same as without the zeros.
std::string CQ7FBDDropTarget::Offered(const Q7DropRecord* record, UINT format) {
  if (!record || !record->formats) return {};
  for (UINT i = 0; i < record->count; ++i) {
    const Q7DropFormat& f = record->formats[i];
    if (f.format != format || !f.data) continue;
    return std::string(f.data, strnlen(f.data, f.size));
  }
  return {};
}

// Unlike Offered, an entry counts here even when its text would be empty, so a file list is
// recognised by its presence alone.
bool CQ7FBDDropTarget::HasFormat(const Q7DropRecord* record, UINT format) {
  if (!record || !record->formats) return false;
  for (UINT i = 0; i < record->count; ++i)
    if (record->formats[i].format == format && record->formats[i].data) return true;
  return false;
}

// Text that the clipboard check rejects, or that yields no items, is refused. Links are skipped in
// both the outline and the overlap tests. The outline is widened before the range and overlap
// tests, so a refused drop still reports the cells covered up to the refusing item.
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
      // The first non-link item starts the outline. For example, items (2,2,4,4) and then
      // (5,1,7,3) give (2,1,7,4).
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
  // R2_NOT inverts the pixels, so the old outline is erased by drawing it again before the new one
  // is drawn.
  const int oldRop = SetROP2(dc, R2_NOT);
  if (m_outlineShown) m_wnd.DrawContext().DrawRubberBand(dc, m_outline);
  m_outlineShown = cells.right > cells.left && cells.bottom > cells.top;
  m_outline = cells;
  if (m_outlineShown) m_wnd.DrawContext().DrawRubberBand(dc, m_outline);
  SetROP2(dc, oldRop);
  ReleaseDC(hwnd, dc);
}

// Enter only records the tick used for the auto-scroll delay. Drag-over tests, in order: FBD
// items, an import, files, a block name, then text or a name onto an item.
LRESULT CQ7FBDDropTarget::OnMessage(WPARAM code, const Q7DropRecord* record) {
  // The outline of the last drag-over goes before anything else happens.
  if (code != kOver && m_outlineShown) ShowOutline(RECT{0, 0, 0, 0});
  if (code == kLeave) return kNone;
  if (!record) return kNone;
  if (code == kEnter) {
    m_enterTick = GetTickCount();
    return kNone;
  }
  // A read-only or drag-disabled window refuses drag-over and drop. Enter has already recorded its
  // tick above.
  if (!m_wnd.IsEditable() || !m_wnd.DragAndDropEnabled()) return kNone;
  const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
  if (code == kOver) AutoScrollAt(record->point);
  const POINT cell = m_wnd.DrawContext().PixelToCell(record->point);
  if (code == kOver) {
    const std::string text = Offered(record, f.Format(CZ8RTLOle::kFBD));
    if (!text.empty()) {
      // Only this window's own running drag moves, and only when the prototype flag is clear and
      // Ctrl is not held; otherwise the drop copies.
      const bool move = OwnDrag() && !m_prototype && !(record->keyState & MK_CONTROL);
      RECT outline;
      const LRESULT effect = FBDEffect(text, cell, move, &outline);
      ShowOutline(outline);
      return effect;
    }
    if (Import import = ImportOf(record, cell); import.offered) {
      if (import.rename) return kCopy;
      RECT outline;
      // An import without records is refused. Unlike the FBD case, the outline is shown only when
      // the import is accepted.
      const LRESULT effect = import.records.empty() ? kNone : FBDEffect(import.records, cell, false, &outline);
      if (effect != kNone) ShowOutline(outline);
      return effect;
    }
    CQ7Item* item = m_wnd.Document().ItemAtCell(cell);
    // Files are accepted only onto a comment, matching drop step 7.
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

// Mirrors the drag-over tests, so the drop's effect matches what the drag showed. Each step
// returns, so a record offering several formats is handled by the first that matches.
LRESULT CQ7FBDDropTarget::Drop(const Q7DropRecord* record) {
  const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
  CQ7EditFBDDoc& doc = m_wnd.Document();
  const POINT cell = m_wnd.DrawContext().PixelToCell(record->point);
  m_lastDropCell = cell;
  // 1. Items.
  const std::string fbd = Offered(record, f.Format(CZ8RTLOle::kFBD));
  if (!fbd.empty()) {
    const CQ7FBDSelectionDrag* own = OwnDrag();
    const bool move = own && !m_prototype && !(record->keyState & MK_CONTROL);
    const LRESULT effect = FBDEffect(fbd, cell, move, nullptr);
    if (effect == kNone) return kNone;
    // The host hears of the change before the edit, even when the move or insert then fails.
    m_wnd.NotifyHost(kNotifyChanging);
    BOOL done = 0;
    if (move) {
      const POINT from = own->PressCell();
      // The selection shifts by the distance from the pressed cell; for example, a press at (3,4)
      // and a drop at (7,2) move it by (4,-2).
      done = CQ7EditFBDOps(doc).MoveSelection(cell.x - from.x, cell.y - from.y);
      if (done) m_wnd.AfterEdit();
    } else {
      done = m_wnd.InsertRecordsAt(fbd, cell);
      // Symbols the window's project lacks are created from the definitions that came along.
      if (done) {
        // VarSpy definitions win over DBEdit ones when both came along.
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
      // Definitions are created only when the rename succeeded.
      if (effect != kNone) m_wnd.CreateDefinitions(import.definitions);
      return effect;
    }
    // The overlap test runs again because the diagram may have changed since the last drag-over.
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
    // A block name over an existing block only selects it and answers move, the same answer
    // drag-over gave.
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
    // Ctrl or Shift clears the flag passed to BlockText, overriding the window's
    // InsertsVarAfterBlock setting.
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

// Graphic data is checked first, then a single definition (DBEdit), then several (VarSpy); the
// first one offered wins. A single definition over a variable or block becomes a rename to its
// first name. Elsewhere the names become variable records sized like the variable prototype.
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
    // With no names the import is offered but has no records, so drag-over and drop refuse it.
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

// Selects the item before renaming so the edit applies to it alone. Changing is announced before
// the rename, and AfterEdit runs only on success.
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

// A drag that is not this window's own must hover kAutoScrollDelay ms after enter first; the
// unsigned tick subtraction stays correct across a GetTickCount wrap. The first AutoScroll call,
// with true, decides whether to go on, and the view moves in the second.
bool CQ7FBDDropTarget::AutoScrollAt(POINT px) {
  if (!OwnDrag() && GetTickCount() - m_enterTick < kAutoScrollDelay) return false;
  CQ7EditFBDDCo& dco = m_wnd.DrawContext();
  if (!dco.AutoScroll(px, true)) return false;
  // The inverted outline goes before the view moves; the drag-over draws it again.
  if (m_outlineShown) ShowOutline(RECT{0, 0, 0, 0});
  if (!dco.AutoScroll(px, false)) return false;
  // Painting at once means the next drag-over draws its outline over the scrolled picture.
  InvalidateRect(m_wnd.GetWindowHandle(), nullptr, FALSE);
  UpdateWindow(m_wnd.GetWindowHandle());
  return true;
}
