// GDI objects: the handle table, stock objects, pens, brushes, fonts as descriptions, system
// colours, and the generic object calls (GetObject, SelectObject, DeleteObject).
#include <cstring>
#include <unordered_map>
#include <utility>

#include "gdi_internal.h"

namespace q7w::gdi {
namespace {

// Every registered object lives here under its handle value; next starts at 0x10000 and steps by
// 4, so no handle ever falls in 1..31, the range BrushArg reads as system colour indexes.
struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
  uintptr_t next = 0x10000;
};

Table& TheTable() {
  static Table* table = new Table;  // outlives every static destructor that might still draw
  return *table;
}

// The colour is masked to its low 24 bits, so any flag byte a caller packs into the COLORREF is
// dropped before it is stored.
std::shared_ptr<PenObj> MakePen(UINT style, int width, COLORREF color) {
  auto p = std::make_shared<PenObj>();
  p->style = style;
  p->width = width;
  p->color = color & 0xFFFFFF;
  return p;
}

std::shared_ptr<BrushObj> MakeBrush(UINT style, COLORREF color, ULONG_PTR hatch) {
  auto b = std::make_shared<BrushObj>();
  b->style = style;
  b->color = color & 0xFFFFFF;
  b->hatch = hatch;
  return b;
}

// Copies at most LF_FACESIZE - 1 bytes; the LOGFONTA starts zeroed, so the last byte always stays
// as the terminator even for an over-long face name.
std::shared_ptr<FontObj> MakeFont(int height, int weight, const char* face) {
  auto f = std::make_shared<FontObj>();
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

// Number of system colour indexes; SysColor, SysColorBrush and BrushArg all bound their indexes by
// it.
constexpr int kSysColorCount = 31;

// Colours and their lazily made brushes, both indexed by system colour index; mutex guards both
// arrays.
struct SysColors {
  std::mutex mutex;
  std::array<COLORREF, kSysColorCount> colors;
  std::array<std::shared_ptr<BrushObj>, kSysColorCount> brushes;
};

// Heap-allocated and never freed, like the object table, so it is still usable from static
// destructors.
SysColors& TheSysColors() {
  static SysColors* s = [] {
    auto* c = new SysColors;
    c->colors = {RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
                 RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
                 RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
                 RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
                 RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
                 RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
                 RGB(240, 240, 240)};
    return c;
  }();
  return *s;
}

}  // namespace

std::mutex& TableMutex() { return TheTable().mutex; }

// Takes the table's ownership share and writes the handle back into the object, so later code can
// get the handle from the object alone.
HGDIOBJ Register(std::shared_ptr<GdiObject> obj) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  const uintptr_t id = t.next;
  t.next += 4;
  obj->handle = reinterpret_cast<HGDIOBJ>(id);
  t.objects.emplace(id, std::move(obj));
  return reinterpret_cast<HGDIOBJ>(id);
}

std::shared_ptr<GdiObject> Lookup(HGDIOBJ h) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  return it == t.objects.end() ? nullptr : it->second;
}

void Unregister(HGDIOBJ h) {
  // Declared before the lock, so it is destroyed after the lock is released; an object's
  // destructor can then run without the table mutex held.
  std::shared_ptr<GdiObject> doomed;  // destroyed outside the lock
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  if (it == t.objects.end()) return;
  doomed = std::move(it->second);
  t.objects.erase(it);
}

