// Item and link drawing into a real memory device context, checked on pixels: every kind keeps its
// ink to its own cells, texts stay in their boxes, the markers, greyed colours, link colours by
// type with and without the drawing-resource library, thin and shaded links, bridges with their
// clip gap, and the negation circle.
#include "CQ7DrawContext.h"
#include "CQ7ItemArc.h"
#include "CQ7ItemBreak.h"
#include "CQ7ItemDrawing.h"
#include "CQ7ItemFB.h"
#include "CQ7ItemFactory.h"
#include "CQ7ItemVariable.h"
#include "CQ7ListItem.h"
#include "db/CQ7EditDB.h"
#include "q7canvas.h"
#include "q7diagram.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using q7test::Desc;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The drawing context of a window scrolled to (0,0) at a zoom, with the resources loaded from a
// folder (the bin folder, or an empty one for the stock fallbacks).
class TestDrawContext : public CQ7DrawContext {
 public:
  TestDrawContext(const std::string& gdiFolder, int zoom) : gdi_(gdiFolder.c_str()), zoom_(zoom) {
    font_ = gdi_.LoadFont(gdi_.GetFontName(51).c_str(), zoom * 12 / 100);
  }
  int Cell() const { return (16 * zoom_ + 50) / 100; }
  POINT CellToPixel(POINT c) const override { return POINT{c.x * Cell(), c.y * Cell()}; }
  RECT CellsToPixels(const RECT& r) const override {
    return RECT{r.left * Cell(), r.top * Cell(), r.right * Cell(), r.bottom * Cell()};
  }
  int CellLengthX(int cells) const override { return cells * Cell(); }
  int CellLengthY(int cells) const override { return cells * Cell(); }
  int CellPixelWidth() const override { return Cell(); }
  int CellPixelHeight() const override { return Cell(); }
  int GetZoom() const override { return zoom_; }
  bool IsMonochrome() const override { return monochrome; }
  bool BridgesOn() const override { return bridges; }
  HFONT GetFont() const override { return font_; }
  int GetFontSize() const override { return zoom_ * 12 / 100; }
  const CZ8GDIWrapApi& Gdi() const override { return gdi_; }
  void PrepareItemDC(HDC dc, const CQ7Item& item, bool filled) const override {
    Q7PrepareItemDC(dc, item, filled, *this);
  }
  int DrawItemText(HDC dc, const std::string& text, RECT* rect, UINT format) const override {
    return DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), rect, format);
  }

  bool monochrome = false;
  bool bridges = false;

 private:
  CZ8GDIWrapApi gdi_;
  int zoom_;
  HFONT font_ = nullptr;
};

using q7test::Canvas;

// A variable whose top row the intellisense service would report disabled.
class GreyedVariable : public CQ7ItemVariable {
 public:
  using CQ7ItemVariable::CQ7ItemVariable;
  BOOL IsGreyed() const override { return 1; }
};

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_.db = &db_;
    empty_ = q7test::MakeTempDir("draw-nogdi");
  }

  CQ7Item* Add(DWORD kind, LONG x, LONG y, LONG w, LONG h, const std::string& text, DWORD in = 1, DWORD out = 1) {
    return list_.AddNew(list_.CreateItem(Desc(kind, x, y, w, h, in, out), text));
  }
  CQ7ItemArc* Link(const CQ7Item* from, const CQ7Item* to, DWORD kind = kQ7KindLink, DWORD fromPin = 0) {
    ItemDesc d = ItemDesc::Zero();
    d.kind = kind;
    d.bendX = d.bendY = 50;
    d.fromId = from->Id();
    d.fromPin = fromPin;
    d.toId = to->Id();
    return static_cast<CQ7ItemArc*>(list_.AddNew(list_.CreateItem(d, "")));
  }
  void Draw(CQ7Item* item, TestDrawContext& ctx, Canvas& canvas, const std::vector<CQ7Item*>* links = nullptr) {
    CQ7PaintContext pc;
    pc.dc = canvas.dc();
    pc.visibleCells = RECT{0, 0, 100, 100};
    pc.visibleLinks = links;
    item->Draw(pc, &ctx);
  }
  std::vector<POINT> Path(const CQ7ItemArc* link, const TestDrawContext& ctx) {
    std::vector<POINT> pts;
    link->GetPath(&ctx, &pts, FALSE);
    return pts;
  }

  CQ7EditDB db_{q7test::BinDir().c_str()};
  CQ7ListItem list_;
  std::string empty_;
};

