// The drawing resources as the editor asks for them: every entry of "Z8GDI.dll" resolved once per
// wrapper object, with the stock fallback when the library or the entry is missing, so that drawing
// never stops. Pens, brushes and fonts answered here belong to the library (or are stock objects):
// select them, draw, restore the previous object; never delete them.
#pragma once

#include "CZ8GDIApi.h"

#include <string>

class CZ8GDIWrapApi {
 public:
  // `folder`: load the library from that folder only; null = the usual search.
  explicit CZ8GDIWrapApi(const char* folder = nullptr) : api_(folder) {}
  virtual ~CZ8GDIWrapApi() = default;

  bool IsLoaded() const { return api_.IsLoaded(); }

  HBRUSH GetBrush(int role) const;
  HPEN GetPen(int role) const;
  COLORREF GetColor(int role) const;
  HPEN LoadPen(COLORREF color, int width, int style) const;
  HBRUSH LoadBrush(COLORREF color, int style) const;
  HFONT LoadFont(const char* face, int size, int flag1 = 0, int flag2 = 0, int flag3 = 0) const;
  std::string GetFontName(int role) const;
  COLORREF LightenColor(COLORREF color, double factor) const;
  COLORREF DarkenColor(COLORREF color, double factor) const;
  COLORREF GetTypeColor(const char* typeName) const;
  int GetTypeStyle(const char* typeName) const;
  COLORREF GetBlockColor(const char* typeName) const;
  int GetPropValue(int number) const;
  // Without the library: a linear blend computed here.
  COLORREF GradientColor(COLORREF from, COLORREF to, int step, int steps) const;
  HICON LoadIcon(const char* name) const;
  BOOL SaveBitmap(HBITMAP bitmap, int format, const char* path) const;
  HBITMAP LoadBitmap(const char* path) const;
  BOOL DrawPng(HDC dc, const char* path, int x, int y, int width, int height) const;

 private:
  CZ8GDIApi api_;
};