// Accepts both OBJ_DC and OBJ_MEMDC type codes; any other live object counts as an invalid handle.
std::shared_ptr<DcObj> LookupDc(HDC hdc) {
  auto o = Lookup(hdc);
  if (!o || (o->type != OBJ_DC && o->type != OBJ_MEMDC)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<DcObj>(o);
}

std::shared_ptr<GdiObject> StockObject(int index) {
  // Built once on first use as a 20-slot vector indexed by the stock constants; slots left unset
  // stay null, so GetStockObject fails on them with ERROR_INVALID_PARAMETER.
  static const std::vector<std::shared_ptr<GdiObject>>* stock = [] {
    auto* v = new std::vector<std::shared_ptr<GdiObject>>(20);
    auto& s = *v;
    s[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255), 0);
    s[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192), 0);
    s[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128), 0);
    s[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64), 0);
    s[BLACK_BRUSH] = MakeBrush(BS_SOLID, RGB(0, 0, 0), 0);
    s[NULL_BRUSH] = MakeBrush(BS_NULL, 0, 0);
    s[WHITE_PEN] = MakePen(PS_SOLID, 0, RGB(255, 255, 255));
    s[BLACK_PEN] = MakePen(PS_SOLID, 0, RGB(0, 0, 0));
    s[NULL_PEN] = MakePen(PS_NULL, 0, 0);
    s[OEM_FIXED_FONT] = MakeFont(12, FW_NORMAL, "Terminal");
    s[ANSI_FIXED_FONT] = MakeFont(13, FW_NORMAL, "Courier");
    s[ANSI_VAR_FONT] = MakeFont(13, FW_NORMAL, "MS Sans Serif");
    s[SYSTEM_FONT] = MakeFont(16, FW_BOLD, "System");
    s[DEVICE_DEFAULT_FONT] = MakeFont(16, FW_BOLD, "System");
    s[SYSTEM_FIXED_FONT] = MakeFont(15, FW_NORMAL, "Fixedsys");
    s[DEFAULT_GUI_FONT] = MakeFont(-11, FW_NORMAL, "MS Shell Dlg");
    // Only these three fixed fonts get a pitch and family; the rest keep zero.
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, SYSTEM_FIXED_FONT})
      std::static_pointer_cast<FontObj>(s[i])->lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // DC_BRUSH and DC_PEN are flagged so drawing takes their colour from the DC (dcBrushColor,
    // dcPenColor) rather than the stored colour.
    auto dcBrush = MakeBrush(BS_SOLID, RGB(255, 255, 255), 0);
    dcBrush->dcBrush = true;
    s[DC_BRUSH] = dcBrush;
    auto dcPen = MakePen(PS_SOLID, 0, 0);
    dcPen->dcPen = true;
    s[DC_PEN] = dcPen;
    // Each object is flagged stock before registering, which makes DeleteObject a successful no-op
    // on it and lets SelectObject put a stock bitmap into many DCs.
    for (auto& o : s)
      if (o) {
        o->stock = true;
        Register(o);
      }
    return v;
  }();
  if (index < 0 || index >= static_cast<int>(stock->size())) return nullptr;
  return (*stock)[index];
}

std::shared_ptr<BitmapObj> DefaultBitmap() {
  // A 1x1 monochrome bitmap, stock so any number of memory DCs can hold it at once.
  static std::shared_ptr<BitmapObj>* bitmap = [] {
    auto* b = new std::shared_ptr<BitmapObj>(std::make_shared<BitmapObj>());
    (*b)->Allocate(1, 1, 1, nullptr, false);
    (*b)->stock = true;
    Register(*b);
    return b;
  }();
  return *bitmap;
}

COLORREF SysColor(int index) {
  // An out-of-range index yields 0 (black) without setting an error.
  if (index < 0 || index >= kSysColorCount) return 0;
  SysColors& s = TheSysColors();
  std::lock_guard lock(s.mutex);
  return s.colors[index];
}

// Each index gets one brush, made on first request and reused after; the brush is registered after
// the lock is dropped, so its handle is set once Register returns.
std::shared_ptr<BrushObj> SysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  SysColors& s = TheSysColors();
  std::shared_ptr<BrushObj> made;
  {
    std::lock_guard lock(s.mutex);
    if (s.brushes[index]) return s.brushes[index];
    made = MakeBrush(BS_SOLID, s.colors[index], 0);
    made->stock = true;
    s.brushes[index] = made;
  }
  Register(made);
  return made;
}

std::shared_ptr<BrushObj> BrushArg(HBRUSH hbr) {
  const auto value = reinterpret_cast<uintptr_t>(hbr);
  // A value v in 1..31 means system colour v - 1: (HBRUSH)6 gives SysColorBrush(5). Any other
  // value is looked up as a real brush handle.
  if (value >= 1 && value <= static_cast<uintptr_t>(kSysColorCount)) return SysColorBrush(static_cast<int>(value) - 1);
  auto b = LookupAs<BrushObj>(hbr, OBJ_BRUSH);
  if (!b) SetLastError(ERROR_INVALID_HANDLE);
  return b;
}

}  // namespace q7w::gdi

using namespace q7w::gdi;