struct KindCase {
  DWORD kind;
  LONG w, h;
  const char* text;
  DWORD in, out;
  // Extra room allowed around the cells: columns on each side, rows above.
  int sideCells, rowsAbove;
  // Blocks' pin stubs reach a quarter cell beyond the box.
  bool stubs;
};

TEST_F(DrawTest, EveryKindInksInsideItsCellsOnly) {
  const KindCase cases[] = {
      {kQ7KindVariable, 6, 2, "MOTOR", 1, 1, 0, 0, false},
      {kQ7KindConstant, 4, 1, "12", 1, 1, 0, 0, false},
      {kQ7KindComment, 6, 3, "a note on the line", 1, 1, 0, 0, false},
      {kQ7KindContactDirect, 3, 1, "A", 1, 1, 3, 1, false},
      {kQ7KindContactInverted, 3, 1, "A", 1, 1, 3, 1, false},
      {kQ7KindContactRising, 3, 1, "A", 1, 1, 3, 1, false},
      {kQ7KindContactFalling, 3, 1, "A", 1, 1, 3, 1, false},
      {kQ7KindCoilDirect, 3, 1, "Q", 1, 1, 3, 1, false},
      {kQ7KindCoilInverted, 3, 1, "Q", 1, 1, 3, 1, false},
      {kQ7KindCoilReset, 3, 1, "Q", 1, 1, 3, 1, false},
      {kQ7KindCoilSet, 3, 2, "Q", 1, 1, 3, 0, false},
      {kQ7KindLeftRail, 1, 3, "", 1, 1, 0, 0, false},
      {kQ7KindRightRail, 1, 3, "", 1, 1, 0, 0, false},
      {kQ7KindOrRail, 1, 3, "", 1, 1, 0, 0, false},
      {kQ7KindLabel, 5, 1, "L1", 1, 1, 0, 0, false},
      {kQ7KindJump, 5, 1, "L1", 1, 1, 0, 0, false},
      {kQ7KindReturn, 5, 1, "", 1, 1, 0, 0, false},
      {kQ7KindCorner, 1, 1, "", 1, 1, 0, 0, false},
      {kQ7KindBlock, 6, 3, "TON", 2, 2, 0, 0, true},
      {kQ7KindBlock, 6, 4, "T1:TON", 2, 2, 0, 0, true},
      {kQ7KindBlock, 6, 3, "NO_SUCH_BLOCK", 2, 1, 0, 0, true},
  };
  for (const bool withGdi : {true, false}) {
    for (const KindCase& k : cases) {
      SCOPED_TRACE(std::string("kind ") + std::to_string(k.kind) + " " + k.text + (withGdi ? "" : " without Z8GDI"));
      TestDrawContext ctx(withGdi ? q7test::BinDir() : empty_, 100);
      ASSERT_EQ(ctx.Gdi().IsLoaded(), withGdi);
      Canvas canvas(1400, 300);
      CQ7Item* item = Add(k.kind, 10, 5, k.w, k.h, k.text, k.in, k.out);
      Draw(item, ctx, canvas);
      const int cell = ctx.Cell();
      const RECT cells = ctx.CellsToPixels(item->Rect());
      const int stub = k.stubs ? cell / 4 : 0;
      const RECT allowed{cells.left - k.sideCells * cell - stub, cells.top - k.rowsAbove * cell,
                         cells.right + k.sideCells * cell + stub, cells.bottom};
      EXPECT_GT(canvas.InkIn(cells), 10);
      EXPECT_EQ(canvas.InkOutside(allowed), 0);
      list_.DeleteItem(item);
    }
  }
}

