// Bitmaps: device-dependent bitmaps, DIB sections (their memory is the caller's view of the
// pixels), DIB transfer and the pixel exchange used by the clipboard.
#include <cstdlib>
#include <cstring>

#include "gdi_internal.h"

namespace q7w::gdi {

namespace {
// Cap on width times height (2^28 pixels), checked by Allocate and CreateDIBSection; it also keeps
// the row stride w * 4 handed to cairo within int range.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

// Thresholds a pixel to opaque white or black by luminance, with weights 30, 59 and 11 summing to
// 100, so the cut is an average of 128: 0x808080 scores 12800 and turns white, while 0x7F7F7F
// scores 12700 and turns black.
uint32_t MonoRead(uint32_t p) {
  const uint32_t lum = ((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11;
  return lum >= 128 * 100 ? 0xFFFFFFFFu : 0xFF000000u;
}
}  // namespace

// The surface is released before the memory it may wrap; dibBits is null for plain bitmaps, and
// freeing null does nothing.
BitmapObj::~BitmapObj() {
  if (surface) cairo_surface_destroy(surface);
  std::free(dibBits);
}

// Sets up pixel storage with a cairo ARGB32 surface over it. A top-down DIB is drawn on in place.
// A bottom-up DIB, or no DIB, gets a private store that starts opaque black, and SyncIn and
// SyncOut flip that store to and from the caller's memory. Fails on a non-positive or oversized
// size, or when cairo rejects the surface.
bool BitmapObj::Allocate(int w, int h, int bpp, uint8_t* dib, bool dibBottomUp) {
  if (w <= 0 || h <= 0 || int64_t{w} * h > kMaxPixels) return false;
  width = w;
  height = h;
  bitsPixel = bpp;
  dibBits = dib;
  bottomUp = dib && dibBottomUp;
  if (dib && !bottomUp) {
    pixels = reinterpret_cast<uint32_t*>(dib);
  } else {
    store.assign(static_cast<size_t>(w) * h, 0xFF000000u);
    pixels = store.data();
  }
  surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, w, h, w * 4);
  return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}

// Copies bottom-up DIB memory into the top-down store (with height 3, store row 0 takes DIB row
// 2), so writes made through the DIB pointer are seen before pixels are read. It does nothing
// unless bottomUp is set.
void BitmapObj::SyncIn() {
  if (!bottomUp) return;
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * width, dibBits + static_cast<size_t>(height - 1 - y) * width * 4,
                static_cast<size_t>(width) * 4);
}

// The reverse of SyncIn, run after drawing into the store so the caller's DIB memory shows the
// result.
void BitmapObj::SyncOut() {
  if (!bottomUp) return;
  for (int y = 0; y < height; ++y)
    std::memcpy(dibBits + static_cast<size_t>(height - 1 - y) * width * 4, pixels + static_cast<size_t>(y) * width,
                static_cast<size_t>(width) * 4);
}

// Monochrome bitmaps are read through the luminance threshold; other bitmaps just get an opaque
// alpha byte.
uint32_t ReadBitmapPixel(const BitmapObj& b, uint32_t p) { return b.bitsPixel == 1 ? MonoRead(p) : p | 0xFF000000u; }

namespace {

// Null when Allocate rejects the size; RegisterBitmap reports that as ERROR_NOT_ENOUGH_MEMORY,
// even for an oversized request.
std::shared_ptr<BitmapObj> NewBitmap(int w, int h, int bpp) {
  auto b = std::make_shared<BitmapObj>();
  if (!b->Allocate(w, h, bpp, nullptr, false)) return nullptr;
  return b;
}

HBITMAP RegisterBitmap(std::shared_ptr<BitmapObj> b) {
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<HBITMAP>(Register(std::move(b)));
}

// Unlike a bare LookupAs, this records ERROR_INVALID_HANDLE when the lookup finds nothing.
std::shared_ptr<BitmapObj> LookupBitmap(HBITMAP h) {
  auto b = LookupAs<BitmapObj>(h, OBJ_BITMAP);
  if (!b) SetLastError(ERROR_INVALID_HANDLE);
  return b;
}

// Row layout of a DIB in caller memory: 32 or 24 bits per pixel, rows padded to 4 bytes.
struct DibLayout {
  int width = 0, height = 0, bpp = 0;
  bool topDown = false;
  // Bytes per row: the bits per row, rounded up to a multiple of 32, then converted to bytes.
  size_t stride = 0;
};

bool ReadLayout(const BITMAPINFOHEADER& h, DibLayout* out) {
  if (h.biWidth <= 0 || h.biHeight == 0 || (h.biBitCount != 32 && h.biBitCount != 24) ||
      (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
    return false;
  out->width = h.biWidth;
  out->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  out->topDown = h.biHeight < 0;
  out->bpp = h.biBitCount;
  // Example: width 5 at 24 bpp is 120 bits, and (120 + 31) / 32 = 4 words, so 16 bytes with one
  // byte of padding; at 32 bpp the row is 20 bytes.
  out->stride = ((static_cast<size_t>(out->width) * out->bpp + 31) / 32) * 4;
  return true;
}

// Row y (top-down) of the image held by scan lines [start, start + count) of a DIB.
const uint8_t* DibRow(const DibLayout& l, const uint8_t* bits, int y, UINT start, UINT count) {
  // Bottom-up DIBs store the bottom row first. The buffer holds only scans start to start + count
  // - 1, so any other row gives null. Example: height 10, bottom-up, start 2, count 3: y = 7 is
  // scan 2 at offset 0, while y = 4 is scan 5 and gives null.
  const int scan = l.topDown ? y : l.height - 1 - y;
  if (scan < static_cast<int>(start) || scan >= static_cast<int>(start + count)) return nullptr;
  return bits + (static_cast<size_t>(scan) - start) * l.stride;
}

}  // namespace

}  // namespace q7w::gdi

using namespace q7w::gdi;

// Exports width * height values as 0x00RRGGBB, top row first, with monochrome pixels already
// thresholded; returns false for an unknown handle or any null output pointer.
bool q7w::BitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels) {
  return Guard<bool>(false, [&] {
    auto b = LookupAs<BitmapObj>(bitmap, OBJ_BITMAP);
    if (!b || !width || !height || !pixels) return false;
    b->SyncIn();
    *width = b->width;
    *height = b->height;
    pixels->resize(static_cast<size_t>(b->width) * b->height);
    for (size_t i = 0; i < pixels->size(); ++i) (*pixels)[i] = ReadBitmapPixel(*b, b->pixels[i]) & 0xFFFFFFu;
    return true;
  });
}

// Builds a 32 bpp bitmap from width * height RGB values, top row first, with their top byte
// ignored and made opaque; returns null for a null pointer or a size NewBitmap rejects.
HBITMAP q7w::BitmapFromPixels(int width, int height, const uint32_t* pixels) {
  return Guard<HBITMAP>(nullptr, [&]() -> HBITMAP {
    if (!pixels) return nullptr;
    auto b = NewBitmap(width, height, 32);
    if (!b) return nullptr;
    for (size_t i = 0; i < b->store.size(); ++i) b->pixels[i] = pixels[i] | 0xFF000000u;
    return RegisterBitmap(b);
  });
}

Q7W_BEGIN_C

Q7W_API HBITMAP WINAPI CreateBitmap(int w, int h, UINT planes, UINT bitCount, const void* bits) {
  // Accepts 1, 24 and 32 bit single-plane bitmaps. Both 24 and 32 bit bitmaps are kept as 32 bit
  // ARGB, so only monochrome stays distinct; a zero size gives a 1x1 monochrome bitmap.
  return Guard<HBITMAP>(nullptr, [&]() -> HBITMAP {
    if (w < 0 || h < 0 || planes != 1 || (bitCount != 1 && bitCount != 24 && bitCount != 32)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (w == 0 || h == 0) return RegisterBitmap(NewBitmap(1, 1, 1));
    auto b = NewBitmap(w, h, bitCount == 1 ? 1 : 32);
    if (b && bits) {
      // Device-dependent rows are padded to 16 bits.
      const size_t stride = ((static_cast<size_t>(w) * bitCount + 15) / 16) * 2;
      const auto* src = static_cast<const uint8_t*>(bits);
      for (int y = 0; y < h; ++y) {
        const uint8_t* row = src + stride * y;
        uint32_t* out = b->pixels + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
          // Monochrome bits are read most significant first, with a set bit meaning white; colour
          // bytes come in blue, green, red order.
          if (bitCount == 1)
            out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
          else if (bitCount == 24)
            out[x] = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
          else
            out[x] = 0xFF000000u | (row[x * 4 + 2] << 16) | (row[x * 4 + 1] << 8) | row[x * 4];
        }
      }
    }
    return RegisterBitmap(b);
  });
}

Q7W_API HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  return Guard<HBITMAP>(nullptr, [&]() -> HBITMAP {
    auto dc = LookupDc(hdc);
    if (!dc) return nullptr;
    if (cx < 0 || cy < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (cx == 0 || cy == 0) return RegisterBitmap(NewBitmap(1, 1, 1));
    // A memory DC is as deep as its bitmap: the default one makes monochrome bitmaps.
    const bool mono = dc->kind == DcKind::Memory && dc->st.bitmap->bitsPixel == 1;
    return RegisterBitmap(NewBitmap(cx, cy, mono ? 1 : 32));
  });
}

Q7W_API HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT usage, void** ppvBits, HANDLE section, DWORD) {
  return Guard<HBITMAP>(nullptr, [&]() -> HBITMAP {
    // Cleared first so every failure leaves the caller with a null pointer.
    if (ppvBits) *ppvBits = nullptr;
    DibLayout l;
    if (!bmi || usage != DIB_RGB_COLORS || section || bmi->bmiHeader.biBitCount != 32 ||
        !ReadLayout(bmi->bmiHeader, &l) || int64_t{l.width} * l.height > kMaxPixels) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // At 32 bpp rows need no padding, so width * height * 4 zeroed bytes hold the image; this
    // block is the pointer handed back, and the bitmap's destructor frees it.
    auto* mem = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(l.width) * l.height, 4));
    if (!mem) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    auto b = std::make_shared<BitmapObj>();
    if (!b->Allocate(l.width, l.height, 32, mem, !l.topDown)) {
      std::free(mem);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    b->dibHeader = bmi->bmiHeader;
    b->dibHeader.biSizeImage = static_cast<DWORD>(l.width) * l.height * 4;
    if (ppvBits) *ppvBits = mem;
    return RegisterBitmap(b);
  });
}

