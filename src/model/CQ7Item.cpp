/*
 * Implements the shared behaviour of every item. It places items in the current arena or on the
 * heap, with a header word that records which one. It also holds the cell-rectangle geometry, the
 * hit and pin tests, and the copy to and from an ItemDesc; the link words are copied only when
 * linkPart_ marks a CQ7ItemArc. It ends with resize-handle picking and the literal test behind
 * ShownText.
 */
#include "CQ7Item.h"

#include "CQ7CellView.h"
#include "CQ7ItemArc.h"
#include "CQ7ItemContext.h"
#include "CZ8Text.h"
#include "Q7ItemArena.h"

namespace {

// The word before an item: its arena, or null for the heap.
constexpr size_t kItemHeader = sizeof(void*);

static_assert(alignof(CQ7Item) <= kItemHeader, "an item must be aligned by the header word");

// Adds the header word and rounds up to a multiple of 8: a 60-byte item takes 60 + 8 = 68 bytes,
// rounded to 72.
size_t ItemBlockBytes(size_t size) { return (size + kItemHeader + 7) & ~size_t{7}; }

}  // namespace

void* CQ7Item::operator new(size_t size) {
  const size_t bytes = ItemBlockBytes(size);
  Q7ItemArena* arena = Q7ItemArena::Current();
  // When there is no arena, or the arena cannot give a block, the heap is used and the header
  // records null, so that delete frees it the same way.
  void* base = arena ? arena->Allocate(bytes) : nullptr;
  if (!base) {
    base = ::operator new(bytes);
    arena = nullptr;
  }
  *static_cast<Q7ItemArena**>(base) = arena;
  return static_cast<char*>(base) + kItemHeader;
}

void CQ7Item::operator delete(void* p, size_t size) noexcept {
  if (!p) return;
  char* base = static_cast<char*>(p) - kItemHeader;
  // Reads the header that operator new wrote. It recomputes the block size from the same object
  // size, so the arena gets back exactly the byte count it handed out.
  Q7ItemArena* arena = *reinterpret_cast<Q7ItemArena**>(base);
  if (arena)
    arena->Free(base, ItemBlockBytes(size));
  else
    ::operator delete(base);
}

namespace {

constexpr int kHandleHalf = 3;  // handles are 6 x 6 pixel squares

bool RectsMeet(const RECT& a, const RECT& b) {
  // Half-open: rectangles that only touch meet nowhere; {0,0,2,2} and {2,0,4,2} give 2 < 2, which
  // is false.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsUnsignedLiteral(const std::string& t) {
  if (t.empty()) return false;
  return IsDigit(t[0]) || t[0] == '\'' || t.find('#') != std::string::npos || CZ8Text::EqualNoCase(t, "TRUE") ||
         CZ8Text::EqualNoCase(t, "FALSE");
}

}  // namespace

CQ7Item::CQ7Item(CQ7ItemContext* list, const ItemDesc& d, const std::string& text)
    : kind_(d.kind),
      id_(d.id),
      styleMode_(d.styleMode),
      styleValue_(d.styleValue),
      rect_{static_cast<LONG>(d.x), static_cast<LONG>(d.y), static_cast<LONG>(d.x + d.width),
            static_cast<LONG>(d.y + d.height)},
      connIn_(d.connIn),
      connOut_(d.connOut),
      list_(list) {
  symbol_.Set(text);
}

BOOL CQ7Item::IntersectsCells(const RECT& cells) const { return RectsMeet(rect_, cells); }

BOOL CQ7Item::IntersectsPixels(const CQ7CellView* view, const RECT& pixels) const {
  if (!view) return 0;
  // Uses GetDrawRect, which a kind may widen beyond rect_, mapped to pixels by the view; without a
  // view nothing is hit.
  return RectsMeet(view->CellsToPixels(GetDrawRect()), pixels);
}