TEST_F(DrawTest, BreaksSpanTheDiagramAndStatementsAreIndented) {
  TestDrawContext ctx(q7test::BinDir(), 50);
  Canvas canvas(1000, 100);
  auto* brk = static_cast<CQ7ItemBreak*>(Add(kQ7KindBreak, 0, 2, 10, 1, "PART TWO"));
  Draw(brk, ctx, canvas);
  const int cell = ctx.Cell();
  const RECT row{0, 2 * cell, 75 * cell, 3 * cell};
  EXPECT_EQ(canvas.InkOutside(row), 0);
  EXPECT_TRUE(canvas.Ink(74 * cell, 2 * cell + cell / 2)) << "the bar reaches the 75th column";

  canvas.Fill(kWhite);
  auto* st = static_cast<CQ7ItemBreak*>(Add(kQ7KindBreak, 0, 4, 10, 1, "/ST/IF:X"));
  st->SetDepth(2);
  Draw(st, ctx, canvas);
  const RECT indentArea{0, 4 * cell, 4 * cell, 5 * cell};
  EXPECT_EQ(canvas.InkIn(indentArea), 0) << "depth 2 leaves four cells free";
  EXPECT_GT(canvas.InkIn(RECT{4 * cell, 4 * cell, 75 * cell, 5 * cell}), 100) << "the band is filled";
}

TEST_F(DrawTest, VariableTextStaysInsideItsBoxInEveryStyle) {
  TestDrawContext ctx(q7test::BinDir(), 100);
  const int cell = ctx.Cell();
  struct Case {
    DWORD style;
    // Where the name's ink may be: left half, right half, or both.
    bool left, right;
  };
  for (const Case c : {Case{0, true, true}, Case{4, false, true}, Case{5, true, false}, Case{6, true, true}}) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    Canvas canvas(600, 200);
    ItemDesc d = Desc(kQ7KindVariable, 4, 4, 6, 1);
    d.styleMode = c.style;
    CQ7Item* v = list_.AddNew(list_.CreateItem(d, "A_VERY_LONG_VARIABLE_NAME_THAT_DOES_NOT_FIT"));
    Draw(v, ctx, canvas);
    const RECT box = ctx.CellsToPixels(v->Rect());
    EXPECT_EQ(canvas.InkOutside(box), 0);
    // Inside the rounded outline: the text rows.
    const LONG mid = (box.left + box.right) / 2;
    const RECT leftHalf{box.left + 3, box.top + 3, mid - 1, box.bottom - 3};
    const RECT rightHalf{mid + 1, box.top + 3, box.right - 3, box.bottom - 3};
    EXPECT_EQ(canvas.InkIn(leftHalf) > 0, c.left);
    EXPECT_EQ(canvas.InkIn(rightHalf) > 0, c.right);
    list_.DeleteItem(v);
  }
  (void)cell;
}

TEST_F(DrawTest, SelectionFrameAndHandlesFollowSizability) {
  TestDrawContext ctx(q7test::BinDir(), 100);
  const COLORREF frame = ctx.Gdi().GetColor(1);
  Canvas canvas(600, 300);
  CQ7Item* var = Add(kQ7KindVariable, 4, 4, 6, 2, "V");            // sizable both ways
  CQ7Item* contact = Add(kQ7KindContactDirect, 4, 10, 3, 1, "C");  // not sizable
  var->SetSelected(1);
  contact->SetSelected(1);
  Draw(var, ctx, canvas);
  Draw(contact, ctx, canvas);

  const RECT v = ctx.CellsToPixels(var->Rect());
  // The frame is 4 pixels thick, centred on the edges.
  EXPECT_EQ(canvas.Seen(v.left - 2, (v.top + v.bottom) / 2 + 5), frame);
  EXPECT_EQ(canvas.Seen(v.left + 1, (v.top + v.bottom) / 2 + 5), frame);
  EXPECT_FALSE(canvas.Ink(v.left - 3, (v.top + v.bottom) / 2 + 5));
  // Handles have a white centre: top centre, corners.
  const LONG cx = (v.left + v.right) / 2;
  EXPECT_EQ(canvas.Seen(cx, v.top), kWhite);
  EXPECT_EQ(canvas.Seen(cx - 3, v.top - 3), frame);
  EXPECT_EQ(canvas.Seen(v.right, v.bottom), kWhite);

  const RECT c = ctx.CellsToPixels(contact->Rect());
  EXPECT_EQ(canvas.Seen((c.left + c.right) / 2, c.top), frame) << "no handle on an item that cannot be sized";
  EXPECT_EQ(canvas.Seen(c.left, c.top), frame);
}

