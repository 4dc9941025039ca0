// Windows bitmap files (.bmp): reading uncompressed 1, 4, 8, 24 and 32-bit images, bottom-up or
// top-down (compressed and bit-field images are refused); writing 24-bit bottom-up images.
#pragma once

#include "CZ8Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CZ8BmpCodec {
 public:
  static bool Decode(const uint8_t* data, size_t size, CZ8Image* out);
  static std::vector<uint8_t> Encode(const CZ8Image& image);
  static bool IsBmp(const uint8_t* data, size_t size) { return data && size >= 2 && data[0] == 'B' && data[1] == 'M'; }
};
