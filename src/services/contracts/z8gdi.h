// Z8GDI: the drawing resources of the product family (pens, brushes, colours and fonts by colour
// role, type colours, bitmaps). Each drawing-resource wrapper loads "Z8GDI.dll" with LoadLibraryA and
// resolves each entry on first use; a missing library or entry takes the fallback noted. The library
// owns every pen, brush and font it answers: callers select them and never delete them.
#pragma once

#include "win32.h"

#if defined(Z8GDI_BUILD)
#if defined(_WIN32)
#define Z8GDI_API extern "C" __declspec(dllexport)
#else
#define Z8GDI_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8GDI_API extern "C"
#endif

// Brush of a colour role. Fallback: the stock white brush.
Z8GDI_API HBRUSH Z8GDI_GetBrush(int role);
// Pen of a colour role. Fallback: the stock black pen.
Z8GDI_API HPEN Z8GDI_GetPen(int role);
// Colour of a colour role. Fallback: 0 (black).
Z8GDI_API COLORREF Z8GDI_GetColor(int role);
// A pen of that colour, width and pen style. Fallback: the stock black pen.
Z8GDI_API HPEN Z8GDI_LoadPen(COLORREF color, int width, int style);
// A brush of that colour and brush style (0 solid). Fallback: the stock white brush.
Z8GDI_API HBRUSH Z8GDI_LoadBrush(COLORREF color, int style);
// A font of that face whose characters are `size` device pixels high; the three flags (bold, italic,
// underline) are 0, 0, 0 for the diagram font.
// Fallback: the stock default GUI font.
Z8GDI_API HFONT Z8GDI_LoadFont(const char* face, int size, int flag1, int flag2, int flag3);
// Face name of a font role (51: the diagram font). Fallback: "Courier New".
Z8GDI_API const char* Z8GDI_GetFontName(int role);
// The colour moved towards white (lighten) or black (darken) by factor 0..1. Fallback: unchanged.
Z8GDI_API COLORREF Z8GDI_LightenColor(COLORREF color, double factor);
Z8GDI_API COLORREF Z8GDI_DarkenColor(COLORREF color, double factor);
// Line colour of a data type name, 0 for none. Fallback: 0.
Z8GDI_API COLORREF Z8GDI_GetTypeColor(const char* typeName);
// Pen style of a data type name. Fallback: 0.
Z8GDI_API int Z8GDI_GetTypeStyle(const char* typeName);
// Body colour of a block type the project knows. Fallback: 0xFF0000.
Z8GDI_API COLORREF Z8GDI_GetBlockColor(const char* typeName);
// A numbered drawing property. Fallback: 0.
Z8GDI_API int Z8GDI_GetPropValue(int number);
// Colour `step` of `steps` on the way from `from` to `to` (step 0 is `from`).
Z8GDI_API COLORREF Z8GDI_GradientColor(COLORREF from, COLORREF to, int step, int steps);
// An icon by name, null when unknown.
Z8GDI_API HICON Z8GDI_LoadIcon(const char* name);
// Writes the bitmap to path in a format (71: PNG). Nonzero on success.
Z8GDI_API BOOL Z8GDI_SaveBitmap(HBITMAP bitmap, int format, const char* path);
// A bitmap loaded from a picture file, null on failure. The caller deletes it.
Z8GDI_API HBITMAP Z8GDI_LoadBitmap(const char* path);
// Draws a PNG file stretched into the rectangle. Nonzero on success.
Z8GDI_API BOOL Z8GDI_DrawPng(HDC dc, const char* path, int x, int y, int width, int height);

typedef HBRUSH (*PFN_Z8GDI_GetBrush)(int role);
typedef HPEN (*PFN_Z8GDI_GetPen)(int role);
typedef COLORREF (*PFN_Z8GDI_GetColor)(int role);
typedef HPEN (*PFN_Z8GDI_LoadPen)(COLORREF color, int width, int style);
typedef HBRUSH (*PFN_Z8GDI_LoadBrush)(COLORREF color, int style);
typedef HFONT (*PFN_Z8GDI_LoadFont)(const char* face, int size, int flag1, int flag2, int flag3);
typedef const char* (*PFN_Z8GDI_GetFontName)(int role);
typedef COLORREF (*PFN_Z8GDI_LightenColor)(COLORREF color, double factor);
typedef COLORREF (*PFN_Z8GDI_DarkenColor)(COLORREF color, double factor);
typedef COLORREF (*PFN_Z8GDI_GetTypeColor)(const char* typeName);
typedef int (*PFN_Z8GDI_GetTypeStyle)(const char* typeName);
typedef COLORREF (*PFN_Z8GDI_GetBlockColor)(const char* typeName);
typedef int (*PFN_Z8GDI_GetPropValue)(int number);
typedef COLORREF (*PFN_Z8GDI_GradientColor)(COLORREF from, COLORREF to, int step, int steps);
typedef HICON (*PFN_Z8GDI_LoadIcon)(const char* name);
typedef BOOL (*PFN_Z8GDI_SaveBitmap)(HBITMAP bitmap, int format, const char* path);
typedef HBITMAP (*PFN_Z8GDI_LoadBitmap)(const char* path);
typedef BOOL (*PFN_Z8GDI_DrawPng)(HDC dc, const char* path, int x, int y, int width, int height);
