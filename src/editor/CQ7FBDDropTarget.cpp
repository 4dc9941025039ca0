#include "CQ7FBDDropTarget.h"

#include "CQ7EditFBDDCo.h"
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDOps.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7FBDClipboard.h"
#include "CQ7Item.h"
#include "CZ8RTLOle.h"
#include "contracts/q7protocol.h"
#include "db/CQ7EditDB.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr LONG kMaxCell = 32000;
using q7notify::kNotifySelectionChanged, q7notify::kNotifyChanging, q7notify::kNotifyChanged;

bool InRange(const RECT& r) { return r.left >= 0 && r.top >= 0 && r.right <= kMaxCell && r.bottom <= kMaxCell; }

}  // namespace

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
  CQ7EditFBDDoc& doc = wnd_.Document();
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
  HWND hwnd = wnd_.m_hWnd;
  HDC dc = hwnd ? GetDC(hwnd) : nullptr;
  if (!dc) return;
  const int oldRop = SetROP2(dc, R2_NOT);
  if (outlineShown_) wnd_.DrawContext().DrawRubberBand(dc, outline_);
  outlineShown_ = cells.right > cells.left && cells.bottom > cells.top;
  outline_ = cells;
  if (outlineShown_) wnd_.DrawContext().DrawRubberBand(dc, outline_);
  SetROP2(dc, oldRop);
  ReleaseDC(hwnd, dc);
}

LRESULT CQ7FBDDropTarget::OnMessage(WPARAM code, const Q7DropRecord* record) {
  // The outline of the last drag-over goes before anything else happens.
  if (code != kOver && outlineShown_) ShowOutline(RECT{0, 0, 0, 0});
  if (code == kLeave) return kNone;
  if (!record) return kNone;
  if (code == kEnter) {
    enterTick_ = GetTickCount();
    return kNone;
  }
  if (!wnd_.IsEditable() || !wnd_.m_bDragnDrop) return kNone;
  const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
  const POINT cell = wnd_.DrawContext().PixelToCell(record->point);
  if (code == kOver) {
    const std::string text = Offered(record, f.Format(CZ8RTLOle::kFBD));
    if (!text.empty()) {
      const bool move = draggingHere_ && !prototype_ && !(record->keyState & MK_CONTROL);
      RECT outline;
      const LRESULT effect = FBDEffect(text, cell, move, &outline);
      ShowOutline(outline);
      return effect;
    }
    CQ7Item* item = wnd_.Document().ItemAtCell(cell);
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
  CQ7EditFBDDoc& doc = wnd_.Document();
  const POINT cell = wnd_.DrawContext().PixelToCell(record->point);
  lastDropCell_ = cell;
  // 1. Items.
  const std::string fbd = Offered(record, f.Format(CZ8RTLOle::kFBD));
  if (!fbd.empty()) {
    const bool move = draggingHere_ && !prototype_ && !(record->keyState & MK_CONTROL);
    const LRESULT effect = FBDEffect(fbd, cell, move, nullptr);
    if (effect == kNone) return kNone;
    wnd_.NotifyHost(kNotifyChanging);
    BOOL done = 0;
    if (move) {
      done = CQ7EditFBDOps(doc).MoveSelection(cell.x - pressCell_.x, cell.y - pressCell_.y);
      if (done) wnd_.AfterEdit();
    } else {
      done = wnd_.InsertRecordsAt(fbd, cell);
      // Symbols the window's project lacks are created from the definitions that came along.
      if (done) {
        std::string defs = Offered(record, f.Format(CZ8RTLOle::kVarSpy));
        if (defs.empty()) defs = Offered(record, f.Format(CZ8RTLOle::kDBEdit));
        if (!defs.empty()) wnd_.CreateDefinitions(defs);
      }
    }
    if (!done) return kNone;
    if (wnd_.m_keepSelect) wnd_.ChooseTool(0);
    return effect;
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
      wnd_.NotifyHost(kNotifySelectionChanged);
      InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
      return kMove;
    }
    // A program or another object of the project that is no block is refused.
    if (wnd_.m_db->IsOpen() && wnd_.m_db->FindProgram(block.c_str()) != 0 && wnd_.m_db->FindBlock(block.c_str()) == 0)
      return kNone;
    const bool plain = (record->keyState & (MK_CONTROL | MK_SHIFT)) != 0;
    const std::string text = CQ7EditFBDOps(doc).BlockText(block, wnd_.m_insertVarAfterFB && !plain);
    return wnd_.InsertRecordsAt(text, cell) ? kCopy : kNone;
  }
  // 7. Files: only onto a comment, which is selected (its graphic control takes them).
  if (HasFormat(record, CF_HDROP)) {
    CQ7Item* item = doc.ItemAtCell(cell);
    if (!item || !item->IsComment()) return kNone;
    doc.Selection().Clear();
    doc.Select(item, 0);
    wnd_.NotifyHost(kNotifySelectionChanged);
    InvalidateRect(wnd_.m_hWnd, nullptr, FALSE);
    return kCopy;
  }
  // 8. A text dropped onto an item names it.
  const std::string text = Offered(record, f.Format(CZ8RTLOle::kText));
  if (!text.empty()) return NameItemAt(cell, text);
  return kNone;
}

