/*
 * Converts between PNG bytes and CZ8Image. Decode walks the chunks after the signature, checking
 * each CRC and collecting the header, palette, transparency data and the concatenation of every
 * IDAT up to IEND; it then inflates to exactly the size the header implies, undoes the row filters
 * in place and turns each pixel into 0xAARRGGBB. Encode writes IHDR, IDAT and IEND chunks, using
 * Crc32 for every chunk and CZ8Inflate::Adler32 for the zlib trailer. CrcTable builds the lookup
 * table once, on first use.
 */
#include "CZ8PngCodec.h"

#include "CZ8Inflate.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutBe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

const std::array<uint32_t, 256>& CrcTable() {
  // A function-local static, built on the first call rather than at load time; the language makes
  // its initialization thread-safe.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colorType = 0;
  // Colour type 6 (RGBA) takes the default; Valid has refused every other type before pixels are
  // read.
  int Channels() const {
    switch (colorType) {
      case 0:
      case 3:
        return 1;
      case 2:
        return 3;
      case 4:
        return 2;
      default:
        return 4;
    }
  }
  bool Valid() const {
    switch (colorType) {
      case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
      case 2:
      case 4:
      case 6:
        return depth == 8 || depth == 16;
      default:
        return false;
    }
  }
};

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // Picks whichever neighbour is nearest a + b - c, ties going to a then b; for a = 10, b = 20, c
  // = 15, p = 15 and pc = 0, so c wins.
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; `raw` holds (1 + stride) bytes per row.
bool Unfilter(std::vector<uint8_t>& raw, size_t stride, uint32_t rows, size_t bpp) {
  for (uint32_t y = 0; y < rows; ++y) {
    uint8_t* row = raw.data() + y * (stride + 1);
    const int filter = row[0];
    uint8_t* cur = row + 1;
    const uint8_t* prev = y ? cur - (stride + 1) : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // a is the byte one pixel to the left (bpp bytes back, at least 1 for sub-byte depths), b
      // the byte above and c the byte above-left; on the first row or the first pixel the missing
      // ones count as 0. Rows are undone in order, so prev already holds reconstructed bytes.
      const int a = i >= bpp ? cur[i - bpp] : 0, b = prev ? prev[i] : 0, c = (prev && i >= bpp) ? prev[i - bpp] : 0;
      int add = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          add = a;
          break;
        case 2:
          add = b;
          break;
        case 3:
          // The sum is formed in int before halving, so a + b up to 510 does not wrap; the
          // division rounds down.
          add = (a + b) / 2;
          break;
        case 4:
          add = Paeth(a, b, c);
          break;
        default:
          return false;
      }
      // The cast wraps the addition modulo 256, as the filters require.
      cur[i] = static_cast<uint8_t>(cur[i] + add);
    }
  }
  return true;
}

}  // namespace