BOOL CQ7Item::ContainsPixel(const CQ7CellView* view, POINT pt) const {
  if (!view) return 0;
  const RECT r = view->CellsToPixels(GetDrawRect());
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

BOOL CQ7Item::ContainsCell(POINT cell) const { return CellInside(cell); }

BOOL CQ7Item::IsInputLinked(int pin) const {
  // Links are found through the item list, which owns them; an item outside a list has none.
  if (!list_ || pin < 0) return 0;
  return list_->LinkInto(id_, static_cast<DWORD>(pin)) ? 1 : 0;
}

BOOL CQ7Item::ToggleMark() {
  marked_ = !marked_;
  return 1;
}

// Input pins lie on the column just left of the rectangle. Output pins lie on rect_.right, the
// first column outside it under the half-open rule.
int CQ7Item::InputPinAtCell(POINT cell) const { return cell.x == rect_.left - 1 ? InputPinAtRow(cell.y) : -1; }
int CQ7Item::InputPinAtRow(int y) const { return RowPin(y); }
int CQ7Item::OutputPinAtCell(POINT cell) const { return cell.x == rect_.right ? OutputPinAtRow(cell.y) : -1; }
int CQ7Item::OutputPinAtRow(int y) const { return RowPin(y); }

std::string CQ7Item::Export(ItemDesc& d) const {
  ExportDesc(d);
  return GetDisplayText();
}

void CQ7Item::ExportDesc(ItemDesc& d) const {
  d.kind = kind_;
  d.id = id_;
  d.styleMode = styleMode_;
  d.styleValue = styleValue_;
  d.x = static_cast<DWORD>(rect_.left);
  d.y = static_cast<DWORD>(rect_.top);
  d.width = static_cast<DWORD>(rect_.right - rect_.left);
  d.height = static_cast<DWORD>(rect_.bottom - rect_.top);
  d.connIn = connIn_;
  d.connOut = connOut_;
  if (linkPart_) {
    // This cast relies on linkPart_ being set only in CQ7ItemArc objects.
    const CQ7ItemArc* link = static_cast<const CQ7ItemArc*>(this);
    d.lane = link->lane_;
    d.bendX = link->bendX_;
    d.bendY = link->bendY_;
    d.fromId = link->fromId_;
    d.fromPin = link->fromPin_;
    d.toId = link->toId_;
    d.toPin = link->toPin_;
  } else {
    // Items other than links export all link words as zero, so a reused ItemDesc keeps no stale
    // ends.
    d.lane = d.bendX = d.bendY = d.fromId = d.fromPin = d.toId = d.toPin = 0;
  }
}

DWORD CQ7Item::Lane() const { return linkPart_ ? static_cast<const CQ7ItemArc*>(this)->lane_ : 0; }
DWORD CQ7Item::BendX() const { return linkPart_ ? static_cast<const CQ7ItemArc*>(this)->bendX_ : 0; }
DWORD CQ7Item::BendY() const { return linkPart_ ? static_cast<const CQ7ItemArc*>(this)->bendY_ : 0; }
DWORD CQ7Item::FromId() const { return linkPart_ ? static_cast<const CQ7ItemArc*>(this)->fromId_ : 0; }
DWORD CQ7Item::FromPin() const { return linkPart_ ? static_cast<const CQ7ItemArc*>(this)->fromPin_ : 0; }
DWORD CQ7Item::ToId() const { return linkPart_ ? static_cast<const CQ7ItemArc*>(this)->toId_ : 0; }
DWORD CQ7Item::ToPin() const { return linkPart_ ? static_cast<const CQ7ItemArc*>(this)->toPin_ : 0; }

// Pins fill the last connIn_ rows: with bottom 10 and connIn_ 3, pin 0 is at row 7 and pin 2 at
// row 9.
POINT CQ7Item::InputPoint(int pin) const { return POINT{rect_.left, rect_.bottom - static_cast<LONG>(connIn_) + pin}; }

POINT CQ7Item::OutputPoint(int pin) const {
  return POINT{rect_.right, rect_.bottom - static_cast<LONG>(connOut_) + pin};
}

void CQ7Item::MoveTo(POINT cell) { MoveBy(cell.x - rect_.left, cell.y - rect_.top); }

void CQ7Item::MoveBy(int dx, int dy) {
  rect_.left += dx;
  rect_.right += dx;
  rect_.top += dy;
  rect_.bottom += dy;
}

BOOL CQ7Item::SetText(const std::string& text) {
  const std::string before = GetDisplayText();
  // Any change of the raw text drops the database handle, even when the display text stays the
  // same.
  if (text != symbol_.Text()) dbHandle_ = 0;
  symbol_.Set(text);
  // Compares display text, not raw text: "a:x" changed to "b:x" still shows "x" and returns 0.
  return GetDisplayText() != before;
}

void CQ7Item::Update(const ItemDesc& d, const std::string& text) {
  // The text is set only when it differs. Every other field is always overwritten from the
  // description, and the link words only for links.
  if (text != symbol_.Text()) {
    ResetDbHandle();
    SetText(text);
  }
  kind_ = d.kind;
  id_ = d.id;
  styleMode_ = d.styleMode;
  styleValue_ = d.styleValue;
  rect_ = RECT{static_cast<LONG>(d.x), static_cast<LONG>(d.y), static_cast<LONG>(d.x + d.width),
               static_cast<LONG>(d.y + d.height)};
  connIn_ = d.connIn;
  connOut_ = d.connOut;
  if (linkPart_) {
    CQ7ItemArc* link = static_cast<CQ7ItemArc*>(this);
    link->lane_ = d.lane;
    link->bendX_ = d.bendX;
    link->bendY_ = d.bendY;
    link->fromId_ = d.fromId;
    link->fromPin_ = d.fromPin;
    link->toId_ = d.toId;
    link->toPin_ = d.toPin;
  }
}

int CQ7Item::HandleAtPixel(const CQ7CellView* view, POINT pt) const {
  if (!view) return 0;
  const RECT r = view->CellsToPixels(rect_);
  const LONG cx = (r.left + r.right) / 2;
  const LONG cy = (r.top + r.bottom) / 2;
  // The index plus one is the handle number: 1 and 2 are the middles of the top and bottom edges,
  // 3 and 4 of the left and right edges, and 5 to 8 are the corners.
  const POINT centres[8] = {{cx, r.top},     {cx, r.bottom},      {r.left, cy},     {r.right, cy},
                            {r.left, r.top}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.bottom}};
  for (int i = 0; i < 8; ++i) {
    const int handle = i + 1;
    // Edge handles need sizing along their own axis; corner handles need both axes.
    const bool allowed = handle <= 2 ? sizableV_ : handle <= 4 ? sizableH_ : (sizableV_ && sizableH_);
    if (!allowed) continue;
    const POINT c = centres[i];
    // A 6-pixel half-open square: for a centre at x 100, the columns 97 to 102 hit.
    if (pt.x >= c.x - kHandleHalf && pt.x < c.x + kHandleHalf && pt.y >= c.y - kHandleHalf && pt.y < c.y + kHandleHalf)
      return handle;
  }
  return 0;
}

