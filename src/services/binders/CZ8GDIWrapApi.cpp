/*
 * Forwards each drawing-resource request to the matching Z8GDI entry when it resolved, and
 * otherwise answers a fixed fallback. Pens, brushes and fonts fall back to stock objects,
 * lightening and darkening return the input color, gradients are blended here, and the other calls
 * return fixed values. A null handle or font name returned by the library is replaced by the same
 * fallback.
 */
#include "CZ8GDIWrapApi.h"

#include <algorithm>

// There are two fallbacks: a missing entry and a null answer from the library both give the stock
// white brush. The pen, brush and font loaders below work the same way.
HBRUSH CZ8GDIWrapApi::GetBrush(int role) const {
  HBRUSH b = api_.Z8GDI_GetBrush ? api_.Z8GDI_GetBrush(role) : nullptr;
  return b ? b : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

HPEN CZ8GDIWrapApi::GetPen(int role) const {
  HPEN p = api_.Z8GDI_GetPen ? api_.Z8GDI_GetPen(role) : nullptr;
  return p ? p : static_cast<HPEN>(GetStockObject(BLACK_PEN));
}

COLORREF CZ8GDIWrapApi::GetColor(int role) const { return api_.Z8GDI_GetColor ? api_.Z8GDI_GetColor(role) : 0; }

HPEN CZ8GDIWrapApi::LoadPen(COLORREF color, int width, int style) const {
  HPEN p = api_.Z8GDI_LoadPen ? api_.Z8GDI_LoadPen(color, width, style) : nullptr;
  return p ? p : static_cast<HPEN>(GetStockObject(BLACK_PEN));
}

HBRUSH CZ8GDIWrapApi::LoadBrush(COLORREF color, int style) const {
  HBRUSH b = api_.Z8GDI_LoadBrush ? api_.Z8GDI_LoadBrush(color, style) : nullptr;
  return b ? b : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

HFONT CZ8GDIWrapApi::LoadFont(const char* face, int size, int flag1, int flag2, int flag3) const {
  HFONT f = api_.Z8GDI_LoadFont ? api_.Z8GDI_LoadFont(face, size, flag1, flag2, flag3) : nullptr;
  return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// An empty name from the library counts as missing, so callers never receive an empty face name.
std::string CZ8GDIWrapApi::GetFontName(int role) const {
  const char* name = api_.Z8GDI_GetFontName ? api_.Z8GDI_GetFontName(role) : nullptr;
  return name && *name ? name : "Courier New";
}

COLORREF CZ8GDIWrapApi::LightenColor(COLORREF color, double factor) const {
  return api_.Z8GDI_LightenColor ? api_.Z8GDI_LightenColor(color, factor) : color;
}

COLORREF CZ8GDIWrapApi::DarkenColor(COLORREF color, double factor) const {
  return api_.Z8GDI_DarkenColor ? api_.Z8GDI_DarkenColor(color, factor) : color;
}

// A null type name is passed on as an empty string, so the library never receives null; the next
// two methods do the same.
COLORREF CZ8GDIWrapApi::GetTypeColor(const char* typeName) const {
  return api_.Z8GDI_GetTypeColor ? api_.Z8GDI_GetTypeColor(typeName ? typeName : "") : 0;
}

int CZ8GDIWrapApi::GetTypeStyle(const char* typeName) const {
  return api_.Z8GDI_GetTypeStyle ? api_.Z8GDI_GetTypeStyle(typeName ? typeName : "") : 0;
}

COLORREF CZ8GDIWrapApi::GetBlockColor(const char* typeName) const {
  return api_.Z8GDI_GetBlockColor ? api_.Z8GDI_GetBlockColor(typeName ? typeName : "") : 0xFF0000;
}

int CZ8GDIWrapApi::GetPropValue(int number) const {
  return api_.Z8GDI_GetPropValue ? api_.Z8GDI_GetPropValue(number) : 0;
}

COLORREF CZ8GDIWrapApi::GradientColor(COLORREF from, COLORREF to, int step, int steps) const {
  if (api_.Z8GDI_GradientColor) return api_.Z8GDI_GradientColor(from, to, step, steps);
  // Zero or negative steps would divide by zero below, so the start color is returned unchanged.
  if (steps <= 0) return from;
  // Clamping keeps the result between the two colors even when the step is out of range.
  step = std::clamp(step, 0, steps);
  // Each channel moves step/steps of the way, with integer division rounding toward zero. For
  // example, from 0 to 255 at step 1 of 4 gives 0 + 255*1/4 = 63, and from 255 to 0 gives 255 +
  // (-255)/4 = 192.
  auto mix = [&](int a, int b) { return a + (b - a) * step / steps; };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
             mix(GetBValue(from), GetBValue(to)));
}

// Inputs are checked before the call, so a null name gives null without reaching the library.
HICON CZ8GDIWrapApi::LoadIcon(const char* name) const {
  return api_.Z8GDI_LoadIcon && name ? api_.Z8GDI_LoadIcon(name) : nullptr;
}

// A null bitmap or path, or a missing entry, gives 0 without calling the library.
BOOL CZ8GDIWrapApi::SaveBitmap(HBITMAP bitmap, int format, const char* path) const {
  return api_.Z8GDI_SaveBitmap && bitmap && path ? api_.Z8GDI_SaveBitmap(bitmap, format, path) : 0;
}

HBITMAP CZ8GDIWrapApi::LoadBitmap(const char* path) const {
  return api_.Z8GDI_LoadBitmap && path ? api_.Z8GDI_LoadBitmap(path) : nullptr;
}

// A null device context or path gives 0 before any drawing is attempted.
BOOL CZ8GDIWrapApi::DrawPng(HDC dc, const char* path, int x, int y, int width, int height) const {
  return api_.Z8GDI_DrawPng && dc && path ? api_.Z8GDI_DrawPng(dc, path, x, y, width, height) : 0;
}