namespace {

// With a null buffer returns the size needed; with a buffer smaller than T fails with
// ERROR_INSUFFICIENT_BUFFER and writes nothing; otherwise copies and returns the size.
template <class T>
int CopyOut(const T& value, int c, void* pv) {
  if (!pv) return sizeof(T);
  if (c < static_cast<int>(sizeof(T))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(pv, &value, sizeof(T));
  return sizeof(T);
}

// Only an upper bound is checked, so callers with a signed style reject negatives first.
bool ValidPenStyle(UINT style) { return style <= PS_ALTERNATE; }

}  // namespace

Q7W_BEGIN_C

Q7W_API HGDIOBJ WINAPI GetStockObject(int i) {
  return Guard<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
    auto o = StockObject(i);
    if (!o) SetLastError(ERROR_INVALID_PARAMETER);
    return o ? o->handle : nullptr;
  });
}

Q7W_API HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  return Guard<HPEN>(nullptr, [&]() -> HPEN {
    // Styles only an extended pen may have, and unknown ones, make a solid pen as Windows does.
    if (style < 0 || !ValidPenStyle(style) || style == PS_USERSTYLE || style == PS_ALTERNATE) style = PS_SOLID;
    // A negative width is stored as 0.
    return static_cast<HPEN>(Register(MakePen(style, width < 0 ? 0 : width, color)));
  });
}

Q7W_API HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  return Guard<HBRUSH>(nullptr, [&] { return static_cast<HBRUSH>(Register(MakeBrush(BS_SOLID, color, 0))); });
}

Q7W_API HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
  // Checked before Guard, so an out-of-range hatch sets ERROR_INVALID_PARAMETER rather than the
  // Guard's failure error.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Guard<HBRUSH>(nullptr, [&] { return static_cast<HBRUSH>(Register(MakeBrush(BS_HATCHED, color, hatch))); });
}

Q7W_API HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Guard<HFONT>(nullptr, [&] {
    auto f = std::make_shared<FontObj>();
    f->lf = *lf;
    // Forces the face name terminator, since the caller's buffer may not hold one.
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(Register(f));
  });
}

Q7W_API HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Any nonzero flag becomes 1; the DWORD fields below keep only their low byte.
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfStrikeOut = strikeOut ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null face leaves the name empty, as lf starts zeroed.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

Q7W_API DWORD WINAPI GetObjectType(HGDIOBJ h) {
  auto o = Lookup(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // A pen with a nonzero extStyle came from ExtCreatePen and reports OBJ_EXTPEN, though it is
  // stored with type OBJ_PEN.
  if (o->type == OBJ_PEN && static_cast<PenObj&>(*o).extStyle) return OBJ_EXTPEN;
  return o->type;
}

Q7W_API int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
  return Guard<int>(0, [&]() -> int {
    auto o = Lookup(h);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    switch (o->type) {
      case OBJ_PEN: {
        auto& p = static_cast<PenObj&>(*o);
        if (p.extStyle) {
          EXTLOGPEN e{};
          e.elpPenStyle = p.extStyle;
          e.elpWidth = static_cast<DWORD>(p.width);
          // Only null or solid brush styles are reported, based on the pen's style.
          e.elpBrushStyle = p.style == PS_NULL ? BS_NULL : BS_SOLID;
          e.elpColor = p.color;
          return CopyOut(e, c, pv);
        }
        LOGPEN lp{p.style, POINT{p.width, 0}, p.color};
        return CopyOut(lp, c, pv);
      }
      case OBJ_BRUSH: {
        auto& b = static_cast<BrushObj&>(*o);
        LOGBRUSH lb{b.style, b.color, b.hatch};
        return CopyOut(lb, c, pv);
      }
      case OBJ_FONT: {
        const LOGFONTA& lf = static_cast<FontObj&>(*o).lf;
        // Unlike CopyOut, a short buffer receives the first c bytes of the LOGFONTA and that count
        // is returned instead of failing.
        if (!pv) return sizeof(LOGFONTA);
        const int n = std::min<int>(c, sizeof(LOGFONTA));
        if (n <= 0) return 0;
        std::memcpy(pv, &lf, static_cast<size_t>(n));
        return n;
      }
      case OBJ_BITMAP: {
        auto& b = static_cast<BitmapObj&>(*o);
        BITMAP bm{};
        bm.bmWidth = b.width;
        bm.bmHeight = b.height;
        // Monochrome rows are rounded up to whole 16-bit words, e.g. width 17 gives (32 / 16) * 2
        // = 4 bytes; otherwise 4 bytes a pixel.
        bm.bmWidthBytes = b.bitsPixel == 1 ? ((b.width + 15) / 16) * 2 : b.width * 4;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b.bitsPixel);
        bm.bmBits = b.dibBits;
        // The fuller DIBSECTION is returned only for DIB sections and only when the buffer can
        // hold it; a null or smaller buffer gets the plain BITMAP.
        if (b.dibBits && pv && c >= static_cast<int>(sizeof(DIBSECTION))) {
          DIBSECTION ds{};
          ds.dsBm = bm;
          ds.dsBmih = b.dibHeader;
          return CopyOut(ds, c, pv);
        }
        return CopyOut(bm, c, pv);
      }
      default:
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
  });
}