LRESULT CQ7FBDDropTarget::NameItemAt(POINT cell, const std::string& name) {
  CQ7EditFBDDoc& doc = wnd_.Document();
  CQ7Item* item = doc.ItemAtCell(cell);
  if (!item) return kNone;
  doc.Selection().Clear();
  doc.Select(item, 0);
  wnd_.NotifyHost(kNotifyChanging);
  if (!CQ7EditFBDOps(doc).RenameItem(item, name)) return kNone;
  wnd_.AfterEdit();
  return kCopy;
}

void CQ7FBDDropTarget::Press(POINT px, POINT cell) {
  pressed_ = true;
  dragging_ = false;
  pressPx_ = px;
  pressCell_ = cell;
}

HWND CQ7FBDDropTarget::TargetAt(POINT px) const {
  POINT screen = px;
  ClientToScreen(wnd_.m_hWnd, &screen);
  HWND hwnd = WindowFromPoint(screen);
  if (hwnd == wnd_.m_hWnd) return hwnd;
  char cls[32] = {};
  if (hwnd && GetClassNameA(hwnd, cls, sizeof cls) && std::strcmp(cls, "Q7EditFBD") == 0) return hwnd;
  return nullptr;
}

LRESULT CQ7FBDDropTarget::SendTo(HWND target, WPARAM code, POINT px, WPARAM keys) {
  if (!target) return kNone;
  POINT at = px;
  if (target != wnd_.m_hWnd) {
    ClientToScreen(wnd_.m_hWnd, &at);
    ScreenToClient(target, &at);
  }
  const CZ8RTLOle& f = CQ7EditFBDWnd::Formats();
  std::vector<Q7DropFormat> formats{{f.Format(CZ8RTLOle::kFBD), payload_.c_str(), payload_.size() + 1}};
  const std::pair<int, const std::string*> extras[] = {{CZ8RTLOle::kDBEdit, &firstDefinition_},
                                                       {CZ8RTLOle::kVarSpy, &allDefinitions_},
                                                       {CZ8RTLOle::kMultiSpy, &symbols_}};
  for (const auto& [index, text] : extras)
    if (!text->empty()) formats.push_back(Q7DropFormat{f.Format(index), text->c_str(), text->size() + 1});
  DWORD state = static_cast<DWORD>(keys);
  if (GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  Q7DropRecord record{formats.data(), static_cast<UINT>(formats.size()), state, at};
  return SendMessageA(target, kMessage, code, code == kLeave ? 0 : reinterpret_cast<LPARAM>(&record));
}

void CQ7FBDDropTarget::DescribeSymbols() {
  // What goes with the items: the definition of the first symbol, those of all symbols when more
  // than one item is dragged, and for a watch list one section per named item.
  firstDefinition_.clear();
  allDefinitions_.clear();
  symbols_.clear();
  const std::vector<std::string> names = CQ7FBDClipboard::SymbolNames(wnd_.Document());
  const std::string project = wnd_.m_db->IsOpen() ? wnd_.m_db->ProjectPath() : std::string();
  for (size_t i = 0; i < names.size(); ++i)
    symbols_ += "[ITEM" + std::to_string(i) + "]\r\nITEMNAME=" + names[i] + "\r\nPROJECT=" + project + "\r\n";
  const std::vector<DWORD> vars = wnd_.SelectionVariables();
  if (vars.empty()) return;
  wnd_.m_db->SerializeVar(0, vars.front(), firstDefinition_);
  if (wnd_.Document().Selection().GetCount() > 1) wnd_.m_db->SerializeSelection(vars, allDefinitions_);
}

bool CQ7FBDDropTarget::Move(POINT px, WPARAM keys) {
  if (!pressed_) return false;
  if (!dragging_) {
    if (std::abs(px.x - pressPx_.x) < kDragThreshold && std::abs(px.y - pressPx_.y) < kDragThreshold) return true;
    // The drag starts: the selection's records relative to the cell the press was on.
    payload_ = CQ7FBDClipboard::SelectionPayload(wnd_.Document(), pressCell_);
    if (payload_.empty()) {
      pressed_ = false;
      return false;
    }
    dragging_ = true;
    draggingHere_ = true;
    DescribeSymbols();
  }
  HWND target = TargetAt(px);
  if (target != over_) {
    if (over_) SendTo(over_, kLeave, px, keys);
    over_ = target;
    if (over_) SendTo(over_, kEnter, px, keys);
  }
  const LRESULT effect = over_ ? SendTo(over_, kOver, px, keys) : kNone;
  // The cursor tells whether the drop would be taken.
  ::SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(effect == kNone ? 32648 : 32512)));
  lastEffect_ = effect;
  return true;
}

bool CQ7FBDDropTarget::Release(POINT px, WPARAM keys) {
  if (!pressed_) return false;
  const bool wasDragging = dragging_;
  pressed_ = false;
  if (!wasDragging) return false;
  Move(px, keys);
  HWND target = over_;
  if (target) SendTo(target, kDrop, px, keys);
  dragging_ = false;
  draggingHere_ = false;
  over_ = nullptr;
  payload_.clear();
  return true;
}

bool CQ7FBDDropTarget::Cancel() {
  if (!pressed_) return false;
  const bool was = dragging_;
  if (over_) SendTo(over_, kLeave, pressPx_, 0);
  pressed_ = dragging_ = draggingHere_ = false;
  over_ = nullptr;
  payload_.clear();
  return was;
}
