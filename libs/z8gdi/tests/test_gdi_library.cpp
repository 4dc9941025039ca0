// The built library, loaded at run time as the editor loads it (through the binder) from the bin
// folder, and copies of it in temporary folders with an edited table, a damaged one or none.
#include "CZ8GdiTheme.h"
#include "binders/CZ8GDIApi.h"
#include "png_fixture.h"
#include "q7canvas.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

#ifdef _WIN32
constexpr const char* kLibraryFile = "Z8GDI.dll";
#else
constexpr const char* kLibraryFile = "Z8GDI.so";
#endif

std::string BinTable() {
  std::ifstream in(q7test::BinDir() + "Z8GDI.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder holding a copy of the library and, when given, a table file of that text.
std::string FolderWithCopy(const std::string& tag, const std::string* table) {
  const std::string folder = q7test::MakeTempDir(tag);
  std::filesystem::copy_file(q7test::BinDir() + kLibraryFile, folder + kLibraryFile);
  if (table) std::ofstream(folder + "Z8GDI.txt", std::ios::binary) << *table;
  return folder;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

COLORREF BrushColor(HBRUSH b) {
  LOGBRUSH lb = {};
  return GetObjectA(b, sizeof(lb), &lb) ? lb.lbColor : 0xFFFFFFFFu;
}

COLORREF PenColor(HPEN p) {
  LOGPEN lp = {};
  return GetObjectA(p, sizeof(lp), &lp) ? lp.lopnColor : 0xFFFFFFFFu;
}

using q7test::Canvas;

// Every pixel of a bitmap as COLORREF values, rows top to bottom.
std::vector<COLORREF> Pixels(HBITMAP bmp, int* w, int* h) {
  BITMAP info = {};
  if (!GetObjectA(bmp, sizeof(info), &info)) return {};
  *w = info.bmWidth;
  *h = info.bmHeight;
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = info.bmWidth;
  bmi.bmiHeader.biHeight = -info.bmHeight;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> raw(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bmp, 0, static_cast<UINT>(info.bmHeight), raw.data(), &bmi, DIB_RGB_COLORS);
  DeleteDC(dc);
  std::vector<COLORREF> out;
  for (uint32_t p : raw) out.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  return out;
}

class InstalledGdi : public ::testing::Test {
 protected:
  CZ8GDIApi gdi_{q7test::BinDir().c_str()};
  void SetUp() override {
    ASSERT_TRUE(gdi_.IsLoaded());
#define Q7_CHECK_ENTRY(name) ASSERT_NE(gdi_.name, nullptr) << #name;
    Q7_Z8GDI_ENTRIES(Q7_CHECK_ENTRY)
#undef Q7_CHECK_ENTRY
  }
};

TEST_F(InstalledGdi, RolesAnswerTheTableColoursAsColourPenAndBrush) {
  CZ8GdiTheme table;
  table.Parse(BinTable());
  int roles = 0;
  for (int role = 0; role < 256; ++role) {
    if (!table.HasRole(role)) continue;
    ++roles;
    const COLORREF c = table.Role(role, 0);
    EXPECT_EQ(gdi_.Z8GDI_GetColor(role), c) << role;
    EXPECT_EQ(BrushColor(gdi_.Z8GDI_GetBrush(role)), c) << role;
    EXPECT_EQ(PenColor(gdi_.Z8GDI_GetPen(role)), c) << role;
    // The same role answers the same object every time: callers never delete them.
    EXPECT_EQ(gdi_.Z8GDI_GetBrush(role), gdi_.Z8GDI_GetBrush(role)) << role;
    EXPECT_EQ(gdi_.Z8GDI_GetPen(role), gdi_.Z8GDI_GetPen(role)) << role;
  }
  EXPECT_GE(roles, 15);
  // A role the theme lacks answers what a missing library would.
  EXPECT_EQ(gdi_.Z8GDI_GetColor(250), 0u);
  EXPECT_EQ(gdi_.Z8GDI_GetBrush(250), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(gdi_.Z8GDI_GetPen(250), GetStockObject(BLACK_PEN));

  // Directly by name, as the export table lists it, the same answers.
  auto getColor =
      reinterpret_cast<PFN_Z8GDI_GetColor>(reinterpret_cast<void*>(GetProcAddress(gdi_.Module(), "Z8GDI_GetColor")));
  ASSERT_NE(getColor, nullptr);
  EXPECT_EQ(getColor(24), table.Role(24, 1));
}

TEST_F(InstalledGdi, LoadedObjectsAreCachedByTheirArguments) {
  HPEN pen = gdi_.Z8GDI_LoadPen(RGB(1, 2, 3), 2, PS_SOLID);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(gdi_.Z8GDI_LoadPen(RGB(1, 2, 3), 2, PS_SOLID), pen);
  EXPECT_NE(gdi_.Z8GDI_LoadPen(RGB(1, 2, 3), 1, PS_SOLID), pen);
  EXPECT_NE(gdi_.Z8GDI_LoadPen(RGB(1, 2, 4), 2, PS_SOLID), pen);
  EXPECT_NE(gdi_.Z8GDI_LoadPen(RGB(1, 2, 3), 1, PS_DOT), gdi_.Z8GDI_LoadPen(RGB(1, 2, 3), 1, PS_SOLID));
  LOGPEN lp = {};
  ASSERT_TRUE(GetObjectA(pen, sizeof(lp), &lp));
  EXPECT_EQ(lp.lopnWidth.x, 2);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

  HBRUSH brush = gdi_.Z8GDI_LoadBrush(RGB(9, 8, 7), 0);
  EXPECT_EQ(gdi_.Z8GDI_LoadBrush(RGB(9, 8, 7), 0), brush);
  EXPECT_EQ(BrushColor(brush), RGB(9, 8, 7));
  // Style 2, the page-limit band: a hatched brush of its own.
  HBRUSH band = gdi_.Z8GDI_LoadBrush(0, 2);
  LOGBRUSH lb = {};
  ASSERT_TRUE(GetObjectA(band, sizeof(lb), &lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(gdi_.Z8GDI_LoadBrush(0, 2), band);

  // The diagram font: the face of font role 51 at the zoomed size, cached by face without case.
  EXPECT_STREQ(gdi_.Z8GDI_GetFontName(51), "Courier New");
  EXPECT_STREQ(gdi_.Z8GDI_GetFontName(7), "Courier New");
  HFONT font = gdi_.Z8GDI_LoadFont("Courier New", 12, 0, 0, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(gdi_.Z8GDI_LoadFont("COURIER NEW", 12, 0, 0, 0), font);
  EXPECT_NE(gdi_.Z8GDI_LoadFont("Courier New", 24, 0, 0, 0), font);
  LOGFONTA lf = {};
  ASSERT_TRUE(GetObjectA(font, sizeof(lf), &lf));
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(lf.lfHeight, -12);  // characters 12 device pixels high
  // Sizes the smallest zoom makes, and no face at all, still give a font.
  EXPECT_NE(gdi_.Z8GDI_LoadFont("Courier New", 0, 0, 0, 0), nullptr);
  EXPECT_NE(gdi_.Z8GDI_LoadFont(nullptr, 2, 1, 1, 1), nullptr);
}

TEST_F(InstalledGdi, ColourArithmeticEndsAndClamps) {
  const COLORREF c = RGB(100, 50, 200);
  struct Case {
    double factor;
    COLORREF lighter, darker;
  };
  for (const Case& k :
       {Case{0.0, c, c}, Case{1.0, RGB(255, 255, 255), 0}, Case{0.5, RGB(178, 153, 228), RGB(50, 25, 100)},
        Case{-3.0, c, c}, Case{7.0, RGB(255, 255, 255), 0}}) {
    EXPECT_EQ(gdi_.Z8GDI_LightenColor(c, k.factor), k.lighter) << k.factor;
    EXPECT_EQ(gdi_.Z8GDI_DarkenColor(c, k.factor), k.darker) << k.factor;
  }
  const COLORREF to = RGB(255, 255, 255);
  EXPECT_EQ(gdi_.Z8GDI_GradientColor(c, to, 0, 256), c);
  EXPECT_EQ(gdi_.Z8GDI_GradientColor(c, to, 256, 256), to);
  EXPECT_EQ(gdi_.Z8GDI_GradientColor(c, to, 128, 256), RGB(178, 153, 228));
  EXPECT_EQ(gdi_.Z8GDI_GradientColor(c, to, 300, 256), to);
  EXPECT_EQ(gdi_.Z8GDI_GradientColor(c, to, -5, 256), c);
  EXPECT_EQ(gdi_.Z8GDI_GradientColor(c, to, 3, 0), c);
  EXPECT_EQ(gdi_.Z8GDI_GradientColor(c, to, 3, -1), c);
}

TEST_F(InstalledGdi, TypeAndBlockColoursByNameWithoutCase) {
  CZ8GdiTheme table;
  table.Parse(BinTable());
  CZ8GdiTheme::TypePen pen;
  ASSERT_TRUE(table.Type("TIME", &pen));
  for (const char* name : {"TIME", "time", "Time"}) {
    EXPECT_EQ(gdi_.Z8GDI_GetTypeColor(name), pen.color) << name;
    EXPECT_EQ(gdi_.Z8GDI_GetTypeStyle(name), pen.style) << name;
  }
  EXPECT_NE(pen.style, PS_SOLID);
  EXPECT_NE(gdi_.Z8GDI_GetTypeColor("bool"), 0u);
  EXPECT_NE(gdi_.Z8GDI_GetTypeColor("bool"), gdi_.Z8GDI_GetTypeColor("int"));
  for (const char* unknown : {"MOTOR_T", "", "lib:XYZ"}) {
    EXPECT_EQ(gdi_.Z8GDI_GetTypeColor(unknown), 0u) << unknown;
    EXPECT_EQ(gdi_.Z8GDI_GetTypeStyle(unknown), 0) << unknown;
  }
  EXPECT_EQ(gdi_.Z8GDI_GetTypeColor(nullptr), 0u);
  EXPECT_EQ(gdi_.Z8GDI_GetBlockColor("ton"), table.Block("TON"));
  EXPECT_EQ(gdi_.Z8GDI_GetBlockColor("MY_OWN_FB"), table.Block("*"));
  EXPECT_EQ(gdi_.Z8GDI_GetBlockColor(nullptr), table.Block("*"));
  EXPECT_EQ(gdi_.Z8GDI_GetPropValue(1), table.Prop(1));
  EXPECT_EQ(gdi_.Z8GDI_GetPropValue(-4), 0);
}

// The table beside the library decides: a copy of the library with an edited table, with a damaged
// line, and with none. Each runs in a child of its own so that each loads its own copy.
Q7TEST_CHILD(GdiColorFromFolder) {
  // args: folder, then pairs of role and expected colour.
  if (args.empty()) return 90;
  CZ8GDIApi gdi(args[0].c_str());
  if (!gdi.IsLoaded() || !gdi.Z8GDI_GetColor) return 91;
  int failures = 0;
  for (size_t i = 1; i + 1 < args.size(); i += 2)
    if (gdi.Z8GDI_GetColor(std::stoi(args[i])) != std::stoul(args[i + 1])) failures |= 1 << (i / 2);
  return failures;
}

TEST(GdiTableFile, EditedDamagedAndMissingTables) {
  CZ8GdiTheme builtIn;
  builtIn.Parse(BinTable());
  const std::string bg = std::to_string(builtIn.Role(24, 0)), tag = std::to_string(builtIn.Role(33, 0));
  const std::string item = std::to_string(builtIn.Role(1, 0));

  const std::string edited = "ROLE 24 = 10 20 30\nROLE 33 = #102030\n";
  std::string folder = FolderWithCopy("z8gdi_edited", &edited);
  const std::string want = std::to_string(RGB(10, 20, 30)), wantTag = std::to_string(RGB(0x10, 0x20, 0x30));
  // Roles the file leaves out keep the built-in theme.
  EXPECT_EQ(q7test::RunChild("GdiColorFromFolder", {folder, "24", want, "33", wantTag, "1", item}), 0);

  const std::string damaged = "ROLE 24 = 10 20\nROLE 33 = lemon\nROLE 1 = 1 2 3\n";
  folder = FolderWithCopy("z8gdi_damaged", &damaged);
  EXPECT_EQ(q7test::RunChild("GdiColorFromFolder", {folder, "24", bg, "33", tag, "1", std::to_string(RGB(1, 2, 3))}),
            0);

  folder = FolderWithCopy("z8gdi_none", nullptr);
  EXPECT_EQ(q7test::RunChild("GdiColorFromFolder", {folder, "24", bg, "33", tag, "1", item}), 0);

  // Not a table at all: binary noise.
  const std::string noise("\x89PNG\0\0\xff\xfe=\n=", 12);
  folder = FolderWithCopy("z8gdi_noise", &noise);
  EXPECT_EQ(q7test::RunChild("GdiColorFromFolder", {folder, "24", bg, "1", item}), 0);
}

TEST_F(InstalledGdi, SavedBitmapsLoadBackPixelForPixel) {
  const std::string dir = q7test::MakeTempDir("z8gdi_save");
  Canvas canvas(23, 11, RGB(255, 255, 255));
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 23; ++x) SetPixel(canvas.dc(), x, y, RGB(x * 11, y * 23, (x * y) % 256));
  HBITMAP bmp = canvas.Detached();
  int w = 0, h = 0;
  const std::vector<COLORREF> original = Pixels(bmp, &w, &h);
  ASSERT_EQ(original.size(), 23u * 11u);

  struct Case {
    int format;
    const char* file;
    const char* magic;
  };
  for (const Case& c : {Case{71, "out.png", "\x89PNG"}, Case{70, "out.bmp", "BM"}}) {
    const std::string path = dir + c.file;
    ASSERT_TRUE(gdi_.Z8GDI_SaveBitmap(bmp, c.format, path.c_str())) << c.file;
    char head[4] = {};
    std::ifstream(path, std::ios::binary).read(head, 4);
    EXPECT_EQ(std::memcmp(head, c.magic, std::strlen(c.magic)), 0) << c.file;
    HBITMAP back = gdi_.Z8GDI_LoadBitmap(path.c_str());
    ASSERT_NE(back, nullptr) << c.file;
    int bw = 0, bh = 0;
    EXPECT_EQ(Pixels(back, &bw, &bh), original) << c.file;
    EXPECT_EQ(bw, 23);
    EXPECT_EQ(bh, 11);
    DeleteObject(back);
  }
  // Refusals: an unknown format, no bitmap, a folder that does not exist.
  EXPECT_FALSE(gdi_.Z8GDI_SaveBitmap(bmp, 72, (dir + "x.gif").c_str()));
  EXPECT_FALSE(gdi_.Z8GDI_SaveBitmap(nullptr, 71, (dir + "y.png").c_str()));
  EXPECT_FALSE(gdi_.Z8GDI_SaveBitmap(bmp, 71, (dir + "no/such/folder/z.png").c_str()));
  EXPECT_FALSE(gdi_.Z8GDI_SaveBitmap(bmp, 71, nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir + "x.gif"));
}

TEST_F(InstalledGdi, DamagedPicturesGiveNullNeverACrash) {
  const std::string dir = q7test::MakeTempDir("z8gdi_bad");
  const std::vector<uint8_t> good = MakePng(2, 1, 8, 2, {0, 255, 0, 0, 0, 0, 255});
  std::vector<uint8_t> badCrc = good;
  badCrc[17] ^= 1;  // inside IHDR
  // A zlib stream whose sum is wrong, with a correct chunk CRC: only the inflate can tell.
  std::vector<uint8_t> badZlib = MakePng(2, 1, 8, 2, {0, 255, 0, 0, 0, 0, 255});
  {
    std::vector<uint8_t> rows = {0, 255, 0, 0, 0, 0, 255};
    std::vector<uint8_t> z = {0x78, 0x01, 1, 7, 0, 0xF8, 0xFF};
    z.insert(z.end(), rows.begin(), rows.end());
    PutBe32(z, 12345);
    badZlib.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, 2);
    PutBe32(ihdr, 1);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(badZlib, "IHDR", ihdr);
    Chunk(badZlib, "IDAT", z);
    Chunk(badZlib, "IEND", {});
  }
  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"truncated.png", std::vector<uint8_t>(good.begin(), good.end() - 15)},
      {"crc.png", badCrc},
      {"zlib.png", badZlib},
      {"empty.png", {}},
      {"text.bmp", {'B', 'M', 'x'}},
      {"noise.png", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  Canvas canvas(8, 8, RGB(1, 2, 3));
  for (const auto& [name, bytes] : files) {
    const std::string path = dir + name;
    WriteFile(path, bytes);
    EXPECT_EQ(gdi_.Z8GDI_LoadBitmap(path.c_str()), nullptr) << name;
    EXPECT_FALSE(gdi_.Z8GDI_DrawPng(canvas.dc(), path.c_str(), 0, 0, 8, 8)) << name;
  }
  EXPECT_EQ(canvas.Seen(4, 4), RGB(1, 2, 3));
  EXPECT_EQ(gdi_.Z8GDI_LoadBitmap((dir + "missing.png").c_str()), nullptr);
  EXPECT_EQ(gdi_.Z8GDI_LoadBitmap(nullptr), nullptr);
  EXPECT_EQ(gdi_.Z8GDI_LoadBitmap(""), nullptr);
  // The good file itself loads.
  WriteFile(dir + "good.png", good);
  HBITMAP ok = gdi_.Z8GDI_LoadBitmap((dir + "good.png").c_str());
  EXPECT_NE(ok, nullptr);
  DeleteObject(ok);
}

TEST_F(InstalledGdi, DrawPngStretchesIntoTheRectangleAndBlendsTransparency) {
  const std::string dir = q7test::MakeTempDir("z8gdi_draw");
  // 2x2 opaque: red, green / blue, white.
  WriteFile(dir + "quad.png", MakePng(2, 2, 8, 2, {0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255}));
  Canvas canvas(40, 30, RGB(0, 0, 0));
  ASSERT_TRUE(gdi_.Z8GDI_DrawPng(canvas.dc(), (dir + "quad.png").c_str(), 10, 5, 20, 20));
  EXPECT_EQ(canvas.Seen(12, 7), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Seen(27, 7), RGB(0, 255, 0));
  EXPECT_EQ(canvas.Seen(12, 22), RGB(0, 0, 255));
  EXPECT_EQ(canvas.Seen(27, 22), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Seen(9, 7), RGB(0, 0, 0));  // outside the rectangle: untouched
  EXPECT_EQ(canvas.Seen(30, 22), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Seen(12, 25), RGB(0, 0, 0));

  // 2x1 grey with alpha: left transparent, right half-covering white over the black canvas.
  WriteFile(dir + "alpha.png", MakePng(2, 1, 8, 4, {0, 200, 0, 255, 128}));
  ASSERT_TRUE(gdi_.Z8GDI_DrawPng(canvas.dc(), (dir + "alpha.png").c_str(), 0, 26, 40, 4));
  EXPECT_EQ(canvas.Seen(5, 27), RGB(0, 0, 0));
  const COLORREF half = canvas.Seen(35, 27);
  EXPECT_NEAR(GetRValue(half), 128, 2);
  EXPECT_EQ(GetRValue(half), GetBValue(half));

  // An empty rectangle or no device context is a refusal.
  EXPECT_FALSE(gdi_.Z8GDI_DrawPng(canvas.dc(), (dir + "quad.png").c_str(), 0, 0, 0, 10));
  EXPECT_FALSE(gdi_.Z8GDI_DrawPng(nullptr, (dir + "quad.png").c_str(), 0, 0, 10, 10));
  // LoadBitmap lays the transparent part over white.
  HBITMAP bmp = gdi_.Z8GDI_LoadBitmap((dir + "alpha.png").c_str());
  ASSERT_NE(bmp, nullptr);
  int w = 0, h = 0;
  const std::vector<COLORREF> px = Pixels(bmp, &w, &h);
  ASSERT_EQ(px.size(), 2u);
  EXPECT_EQ(px[0], RGB(255, 255, 255));
  EXPECT_EQ(px[1], RGB(255, 255, 255));
  DeleteObject(bmp);
}

TEST_F(InstalledGdi, IconsComeOnlyFromTheIconsFolderByBareName) {
  for (const char* name : {"", "no_such_icon", "../Z8GDI", "a/b", "c:\\x.ico"})
    EXPECT_EQ(gdi_.Z8GDI_LoadIcon(name), nullptr) << name;
  EXPECT_EQ(gdi_.Z8GDI_LoadIcon(nullptr), nullptr);
}

// The library owns what it hands out: unloading it frees every pen and brush.
Q7TEST_CHILD(GdiUnloadFreesObjects) {
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  {
    CZ8GDIApi gdi(q7test::BinDir().c_str());
    if (!gdi.IsLoaded()) return 91;
    brush = gdi.Z8GDI_LoadBrush(RGB(3, 4, 5), 0);
    pen = gdi.Z8GDI_GetPen(1);
    if (GetObjectType(brush) != OBJ_BRUSH || GetObjectType(pen) != OBJ_PEN) return 92;
  }
  return GetObjectType(brush) == 0 && GetObjectType(pen) == 0 ? 0 : 93;
}

TEST(GdiLifetime, UnloadingTheLibraryFreesItsObjects) { EXPECT_EQ(q7test::RunChild("GdiUnloadFreesObjects"), 0); }

}  // namespace
