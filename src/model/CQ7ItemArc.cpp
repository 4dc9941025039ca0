#include "CQ7ItemArc.h"

#include "CQ7CellView.h"
#include "CQ7ItemContext.h"
#include "CQ7ItemFB.h"
#include "CQ7ListItem.h"
#include "db/CQ7EditDB.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Hit rectangles reach this far beside a segment.
constexpr LONG kHitMargin = 2;

// a * b / c rounded to the nearest integer, halves away from zero, in 64 bits.
LONG MulDivRound(LONG a, LONG b, LONG c) {
  if (c == 0) return 0;
  const int64_t n = static_cast<int64_t>(a) * b;
  const int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<int64_t>(c)));
  return static_cast<LONG>(((n < 0) != (c < 0)) ? -q : q);
}

bool RectsMeet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Cells to pixels through a view; without one, the plain 16-pixel grid.
class Grid {
 public:
  explicit Grid(const CQ7CellView* view) : view_(view ? view : &fallback_) {
    const RECT unit = view_->CellsToPixels(RECT{0, 0, 1, 1});
    cw = unit.right - unit.left;
    ch = unit.bottom - unit.top;
  }
  LONG X(LONG column) const { return view_->CellsToPixels(RECT{column, 0, column + 1, 1}).left; }
  LONG Y(LONG row) const { return view_->CellsToPixels(RECT{0, row, 1, row + 1}).top; }
  // The middle of a row.
  LONG MidY(LONG row) const { return Y(row) + ch / 2; }
  const CQ7CellView* View() const { return view_; }

  LONG cw = 16;
  LONG ch = 16;

 private:
  static inline const CQ7CellView fallback_{};
  const CQ7CellView* view_;
};

bool IsLadder(const CQ7Item& item) { return item.IsContact() || item.IsCoil(); }

// Pin numbers and bend percentages come from files: a pin beyond any block's count, or a bend
// beyond twice the span, acts as the largest, so no computed point leaves the range of pixels.
constexpr DWORD kMaxPin = 1u << 16;
constexpr DWORD kMaxBendPercent = 200;
int PinIndex(DWORD pin) { return static_cast<int>(std::min(pin, kMaxPin)); }
LONG BendPercent(DWORD bend) { return static_cast<LONG>(std::min(bend, kMaxBendPercent)); }

// A pin's row kept inside its item's rows.
LONG RowInside(const CQ7Item& item, LONG row) {
  const RECT r = item.Rect();
  return std::clamp(row, r.top, std::max(r.top, r.bottom - 1));
}

}  // namespace

CQ7ItemArc::CQ7ItemArc(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, text),
      lane_(desc.lane),
      bendX_(desc.bendX),
      bendY_(desc.bendY),
      fromId_(desc.fromId),
      fromPin_(desc.fromPin),
      toId_(desc.toId),
      toPin_(desc.toPin) {
  linkPart_ = 1;
  ResetTypeInfo();
}

BOOL CQ7ItemArc::CycleStyle(BOOL /*full*/) {
  kind_ = kind_ == kQ7KindLink ? kQ7KindNegatedLink : kQ7KindLink;
  return 1;
}

void CQ7ItemArc::Update(const ItemDesc& desc, const std::string& text) {
  CQ7Item::Update(desc, text);
  if (list_) list_->ReindexLink(this);
}

void CQ7ItemArc::ResetTypeInfo() { info_.reset(); }

const CQ7ItemArc::TypeInfo& CQ7ItemArc::Info() const {
  static const TypeInfo none;
  return info_ ? *info_ : none;
}

BOOL CQ7ItemArc::BindSource(POINT cell) {
  if (!list_) return 0;
  CQ7Item* item = list_->ItemByOutputCell(cell, nullptr);
  if (!item) item = list_->ItemAtCell(cell);
  if (!item) return 0;
  const int pin = item->OutputPinAtRow(cell.y);
  if (pin < 0) return 0;
  fromId_ = item->Id();
  fromPin_ = static_cast<DWORD>(pin);
  list_->ReindexLink(this);
  return 1;
}

