// Device contexts: memory and window DCs, their attributes, saved states, coordinate origins,
// clipping, and the pixel access that drawing calls go through.
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "display.h"
#include "gdi_internal.h"

namespace q7w::gdi {
namespace {

// Fixed screen size: GetDeviceCaps reports it, and GetClipBox uses it as the clip box of screen
// DCs.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr LONG kFar = 0x4000000;
// A rectangle reaching kFar in every direction. CurrentClipOrEverywhere uses it in place of a
// missing clip, so that AND and DIFF combine against no limit at all.
const RECT kEverywhere{-kFar, -kFar, kFar, kFar};

// Window DCs by window, so that destroying a window can stop its DCs from drawing.
struct WindowDcs {
  // Guards byWindow; NewDc, ReleaseWindowDC and ForgetWindowDCs each hold it while they touch the
  // map.
  std::mutex mutex;
  // Weak pointers keep this table from holding a DC alive. Expired entries are pruned whenever a
  // new window DC is added for the same window.
  std::unordered_map<HWND, std::vector<std::weak_ptr<DcObj>>> byWindow;
};
WindowDcs& TheWindowDcs() {
  // Allocated once and never freed, so the registry stays usable even while static objects are
  // being destroyed.
  static auto* w = new WindowDcs;
  return *w;
}

void InitState(DcState& st) {
  // Resets every field to its DcState default first. A new DC then starts with the stock black
  // pen, white brush and system font.
  st = DcState{};
  st.pen = std::static_pointer_cast<PenObj>(StockObject(BLACK_PEN));
  st.brush = std::static_pointer_cast<BrushObj>(StockObject(WHITE_BRUSH));
  st.font = std::static_pointer_cast<FontObj>(StockObject(SYSTEM_FONT));
}

// Builds the DC object, registers it to get its handle, and files window DCs under their window. A
// given clip becomes visClip, which EffectiveClip ANDs into every drawing clip and which SaveDC
// and RestoreDC do not touch.
HDC NewDc(DcKind kind, HWND hwnd, const RECT* clip) {
  auto dc = std::make_shared<DcObj>();
  dc->kind = kind;
  dc->type = kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  dc->hwnd = hwnd;
  if (clip) dc->visClip = *clip;
  InitState(dc->st);
  // Memory DCs start with the default bitmap selected, so SurfaceSize has a size from the start.
  if (kind == DcKind::Memory) dc->st.bitmap = DefaultBitmap();
  HDC h = static_cast<HDC>(Register(dc));
  if (kind == DcKind::Window) {
    WindowDcs& w = TheWindowDcs();
    std::lock_guard lock(w.mutex);
    auto& list = w.byWindow[hwnd];
    // Drops entries for DCs already destroyed, so a window's list does not keep growing.
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    list.push_back(dc);
  }
  return h;
}

void SetBitmapOwner(const std::shared_ptr<BitmapObj>& bmp, HDC owner) {
  // Stock bitmaps are skipped, so they are never marked as selected into any DC; the write takes
  // the object table mutex.
  if (!bmp || bmp->stock) return;
  std::lock_guard lock(TableMutex());
  bmp->selectedIn = owner;
}

void DestroyDc(const std::shared_ptr<DcObj>& dc) {
  // Only a memory DC has a selected bitmap to let go of; clearing selectedIn frees the bitmap for
  // selection elsewhere.
  if (dc->kind == DcKind::Memory) SetBitmapOwner(dc->st.bitmap, nullptr);
  Unregister(dc->handle);
}

// Runs a state change on a DC, answering failure for a bad handle.
template <class R, class F>
R WithDc(HDC hdc, R failure, F&& f) {
  // The lookup and the callback both run inside Guard with the same failure value. A handle that
  // is not a DC returns failure without calling f.
  return Guard<R>(failure, [&]() -> R {
    auto dc = LookupDc(hdc);
    if (!dc) return failure;
    return f(*dc);
  });
}

// nullopt removes the clip. The result is the complexity of what drawing is now clipped to, so the
// surface bounds and visClip count too.
int SetClip(DcObj& dc, std::optional<Region> clip) {
  dc.st.clip = std::move(clip);
  return dc.EffectiveClip().Complexity();
}

// With no clip selected, AND against kEverywhere yields the other region, and DIFF yields
// everything outside it.
Region CurrentClipOrEverywhere(const DcObj& dc) { return dc.st.clip ? *dc.st.clip : Region(kEverywhere); }

}  // namespace

// Outputs start at zero. A screen DC reports no surface, so its effective clip is always empty.
bool DcObj::SurfaceSize(int* w, int* h) const {
  *w = *h = 0;
  switch (kind) {
    case DcKind::Memory:
      *w = st.bitmap->width;
      *h = st.bitmap->height;
      return true;
    case DcKind::Window:
      // ForgetWindowDCs sets dead when the window goes away; from then on the DC has no size and
      // clips everything away.
      return !dead && WindowClientSize(hwnd, w, h);
    case DcKind::Screen:
      return false;
  }
  return false;
}

// Everything here is in device coordinates. Example: a 200x100 bitmap with a clip of
// (150,50)-(300,300) gives (150,50)-(200,100); with no surface the result is empty.
Region DcObj::EffectiveClip() const {
  int w = 0, h = 0;
  if (!SurfaceSize(&w, &h)) return Region();
  Region r(RECT{0, 0, w, h});
  if (visClip) r = Region::Combine(r, Region(*visClip), RGN_AND);
  if (st.clip) r = Region::Combine(r, *st.clip, RGN_AND);
  return r;
}

// A memory DC reads its bitmap's surface after SyncIn. A window DC is accepted only with an ARGB32
// image surface, so every pixel is one uint32_t. A dead window or a screen DC leaves surface_
// unset, and the constructor returns early.
PixelAccess::PixelAccess(DcObj& dc) {
  if (dc.kind == DcKind::Memory) {
    bitmap_ = dc.st.bitmap;
    bitmap_->SyncIn();
    surface_ = cairo_surface_reference(bitmap_->surface);
  } else if (dc.kind == DcKind::Window && !dc.dead) {
    cairo_surface_t* s = WindowSurface(dc.hwnd);
    if (s && cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) surface_ = cairo_surface_reference(s);
  }
  if (!surface_) return;
  // Flushing makes pending Cairo drawing reach the buffer before it is read or written directly.
  cairo_surface_flush(surface_);
  px_ = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_));
  w_ = cairo_image_surface_get_width(surface_);
  h_ = cairo_image_surface_get_height(surface_);
  // Cairo gives the stride in bytes; dividing by 4 gives the row pitch in uint32_t pixels.
  stride_ = cairo_image_surface_get_stride(surface_) / 4;
}

