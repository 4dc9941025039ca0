// Exported entry points of the drawing-resource library. The theme is the table built into the
// library, overlaid by "Z8GDI.txt" in the library's own folder, read the first time any entry is
// called. Pens, brushes, fonts and icons are owned here and freed when the library unloads.
// SaveBitmap writes format 71 as PNG and format 70 as a 24-bit BMP.
#include "contracts/z8gdi.h"

#include "CZ8GdiBitmaps.h"
#include "CZ8GdiObjects.h"
#include "CZ8GdiTheme.h"

#include "Q7ModuleFolder.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>


// The default table, generated from Z8GDI.txt at build time.
extern const char* const kZ8GdiDefaultTable;

namespace {

constexpr const char* kTableFileName = "Z8GDI.txt";
constexpr const char* kDefaultFace = "Courier New";
constexpr int kDiagramFontRole = 51;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Folder of this library's own file, with its trailing separator; empty when it cannot be told.
std::string ModuleFolder() {
  static const int anchor = 0;
  return Q7ModuleFolder(&anchor);
}

// Everything the library holds. Built on first use rather than at load time, so nothing runs under
// the loader's lock; destroyed when the library unloads, which frees every object handed out.
struct State {
  std::mutex mu;
  std::string folder = ModuleFolder();
  CZ8GdiTheme theme;
  CZ8GdiObjects objects;
  State() {
    theme.Parse(kZ8GdiDefaultTable);
    if (!folder.empty()) theme.LoadFile(folder + kTableFileName);
  }
};

State& S() {
  static State state;
  return state;
}

// No exception may leave an entry point: a failure answers the call's fallback.
template <typename R, typename F>
R Guard(R fallback, F&& body) noexcept {
  try {
    std::lock_guard<std::mutex> lock(S().mu);
    return body(S());
  } catch (...) {
    return fallback;
  }
}

HPEN StockBlackPen() { return static_cast<HPEN>(GetStockObject(BLACK_PEN)); }
HBRUSH StockWhiteBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

BYTE Mix(BYTE from, BYTE to, double t) { return static_cast<BYTE>(std::lround(from + (to - from) * t)); }

COLORREF Toward(COLORREF c, COLORREF target, double factor) {
  // NaN compares false both ways: it leaves the colour as it is.
  const double t = factor > 0 ? std::min(factor, 1.0) : 0.0;
  return RGB(Mix(GetRValue(c), GetRValue(target), t), Mix(GetGValue(c), GetGValue(target), t),
             Mix(GetBValue(c), GetBValue(target), t));
}

}  // namespace

Z8GDI_API HBRUSH Z8GDI_GetBrush(int role) {
  return Guard<HBRUSH>(StockWhiteBrush(), [&](State& s) -> HBRUSH {
    if (!s.theme.HasRole(role)) return StockWhiteBrush();
    HBRUSH b = s.objects.Brush(s.theme.Role(role, kWhite), BS_SOLID);
    return b ? b : StockWhiteBrush();
  });
}

Z8GDI_API HPEN Z8GDI_GetPen(int role) {
  return Guard<HPEN>(StockBlackPen(), [&](State& s) -> HPEN {
    if (!s.theme.HasRole(role)) return StockBlackPen();
    HPEN p = s.objects.Pen(s.theme.Role(role, 0), 1, PS_SOLID);
    return p ? p : StockBlackPen();
  });
}

Z8GDI_API COLORREF Z8GDI_GetColor(int role) {
  return Guard<COLORREF>(0, [&](State& s) { return s.theme.Role(role, 0); });
}

Z8GDI_API HPEN Z8GDI_LoadPen(COLORREF color, int width, int style) {
  return Guard<HPEN>(StockBlackPen(), [&](State& s) -> HPEN {
    HPEN p = s.objects.Pen(color, width, style);
    return p ? p : StockBlackPen();
  });
}

Z8GDI_API HBRUSH Z8GDI_LoadBrush(COLORREF color, int style) {
  return Guard<HBRUSH>(StockWhiteBrush(), [&](State& s) -> HBRUSH {
    HBRUSH b = s.objects.Brush(color, style);
    return b ? b : StockWhiteBrush();
  });
}

