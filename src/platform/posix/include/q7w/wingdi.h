// GDI of the Win32 subset: objects, device contexts, drawing, text and bitmaps, plus the few
// drawing calls that live in user32 on Windows (FillRect, DrawTextA, GetDC, system colours, ...).
#pragma once
#include "winbase_core.h"
#include "wintypes.h"

// --- Object types (GetObjectType) ----------------------------------------------------------------
#define OBJ_PEN 1
// Kinds reported by GetObjectType, numbered 1 to 13.
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// All 32 bits are set, a value that no colour built from three 8-bit channels in the low bytes can
// take.
#define CLR_INVALID 0xFFFFFFFF
// The handle form of the -1 error, distinct from a null handle.
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)
#define GDI_ERROR 0xFFFFFFFFL

// --- Stock objects -------------------------------------------------------------------------------
#define WHITE_BRUSH 0
// These are indexes for GetStockObject, and 9 is not assigned.
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// --- Pens ----------------------------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// A pen style packs the style in bits 0 to 3, the end cap in bits 8 to 11, the join in bits 12 to
// 15 and the type in bits 16 to 19. PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH is 0x10201, whose
// style part is PS_DASH.
#define PS_STYLE_MASK 0x0000000F
// Round caps and round joins are 0, so a style that names neither gets them.
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// --- Brushes -------------------------------------------------------------------------------------
#define BS_SOLID 0
// These brush styles for lbStyle reuse the BS_ prefix and the small values of the button styles in
// winctrl.h, for example BS_NULL equals BS_DEFPUSHBUTTON. The two sets belong to different fields.
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8
// Hatch patterns, given as the lbHatch of a BS_HATCHED brush or to CreateHatchBrush.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// --- Binary raster operations (SetROP2) ---------------------------------------------------------
#define R2_BLACK 1
// Binary raster operations run from R2_BLACK (1) to R2_LAST (16). R2_COPYPEN (13) is the plain
// overwrite that the text code uses for its fills.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define R2_LAST 16

// --- Ternary raster operations (BitBlt, PatBlt) --------------------------------------------------
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// Every operation code above fits in the low 24 bits, so NOMIRRORBITMAP and CAPTUREBLT, in bits 31
// and 30, can be OR'ed onto any of them.
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000

// --- Modes ---------------------------------------------------------------------------------------
#define TRANSPARENT 1
// OPAQUE is the only background mode in which ExtTextOutA fills the box behind the text.
#define OPAQUE 2
// Polygon fill modes for SetPolyFillMode. They share the values 1 and 2 with the background modes
// above but belong to a different setting.
#define ALTERNATE 1
#define WINDING 2
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
// The STRETCH_ names are aliases of the first three stretch modes, not new values.
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

// --- Text alignment and output -------------------------------------------------------------------
#define TA_NOUPDATECP 0
// TA_NOUPDATECP, TA_LEFT and TA_TOP are all 0, so an alignment of 0 means left, top, with no
// current-position update.
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// TA_CENTER is 6 and contains TA_RIGHT (2). It must be tested with (align & TA_CENTER) ==
// TA_CENTER, as ExtTextOutA does, or centred text reads as right-aligned.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
// TA_BASELINE is 24 and contains TA_BOTTOM (8), so the same whole-mask test applies.
#define TA_BASELINE 24
#define TA_RTLREADING 256
// The sum is 0x11F, covering every alignment bit above.
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)
// ETO_OPAQUE fills the given rectangle with the background colour, and ETO_CLIPPED narrows drawing
// to that rectangle. ExtTextOutA reads only these two options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000

// --- DrawText ------------------------------------------------------------------------------------
#define DT_TOP 0x00000000
// DT_TOP and DT_LEFT are 0, the defaults when no vertical or horizontal flag is given. The
// remaining DrawText flags are single bits that can be OR'ed together.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

