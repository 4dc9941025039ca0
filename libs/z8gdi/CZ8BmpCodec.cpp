/*
 * Reads and writes Windows bitmap files as CZ8Image pictures, whose pixels are 32-bit 0xAARRGGBB
 * words stored top row first. Decode checks each header field and length against the buffer before
 * it reads pixel bytes, so a short or inconsistent file returns false with *out left empty. A
 * successful Encode gives a 54-byte header followed by padded 24-bit rows, bottom row first.
 */
#include "CZ8BmpCodec.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 0; s < 32; s += 8) v.push_back(static_cast<uint8_t>(x >> s));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

constexpr size_t kFileHeader = 14;
constexpr uint32_t kBiRgb = 0;

}  // namespace

bool CZ8BmpCodec::Decode(const uint8_t* data, size_t size, CZ8Image* out) {
  *out = CZ8Image();
  // Besides the signature, the 14-byte file header and a 40-byte info header must both be present.
  if (!IsBmp(data, size) || size < kFileHeader + 40) return false;
  const uint32_t bitsOffset = Le32(data + 10);
  const uint8_t* info = data + kFileHeader;
  const uint32_t infoSize = Le32(info);
  // Larger info headers are accepted and their extra fields skipped, but the header must end
  // inside the buffer, since the palette starts right after it.
  if (infoSize < 40 || infoSize > size - kFileHeader) return false;
  const int32_t w = static_cast<int32_t>(Le32(info + 4));
  const int32_t rawH = static_cast<int32_t>(Le32(info + 8));
  const uint16_t planes = Le16(info + 12), bpp = Le16(info + 14);
  const uint32_t compression = Le32(info + 16);
  uint32_t colorsUsed = Le32(info + 32);
  // INT32_MIN is refused because its magnitude does not fit back into the int height.
  if (planes != 1 || compression != kBiRgb || rawH == INT32_MIN) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  const bool topDown = rawH < 0;
  // Negating in 64 bits keeps a negative (top-down) height from overflowing.
  const int64_t h = topDown ? -int64_t{rawH} : rawH;
  if (w <= 0 || !CZ8Image::SizeOk(static_cast<uint64_t>(w), static_cast<uint64_t>(h))) return false;

  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    // Zero colours-used means the full palette: bpp 4 gives 16 entries, 64 bytes.
    if (colorsUsed == 0) colorsUsed = maxColors;
    if (colorsUsed > maxColors) return false;
    const size_t at = kFileHeader + infoSize;
    if (at + size_t{colorsUsed} * 4 > size) return false;
    for (uint32_t i = 0; i < colorsUsed; ++i) {
      const uint8_t* q = data + at + size_t{i} * 4;
      // Palette entries are stored blue, green, red, reserved; each becomes an opaque pixel.
      palette.push_back(0xFF000000u | (uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0]);
    }
  }
  // Rows are padded to a multiple of 4 bytes: w 5 at 24 bpp is 120 bits, (120 + 31) / 32 = 4
  // words, 16 bytes.
  const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // The subtraction form checks that every row fits after bitsOffset without adding to an offset
  // that could overflow.
  if (bitsOffset > size || stride * static_cast<size_t>(h) > size - bitsOffset) return false;

  CZ8Image img;
  img.width = w;
  img.height = static_cast<int>(h);
  img.pixels.resize(static_cast<size_t>(w) * img.height);
  for (int y = 0; y < img.height; ++y) {
    // In a bottom-up file the first stored row is the picture's bottom row, so image row y reads
    // stored row height - 1 - y.
    const uint8_t* row = data + bitsOffset + stride * static_cast<size_t>(topDown ? y : img.height - 1 - y);
    uint32_t* dst = img.pixels.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      if (bpp >= 24) {
        const uint8_t* p = row + static_cast<size_t>(x) * (bpp / 8);
        // The fourth byte of 32-bit rows is unused in BI_RGB images: the picture is opaque.
        dst[x] = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
      } else {
        const size_t bit = static_cast<size_t>(x) * bpp;
        // Pixels are packed from the high bits down: at bpp 4, x 2 is the high nibble of byte 1
        // (shift 4) and x 3 its low nibble (shift 0).
        const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // A palette shorter than 2^bpp can leave an index with no colour, which rejects the file.
        if (index >= palette.size()) return false;
        dst[x] = palette[index];
      }
    }
  }
  *out = std::move(img);
  return true;
}

std::vector<uint8_t> CZ8BmpCodec::Encode(const CZ8Image& image) {
  // An empty result is the failure signal that WritePicture checks.
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height) return {};
  const size_t stride = ((static_cast<size_t>(image.width) * 24 + 31) / 32) * 4;
  const size_t bits = stride * image.height;
  std::vector<uint8_t> v;
  v.reserve(kFileHeader + 40 + bits);
  v.push_back('B');
  v.push_back('M');
  // The file size, the pixel offset of 54 bytes and the bits size all assume the fixed 40-byte
  // info header and no palette.
  Put32(v, static_cast<uint32_t>(kFileHeader + 40 + bits));
  Put32(v, 0);
  Put32(v, kFileHeader + 40);
  Put32(v, 40);
  Put32(v, static_cast<uint32_t>(image.width));
  Put32(v, static_cast<uint32_t>(image.height));  // positive: bottom-up rows
  Put16(v, 1);
  Put16(v, 24);
  Put32(v, kBiRgb);
  Put32(v, static_cast<uint32_t>(bits));
  Put32(v, 3780);  // 96 dpi in pixels per metre
  Put32(v, 3780);
  Put32(v, 0);
  Put32(v, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    const size_t start = v.size();
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      // Alpha is dropped; each pixel is written as blue, green, red.
      v.insert(v.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)});
    }
    // Zero bytes pad the row up to the stride.
    v.resize(start + stride, 0);
  }
  return v;
}