TEST_F(DrawTest, MarkersInTheTopLeftCell) {
  TestDrawContext ctx(q7test::BinDir(), 100);
  const int cell = ctx.Cell();
  struct Case {
    DWORD state;
    bool disabled;
  };
  COLORREF enabledColor = 0;
  for (const Case c : {Case{1, false}, Case{2, true}, Case{3, false}, Case{4, true}}) {
    SCOPED_TRACE("break state " + std::to_string(c.state));
    Canvas canvas(300, 200);
    CQ7Item* v = Add(kQ7KindVariable, 2, 2, 6, 1, "");
    v->SetBreakState(c.state);
    Draw(v, ctx, canvas);
    const RECT r = ctx.CellsToPixels(v->Rect());
    // The middle of the marker: a quarter cell in from the top-left corner.
    const COLORREF mark = canvas.Seen(r.left + cell / 2 - 2 + 2, r.top + cell / 4 + 2);
    EXPECT_NE(mark, kWhite);
    if (c.disabled) {
      EXPECT_EQ(mark, ctx.Gdi().LightenColor(enabledColor, 0.65));
    } else {
      enabledColor = mark;
    }
    list_.DeleteItem(v);
  }
  Canvas canvas(300, 200);
  CQ7Item* v = Add(kQ7KindVariable, 2, 2, 6, 1, "");
  Draw(v, ctx, canvas);
  const RECT r = ctx.CellsToPixels(v->Rect());
  EXPECT_FALSE(canvas.Ink(r.left + cell / 4 + 2, r.top + cell / 4 + 2)) << "nothing without a marker";
  canvas.Fill(kWhite);
  v->SetStepMark(1);
  Draw(v, ctx, canvas);
  EXPECT_TRUE(canvas.Ink(r.left + cell / 4 + 2, r.top + cell / 4 + 2)) << "the step triangle";
}

TEST_F(DrawTest, GreyedItemsUseTheInactiveColour) {
  TestDrawContext ctx(q7test::BinDir(), 100);
  const COLORREF grey = ctx.Gdi().GetColor(127);
  ASSERT_NE(grey, 0u);
  Canvas canvas(400, 200);
  auto greyed = std::make_unique<GreyedVariable>(&list_, Desc(kQ7KindVariable, 2, 2, 6, 1), "G");
  CQ7Item* g = list_.AddNew(std::move(greyed));
  CQ7Item* normal = Add(kQ7KindVariable, 2, 6, 6, 1, "N");
  Draw(g, ctx, canvas);
  Draw(normal, ctx, canvas);
  const RECT gr = ctx.CellsToPixels(g->Rect());
  const RECT nr = ctx.CellsToPixels(normal->Rect());
  // The bottom edge of the outline, away from the rounded corners.
  EXPECT_EQ(canvas.Seen((gr.left + gr.right) / 2, gr.bottom - 1), grey);
  EXPECT_EQ(canvas.Seen((nr.left + nr.right) / 2, nr.bottom - 1), ctx.Gdi().GetColor(1));
}