// --- Fonts ---------------------------------------------------------------------------------------
#define LF_FACESIZE 32
// Weights run from 0 to 900 in steps of 100, and the paired names are aliases for the same weight.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
// lfPitchAndFamily holds the pitch in bits 0 and 1 and the family in bits 4 to 7. FF_SWISS |
// VARIABLE_PITCH is 0x22.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)
// Bit flags for tmPitchAndFamily, separate from the pitch values above.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// --- Device capabilities -------------------------------------------------------------------------
#define DRIVERVERSION 0
// Indexes for GetDeviceCaps. The older ones are even numbers, and those from PHYSICALWIDTH on are
// consecutive.
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define CLIPCAPS 36
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
// Values returned for TECHNOLOGY. They share the DT_ prefix with the DrawText flags but not their
// meaning: DT_RASDISPLAY and DT_CENTER are both 1.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_DI_BITMAP 0x0080
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// --- Regions -------------------------------------------------------------------------------------
#define RGN_AND 1
// Combine modes for CombineRgn and ExtSelectClipRgn. ExtTextOutA uses RGN_AND to intersect the
// clip with the ETO_CLIPPED rectangle.
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
// ERROR (0) reports failure, NULLREGION an empty region, SIMPLEREGION a single rectangle and
// COMPLEXREGION more than one rectangle.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

// --- Bitmaps -------------------------------------------------------------------------------------
#define BI_RGB 0L
// These are biCompression values. DIB_RGB_COLORS and DIB_PAL_COLORS say whether a colour table
// holds RGBQUADs or palette indexes.
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04L

// --- Gradients and blending ---------------------------------------------------------------------
#define GRADIENT_FILL_RECT_H 0x00000000
// GradientFill modes shade rectangles horizontally or vertically, or shade triangles. The AC_
// values are for BLENDFUNCTION.
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// --- System colours (user32 on Windows) ---------------------------------------------------------
#ifndef COLOR_WINDOW
#define COLOR_SCROLLBAR 0
// System colour indexes for GetSysColor and GetSysColorBrush. The block is skipped when
// COLOR_WINDOW is already defined, and index 25 is unassigned.
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
#endif

// --- Structures ----------------------------------------------------------------------------------
typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // ULONG_PTR leaves room for a pointer-sized value here as well as an HS_ index.
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

typedef struct tagEXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  // Declared with one entry. A pen with elpNumEntries dash lengths carries them on past the end of
  // the struct.
  DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN, *LPEXTLOGPEN;

typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  // PaintText tests lfUnderline and lfStrikeOut as booleans. GetTextFaceA reads lfFaceName as a
  // NUL-terminated string.
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;
typedef LOGFONTA LOGFONT;
typedef LPLOGFONTA LPLOGFONT;

// ExtTextOutA places the baseline tmAscent below the top and fills a background tmHeight tall.
// PaintText sizes its culling margin from tmMaxCharWidth and tmHeight.
typedef struct tagTEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;
typedef LPTEXTMETRICA LPTEXTMETRIC;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // The byte length of one row, which can exceed the width times the bytes per pixel.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

// Channels are stored blue first, the byte order of DIB colour tables.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // A positive height means rows are stored bottom-up, and a negative height means top-down.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Declared with one entry. The colour table continues past the header for as many entries as the
  // format needs.
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

// Each channel is 16 bits, with an 8-bit level in the high byte, so 0xFF00 is full intensity.
typedef USHORT COLOR16;
typedef struct _TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
} TRIVERTEX, *PTRIVERTEX, *LPTRIVERTEX;

typedef struct _GRADIENT_RECT {
  // These are indexes into the TRIVERTEX array passed to GradientFill, not coordinates.
  ULONG UpperLeft;
  ULONG LowerRight;
} GRADIENT_RECT, *PGRADIENT_RECT, *LPGRADIENT_RECT;

typedef struct _GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
} GRADIENT_TRIANGLE, *PGRADIENT_TRIANGLE, *LPGRADIENT_TRIANGLE;

typedef struct _BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  // A value of 255 leaves the source unscaled. With AlphaFormat AC_SRC_ALPHA, the source's
  // per-pixel alpha is also used.
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;

