// Shared inner parts of the GDI on Cairo: the object table, regions, device contexts and the
// pixel access that every drawing call goes through. Not exported.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "q7w_internal.h"

namespace q7w::gdi {

// Runs an exported call so that no exception leaves it: any exception becomes the failure value.
template <class R, class F>
R Guard(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failure;
  }
}

inline uint32_t ToPixel(COLORREF c) { return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
inline COLORREF ToColorRef(uint32_t p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }

inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT IntersectRects(const RECT& a, const RECT& b);

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A set of pixels as disjoint rectangles, sorted by band (top) and then by left edge.
class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);
  static Region Combine(const Region& a, const Region& b, int mode);

  bool Empty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Box() const;
  int Complexity() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  void Offset(int dx, int dy);
  bool operator==(const Region& other) const { return Combine(*this, other, RGN_XOR).Empty(); }

 private:
  std::vector<RECT> rects_;
};

// --- Objects -------------------------------------------------------------------------------------
struct GdiObject {
  explicit GdiObject(DWORD t) : type(t) {}
  virtual ~GdiObject() = default;
  DWORD type;
  bool stock = false;
  HGDIOBJ handle = nullptr;
};

struct PenObj : GdiObject {
  PenObj() : GdiObject(OBJ_PEN) {}
  UINT style = PS_SOLID;  // style bits without the type, cap and join
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: the colour comes from the device context
  DWORD extStyle = 0;  // full style of an ExtCreatePen pen
};

struct BrushObj : GdiObject {
  BrushObj() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  ULONG_PTR hatch = 0;
  bool dcBrush = false;
};

struct FontFace;
struct FontObj : GdiObject {
  FontObj() : GdiObject(OBJ_FONT) {}
  LOGFONTA lf{};
  std::shared_ptr<FontFace> face;  // resolved on first use
};

struct BitmapObj : GdiObject {
  BitmapObj() : GdiObject(OBJ_BITMAP) {}
  ~BitmapObj() override;
  int width = 0;
  int height = 0;
  int bitsPixel = 32;           // 1 for monochrome; pixels are kept as ARGB32 either way
  std::vector<uint32_t> store;  // pixels unless a top-down DIB section provides them
  uint32_t* pixels = nullptr;
  cairo_surface_t* surface = nullptr;
  uint8_t* dibBits = nullptr;  // memory handed to the caller of CreateDIBSection
  bool bottomUp = false;       // dibBits rows run bottom-up and are copied around each access
  HDC selectedIn = nullptr;    // memory DC holding it; guarded by the table mutex
  BITMAPINFOHEADER dibHeader{};

  bool Allocate(int w, int h, int bpp, uint8_t* dib, bool dibBottomUp);
  void SyncIn();
  void SyncOut();
};

struct RegionObj : GdiObject {
  RegionObj() : GdiObject(OBJ_REGION) {}
  Region rgn;
};

enum class DcKind { Memory, Window, Screen };

struct DcState {
  std::shared_ptr<PenObj> pen;
  std::shared_ptr<BrushObj> brush;
  std::shared_ptr<FontObj> font;
  std::shared_ptr<BitmapObj> bitmap;
  std::optional<Region> clip;  // device coordinates; none means the whole surface
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT brushOrg{0, 0};
  POINT pos{0, 0};
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = 0;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  int mapMode = MM_TEXT;
  int charExtra = 0;
};

struct DcObj : GdiObject {
  DcObj() : GdiObject(OBJ_DC) {}
  DcKind kind = DcKind::Memory;
  HWND hwnd = nullptr;
  std::optional<RECT> visClip;  // window DCs: the area given by the window part
  bool dead = false;            // window destroyed
  DcState st;
  std::vector<DcState> saved;
  int penPhase = 0;  // position in a styled pen's pattern; continues from one LineTo to the next

  // Device coordinates saturate at +-2^30, so no sum of them or of a pen width overflows.
  static int Saturated(long long v) {
    constexpr long long kLimit = 1LL << 30;
    return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
  }
  int ToDevX(int x) const { return Saturated(static_cast<long long>(x) - st.windowOrg.x + st.viewportOrg.x); }
  int ToDevY(int y) const { return Saturated(static_cast<long long>(y) - st.windowOrg.y + st.viewportOrg.y); }
  POINT ToDev(POINT p) const { return {ToDevX(p.x), ToDevY(p.y)}; }
  RECT ToDev(const RECT& r) const { return {ToDevX(r.left), ToDevY(r.top), ToDevX(r.right), ToDevY(r.bottom)}; }
  // Size of the drawing surface (the selected bitmap or the window's client area).
  bool SurfaceSize(int* w, int* h) const;
  // The area drawing may touch, in device coordinates.
  Region EffectiveClip() const;
};

// Object table: handles are small numbers, never reused while the process lives.
HGDIOBJ Register(std::shared_ptr<GdiObject> obj);
std::shared_ptr<GdiObject> Lookup(HGDIOBJ h);
void Unregister(HGDIOBJ h);
std::mutex& TableMutex();
template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ h, DWORD type) {
  auto o = Lookup(h);
  if (!o || o->type != type) return nullptr;
  return std::static_pointer_cast<T>(o);
}
std::shared_ptr<DcObj> LookupDc(HDC hdc);  // sets ERROR_INVALID_HANDLE when missing
std::shared_ptr<GdiObject> StockObject(int index);
std::shared_ptr<BitmapObj> DefaultBitmap();
COLORREF SysColor(int index);
// A brush argument of FillRect and friends: a brush handle or a system colour index + 1.
std::shared_ptr<BrushObj> BrushArg(HBRUSH hbr);