TEST_F(DrawTest, OrderTagIsCentredOnTheTopLeftCorner) {
  TestDrawContext ctx(q7test::BinDir(), 100);
  Canvas canvas(300, 200);
  CQ7Item* v = Add(kQ7KindVariable, 4, 4, 6, 1, "V");
  CQ7PaintContext pc;
  pc.dc = canvas.dc();
  v->DrawOrderTag(pc, &ctx);
  EXPECT_EQ(canvas.InkIn(RECT{0, 0, 300, 200}), 0) << "no tag without an order";
  list_.SetOrder(v->Id(), 7);
  v->DrawOrderTag(pc, &ctx);
  const RECT r = ctx.CellsToPixels(v->Rect());
  const int cell = ctx.Cell();
  EXPECT_EQ(canvas.Seen(r.left - cell / 2 + 1, r.top - cell / 2 + 1), ctx.Gdi().GetColor(33));
  EXPECT_NE(canvas.Seen(r.left - cell / 2, r.top), kWhite) << "the frame's left edge";
  EXPECT_EQ(canvas.InkOutside(RECT{r.left - cell / 2, r.top - cell / 2, r.left + cell / 2, r.top + cell / 2}), 0);
}

class LinkDrawTest : public DrawTest {
 protected:
  // A block's BOOL output to a variable on the same row.
  void SetUp() override {
    DrawTest::SetUp();
    block_ = static_cast<CQ7ItemFB*>(Add(kQ7KindBlock, 2, 2, 6, 3, "TON", 2, 2));
    block_->ResolveBlock();
    ASSERT_GT(block_->BlockHandle(), 0) << "TON is a registry block";
    target_ = Add(kQ7KindVariable, 20, block_->OutputPoint(0).y, 6, 1, "OUT");
    link_ = Link(block_, target_);
  }
  CQ7ItemFB* block_ = nullptr;
  CQ7Item* target_ = nullptr;
  CQ7ItemArc* link_ = nullptr;
};

TEST_F(LinkDrawTest, ColourByDataTypeWithTheLibraryAndBlackWithout) {
  const std::string type = block_->PinTypeName(FALSE, 0);
  ASSERT_FALSE(type.empty());
  {
    TestDrawContext ctx(q7test::BinDir(), 50);
    const COLORREF typeColor = ctx.Gdi().GetTypeColor(type.c_str());
    ASSERT_NE(typeColor, 0u) << "the theme colours " << type;
    Canvas canvas(600, 200);
    Draw(link_, ctx, canvas);
    EXPECT_EQ(link_->GetDataType(), type);
    const auto pts = Path(link_, ctx);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(canvas.Seen((pts[0].x + pts[1].x) / 2, pts[0].y), typeColor);

    canvas.Fill(kWhite);
    ctx.monochrome = true;
    Draw(link_, ctx, canvas);
    EXPECT_EQ(canvas.Seen((pts[0].x + pts[1].x) / 2, pts[0].y), 0u) << "monochrome";
    ctx.monochrome = false;

    canvas.Fill(kWhite);
    link_->SetLiveValue("TRUE", 1);
    Draw(link_, ctx, canvas);
    EXPECT_EQ(canvas.Seen((pts[0].x + pts[1].x) / 2, pts[0].y), ctx.Gdi().GetColor(22)) << "live TRUE";
    link_->SetLiveValue("", 0);

    canvas.Fill(kWhite);
    link_->SetSelected(1);
    Draw(link_, ctx, canvas);
    EXPECT_EQ(canvas.Seen((pts[0].x + pts[1].x) / 2, pts[0].y), 0u) << "selected";
    link_->SetSelected(0);
  }
  {
    TestDrawContext ctx(empty_, 50);
    ASSERT_FALSE(ctx.Gdi().IsLoaded());
    Canvas canvas(600, 200);
    Draw(link_, ctx, canvas);
    const auto pts = Path(link_, ctx);
    EXPECT_EQ(canvas.Seen((pts[0].x + pts[1].x) / 2, pts[0].y), 0u);
  }
}