BOOL CQ7ItemArc::BindTarget(POINT cell) {
  if (!list_) return 0;
  CQ7Item* item = list_->ItemByInputCell(cell, nullptr);
  if (!item) item = list_->ItemAtCell(cell);
  if (!item) return 0;
  const int pin = item->InputPinAtRow(cell.y);
  // One link per input pin; rails answer that they are never taken.
  if (pin < 0 || item->IsInputLinked(pin)) return 0;
  toId_ = item->Id();
  toPin_ = static_cast<DWORD>(pin);
  list_->ReindexLink(this);
  return 1;
}

BOOL CQ7ItemArc::IsGreyed() const {
  if (!list_) return 0;
  const CQ7Item* src = list_->FindItem(fromId_);
  const CQ7Item* dst = list_->FindItem(toId_);
  return ((src && src->IsGreyed()) || (dst && dst->IsGreyed())) ? 1 : 0;
}

BOOL CQ7ItemArc::GetEndPoints(const CQ7CellView* view, BOOL simple, POINT* start, POINT* end) const {
  if (!list_) return 0;
  const CQ7Item* src = list_->FindItem(fromId_);
  const CQ7Item* dst = list_->FindItem(toId_);
  if (!src || !dst) return 0;
  const Grid g(view);
  const POINT sp = src->OutputPoint(PinIndex(fromPin_));
  const POINT ep = dst->InputPoint(PinIndex(toPin_));
  // A rail connects on every row: the link meets it on the other end's row, kept inside the rail.
  LONG startRow = RowInside(*src, sp.y), endRow = RowInside(*dst, ep.y);
  if (src->IsRail()) startRow = std::clamp(ep.y, src->Rect().top, std::max(src->Rect().top, src->Rect().bottom - 1));
  if (dst->IsRail()) endRow = std::clamp(startRow, dst->Rect().top, std::max(dst->Rect().top, dst->Rect().bottom - 1));
  POINT s{g.X(sp.x), g.MidY(startRow)};
  POINT e{g.X(ep.x), g.MidY(endRow)};
  // Lines stop a quarter cell short of a block's edge, where its pin stub is drawn. A negated
  // link's circle takes the stub's place: it ends at the pin as it does at a variable.
  if (!simple && src->IsBlock()) s.x += g.cw / 4;
  if (!simple && dst->IsBlock() && !IsNegatedLink()) e.x -= g.cw / 4;
  e.x += 1;
  if (IsNegatedLink()) e.x -= g.cw / 2;  // room for the negation circle
  if (src->IsCorner() || src->IsRail()) s.x -= g.cw / 2;
  if (dst->IsCorner() || dst->IsRail()) e.x += g.cw / 2;
  if (start) *start = s;
  if (end) *end = e;
  return 1;
}

int CQ7ItemArc::GetPath(const CQ7CellView* view, std::vector<POINT>* points, BOOL simple) const {
  std::vector<POINT> local;
  std::vector<POINT>& out = points ? *points : local;
  out.clear();
  POINT start{}, end{};
  if (!GetEndPoints(view, simple, &start, &end)) return 0;
  const CQ7Item& src = *list_->FindItem(fromId_);
  const CQ7Item& dst = *list_->FindItem(toId_);
  const Grid g(view);
  int n = 0;
  if (!simple && !g.View()->IsPrinting()) n = list_->RouteLink(*this, g.View(), start, end, &out);
  if (n <= 0) SimplePath(g.View(), src, dst, start, end, &out);
  // Consecutive equal points merge; a single point is given twice so that a path has two.
  out.erase(std::unique(out.begin(), out.end(), [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; }), out.end());
  if (out.size() == 1) out.push_back(out.front());
  return static_cast<int>(out.size());
}

