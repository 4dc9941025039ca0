#include "CZ8GdiObjects.h"

#include <algorithm>

namespace {

// Widths beyond this are no line a diagram draws; clamping keeps one handle per visible width.
constexpr int kMaxPenWidth = 256;
constexpr int kMaxFontPixels = 1000;

}  // namespace

CZ8GdiObjects::~CZ8GdiObjects() {
  for (auto& [key, pen] : pens_) DeleteObject(pen);
  for (auto& [key, brush] : brushes_) DeleteObject(brush);
  for (auto& [key, font] : fonts_) DeleteObject(font);
#ifdef _WIN32
  for (auto& [key, icon] : icons_) DestroyIcon(icon);
#endif
}

HPEN CZ8GdiObjects::Pen(COLORREF color, int width, int style) {
  color &= 0x00FFFFFF;
  width = std::clamp(width, 0, kMaxPenWidth);
  if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
  const auto key = std::make_tuple(color, width, style);
  auto it = pens_.find(key);
  if (it != pens_.end()) return it->second;
  HPEN pen = CreatePen(style, width, color);
  if (pen) pens_.emplace(key, pen);
  return pen;
}

HBRUSH CZ8GdiObjects::Brush(COLORREF color, int style) {
  if (style == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  color &= 0x00FFFFFF;
  if (style != BS_HATCHED) style = BS_SOLID;
  const auto key = std::make_tuple(color, style);
  auto it = brushes_.find(key);
  if (it != brushes_.end()) return it->second;
  HBRUSH brush = style == BS_HATCHED ? CreateHatchBrush(HS_BDIAGONAL, color) : CreateSolidBrush(color);
  if (brush) brushes_.emplace(key, brush);
  return brush;
}

HFONT CZ8GdiObjects::Font(const std::string& face, int size, int bold, int italic, int underline) {
  size = std::clamp(size, 1, kMaxFontPixels);
  std::string upper = face;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto key = std::make_tuple(upper, size, bold != 0, italic != 0, underline != 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  LOGFONTA lf = {};
  // The size is the character height in device pixels (negative: without internal leading). The
  // diagram asks zoom x 12 / 100 for rows of zoom x 16 / 100 pixels, and its print sizes already carry
  // the device scale, so a conversion from points here would make the text outgrow its rows.
  lf.lfHeight = -size;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic ? TRUE : FALSE;
  lf.lfUnderline = underline ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectA(&lf);
  if (font) fonts_.emplace(key, font);
  return font;
}

#ifdef _WIN32
HICON CZ8GdiObjects::Icon(const std::string& path) {
  auto it = icons_.find(path);
  if (it != icons_.end()) return it->second;
  HICON icon =
      static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
  if (icon) icons_.emplace(path, icon);
  return icon;
}
#endif