TEST_F(LinkDrawTest, ThinAtZoom20ThreeShadesAtZoom75) {
  {
    TestDrawContext ctx(q7test::BinDir(), 20);
    Canvas canvas(300, 100);
    Draw(link_, ctx, canvas);
    const auto pts = Path(link_, ctx);
    const LONG x = (pts[0].x + pts[1].x) / 2, y = pts[0].y;
    EXPECT_TRUE(canvas.Ink(x, y));
    EXPECT_FALSE(canvas.Ink(x, y - 1));
    EXPECT_FALSE(canvas.Ink(x, y + 1));
  }
  {
    TestDrawContext ctx(q7test::BinDir(), 75);
    ASSERT_EQ(ctx.Cell(), 12);
    Canvas canvas(600, 200);
    Draw(link_, ctx, canvas);
    const auto pts = Path(link_, ctx);
    const LONG x = (pts[0].x + pts[1].x) / 2, y = pts[0].y;
    const COLORREF main = ctx.Gdi().GetTypeColor(link_->GetDataType().c_str());
    EXPECT_EQ(canvas.Seen(x, y), ctx.Gdi().DarkenColor(main, 0.3));
    EXPECT_EQ(canvas.Seen(x, y - 1), ctx.Gdi().DarkenColor(main, 0.12));
    EXPECT_EQ(canvas.Seen(x, y - 2), main);
    EXPECT_FALSE(canvas.Ink(x, y + 1));
    EXPECT_FALSE(canvas.Ink(x, y - 3));
  }
}

TEST_F(LinkDrawTest, ThickBendsKeepTheBandsGoing) {
  // The target one row lower: a four-point path with two bends.
  CQ7Item* low = Add(kQ7KindVariable, 20, 8, 6, 1, "LOW");
  CQ7ItemArc* bent = Link(block_, low);
  TestDrawContext ctx(q7test::BinDir(), 100);
  Canvas canvas(600, 300);
  Draw(bent, ctx, canvas);
  const auto pts = Path(bent, ctx);
  ASSERT_EQ(pts.size(), 4u);
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    const POINT p = pts[i];
    int inked = 0;
    for (LONG y = p.y - 2; y <= p.y + 1; ++y)
      for (LONG x = p.x - 1; x <= p.x + 1; ++x) inked += canvas.Ink(x, y);
    EXPECT_GE(inked, 6) << "bend " << i;
  }
}

TEST_F(LinkDrawTest, ThickBandsTurnEveryCorner) {
  // Band k (shade1, shade2, main) lies on row y-k of a horizontal segment and on column x+1-k of a
  // vertical one: it turns at (x+1-k, y-k). In half the turns the outer band of one segment is the
  // inner band of the other and two bands must cross; in the others every band runs on as an L.
  struct Turn {
    const char* name;
    POINT in, out;  // unit steps of the segment into the bend and of the one out of it
    bool nested;
  };
  const Turn turns[] = {
      {"right then up", {1, 0}, {0, -1}, true},   {"left then down", {-1, 0}, {0, 1}, true},
      {"down then left", {0, 1}, {-1, 0}, true},  {"up then right", {0, -1}, {1, 0}, true},
      {"right then down", {1, 0}, {0, 1}, false}, {"left then up", {-1, 0}, {0, -1}, false},
      {"down then right", {0, 1}, {1, 0}, false}, {"up then left", {0, -1}, {-1, 0}, false},
  };
  TestDrawContext ctx(q7test::BinDir(), 100);
  ASSERT_GE(ctx.Cell(), 9) << "thick drawing";
  const COLORREF main = ctx.Gdi().GetTypeColor(block_->PinTypeName(FALSE, 0).c_str());
  ASSERT_NE(main, 0u);
  const COLORREF bands[3] = {ctx.Gdi().DarkenColor(main, 0.3), ctx.Gdi().DarkenColor(main, 0.12), main};
  ASSERT_NE(bands[0], bands[1]);
  const POINT p{200, 100};
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.name);
    const std::vector<POINT> path = {
        {p.x - 60 * t.in.x, p.y - 60 * t.in.y}, p, {p.x + 60 * t.out.x, p.y + 60 * t.out.y}};
    list_.linkRouter = [&path](const CQ7Item&, const CQ7CellView*, POINT, POINT, std::vector<POINT>* out) {
      *out = path;
      return static_cast<int>(path.size());
    };
    Canvas canvas(400, 200);
    Draw(link_, ctx, canvas);
    // The side each arm runs to: towards the horizontal segment's far end, the vertical one's.
    const LONG hx = t.in.x != 0 ? -t.in.x : t.out.x;
    const LONG vy = t.in.y != 0 ? -t.in.y : t.out.y;
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      const LONG cx = p.x + 1 - k, cy = p.y - k;
      EXPECT_EQ(canvas.Seen(cx, cy), bands[k]) << "the band's own corner";
      // Far along each arm the segments' own bands.
      EXPECT_EQ(canvas.Seen(cx + 8 * hx, cy), bands[k]);
      EXPECT_EQ(canvas.Seen(cx, cy + 8 * vy), bands[k]);
      if (!t.nested) continue;
      for (LONG step = 1; step <= 3; ++step) {
        EXPECT_EQ(canvas.Seen(cx + step * hx, cy), bands[k]) << "row arm, step " << step;
        EXPECT_EQ(canvas.Seen(cx, cy + step * vy), bands[k]) << "column arm, step " << step;
      }
    }
  }
  list_.linkRouter = nullptr;
}

