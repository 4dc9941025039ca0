// A picture in memory: rows top to bottom, each pixel 0xAARRGGBB (straight, not premultiplied alpha).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CZ8Image {
  // Pictures larger than this in either direction, or in pixels, are refused as damage.
  static constexpr uint32_t kMaxSide = 16384;
  static constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool Empty() const { return width <= 0 || height <= 0; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Opaque() const {
    for (uint32_t p : pixels)
      if ((p >> 24) != 0xFF) return false;
    return true;
  }
  static bool SizeOk(uint64_t w, uint64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
  }
};
