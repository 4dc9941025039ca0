// Pictures between files, memory images and GDI bitmaps: reading and writing picture files, the
// pixels of an HBITMAP, DIB sections made from an image, and drawing an image stretched into a
// device context with its transparency.
#pragma once

#include "CZ8Image.h"
#include "win32.h"

#include <string>

class CZ8GdiBitmaps {
 public:
  // File formats of SaveBitmap.
  static constexpr int kFormatBmp = 70;
  static constexpr int kFormatPng = 71;
  // A picture file larger than this is refused unread.
  static constexpr size_t kMaxFileSize = 64u << 20;

  // A .png or .bmp file, told apart by its content; false on any damage.
  static bool ReadPicture(const char* path, CZ8Image* out);
  static bool WritePicture(const CZ8Image& image, int format, const char* path);

  // The pixels of a bitmap, opaque.
  static bool FromBitmap(HBITMAP bitmap, CZ8Image* out);
  // A 32-bit top-down DIB section of the image; transparent pixels are laid over `background`.
  static HBITMAP ToBitmap(const CZ8Image& image, COLORREF background);
  // Draws the image stretched into the rectangle, blending its transparent pixels over what is there.
  static bool Draw(HDC dc, const CZ8Image& image, int x, int y, int width, int height);
};