PixelAccess::~PixelAccess() {
  if (!surface_) return;
  // mark_dirty tells Cairo that the pixels changed outside its drawing calls. Then the reference
  // taken in the constructor is dropped, and memory DCs write back with SyncOut.
  cairo_surface_mark_dirty(surface_);
  cairo_surface_destroy(surface_);
  if (bitmap_) bitmap_->SyncOut();
}

}  // namespace q7w::gdi

using namespace q7w::gdi;

HDC q7w::CreateWindowDC(HWND hwnd, const RECT* clip) {
  return Guard<HDC>(nullptr, [&]() -> HDC {
    // A window with no surface gets no DC.
    if (!WindowSurface(hwnd)) return nullptr;
    return NewDc(DcKind::Window, hwnd, clip);
  });
}

void q7w::ReleaseWindowDC(HDC hdc) {
  Guard<int>(0, [&] {
    // Only window and screen DCs are released here; memory DCs go through DeleteDC.
    if (auto dc = LookupDc(hdc); dc && dc->kind != DcKind::Memory) {
      // DisplayDrawn runs while the DC is still registered, before it leaves the window list.
      q7w::DisplayDrawn(dc->hwnd);
      {
        WindowDcs& w = TheWindowDcs();
        std::lock_guard lock(w.mutex);
        if (auto it = w.byWindow.find(dc->hwnd); it != w.byWindow.end()) {
          // Removes this DC together with any expired entries; a list left empty drops the
          // window's key.
          std::erase_if(it->second, [&](const auto& weak) {
            auto p = weak.lock();
            return !p || p == dc;
          });
          if (it->second.empty()) w.byWindow.erase(it);
        }
      }
      DestroyDc(dc);
    }
    return 0;
  });
}