void CQ7ItemArc::SimplePath(const CQ7CellView* view, const CQ7Item& src, const CQ7Item& dst, POINT start, POINT end,
                            std::vector<POINT>* points) const {
  const Grid g(view);
  std::vector<POINT>& out = *points;
  out.clear();
  const RECT sr = src.Rect(), dr = dst.Rect();
  const bool ladder = IsLadder(src) || IsLadder(dst);
  if (src.IsCorner() && dst.IsCorner() && (dr.left == sr.left || dr.top == sr.top)) {
    out = {POINT{g.X(sr.left) + g.cw / 2, g.MidY(sr.top)}, POINT{g.X(dr.left) + g.cw / 2, g.MidY(dr.top)}};
    return;
  }
  if (end.x <= start.x + 1) {
    // Backward or vertical: out of the source, along a middle row, into the target. Half a cell
    // of run at each end keeps the turns clear of the items' edges.
    const LONG run = g.cw / 2;
    LONG ym;
    if (&src != &dst && dr.left >= sr.left) {
      const LONG p = BendPercent(bendY_) - (ladder ? 9 : 1);
      ym = dst.IsCorner() ? end.y : start.y + MulDivRound(end.y - start.y, p, 100);
    } else {
      const CQ7Item& lower = dr.bottom > sr.bottom ? dst : src;
      const LONG bottom = lower.Rect().bottom;
      ym = lower.IsCorner() ? g.MidY(bottom - 1) : g.MidY(bottom);
    }
    out = {start,
           POINT{start.x + run, start.y},
           POINT{start.x + run, ym},
           POINT{end.x - run, ym},
           POINT{end.x - run, end.y},
           end};
    return;
  }
  LONG x;
  if (src.IsCorner()) {
    x = start.x;
  } else if (dst.IsCorner()) {
    x = end.x;
  } else if (ladder) {
    x = start.x + 2 * g.cw;
    if (x < start.x || x > end.x) x = start.x + (end.x - start.x) / 2;
  } else {
    x = start.x + MulDivRound(end.x - start.x, BendPercent(bendX_) - 1, 100);
  }
  if (start.y == end.y)
    out = {start, end};
  else
    out = {start, POINT{x, start.y}, POINT{x, end.y}, end};
}

std::vector<RECT> CQ7ItemArc::SegmentRects(const CQ7CellView* view, int extra) const {
  std::vector<POINT> pts;
  std::vector<RECT> rects;
  if (GetPath(view, &pts, 0) < 2) return rects;
  const LONG m = kHitMargin + extra;
  for (size_t i = 1; i < pts.size(); ++i) {
    const POINT a = pts[i - 1], b = pts[i];
    // Half-open: m pixels on each side, so one more at the far end.
    rects.push_back(
        RECT{std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::max(a.x, b.x) + m + 1, std::max(a.y, b.y) + m + 1});
  }
  return rects;
}

BOOL CQ7ItemArc::ContainsPixel(const CQ7CellView* view, POINT pt) const {
  for (const RECT& r : SegmentRects(view, 0))
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return 1;
  return 0;
}

BOOL CQ7ItemArc::IntersectsPixels(const CQ7CellView* view, const RECT& pixels) const {
  for (const RECT& r : SegmentRects(view, 0))
    if (RectsMeet(r, pixels)) return 1;
  return 0;
}

BOOL CQ7ItemArc::IntersectsCells(const RECT& cells) const {
  const CQ7CellView* view = list_ ? list_->CellView() : nullptr;
  const Grid g(view);
  const RECT pixels = g.View()->CellsToPixels(cells);
  for (const RECT& r : SegmentRects(g.View(), 1))
    if (RectsMeet(r, pixels)) return 1;
  return 0;
}