DWORD CQ7Item::GetSizeCursor(const CQ7CellView* view, POINT pt) const {
  // Opposite handles share one cursor; no handle, or no view, gives 0.
  switch (HandleAtPixel(view, pt)) {
    case 1:
    case 2:
      return 32645;  // IDC_SIZENS
    case 3:
    case 4:
      return 32644;  // IDC_SIZEWE
    case 5:
    case 6:
      return 32642;  // IDC_SIZENWSE
    case 7:
    case 8:
      return 32643;  // IDC_SIZENESW
    default:
      return 0;
  }
}

BOOL CQ7Item::SetRect(const RECT& rect) {
  // A rectangle with zero width or height is refused and leaves rect_ as it was.
  if (rect.left == rect.right || rect.top == rect.bottom) return 0;
  rect_ = rect;
  return 1;
}

bool CQ7Item::IsLiteral(const std::string& text) {
  if (IsUnsignedLiteral(text)) return true;
  // Needs at least one character after the sign, so a lone "+" or "-" is not a literal; "-12" and
  // "+TRUE" are.
  if (text.size() >= 2 && (text[0] == '+' || text[0] == '-')) {
    // A sign followed by a digit, "'", a text with "#", TRUE or FALSE.
    return IsUnsignedLiteral(text.substr(1));
  }
  return false;
}

std::string CQ7Item::ShownText(bool liveValues) const {
  // The whole text is used, not the display name: "Motor.Speed" with the value "12" shows
  // "Motor.Speed = 12", while the literal "5" shows just "5".
  if (liveValues && !LiveValue().empty() && !IsLiteral(Text())) return Text() + " = " + LiveValue();
  const std::string name = GetDisplayText();
  return name.empty() ? "???" : name;
}