// Runs when a window is destroyed. Each DC of the window that is still alive is marked dead, so
// SurfaceSize and PixelAccess refuse it. The DCs stay registered until they are released.
void q7w::ForgetWindowDCs(HWND hwnd) {
  WindowDcs& w = TheWindowDcs();
  std::lock_guard lock(w.mutex);
  auto it = w.byWindow.find(hwnd);
  if (it == w.byWindow.end()) return;
  for (auto& weak : it->second)
    if (auto dc = weak.lock()) dc->dead = true;
  w.byWindow.erase(it);
}

namespace {
// member picks the origin to change, offset adds instead of replacing, and old receives the value
// from before the change.
BOOL SetPoint(HDC hdc, POINT DcState::*member, int x, int y, bool offset, LPPOINT old) {
  return WithDc(hdc, FALSE, [&](DcObj& dc) {
    POINT& p = dc.st.*member;
    if (old) *old = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
  });
}
template <class T>
T SetAttr(HDC hdc, T DcState::*member, T value, T failure) {
  // std::exchange hands back the previous value, which is what each Set function returns on
  // success.
  return WithDc(hdc, failure, [&](DcObj& dc) { return std::exchange(dc.st.*member, value); });
}
template <class T>
T GetAttr(HDC hdc, T DcState::*member, T failure) {
  return WithDc(hdc, failure, [&](DcObj& dc) { return dc.st.*member; });
}
}  // namespace

Q7W_BEGIN_C

Q7W_API HDC WINAPI CreateCompatibleDC(HDC hdc) {
  return Guard<HDC>(nullptr, [&]() -> HDC {
    // A null hdc is allowed, but a non-null one must name a DC. Nothing is copied from it into the
    // new DC.
    if (hdc && !LookupDc(hdc)) return nullptr;
    return NewDc(DcKind::Memory, nullptr, nullptr);
  });
}

Q7W_API BOOL WINAPI DeleteDC(HDC hdc) {
  return Guard<BOOL>(FALSE, [&]() -> BOOL {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    // Non-memory DCs go through ReleaseWindowDC, which also removes them from the window registry.
    if (dc->kind == DcKind::Memory)
      DestroyDc(dc);
    else
      q7w::ReleaseWindowDC(hdc);
    return TRUE;
  });
}

Q7W_API HDC WINAPI GetDC(HWND hwnd) {
  return Guard<HDC>(nullptr, [&]() -> HDC {
    // A null window asks for a screen DC, which has no surface and so no drawable pixels.
    if (!hwnd) return NewDc(DcKind::Screen, nullptr, nullptr);
    HDC dc = q7w::CreateWindowDC(hwnd, nullptr);
    if (!dc) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return dc;
  });
}

Q7W_API int WINAPI ReleaseDC(HWND, HDC hdc) {
  auto dc = LookupDc(hdc);
  if (!dc || dc->kind == DcKind::Memory) return 0;
  q7w::ReleaseWindowDC(hdc);
  return 1;
}

