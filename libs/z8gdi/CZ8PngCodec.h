// PNG reading and writing without outside libraries, the same on every target. Reading takes
// non-interlaced images of every colour type (grey, RGB, palette, grey with alpha, RGBA) at the bit
// depths PNG allows for them; interlaced images are refused. Every chunk CRC, the zlib stream and
// its sum are checked, and damage of any kind gives a refusal, never a partial picture. Writing
// makes an 8-bit RGB image in stored (uncompressed) deflate blocks.
#pragma once

#include "CZ8Image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CZ8PngCodec {
 public:
  static bool Decode(const uint8_t* data, size_t size, CZ8Image* out);
  // The image as PNG bytes; alpha is dropped (every pixel written opaque).
  static std::vector<uint8_t> Encode(const CZ8Image& image);
  static bool IsPng(const uint8_t* data, size_t size);
  static uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
};
