// The pens, brushes, fonts and icons that the library hands out. Each is made once per set of
// arguments and kept until the library unloads: callers select them and never delete them, so the
// same arguments must always answer the same live handle.
#pragma once

#include "win32.h"

#include <map>
#include <string>
#include <tuple>

class CZ8GdiObjects {
 public:
  CZ8GdiObjects() = default;
  ~CZ8GdiObjects();
  CZ8GdiObjects(const CZ8GdiObjects&) = delete;
  CZ8GdiObjects& operator=(const CZ8GdiObjects&) = delete;

  // Null only when the system refuses to make the object.
  HPEN Pen(COLORREF color, int width, int style);
  // Style 0 solid, 1 hollow (the stock null brush), 2 hatched; any other value is solid.
  HBRUSH Brush(COLORREF color, int style);
  // Size in points; bold, italic and underline are the three flags.
  HFONT Font(const std::string& face, int size, int bold, int italic, int underline);
#ifdef _WIN32
  // An icon file loaded once per path.
  HICON Icon(const std::string& path);
#endif

  size_t Count() const { return pens_.size() + brushes_.size() + fonts_.size(); }

 private:
  std::map<std::tuple<COLORREF, int, int>, HPEN> pens_;
  std::map<std::tuple<COLORREF, int>, HBRUSH> brushes_;
  std::map<std::tuple<std::string, int, int, int, int>, HFONT> fonts_;
#ifdef _WIN32
  std::map<std::string, HICON> icons_;
#endif
};