TEST_F(DrawTest, BreakSpansAWideDiagram) {
  // Items to column 100: the break's bar runs on past its 75-cell minimum to the diagram's edge.
  TestDrawContext ctx(q7test::BinDir(), 20);
  const int cell = ctx.Cell();
  Add(kQ7KindVariable, 0, 0, 100, 1, "WIDE");
  CQ7Item* brk = Add(kQ7KindBreak, 0, 4, 10, 1, "");
  const RECT extent = list_.ComputeExtent();
  ASSERT_GE(extent.right, 100);
  EXPECT_EQ(brk->GetDrawRect().right, extent.right);
  Canvas canvas(extent.right * cell + 20, 40);
  Draw(brk, ctx, canvas);
  const LONG y = 4 * cell + cell / 2;
  EXPECT_TRUE(canvas.Ink(90 * cell, y)) << "beyond 75 cells";
  EXPECT_TRUE(canvas.Ink(extent.right * cell - 1, y));
  EXPECT_FALSE(canvas.Ink(extent.right * cell + 1, y));
}

TEST_F(DrawTest, BridgeOnlyWhereTheCrossingIsInsideBothSegments) {
  // A horizontal link on row 5 from column 4 to column 20, crossed at column 10 by a vertical
  // corner-to-corner link that runs through row 5 (rows 2 to 8) or ends on it (rows 2 to 5).
  TestDrawContext ctx(q7test::BinDir(), 50);
  ctx.bridges = true;
  const int cell = ctx.Cell();
  ASSERT_LT(cell, 9) << "thin drawing";
  CQ7Item* from = Add(kQ7KindVariable, 0, 5, 4, 1, "A");
  CQ7Item* to = Add(kQ7KindVariable, 20, 5, 4, 1, "B");
  CQ7ItemArc* horizontal = Link(from, to);
  CQ7Item* top = Add(kQ7KindCorner, 10, 2, 1, 1, "");
  CQ7Item* through = Add(kQ7KindCorner, 10, 8, 1, 1, "");
  CQ7Item* onRow = Add(kQ7KindCorner, 10, 5, 1, 1, "");
  const LONG X = 10 * cell + cell / 2;
  const auto hp = Path(horizontal, ctx);
  ASSERT_EQ(hp.size(), 2u);
  const LONG Y = hp[0].y;

  struct Case {
    CQ7Item* end;
    bool bridge;
  };
  for (const Case c : {Case{through, true}, Case{onRow, false}}) {
    SCOPED_TRACE(c.bridge ? "strictly inside" : "at the vertical's end");
    CQ7ItemArc* vertical = Link(top, c.end);
    const auto vp = Path(vertical, ctx);
    ASSERT_EQ(vp.size(), 2u);
    ASSERT_EQ(vp[0].x, X);
    std::vector<CQ7Item*> visible{vertical, horizontal};
    Canvas canvas(400, 200);
    Draw(vertical, ctx, canvas, &visible);
    Draw(horizontal, ctx, canvas, &visible);
    // The hop above the crossing.
    EXPECT_EQ(canvas.Ink(X - 1, Y - 3), c.bridge);
    EXPECT_EQ(canvas.Ink(X + 2, Y - 3), c.bridge);
    EXPECT_EQ(canvas.Ink(X - 3, Y - 1), c.bridge);
    // The gap in the straight line under it; the line goes on both sides.
    EXPECT_EQ(canvas.Ink(X - 2, Y), !c.bridge);
    EXPECT_EQ(canvas.Ink(X + 3, Y), !c.bridge);
    EXPECT_TRUE(canvas.Ink(X - 6, Y));
    EXPECT_TRUE(canvas.Ink(X + 7, Y));
    // The vertical link itself is untouched.
    EXPECT_TRUE(canvas.Ink(X, Y - cell));
    list_.DeleteLink(vertical);
  }
}

