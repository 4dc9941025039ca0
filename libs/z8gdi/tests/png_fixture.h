// Hand-made PNG files for the tests: raw rows (each with its filter byte) in one stored zlib block.
#pragma once

#include "CZ8Inflate.h"
#include "CZ8PngCodec.h"

#include <cstdint>
#include <utility>
#include <vector>

// Appends x most significant byte first, as PNG lengths, CRCs and the zlib Adler-32 trailer need;
// 0x01020304 gives the bytes 01 02 03 04.
inline void PutBe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

inline void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  PutBe32(png, static_cast<uint32_t>(body.size()));
  // The CRC covers type and body but not the length, so the start is taken after the length is
  // written.
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  PutBe32(png, CZ8PngCodec::Crc32(png.data() + start, png.size() - start));
}

// A PNG of these rows, with extra chunks before IDAT.
inline std::vector<uint8_t> MakePng(uint32_t w, uint32_t h, uint8_t depth, uint8_t type,
                                    const std::vector<uint8_t>& rows,
                                    const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra = {},
                                    uint8_t interlace = 0) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, w);
  PutBe32(ihdr, h);
  // Compression method 0 and filter method 0, then the interlace flag.
  ihdr.insert(ihdr.end(), {depth, type, 0, 0, interlace});
  Chunk(png, "IHDR", ihdr);
  // Extra chunks go between IHDR and IDAT, in the order given.
  for (const auto& [t, body] : extra) Chunk(png, t, body);
  const size_t n = rows.size();
  // Zlib header 78 01, then byte 1 opens one final stored block; LEN is little-endian and NLEN its
  // complement, so 7 row bytes give 07 00 F8 FF. Rows longer than 65535 bytes do not fit one such
  // block.
  std::vector<uint8_t> z = {0x78,
                            0x01,
                            1,
                            static_cast<uint8_t>(n),
                            static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(~n),
                            static_cast<uint8_t>(~n >> 8)};
  z.insert(z.end(), rows.begin(), rows.end());
  // The Adler-32 of the raw rows, big-endian, closes the zlib stream.
  PutBe32(z, CZ8Inflate::Adler32(rows.data(), rows.size()));
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}