// Works in two modes. With no bits and biBitCount 0, it only fills the header with the bitmap's
// size and depth. Otherwise the header's width must match the bitmap's; it writes scans from start
// onward as blue, green, red bytes (plus a zero byte at 32 bpp) and returns the number of rows
// written.
Q7W_API int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage) {
  return Guard<int>(0, [&]() -> int {
    auto b = LookupBitmap(hbm);
    if (!b || !bmi || !LookupDc(hdc)) return 0;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (!bits && h.biBitCount == 0) {
      h.biWidth = b->width;
      h.biHeight = b->height;
      h.biPlanes = 1;
      h.biBitCount = static_cast<WORD>(b->bitsPixel);
      h.biCompression = BI_RGB;
      h.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(b->width) * b->bitsPixel + 31) / 32) * 4 * b->height);
      return 1;
    }
    DibLayout l;
    if (usage != DIB_RGB_COLORS || !ReadLayout(h, &l) || l.width != b->width) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    h.biSizeImage = static_cast<DWORD>(l.stride * l.height);
    if (!bits) return 1;
    b->SyncIn();
    const UINT count = std::min<UINT>(lines, start < static_cast<UINT>(l.height) ? l.height - start : 0);
    int copied = 0;
    for (int y = 0; y < std::min(l.height, b->height); ++y) {
      auto* row = const_cast<uint8_t*>(DibRow(l, static_cast<uint8_t*>(bits), y, start, count));
      if (!row) continue;
      const uint32_t* in = b->pixels + static_cast<size_t>(y) * b->width;
      for (int x = 0; x < l.width; ++x) {
        const uint32_t p = ReadBitmapPixel(*b, in[x]);
        uint8_t* o = row + static_cast<size_t>(x) * (l.bpp / 8);
        o[0] = p & 0xFF;
        o[1] = (p >> 8) & 0xFF;
        o[2] = (p >> 16) & 0xFF;
        if (l.bpp == 32) o[3] = 0;
      }
      ++copied;
    }
    return copied;
  });
}