uint32_t CZ8PngCodec::Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const auto& t = CrcTable();
  uint32_t c = crc ^ 0xFFFFFFFFu;
  // Passing an earlier result as crc continues it, because the inversions at both ends cancel:
  // Crc32(b, nb, Crc32(a, na)) equals the CRC of a followed by b.
  for (size_t i = 0; i < size; ++i) c = t[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool CZ8PngCodec::IsPng(const uint8_t* data, size_t size) {
  return data && size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

bool CZ8PngCodec::Decode(const uint8_t* data, size_t size, CZ8Image* out) {
  *out = CZ8Image();
  if (!IsPng(data, size)) return false;
  Header h;
  bool haveHeader = false, ended = false;
  std::vector<uint8_t> idat;
  std::vector<uint32_t> palette;  // 0xAARRGGBB
  int keyGrey = -1;
  int keyRgb[3] = {-1, -1, -1};
  size_t pos = sizeof(kSignature);
  while (!ended) {
    // Each chunk needs 12 bytes of length, type and CRC around its body; running out before IEND
    // is a failure.
    if (size - pos < 12) return false;
    const uint32_t len = Be32(data + pos);
    // Written as a subtraction so that a huge length cannot wrap pos + len.
    if (len > size - pos - 12) return false;
    const uint8_t* type = data + pos + 4;
    const uint8_t* body = type + 4;
    // The CRC covers the type and body, not the length field.
    if (Crc32(type, len + 4) != Be32(body + len)) return false;
    pos += 12 + len;
    const bool first = !haveHeader;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (!first || len != 13) return false;
      h.width = Be32(body);
      h.height = Be32(body + 4);
      h.depth = body[8];
      h.colorType = body[9];
      // Compression and filter method 0 only; interlacing is not read.
      if (body[10] != 0 || body[11] != 0 || body[12] != 0 || !h.Valid() || !CZ8Image::SizeOk(h.width, h.height))
        return false;
      haveHeader = true;
    } else if (first) {
      return false;  // IHDR must come first
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      // One to 256 RGB triples, each opaque until a tRNS chunk sets its alpha.
      if (len % 3 != 0 || len / 3 > 256 || len == 0) return false;
      palette.clear();
      for (uint32_t i = 0; i < len; i += 3)
        palette.push_back(0xFF000000u | (uint32_t{body[i]} << 16) | (uint32_t{body[i + 1]} << 8) | body[i + 2]);
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      if (h.colorType == 3) {
        // A tRNS before PLTE finds an empty palette and fails for any non-empty body; entries past
        // len keep alpha 0xFF.
        if (len > palette.size()) return false;
        for (uint32_t i = 0; i < len; ++i) palette[i] = (palette[i] & 0xFFFFFFu) | (uint32_t{body[i]} << 24);
      } else if (h.colorType == 0 && len == 2) {
        // Grey and RGB keys stay at full sample depth and are compared with unscaled samples
        // below; a tRNS of any other length is ignored.
        keyGrey = (body[0] << 8) | body[1];
      } else if (h.colorType == 2 && len == 6) {
        for (int c = 0; c < 3; ++c) keyRgb[c] = (body[2 * c] << 8) | body[2 * c + 1];
      }
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      idat.insert(idat.end(), body, body + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (!(type[0] & 0x20)) {
      return false;  // an unknown chunk that is critical
    }
  }
  if (idat.empty() || (h.colorType == 3 && palette.empty())) return false;

  const size_t bitsPerPixel = static_cast<size_t>(h.depth) * h.Channels();
  // Width 3 RGB at depth 8 gives 24 bits per pixel, stride 9 and bpp 3; width 5 grey at depth 2
  // gives 10 bits, stride 2 and bpp 1. SizeOk has capped the width, so width times at most 64 bits
  // cannot overflow.
  const size_t stride = (h.width * bitsPerPixel + 7) / 8;
  const size_t bpp = (bitsPerPixel + 7) / 8;
  const size_t expected = (stride + 1) * h.height;
  std::vector<uint8_t> raw;
  // expected is both the output cap and the only size accepted, so data short or long by even one
  // byte is refused.
  if (!CZ8Inflate::Zlib(idat.data(), idat.size(), expected, &raw) || raw.size() != expected) return false;
  if (!Unfilter(raw, stride, h.height, bpp)) return false;

  CZ8Image img;
  img.width = static_cast<int>(h.width);
  img.height = static_cast<int>(h.height);
  img.pixels.resize(static_cast<size_t>(h.width) * h.height);
  const int maxSample = (1 << h.depth) - 1;
  for (uint32_t y = 0; y < h.height; ++y) {
    const uint8_t* row = raw.data() + y * (stride + 1) + 1;
    // Sample c of pixel x at its full depth.
    auto sample = [&](uint32_t x, int c) -> int {
      const size_t index = static_cast<size_t>(x) * h.Channels() + c;
      if (h.depth == 16) return (row[index * 2] << 8) | row[index * 2 + 1];
      if (h.depth == 8) return row[index];
      const size_t bit = index * h.depth;
      // Sub-byte samples are packed from the high bit: at depth 2, index 5 is bit 10, so byte 1
      // shifted right by 4 and masked with 3.
      return (row[bit / 8] >> (8 - h.depth - bit % 8)) & maxSample;
    };
    // A sample scaled to 8 bits.
    auto to8 = [&](int v) -> uint32_t {
      // Lower depths scale to the full 0 to 255 range: at depth 2, value 2 becomes 510 / 3 = 170;
      // 16-bit samples keep their high byte.
      return static_cast<uint32_t>(h.depth == 16 ? v >> 8 : h.depth == 8 ? v : v * 255 / maxSample);
    };
    for (uint32_t x = 0; x < h.width; ++x) {
      uint32_t p = 0;
      switch (h.colorType) {
        case 0: {
          const int v = sample(x, 0);
          const uint32_t g = to8(v);
          // Only a sample equal to the tRNS key turns fully transparent; keyGrey -1 matches no
          // sample.
          p = (v == keyGrey ? 0u : 0xFF000000u) | (g << 16) | (g << 8) | g;
          break;
        }
        case 2: {
          const int r = sample(x, 0), g = sample(x, 1), b = sample(x, 2);
          const bool key = r == keyRgb[0] && g == keyRgb[1] && b == keyRgb[2];
          p = (key ? 0u : 0xFF000000u) | (to8(r) << 16) | (to8(g) << 8) | to8(b);
          break;
        }
        case 3: {
          const int i = sample(x, 0);
          // An index beyond the palette refuses the whole image, not just the pixel.
          if (static_cast<size_t>(i) >= palette.size()) return false;
          p = palette[static_cast<size_t>(i)];
          break;
        }
        case 4: {
          const uint32_t g = to8(sample(x, 0));
          p = (to8(sample(x, 1)) << 24) | (g << 16) | (g << 8) | g;
          break;
        }
        default:
          p = (to8(sample(x, 3)) << 24) | (to8(sample(x, 0)) << 16) | (to8(sample(x, 1)) << 8) | to8(sample(x, 2));
          break;
      }
      img.pixels[static_cast<size_t>(y) * h.width + x] = p;
    }
  }
  *out = std::move(img);
  return true;
}

std::vector<uint8_t> CZ8PngCodec::Encode(const CZ8Image& image) {
  std::vector<uint8_t> png(kSignature, kSignature + sizeof(kSignature));
  // The signature is already in png, but on failure an empty vector is returned instead.
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height) return {};
  auto chunk = [&png](const char* type, const std::vector<uint8_t>& body) {
    PutBe32(png, static_cast<uint32_t>(body.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    // The CRC runs from the type bytes at start through the end of the body.
    PutBe32(png, Crc32(png.data() + start, png.size() - start));
  };

  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, static_cast<uint32_t>(image.width));
  PutBe32(ihdr, static_cast<uint32_t>(image.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  chunk("IHDR", ihdr);

  // Rows with filter 0, then a zlib stream of stored blocks of at most 65535 bytes.
  std::vector<uint8_t> raw;
  raw.reserve((static_cast<size_t>(image.width) * 3 + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    // Each row starts with filter type 0 (none); alpha is dropped, leaving R, G and B.
    raw.push_back(0);
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    }
  }
  // These two bytes pass the method, window and check tests that CZ8Inflate::Zlib applies.
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t done = 0;
  do {
    // A 200 by 200 image gives 120200 raw bytes, written as blocks of 65535 and 54665; a non-empty
    // image always yields at least one block.
    const size_t n = std::min<size_t>(65535, raw.size() - done);
    // Header byte 1 marks the final block and 0 the others; both leave the block type at 0,
    // stored.
    z.push_back(done + n == raw.size() ? 1 : 0);
    // LEN and then its ones' complement NLEN, each little-endian.
    z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                       static_cast<uint8_t>(~n >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
             raw.begin() + static_cast<std::ptrdiff_t>(done + n));
    done += n;
  } while (done < raw.size());
  // The Adler-32 of the unfiltered rows closes the zlib stream, big-endian unlike LEN.
  PutBe32(z, CZ8Inflate::Adler32(raw.data(), raw.size()));
  chunk("IDAT", z);
  // IEND has an empty body, so its CRC is that of the type alone.
  chunk("IEND", {});
  return png;
}