Q7W_API HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  auto dc = LookupDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      // Both pen kinds share the one pen slot in the DC state.
      return dc->st.pen->handle;
    case OBJ_BRUSH:
      return dc->st.brush->handle;
    case OBJ_FONT:
      return dc->st.font->handle;
    case OBJ_BITMAP:
      // The bitmap slot is tested for null before its handle is read; the pen, brush and font
      // slots are not.
      return dc->st.bitmap ? dc->st.bitmap->handle : nullptr;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

Q7W_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  return Guard<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
    auto dc = LookupDc(hdc);
    auto o = Lookup(h);
    if (!dc) return nullptr;
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    DcState& st = dc->st;
    switch (o->type) {
      case OBJ_PEN:
        // Each case swaps in the new object and returns the previous handle; the DC's shared_ptr
        // keeps a deleted object alive until it is swapped out here.
        return std::exchange(st.pen, std::static_pointer_cast<PenObj>(o))->handle;
      case OBJ_BRUSH:
        return std::exchange(st.brush, std::static_pointer_cast<BrushObj>(o))->handle;
      case OBJ_FONT:
        return std::exchange(st.font, std::static_pointer_cast<FontObj>(o))->handle;
      case OBJ_REGION:
        // A region is not kept in the DC: it goes to SelectClipRgn and that call's int result is
        // returned in place of a handle.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(h))));
      case OBJ_BITMAP: {
        if (dc->kind != DcKind::Memory) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return nullptr;
        }
        auto bmp = std::static_pointer_cast<BitmapObj>(o);
        {
          // selectedIn is guarded by the table mutex, so the check and both updates run as one
          // step against other threads selecting or deleting the same bitmap.
          std::lock_guard lock(TableMutex());
          // Reselecting the current bitmap returns h and changes nothing.
          if (bmp == st.bitmap) return h;
          // A non-stock bitmap can sit in only one memory DC; stock bitmaps are never marked, so
          // any number of DCs may share them.
          if (!bmp->stock && bmp->selectedIn && bmp->selectedIn != hdc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
          }
          if (!bmp->stock) bmp->selectedIn = static_cast<HDC>(dc->handle);
          if (!st.bitmap->stock) st.bitmap->selectedIn = nullptr;
        }
        return std::exchange(st.bitmap, bmp)->handle;
      }
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
  });
}

Q7W_API BOOL WINAPI DeleteObject(HGDIOBJ h) {
  return Guard<BOOL>(FALSE, [&]() -> BOOL {
    auto o = Lookup(h);
    if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Stock objects report success but stay registered.
    if (o->stock) return TRUE;
    if (o->type == OBJ_BITMAP) {
      std::lock_guard lock(TableMutex());
      // Refused with FALSE and no error code; the bitmap stays registered until it is deselected.
      if (static_cast<BitmapObj&>(*o).selectedIn) return FALSE;  // still selected into a memory DC
    }
    // Pens, brushes and fonts still selected stay alive in their DCs until deselected: the
    // handle dies now, the object with its last user.
    Unregister(h);
    return TRUE;
  });
}

Q7W_END_C

Q7W_API DWORD WINAPI GetSysColor(int index) { return SysColor(index); }

// Returns the cached brush's handle, so repeated calls for one index give the same handle.
Q7W_API HBRUSH WINAPI GetSysColorBrush(int index) {
  return Guard<HBRUSH>(nullptr, [&]() -> HBRUSH {
    auto b = SysColorBrush(index);
    return b ? static_cast<HBRUSH>(b->handle) : nullptr;
  });
}
