// Base of every diagram item. All kinds share this one table of operations; the order of the virtual
// operations below is the slot order that the editor family relies on, so new operations go at their
// slot and never elsewhere. Geometry is in grid cells with half-open rectangles.
#pragma once

#include "CQ7EditSymbol.h"
#include "CQ7ItemKinds.h"
#include "ItemDesc.h"
#include "win32.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ7CellView;
class CQ7DrawContext;
struct CQ7PaintContext;
class CQ7ItemContext;
class CQ7ListItem;
struct Q7BlockDesc;

class CQ7Item {
 public:
  CQ7Item(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  CQ7Item(const CQ7Item&) = delete;
  CQ7Item& operator=(const CQ7Item&) = delete;
  // Items come from the arena of the list that builds them (Q7ItemArena::Current()), others from
  // the heap; a word before the object says which, so that any owner can delete an item.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;

  // Slots 0 to 4: run-time class, destructor, and three that do nothing.
  virtual const char* GetRuntimeClass() const { return "CQ7Item"; }
  virtual ~CQ7Item() = default;
  virtual void Serialize() {}
  virtual void AssertValid() const {}
  virtual void Dump() const {}

  // Slots 5 to 9: drawing; filled by the drawing code.
  virtual void Draw(const CQ7PaintContext&, CQ7DrawContext*) {}
  // The execution-order number in a small framed box centred on the top-left corner, when the list
  // knows one.
  virtual void DrawOrderTag(const CQ7PaintContext& pc, CQ7DrawContext* ctx);
  // Cursor id of the resize handle under a pixel point, 0 when none applies.
  virtual DWORD GetSizeCursor(const CQ7CellView* view, POINT pt) const;
  virtual void DrawExtra(const CQ7PaintContext&, CQ7DrawContext*) {}
  virtual void DrawLiveValues(const CQ7PaintContext&, CQ7DrawContext*) {}

  // Slot 10: the cell rectangle meets the item.
  virtual BOOL IntersectsCells(const RECT& cells) const;
  // Slots 11 to 34: kind queries.
  virtual BOOL IsVariable() const { return 0; }
  virtual BOOL IsBlock() const { return 0; }
  virtual BOOL IsLink() const { return 0; }
  virtual BOOL IsNegatedLink() const { return 0; }
  virtual BOOL IsLadderElement() const { return 0; }
  virtual BOOL IsCorner() const { return 0; }
  virtual BOOL IsBreak() const { return 0; }
  virtual BOOL IsRail() const { return 0; }
  virtual BOOL IsLabel() const { return 0; }
  virtual BOOL IsComment() const { return 0; }
  virtual BOOL HasVariableName() const { return 0; }
  virtual BOOL IsRightRail() const { return 0; }
  virtual BOOL IsLeftRail() const { return 0; }
  virtual BOOL IsOrRail() const { return 0; }
  virtual BOOL IsJump() const { return 0; }
  virtual BOOL IsContact() const { return 0; }
  virtual BOOL IsCoil() const { return 0; }
  virtual BOOL HasInstanceName() const { return 0; }
  virtual BOOL IsUserBlock() const { return 0; }
  virtual BOOL HasGraphic() const { return 0; }
  virtual BOOL IsPanelGraphic() const { return 0; }
  virtual BOOL IsStatement() const { return 0; }
  virtual std::string GetStatementArgument() const { return {}; }
  virtual BOOL IsBlockOnly() const { return 0; }
  // Slot 35: the item's top row is disabled by the intellisense service.
  virtual BOOL IsGreyed() const { return 0; }
  // Slots 36 to 38: hit tests.
  virtual BOOL IntersectsPixels(const CQ7CellView* view, const RECT& pixels) const;
  virtual BOOL ContainsPixel(const CQ7CellView* view, POINT pt) const;
  virtual BOOL ContainsCell(POINT cell) const;
  // Slots 39 to 41: block-only queries.
  virtual BOOL BlockQuery39() const { return 0; }
  virtual BOOL BlockQuery40() const { return 0; }
  virtual BOOL BlockQuery41() const { return 0; }
  // Slot 42: as slot 10 (links answer 0).
  virtual BOOL IntersectRect(const RECT& cells) const { return IntersectsCells(cells); }
  // Slot 43 (find) waits for the text matcher of the editor; slot 44 for the item list.
  virtual BOOL MatchesFind(const void* /*criteria*/) const { return 0; }
  virtual BOOL IsInputLinked(int pin) const;
  virtual void SetGraphicOption(DWORD) {}
  virtual std::string GetDbTypeText() const { return {}; }
  virtual std::string GetDataType() const { return "BOOL"; }
  // Slot 48: the item type that "GETITEMTYPE" answers.
  virtual int GetItemType() const { return 0; }
  virtual const char* GetGraphicText() const { return nullptr; }
  virtual BOOL SetStatementArgument(const std::string&) { return 0; }
  // Slots 51 to 54: comment and block property access.
  virtual BOOL GetProperty51() const { return 0; }
  virtual BOOL GetProperty52() const { return 0; }
  virtual BOOL SetPropertyText(const std::string&) { return 0; }
  virtual BOOL HasPropertyText() const { return 0; }
  // Slots 55, 56: the user's mark.
  virtual BOOL ToggleMark();
  virtual BOOL IsMarked() const { return marked_; }
  // Slots 57 to 60: pins at a cell or row, -1 for none.
  virtual int InputPinAtCell(POINT cell) const;
  virtual int InputPinAtRow(int y) const;
  virtual int OutputPinAtCell(POINT cell) const;
  virtual int OutputPinAtRow(int y) const;
  virtual DWORD GetTypeId(BOOL /*isInput*/, int /*pin*/) const { return 0; }
  virtual std::string GetPinName(BOOL /*isInput*/, int /*index*/) const { return {}; }
  virtual int FindPin(const std::string& /*name*/, BOOL /*isInput*/) const { return -1; }
  virtual void ResetSymbolCache() { symbol_.ResetCache(); }
  virtual void ResetDbHandle() { dbHandle_ = 0; }
  virtual BOOL Unresolve() { return 0; }
  virtual BOOL UnresolveIf(DWORD /*handle*/) { return 0; }
  // Slot 68: the description of the item; returns its display text.
  virtual std::string Export(ItemDesc& desc) const;
  virtual void GetBlockDesc(Q7BlockDesc* /*out*/) const {}
  virtual POINT InputPoint(int pin) const;
  virtual POINT OutputPoint(int pin) const;
  virtual std::string GetPropertyText() const { return {}; }
  // Slots 73, 74: style cycling (see the kinds).
  virtual BOOL CanCycleStyle() const { return 0; }
  virtual BOOL CycleStyle(BOOL /*full*/) { return 0; }
  virtual void MoveTo(POINT cell);
  virtual void MoveBy(int dx, int dy);
  virtual BOOL ReplaceFound(const void* /*criteria*/) { return 0; }
  // Slot 78: returns 1 when the display text changed.
  virtual BOOL SetText(const std::string& text);
  virtual std::string GetDisplayText() const { return symbol_.DisplayName(); }
  virtual std::string GetTypeName() const { return {}; }
  // Slot 81: takes a new description and text, resetting the database handle when the text differs.
  virtual void Update(const ItemDesc& desc, const std::string& text);
  virtual void ResetTypeInfo() {}
  // Slot 83: resize handle 1 to 8 under a pixel point, 0 for none.
  virtual int HandleAtPixel(const CQ7CellView* view, POINT pt) const;
  // Slot 84: refuses an empty rectangle.
  virtual BOOL SetRect(const RECT& rect);
  virtual RECT GetDrawRect() const { return rect_; }
  virtual void ResolveName() {}

  // The description that Export gives, without the display text.
  void ExportDesc(ItemDesc& desc) const;

  // Plain members.
  DWORD Kind() const { return kind_; }
  DWORD Id() const { return id_; }
  void SetId(DWORD id) { id_ = id; }
  DWORD StyleMode() const { return styleMode_; }
  DWORD StyleValue() const { return styleValue_; }
  const RECT& Rect() const { return rect_; }
  const std::string& Text() const { return symbol_.Text(); }
  const CQ7EditSymbol& Symbol() const { return symbol_; }
  CQ7ItemContext* List() const { return list_; }
  BOOL IsSizableV() const { return sizableV_; }
  BOOL IsSizableH() const { return sizableH_; }
  BOOL IsSelected() const { return selected_; }
  void SetSelected(BOOL on) { selected_ = on ? 1 : 0; }
  BOOL StepMark() const { return stepMark_; }
  void SetStepMark(BOOL on) { stepMark_ = on ? 1 : 0; }
  DWORD BreakState() const { return breakState_; }
  void SetBreakState(DWORD state) { breakState_ = state; }
  DWORD DbHandle() const { return dbHandle_; }
  void SetDbHandle(DWORD handle) { dbHandle_ = handle; }
  DWORD ConnIn() const { return connIn_; }
  DWORD ConnOut() const { return connOut_; }
  // The words only a link keeps (its lane, bends and ends); 0 for every other item.
  DWORD Lane() const;
  DWORD BendX() const;
  DWORD BendY() const;
  DWORD FromId() const;
  DWORD FromPin() const;
  DWORD ToId() const;
  DWORD ToPin() const;
  const std::string& LiveValue() const {
    static const std::string none;
    return live_ ? live_->value : none;
  }
  DWORD LiveState() const { return live_ ? live_->state : 0; }
  // Live values exist only in debug mode: an item keeps a pointer until it gets a value or a state.
  void SetLiveValue(const std::string& value, DWORD state) {
    if (!live_ && value.empty() && state == 0) return;
    if (!live_) live_ = std::make_unique<Live>();
    live_->value = value;
    live_->state = state;
  }

  // A literal: digit or "'" first, contains "#", TRUE or FALSE, or one of those after a sign.
  static bool IsLiteral(const std::string& text);
  // What a variable, contact or coil shows: with live values on and a value present, the whole
  // text " = " value for a non-literal; else the display name, "???" when empty.
  std::string ShownText(bool liveValues) const;

 protected:
  // The pin rule shared by items that connect on every row of their rectangle.
  int RowPin(int y) const { return (y >= rect_.top && y < rect_.bottom) ? 0 : -1; }
  bool CellInside(POINT cell) const {
    return cell.x >= rect_.left && cell.x < rect_.right && cell.y >= rect_.top && cell.y < rect_.bottom;
  }

  // The members are ordered so that the item has no padding: a diagram holds many of them.
  DWORD kind_;
  DWORD id_;
  DWORD styleMode_;
  DWORD styleValue_;
  RECT rect_;
  DWORD connIn_;
  DWORD connOut_;
  DWORD breakState_ = 0;
  CQ7ItemContext* list_;
  DWORD dbHandle_ = 0;
  uint8_t selected_ : 1 = 0;
  uint8_t sizableV_ : 1 = 0;
  uint8_t sizableH_ : 1 = 0;
  uint8_t marked_ : 1 = 0;
  uint8_t stepMark_ : 1 = 0;
  // The item is a link (CQ7ItemArc), which keeps the link words in its own part: other items, most
  // of a diagram, do without them.
  uint8_t linkPart_ : 1 = 0;

 private:
  friend class CQ7ListItem;
  // Kept by the item list that holds the item (these flags, the list links and the index entries
  // below), so that its indexes need no node per item.
  bool listed_ : 1 = false;
  bool gridIndexed_ : 1 = false;
  bool linkIndexed_ : 1 = false;
  // A block waiting in the list's queue of blocks to resolve.
  bool toResolve_ : 1 = false;

 protected:
  CQ7EditSymbol symbol_;
  // The live value and its state, made when the first one comes (debug mode only).
  struct Live {
    std::string value;
    DWORD state = 0;
  };
  std::unique_ptr<Live> live_;

 private:
  // The neighbours in list order, the rank in that order and the cells the grid index filed it under
  // or, for a link, the ends the link index filed it under (the link keeps the next link at the same
  // end items).
  CQ7Item* listPrev_ = nullptr;
  CQ7Item* listNext_ = nullptr;
  uint64_t listOrder_ = 0;
  // The cells of an item other than a link, or the ends (from id, from pin, to id, to pin) of a link.
  union {
    RECT rect;
    DWORD ends[4];
  } indexed_{};
};
