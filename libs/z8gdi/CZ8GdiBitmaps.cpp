/*
 * Moves pictures between files, CZ8Image pixels and GDI bitmaps. ReadPicture picks a codec by the
 * file's first bytes, and WritePicture picks one by format constant. Images go into GDI through
 * NewDib, a 32-bit top-down DIB section whose memory has the same row-major layout as
 * image.pixels, so pixels copy index for index. ToBitmap flattens alpha onto a background colour.
 * Draw premultiplies alpha and uses StretchBlt for fully opaque images and AlphaBlend otherwise.
 */
#include "CZ8GdiBitmaps.h"

#include "CZ8BmpCodec.h"
#include "CZ8PngCodec.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A 32-bit top-down DIB section with its pixel memory, or null.
HBITMAP NewDib(int width, int height, uint32_t** bits) {
  // A negative biHeight makes the section top-down, so bits[i] and image.pixels[i] are the same
  // pixel.
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* mem = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &mem, nullptr, 0);
  // A section without pixel memory is of no use to callers, who write through *bits.
  if (bmp && !mem) {
    DeleteObject(bmp);
    return nullptr;
  }
  *bits = static_cast<uint32_t*>(mem);
  return bmp;
}

uint32_t Over(uint32_t p, COLORREF bg) {
  const uint32_t a = p >> 24;
  // Fully opaque pixels skip the blend; for the rest each channel is mixed with the background,
  // rounded: s 255, a 128, background 0 gives (32640 + 127) / 255 = 128.
  if (a == 0xFF) return p;
  const uint32_t back[3] = {GetBValue(bg), GetGValue(bg), GetRValue(bg)};
  uint32_t r = 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const uint32_t s = (p >> (8 * c)) & 0xFF;
    r |= ((s * a + back[c] * (255 - a) + 127) / 255) << (8 * c);
  }
  return r;
}

bool ReadFileBytes(const char* path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  // The size is checked against kMaxFileSize before the buffer is allocated.
  ok = ok && size >= 0 && static_cast<size_t>(size) <= CZ8GdiBitmaps::kMaxFileSize && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(static_cast<size_t>(size));
    ok = std::fread(out->data(), 1, out->size(), f) == out->size();
  }
  std::fclose(f);
  return ok;
}

}  // namespace

bool CZ8GdiBitmaps::ReadPicture(const char* path, CZ8Image* out) {
  *out = CZ8Image();
  std::vector<uint8_t> bytes;
  // The output is reset first, so any failure leaves an empty image.
  if (!path || !*path || !ReadFileBytes(path, &bytes)) return false;
  // The format is told by content, not by extension; bytes that are neither PNG nor BMP fail.
  if (CZ8PngCodec::IsPng(bytes.data(), bytes.size())) return CZ8PngCodec::Decode(bytes.data(), bytes.size(), out);
  if (CZ8BmpCodec::IsBmp(bytes.data(), bytes.size())) return CZ8BmpCodec::Decode(bytes.data(), bytes.size(), out);
  return false;
}

bool CZ8GdiBitmaps::WritePicture(const CZ8Image& image, int format, const char* path) {
  if (!path || !*path) return false;
  std::vector<uint8_t> bytes;
  if (format == kFormatPng)
    bytes = CZ8PngCodec::Encode(image);
  else if (format == kFormatBmp)
    bytes = CZ8BmpCodec::Encode(image);
  // An unknown format leaves bytes empty, so no file is created.
  if (bytes.empty()) return false;
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered data may only fail to reach the disk at fclose, so its result counts too.
  ok = std::fclose(f) == 0 && ok;
  // A half-written picture is worse than none.
  if (!ok) std::remove(path);
  return ok;
}

bool CZ8GdiBitmaps::FromBitmap(HBITMAP bitmap, CZ8Image* out) {
  *out = CZ8Image();
  BITMAP info = {};
  if (!bitmap || GetObjectA(bitmap, sizeof(info), &info) == 0) return false;
  if (!CZ8Image::SizeOk(static_cast<uint64_t>(info.bmWidth), static_cast<uint64_t>(info.bmHeight))) return false;
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = info.bmWidth;
  // Asking for a top-down 32-bit copy puts the rows straight into the image's layout, whatever the
  // bitmap's own format.
  bmi.bmiHeader.biHeight = -info.bmHeight;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  CZ8Image img;
  img.width = info.bmWidth;
  img.height = info.bmHeight;
  img.pixels.resize(static_cast<size_t>(img.width) * img.height);
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(img.height), img.pixels.data(), &bmi, DIB_RGB_COLORS);
  DeleteDC(dc);
  // A partial copy is treated as failure.
  if (lines != img.height) return false;
  // The fourth byte GDI returns is not used as alpha; every pixel is made opaque.
  for (uint32_t& p : img.pixels) p |= 0xFF000000u;
  *out = std::move(img);
  return true;
}

HBITMAP CZ8GdiBitmaps::ToBitmap(const CZ8Image& image, COLORREF background) {
  if (image.Empty()) return nullptr;
  uint32_t* bits = nullptr;
  HBITMAP bmp = NewDib(image.width, image.height, &bits);
  if (!bmp) return nullptr;
  for (size_t i = 0; i < image.pixels.size(); ++i) bits[i] = Over(image.pixels[i], background);
  // GdiFlush completes pending GDI work before the section, written directly through its memory,
  // is handed on.
  GdiFlush();
  return bmp;
}

bool CZ8GdiBitmaps::Draw(HDC dc, const CZ8Image& image, int x, int y, int width, int height) {
  if (!dc || image.Empty() || width <= 0 || height <= 0) return false;
  // StretchBlt ignores alpha, so it is taken only when no pixel needs blending.
  const bool opaque = image.Opaque();
  uint32_t* bits = nullptr;
  HBITMAP bmp = NewDib(image.width, image.height, &bits);
  if (!bmp) return false;
  // AlphaBlend takes premultiplied pixels.
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t p = image.pixels[i], a = p >> 24;
    uint32_t q = p & 0xFF000000u;
    // Each channel is scaled by alpha with rounding: value 200 at alpha 128 becomes (25600 + 127)
    // / 255 = 100.
    for (int c = 0; c < 3; ++c) q |= ((((p >> (8 * c)) & 0xFF) * a + 127) / 255) << (8 * c);
    bits[i] = q;
  }
  GdiFlush();
  bool ok = false;
  HDC mem = CreateCompatibleDC(dc);
  if (mem) {
    HGDIOBJ old = SelectObject(mem, bmp);
    if (opaque) {
      // COLORONCOLOR drops removed rows instead of merging them; the caller's mode is restored
      // afterwards.
      const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
      ok = StretchBlt(dc, x, y, width, height, mem, 0, 0, image.width, image.height, SRCCOPY) != FALSE;
      SetStretchBltMode(dc, oldMode);
    } else {
      // A constant alpha of 255 with AC_SRC_ALPHA blends by each pixel's own alpha alone.
      BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      ok = AlphaBlend(dc, x, y, width, height, mem, 0, 0, image.width, image.height, blend) != FALSE;
    }
    // The bitmap is selected out before DeleteObject, since a bitmap still selected into a device
    // context cannot be deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  DeleteObject(bmp);
  return ok;
}