Q7W_API int WINAPI GetDeviceCaps(HDC hdc, int index) {
  return WithDc(hdc, 0, [&](DcObj&) {
    switch (index) {
      case DRIVERVERSION:
        return 0x4000;
      case TECHNOLOGY:
        return DT_RASDISPLAY;
      case HORZSIZE:
        // 254/960 equals 25.4/96, which converts pixels to millimetres at 96 pixels per inch.
        // Integer division gives 1920 → 508 and 1080 → 285.
        return kScreenWidth * 254 / 960;
      case VERTSIZE:
        return kScreenHeight * 254 / 960;
      case HORZRES:
      case DESKTOPHORZRES:
        return kScreenWidth;
      case VERTRES:
      case DESKTOPVERTRES:
        return kScreenHeight;
      case BITSPIXEL:
        return 32;
      case PLANES:
        return 1;
      case NUMBRUSHES:
      case NUMPENS:
      case NUMCOLORS:
        return -1;
      case NUMFONTS:
        return 0;
      case ASPECTX:
      case ASPECTY:
        return 36;
      case ASPECTXY:
        return 51;
      case CLIPCAPS:
        return 1;
      case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
      case LOGPIXELSX:
      case LOGPIXELSY: {
        // The system DPI: the primary desktop display's, else the usual 96.
        int dpi = q7w::DisplayDpi(nullptr);
        return dpi > 0 ? dpi : 96;
      }
      case COLORRES:
        return 24;
      case VREFRESH:
        return 60;
      default:
        return 0;
    }
  });
}

Q7W_API int WINAPI SaveDC(HDC hdc) {
  return WithDc(hdc, 0, [](DcObj& dc) {
    // Pushes a copy of the whole state. The result is the new depth, so the first save returns 1.
    dc.saved.push_back(dc.st);
    return static_cast<int>(dc.saved.size());
  });
}

Q7W_API BOOL WINAPI RestoreDC(HDC hdc, int level) {
  return WithDc(hdc, FALSE, [&](DcObj& dc) -> BOOL {
    const int depth = static_cast<int>(dc.saved.size());
    // Negative levels count back from the top. With depth 3, level -1 targets 3 and -3 targets 1;
    // -4 and 4 both fail.
    const int target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    DcState restored = std::move(dc.saved[static_cast<size_t>(target) - 1]);
    // The target and every later save are discarded, leaving depth target-1.
    dc.saved.resize(static_cast<size_t>(target) - 1);
    // The restored state may select another bitmap, so ownership moves from the current bitmap to
    // the restored one.
    if (dc.kind == DcKind::Memory && restored.bitmap != dc.st.bitmap) {
      SetBitmapOwner(dc.st.bitmap, nullptr);
      SetBitmapOwner(restored.bitmap, static_cast<HDC>(dc.handle));
    }
    dc.st = std::move(restored);
    return TRUE;
  });
}

Q7W_API BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &DcState::viewportOrg, x, y, false, old);
}
Q7W_API BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &DcState::viewportOrg, x, y, true, old);
}
Q7W_API BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &DcState::windowOrg, x, y, false, old);
}

Q7W_API int WINAPI SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetAttr(hdc, &DcState::bkMode, mode, 0);
}
Q7W_API int WINAPI GetBkMode(HDC hdc) { return GetAttr(hdc, &DcState::bkMode, 0); }
Q7W_API COLORREF WINAPI SetBkColor(HDC hdc, COLORREF c) {
  // Only the low 24 bits of the colour are kept.
  return SetAttr<COLORREF>(hdc, &DcState::bkColor, c & 0xFFFFFF, CLR_INVALID);
}
Q7W_API COLORREF WINAPI SetTextColor(HDC hdc, COLORREF c) {
  return SetAttr<COLORREF>(hdc, &DcState::textColor, c & 0xFFFFFF, CLR_INVALID);
}
Q7W_API COLORREF WINAPI GetTextColor(HDC hdc) { return GetAttr<COLORREF>(hdc, &DcState::textColor, CLR_INVALID); }
Q7W_API UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  // Bits outside TA_MASK are dropped before they are stored.
  return SetAttr<UINT>(hdc, &DcState::textAlign, align & TA_MASK, GDI_ERROR);
}
Q7W_API int WINAPI SetROP2(HDC hdc, int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetAttr(hdc, &DcState::rop2, rop, 0);
}
Q7W_API int WINAPI GetROP2(HDC hdc) { return GetAttr(hdc, &DcState::rop2, 0); }
Q7W_API int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetAttr(hdc, &DcState::stretchMode, mode, 0);
}
Q7W_API int WINAPI SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetAttr(hdc, &DcState::polyFillMode, mode, 0);
}
Q7W_API COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF c) {
  return SetAttr<COLORREF>(hdc, &DcState::dcBrushColor, c & 0xFFFFFF, CLR_INVALID);
}