// --- Pixel access --------------------------------------------------------------------------------
// The pixels of a device context's surface for the time of one call: flushes Cairo before and
// marks the surface dirty after, and copies bottom-up DIB sections in and out.
class PixelAccess {
 public:
  explicit PixelAccess(DcObj& dc);
  ~PixelAccess();
  PixelAccess(const PixelAccess&) = delete;
  PixelAccess& operator=(const PixelAccess&) = delete;

  bool Ok() const { return px_ != nullptr; }
  uint32_t* Row(int y) const { return px_ + static_cast<ptrdiff_t>(y) * stride_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  cairo_surface_t* Surface() const { return surface_; }
  bool Mono() const { return bitmap_ && bitmap_->bitsPixel == 1; }

 private:
  std::shared_ptr<BitmapObj> bitmap_;
  cairo_surface_t* surface_ = nullptr;
  uint32_t* px_ = nullptr;
  int w_ = 0, h_ = 0, stride_ = 0;
};

// A stored pixel as read back: monochrome bitmaps hold only black and white.
uint32_t ReadBitmapPixel(const BitmapObj& b, uint32_t p);

// Applies a binary raster operation to the RGB bits of a pixel.
uint32_t Rop2(int rop, uint32_t dst, uint32_t pen);
// Applies a ternary raster operation (the high word of a ROP code's index byte).
uint32_t Rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);

// Colour of a brush at a device pixel; false where a hatched brush leaves the pixel alone.
struct BrushPaint {
  bool none = true;
  bool hatched = false;
  int hatch = 0;
  uint32_t fg = 0;
  uint32_t bg = 0;
  bool opaqueBg = false;
  POINT org{0, 0};
  bool At(int x, int y, uint32_t* out) const;
};
BrushPaint MakeBrushPaint(const DcObj& dc, const BrushObj* brush);

// Pixel coverage over a box in device coordinates.
struct Mask {
  RECT box{0, 0, 0, 0};
  std::vector<uint8_t> on;
  int W() const { return box.right - box.left; }
  bool Get(int x, int y) const {
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom &&
           on[static_cast<size_t>(y - box.top) * W() + (x - box.left)];
  }
};
// Rasterises a path (built by the callback in device coordinates) without antialiasing, limited to
// the bounds. Fill or stroke with the given width.
template <class F>
Mask RenderMask(const RECT& bounds, F&& buildPath, bool fill, double lineWidth, bool winding);
Mask RenderPathMask(const RECT& bounds, void (*build)(cairo_t*, const void*), const void* ctx, bool fill,
                    double lineWidth, bool winding);

// Writes coverage with a colour source through the raster operation, inside the clip.
void PaintMask(PixelAccess& px, const Region& clip, const Mask& mask, const BrushPaint& paint, int rop2);
void PaintRegion(PixelAccess& px, const Region& clip, const Region& area, const BrushPaint& paint, int rop2);
BrushPaint SolidPaint(COLORREF c);

template <class F>
Mask RenderMask(const RECT& bounds, F&& buildPath, bool fill, double lineWidth, bool winding) {
  auto thunk = [](cairo_t* cr, const void* ctx) { (*static_cast<const std::remove_reference_t<F>*>(ctx))(cr); };
  return RenderPathMask(bounds, thunk, &buildPath, fill, lineWidth, winding);
}

// A pen as drawing sees it: colour, width and, for one-pixel pens, the dash style.
struct PenPaint {
  bool none = true;
  int width = 1;
  uint32_t color = 0;
  bool styled = false;
  UINT style = PS_SOLID;
  uint32_t bk = 0;
  bool opaqueBk = false;  // gaps of a styled pen take the background colour in OPAQUE mode
  bool insideFrame = false;
};
PenPaint MakePenPaint(const DcObj& dc);
// One-pixel line from a to b without b; phase is the position in the dash pattern and advances.
void DrawThinSegment(PixelAccess& px, const Region& clip, const PenPaint& pen, POINT a, POINT b, int* phase, int rop2);
// A line of connected segments with a pen wider than one pixel (round caps and joins).
void DrawWidePath(PixelAccess& px, const Region& clip, const PenPaint& pen, const POINT* pts, int n, bool closed,
                  int rop2);

// Runs a drawing call on a DC with its pixels and clip (device coordinates). A DC whose surface
// is gone (a destroyed window) draws nothing and still succeeds.
template <class F>
BOOL WithDrawing(HDC hdc, F&& draw) {
  return Guard<BOOL>(FALSE, [&]() -> BOOL {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    PixelAccess px(*dc);
    const Region clip = dc->EffectiveClip();
    return draw(*dc, px, clip);
  });
}

// --- Fonts ---------------------------------------------------------------------------------------
struct FontFace {
  cairo_scaled_font_t* scaled = nullptr;
  std::array<unsigned long, 256> glyph{};
  std::array<int, 256> advance{};
  TEXTMETRICA tm{};
  std::string face;  // the face name as asked for
  int underlinePos = 1;
  int underlineThickness = 1;
  ~FontFace();
};
std::shared_ptr<FontFace> FaceOf(FontObj& font);
// Windows-1252 text as UTF-8.
std::string AnsiToUtf8(const std::string& ansi);
// Pixel advance of each character; with tabWidth > 0 a tab reaches the next multiple of it
// (measured from the start of the text).
std::vector<int> Advances(const FontFace& f, const char* s, size_t n, int charExtra, int tabWidth);
// Glyphs in the text colour from a device origin (left edge, baseline), with the font's underline
// and strike-out; tabs and control characters draw nothing.
void PaintText(PixelAccess& px, const Region& clip, const FontFace& f, const LOGFONTA& lf, const char* s, size_t n,
               const int* advances, int x, int baseline, uint32_t color);
std::shared_ptr<FontObj> CurrentFont(DcObj& dc);

}  // namespace q7w::gdi