DWORD CQ7ItemArc::GetSizeCursor(const CQ7CellView* view, POINT pt) const {
  if (!list_) return 0;
  const CQ7Item* src = list_->FindItem(fromId_);
  const CQ7Item* dst = list_->FindItem(toId_);
  if (!src || !dst || src->IsCorner() || dst->IsCorner()) return 0;
  std::vector<POINT> p;
  const int n = GetPath(view, &p, 0);
  auto alongside = [&](POINT a, POINT b) {
    return pt.x >= std::min(a.x, b.x) - kHitMargin && pt.x <= std::max(a.x, b.x) + kHitMargin &&
           pt.y >= std::min(a.y, b.y) - kHitMargin && pt.y <= std::max(a.y, b.y) + kHitMargin;
  };
  if (n == 4 && p[1].x == p[2].x && alongside(p[1], p[2])) return kCursorSizeWE;
  if (n == 6 && p[2].y == p[3].y && p[2].y < p[0].y && p[5].y < p[0].y && alongside(p[2], p[3])) return kCursorSizeNS;
  return 0;
}

std::string CQ7ItemArc::EndName(const CQ7Item& item, BOOL isInput, DWORD pin) const {
  if (!item.IsBlock()) return item.GetDisplayText();
  const auto& block = static_cast<const CQ7ItemFB&>(item);
  const std::string instance = block.GetInstanceName();
  const std::string base = instance.empty() ? block.GetDisplayText() : instance;
  // A function's output is the call itself; an input always names its pin.
  if (!isInput && instance.empty()) return base;
  return base + "." + block.GetPinName(isInput, static_cast<int>(pin));
}

std::string CQ7ItemArc::EndType(const CQ7Item& item, BOOL isInput, DWORD pin, bool* known) const {
  *known = true;
  if (item.IsBlock()) {
    const auto& block = static_cast<const CQ7ItemFB&>(item);
    *known = block.BlockHandle() != 0;
    return block.PinTypeName(isInput, static_cast<int>(pin));
  }
  if (!item.HasVariableName()) return item.GetDataType();
  const std::string name = item.GetDisplayText();
  if (IsLiteral(item.Text())) return {};
  if (!item.Symbol().CachedType().empty()) return item.Symbol().CachedType();
  CQ7EditDB* db = list_ ? list_->Database() : nullptr;
  // Without a project nothing can be found wanting.
  if (db == nullptr || !db->IsOpen()) return {};
  const std::string& programName = list_->ProgramName();
  const DWORD program = programName.empty() ? 0 : db->FindProgram(programName.c_str());
  const DWORD var = name.empty() ? 0 : db->FindVar(name.c_str(), 0, program, true);
  if (var == 0) {
    *known = false;
    return {};
  }
  std::string type;
  db->VarTypeName(var, type);
  return type;
}

void CQ7ItemArc::UpdateTypeInfo() {
  ResetTypeInfo();
  if (!list_) return;
  auto info = std::make_unique<TypeInfo>();
  DWORD pin = 0;
  const CQ7Item* src = list_->FindSource(this, &pin);
  bool known = true;
  if (src == nullptr) {
    info->sourceName = "???";
  } else {
    info->sourceName = EndName(*src, 0, pin);
    bool sourceKnown = true;
    const std::string type = EndType(*src, 0, pin, &sourceKnown);
    if (!type.empty()) info->dataType = type;
    if (src->HasVariableName()) info->sourceWord = src->Symbol().State();
  }
  std::vector<CQ7Item*> items;
  std::vector<DWORD> pins;
  list_->CollectTargets(this, &items, &pins);
  for (size_t i = 0; i < items.size(); ++i) {
    bool targetKnown = true;
    info->targetNames.push_back(EndName(*items[i], 1, pins[i]));
    info->targetTypes.push_back(EndType(*items[i], 1, pins[i], &targetKnown));
    known = known && targetKnown;
  }
  info->resolved = (src != nullptr && !items.empty()) ? 1 : 0;
  const std::string other = items.size() == 1 ? info->targetTypes.front() : std::string("ANY");
  info->typesMatch = (known && CQ7ListItem::TypesMatch(info->dataType, other)) ? 1 : 0;
  info_ = std::move(info);
}