// --- Clipping ------------------------------------------------------------------------------------

Q7W_API int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, ERROR, [&](DcObj& dc) {
    // The rectangle comes in logical coordinates, and ToDev maps it to device coordinates, where
    // the clip is kept.
    const Region r(dc.ToDev(RECT{left, top, right, bottom}));
    return SetClip(dc, Region::Combine(CurrentClipOrEverywhere(dc), r, RGN_AND));
  });
}

Q7W_API int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, ERROR, [&](DcObj& dc) {
    const Region r(dc.ToDev(RECT{left, top, right, bottom}));
    return SetClip(dc, Region::Combine(CurrentClipOrEverywhere(dc), r, RGN_DIFF));
  });
}

Q7W_API int WINAPI OffsetClipRgn(HDC hdc, int x, int y) {
  return WithDc(hdc, ERROR, [&](DcObj& dc) {
    // With no clip selected nothing moves, but the effective complexity is still returned.
    if (dc.st.clip) dc.st.clip->Offset(x, y);
    return dc.EffectiveClip().Complexity();
  });
}

Q7W_API int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  return WithDc(hdc, ERROR, [&](DcObj& dc) {
    if (mode < RGN_AND || mode > RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    // A null region is accepted only with RGN_COPY, which removes the clip.
    if (!hrgn) {
      if (mode != RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
      }
      return SetClip(dc, std::nullopt);
    }
    auto r = LookupAs<RegionObj>(hrgn, OBJ_REGION);
    if (!r) {
      SetLastError(ERROR_INVALID_HANDLE);
      return ERROR;
    }
    // The region is copied into the DC state, so later changes to hrgn do not reach the DC.
    if (mode == RGN_COPY) return SetClip(dc, r->rgn);
    return SetClip(dc, Region::Combine(CurrentClipOrEverywhere(dc), r->rgn, mode));
  });
}

Q7W_API int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

Q7W_API int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
  return WithDc(hdc, -1, [&](DcObj& dc) {
    auto r = LookupAs<RegionObj>(hrgn, OBJ_REGION);
    if (!r) {
      SetLastError(ERROR_INVALID_HANDLE);
      return -1;
    }
    // 0 means no clip is selected, and hrgn is left unchanged. 1 means hrgn now holds a copy of
    // the clip in device coordinates.
    if (!dc.st.clip) return 0;
    r->rgn = *dc.st.clip;
    return 1;
  });
}

Q7W_API int WINAPI GetClipBox(HDC hdc, LPRECT rc) {
  return WithDc(hdc, ERROR, [&](DcObj& dc) {
    if (!rc) return ERROR;
    Region clip = dc.EffectiveClip();
    // Screen DCs have no surface, so their box is the fixed full screen.
    if (dc.kind == DcKind::Screen) clip = Region(RECT{0, 0, kScreenWidth, kScreenHeight});
    RECT b = clip.Box();
    // Shifts the device box by windowOrg minus viewportOrg. Example: windowOrg (10,0) and
    // viewportOrg (0,0) turn a device left edge of 0 into 10.
    const int dx = dc.st.windowOrg.x - dc.st.viewportOrg.x, dy = dc.st.windowOrg.y - dc.st.viewportOrg.y;
    *rc = clip.Empty() ? RECT{0, 0, 0, 0} : RECT{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    return clip.Complexity();
  });
}

Q7W_API BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
  // The point is tested after both coordinates are mapped to device space.
  return WithDc(hdc, FALSE, [&](DcObj& dc) { return BOOL(dc.EffectiveClip().Contains(dc.ToDevX(x), dc.ToDevY(y))); });
}

Q7W_API BOOL WINAPI RectVisible(HDC hdc, const RECT* rc) {
  return WithDc(hdc, FALSE, [&](DcObj& dc) { return BOOL(rc && dc.EffectiveClip().Intersects(dc.ToDev(*rc))); });
}

Q7W_END_C