Z8GDI_API HFONT Z8GDI_LoadFont(const char* face, int size, int flag1, int flag2, int flag3) {
  HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return Guard<HFONT>(stock, [&](State& s) -> HFONT {
    std::string name = face && *face ? face : "";
    if (name.empty()) {
      const char* diagram = s.theme.Font(kDiagramFontRole);
      name = diagram ? diagram : kDefaultFace;
    }
    HFONT f = s.objects.Font(name, size, flag1, flag2, flag3);
    return f ? f : stock;
  });
}

Z8GDI_API const char* Z8GDI_GetFontName(int role) {
  return Guard<const char*>(kDefaultFace, [&](State& s) -> const char* {
    // An unknown role gets the diagram's face: a caller always gets a usable name.
    const char* face = s.theme.Font(role);
    if (!face) face = s.theme.Font(kDiagramFontRole);
    return face ? face : kDefaultFace;
  });
}

Z8GDI_API COLORREF Z8GDI_LightenColor(COLORREF color, double factor) { return Toward(color, kWhite, factor); }

Z8GDI_API COLORREF Z8GDI_DarkenColor(COLORREF color, double factor) { return Toward(color, 0, factor); }

Z8GDI_API COLORREF Z8GDI_GetTypeColor(const char* typeName) {
  return Guard<COLORREF>(0, [&](State& s) -> COLORREF {
    CZ8GdiTheme::TypePen pen;
    return typeName && s.theme.Type(typeName, &pen) ? pen.color : 0;
  });
}

Z8GDI_API int Z8GDI_GetTypeStyle(const char* typeName) {
  return Guard<int>(0, [&](State& s) -> int {
    CZ8GdiTheme::TypePen pen;
    return typeName && s.theme.Type(typeName, &pen) ? pen.style : 0;
  });
}

Z8GDI_API COLORREF Z8GDI_GetBlockColor(const char* typeName) {
  return Guard<COLORREF>(0xFF0000, [&](State& s) { return s.theme.Block(typeName ? typeName : ""); });
}

Z8GDI_API int Z8GDI_GetPropValue(int number) {
  return Guard<int>(0, [&](State& s) { return s.theme.Prop(number); });
}

Z8GDI_API COLORREF Z8GDI_GradientColor(COLORREF from, COLORREF to, int step, int steps) {
  if (steps <= 0) return from & 0x00FFFFFF;
  const double t = static_cast<double>(std::clamp(step, 0, steps)) / steps;
  return RGB(Mix(GetRValue(from), GetRValue(to), t), Mix(GetGValue(from), GetGValue(to), t),
             Mix(GetBValue(from), GetBValue(to), t));
}

Z8GDI_API HICON Z8GDI_LoadIcon(const char* name) {
#ifdef _WIN32
  return Guard<HICON>(nullptr, [&](State& s) -> HICON {
    // A bare name only: the icons folder beside the library is the one place icons come from.
    if (!name || !*name || s.folder.empty() || std::string(name).find_first_of("/\\:") != std::string::npos ||
        std::string(name).find("..") != std::string::npos)
      return nullptr;
    std::string file = name;
    if (file.find('.') == std::string::npos) file += ".ico";
    return s.objects.Icon(s.folder + "icons\\" + file);
  });
#else
  // The Win32 layer on this system draws no icons: there is nothing an icon handle could show.
  (void)name;
  return nullptr;
#endif
}

Z8GDI_API BOOL Z8GDI_SaveBitmap(HBITMAP bitmap, int format, const char* path) {
  try {
    if (format != CZ8GdiBitmaps::kFormatPng && format != CZ8GdiBitmaps::kFormatBmp) return FALSE;
    CZ8Image image;
    return CZ8GdiBitmaps::FromBitmap(bitmap, &image) && CZ8GdiBitmaps::WritePicture(image, format, path);
  } catch (...) {
    return FALSE;
  }
}

Z8GDI_API HBITMAP Z8GDI_LoadBitmap(const char* path) {
  try {
    CZ8Image image;
    // Transparent parts are laid over white, as a picture comment shows them on its white note.
    return CZ8GdiBitmaps::ReadPicture(path, &image) ? CZ8GdiBitmaps::ToBitmap(image, kWhite) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

Z8GDI_API BOOL Z8GDI_DrawPng(HDC dc, const char* path, int x, int y, int width, int height) {
  try {
    CZ8Image image;
    return CZ8GdiBitmaps::ReadPicture(path, &image) && CZ8GdiBitmaps::Draw(dc, image, x, y, width, height);
  } catch (...) {
    return FALSE;
  }
}