TEST_F(LinkDrawTest, NegationCircleAtTheEnd) {
  TestDrawContext ctx(q7test::BinDir(), 100);
  const int d = ctx.Cell() / 2 + 1;
  for (const bool negated : {false, true}) {
    SCOPED_TRACE(negated ? "negated" : "plain");
    CQ7ItemArc* link =
        Link(block_, Add(kQ7KindVariable, 20, 10, 6, 1, "N"), negated ? kQ7KindNegatedLink : kQ7KindLink, 1);
    Canvas canvas(600, 300);
    Draw(link, ctx, canvas);
    const auto pts = Path(link, ctx);
    const POINT e = pts.back();
    // Top and right of the circle, clear of the line; rasterisers differ by a pixel on a curve, so the
    // right edge is looked for in the rows around the centre.
    EXPECT_EQ(canvas.Ink(e.x - 1 + d / 2, e.y - d / 2 - 1), negated);
    const bool rightEdge = canvas.Ink(e.x - 2 + d, e.y - 1) || canvas.Ink(e.x - 2 + d, e.y + 1);
    EXPECT_EQ(rightEdge, negated);
  }
}

TEST_F(LinkDrawTest, NegationCircleTouchesABlockPinAsItTouchesAVariable) {
  // The circle's right edge lies on the target's left edge, into a block's pin as into a variable.
  TestDrawContext ctx(q7test::BinDir(), 100);
  CQ7Item* source = Add(kQ7KindVariable, 30, 20, 6, 1, "SRC");
  CQ7Item* variable = Add(kQ7KindVariable, 50, 20, 6, 1, "V");
  struct Case {
    const char* name;
    CQ7Item* target;
  };
  for (const Case& c : {Case{"variable", variable}, Case{"block", block_}}) {
    SCOPED_TRACE(c.name);
    CQ7ItemArc* link = Link(source, c.target, kQ7KindNegatedLink);
    const auto pts = Path(link, ctx);
    ASSERT_GE(pts.size(), 2u);
    Canvas canvas(1000, 400);
    Draw(link, ctx, canvas);
    const POINT e = pts.back();
    const LONG pin = c.target->InputPoint(0).x * ctx.Cell();
    LONG right = -1;
    for (LONG y = e.y - 1; y <= e.y + 1; ++y)
      for (LONG x = e.x; x < e.x + ctx.Cell(); ++x)
        if (canvas.Ink(x, y)) right = std::max(right, x);
    EXPECT_GE(right, pin - 1);
    EXPECT_LE(right, pin);
    list_.DeleteLink(link);
  }
}

}  // namespace