// --- Functions -----------------------------------------------------------------------------------
Q7W_BEGIN_C
// Objects
Q7W_API HGDIOBJ WINAPI GetStockObject(int i);
Q7W_API DWORD WINAPI GetSysColor(int nIndex);
Q7W_API HBRUSH WINAPI GetSysColorBrush(int nIndex);
Q7W_API HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
Q7W_API HBRUSH WINAPI CreateSolidBrush(COLORREF color);
Q7W_API HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color);
Q7W_API HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                                 DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                                 DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
Q7W_API HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);
Q7W_API HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
Q7W_API HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
Q7W_API HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                        DWORD offset);
Q7W_API int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
Q7W_API DWORD WINAPI GetObjectType(HGDIOBJ h);
// Returns the object of the same kind that was selected before.
Q7W_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
Q7W_API BOOL WINAPI DeleteObject(HGDIOBJ ho);
Q7W_API HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
Q7W_API int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                             UINT usage);
Q7W_API int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                             UINT ColorUse);
Q7W_API int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                                     UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                                     UINT ColorUse);
Q7W_API BOOL WINAPI GdiFlush(void);

// Device contexts
Q7W_API HDC WINAPI CreateCompatibleDC(HDC hdc);
Q7W_API BOOL WINAPI DeleteDC(HDC hdc);
Q7W_API HDC WINAPI GetDC(HWND hWnd);
Q7W_API int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
Q7W_API int WINAPI GetDeviceCaps(HDC hdc, int index);
Q7W_API int WINAPI SaveDC(HDC hdc);
Q7W_API BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
Q7W_API BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
Q7W_API BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
Q7W_API BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
Q7W_API int WINAPI SetBkMode(HDC hdc, int mode);
Q7W_API int WINAPI GetBkMode(HDC hdc);
Q7W_API COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
Q7W_API COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
Q7W_API COLORREF WINAPI GetTextColor(HDC hdc);
// The flags set here are read by ExtTextOutA on each call, so they apply to TextOutA as well.
Q7W_API UINT WINAPI SetTextAlign(HDC hdc, UINT align);
Q7W_API int WINAPI SetROP2(HDC hdc, int rop2);
Q7W_API int WINAPI GetROP2(HDC hdc);
Q7W_API int WINAPI SetStretchBltMode(HDC hdc, int mode);
Q7W_API int WINAPI SetPolyFillMode(HDC hdc, int mode);
Q7W_API COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);

// Clipping and regions
Q7W_API int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
Q7W_API int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
Q7W_API int WINAPI OffsetClipRgn(HDC hdc, int x, int y);
Q7W_API int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
Q7W_API int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
Q7W_API int WINAPI GetClipRgn(HDC hdc, HRGN hrgn);
Q7W_API int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
Q7W_API BOOL WINAPI PtVisible(HDC hdc, int x, int y);
Q7W_API BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect);
Q7W_API HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
Q7W_API HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
Q7W_API int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
Q7W_API int WINAPI OffsetRgn(HRGN hrgn, int x, int y);
Q7W_API BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);
Q7W_API BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect);
Q7W_API int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
Q7W_API BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
Q7W_API BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2);

// Lines and shapes
Q7W_API BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
Q7W_API BOOL WINAPI LineTo(HDC hdc, int x, int y);
Q7W_API BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
Q7W_API BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
Q7W_API BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
Q7W_API BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
Q7W_API BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
Q7W_API BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
Q7W_API BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
Q7W_API COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
Q7W_API BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
Q7W_API COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
Q7W_API BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
Q7W_API BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh, ULONG ulMode);

// Blits
Q7W_API BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
Q7W_API BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                               int wSrc, int hSrc, DWORD rop);
Q7W_API BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                                   int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent);
Q7W_API BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                               int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);

// Text
Q7W_API BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
// With a count of 0, an ETO_OPAQUE rectangle is still painted. lpDx widths are device pixels and
// are used as given.
Q7W_API BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                                const INT* lpDx);
// The width is the sum of the font advances plus the DC's character extra for each byte, and the
// height is the font's cell height.
Q7W_API BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
// lpnDx receives running totals, and lpnFit receives the number of leading characters whose
// running total is within nMaxExtent.
Q7W_API BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                          LPINT lpnDx, LPSIZE lpSize);
Q7W_API BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
// With lpName null, the return is the buffer size needed, terminator included.
Q7W_API int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName);

// user32 drawing
Q7W_API int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
Q7W_API int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
Q7W_API BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc);
Q7W_API BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc);
Q7W_API int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
Q7W_END_C

#define GetObject GetObjectA
#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextExtentExPoint GetTextExtentExPointA
#define GetTextMetrics GetTextMetricsA
#define GetTextFace GetTextFaceA
#define DrawText DrawTextA