Q7W_API int WINAPI SetDIBits(HDC, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi,
                             UINT usage) {
  return Guard<int>(0, [&]() -> int {
    // The inverse of GetDIBits: copies the supplied scans into the bitmap over the narrower of the
    // two widths, forces alpha opaque and returns the number of rows written.
    auto b = LookupBitmap(hbm);
    DibLayout l;
    if (!b) return 0;
    if (!bits || !bmi || usage != DIB_RGB_COLORS || !ReadLayout(bmi->bmiHeader, &l)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // SyncIn runs first so that pixels not covered keep what the caller wrote into a section's
    // memory, because SyncOut below writes the whole store back.
    b->SyncIn();
    const UINT count = std::min<UINT>(lines, start < static_cast<UINT>(l.height) ? l.height - start : 0);
    int copied = 0;
    for (int y = 0; y < std::min(l.height, b->height); ++y) {
      const uint8_t* row = DibRow(l, static_cast<const uint8_t*>(bits), y, start, count);
      if (!row) continue;
      uint32_t* out = b->pixels + static_cast<size_t>(y) * b->width;
      for (int x = 0; x < std::min(l.width, b->width); ++x) {
        const uint8_t* i = row + static_cast<size_t>(x) * (l.bpp / 8);
        out[x] = 0xFF000000u | (i[2] << 16) | (i[1] << 8) | i[0];
      }
      ++copied;
    }
    // Cairo must be told the memory changed before it draws from it again; SyncOut then copies the
    // result into a bottom-up section's memory.
    cairo_surface_mark_dirty(b->surface);
    b->SyncOut();
    return copied;
  });
}

Q7W_API BOOL WINAPI GdiFlush(void) { return TRUE; }

Q7W_END_C
