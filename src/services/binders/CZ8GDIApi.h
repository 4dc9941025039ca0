// Run-time binding of the drawing-resource library "Z8GDI.dll" (the drawing's own defaults without it): one pointer per
// entry, null when the library or the entry is missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8gdi.h"

#define Q7_Z8GDI_ENTRIES(X) \
  X(Z8GDI_GetBrush)         \
  X(Z8GDI_GetPen)           \
  X(Z8GDI_GetColor)         \
  X(Z8GDI_LoadPen)          \
  X(Z8GDI_LoadBrush)        \
  X(Z8GDI_LoadFont)         \
  X(Z8GDI_GetFontName)      \
  X(Z8GDI_LightenColor)     \
  X(Z8GDI_DarkenColor)      \
  X(Z8GDI_GetTypeColor)     \
  X(Z8GDI_GetTypeStyle)     \
  X(Z8GDI_GetBlockColor)    \
  X(Z8GDI_GetPropValue)     \
  X(Z8GDI_GradientColor)    \
  X(Z8GDI_LoadIcon)         \
  X(Z8GDI_SaveBitmap)       \
  X(Z8GDI_LoadBitmap)       \
  X(Z8GDI_DrawPng)

class CZ8GDIApi : public CQ7LibraryBinder {
 public:
  // `folder`: load from that folder only; null = the usual search.
  explicit CZ8GDIApi(const char* folder = nullptr);

#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8GDI_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY
};
