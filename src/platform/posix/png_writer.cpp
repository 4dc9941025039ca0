// PNG images of bitmaps and of windows with their visible children, for hosts and tests.
#include <functional>

#include "gdi_internal.h"
#include "q7plat.h"

namespace {

using q7w::gdi::Guard;

// An opaque RGB24 image: PNG without an alpha channel, whatever the alpha bytes of the source hold.
struct Image {
  // Writes PNG files of a bitmap, or of a window with its visible descendants drawn on top in
  // z-order. Both paths copy 32-bit pixels into an Image, which makes every pixel opaque and clips
  // whatever falls outside it, then write the Image out. For a window, the tree is painted first
  // so the backing surfaces are current. Each child surface is then placed at its client origin,
  // relative to the root's client origin.
  cairo_surface_t* s = nullptr;
  Image(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {}
  ~Image() { cairo_surface_destroy(s); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  bool Write(const char* path) {
    cairo_surface_flush(s);
    return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_write_to_png(s, path) == CAIRO_STATUS_SUCCESS;
  }
  // Copies ARGB32 pixels in at an offset, ignoring their alpha.
  void Put(cairo_surface_t* src, int dx, int dy) {
    // Pixels are touched directly, so both surfaces are flushed first and this one is marked dirty
    // afterwards.
    cairo_surface_flush(src);
    cairo_surface_flush(s);
    const int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Strides are in bytes; dividing by 4 gives pixels per row.
    const int sstride = cairo_image_surface_get_stride(src) / 4, dstride = cairo_image_surface_get_stride(s) / 4;
    const auto* in = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(src));
    auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    // The bounds skip source pixels that would land outside: with dx -5, copying starts at source
    // column 5.
    for (int y = std::max(0, -dy); y < sh && y + dy < h; ++y)
      for (int x = std::max(0, -dx); x < sw && x + dx < w; ++x)
        out[(y + dy) * dstride + x + dx] = in[y * sstride + x] | 0xFF000000u;
    cairo_surface_mark_dirty(s);
  }
};

void UpdateTree(HWND hwnd) {
  UpdateWindow(hwnd);
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c)) UpdateTree(c);
}

// Draws a window's children bottom of the z-order first, each at its client origin.
void ComposeChildren(Image& img, HWND hwnd, POINT rootOrigin) {
  std::vector<HWND> children;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  // GW_CHILD starts at the top of the z-order, so walking backwards lets higher windows overwrite
  // lower ones.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!IsWindowVisible(*it)) continue;
    POINT origin{0, 0};
    cairo_surface_t* surface = q7w::WindowSurface(*it);
    if (!surface || !q7w::WindowClientOrigin(*it, &origin)) continue;
    img.Put(surface, origin.x - rootOrigin.x, origin.y - rootOrigin.y);
    // A child's own children are drawn right after it, so they sit above it and below its higher
    // siblings.
    ComposeChildren(img, *it, rootOrigin);
  }
}

}  // namespace

Q7W_BEGIN_C

Q7PLAT_API BOOL Q7Plat_WriteBitmapPng(HBITMAP bitmap, const char* path) {
  return Guard<BOOL>(FALSE, [&]() -> BOOL {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!path || !q7w::BitmapPixels(bitmap, &w, &h, &pixels)) {
      // A null path reports a bad parameter; otherwise the bitmap could not be read.
      SetLastError(path ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The pixel vector is wrapped without copying, with rows w*4 bytes apart, so it must outlive
    // src.
    cairo_surface_t* src = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                               CAIRO_FORMAT_RGB24, w, h, w * 4);
    Image img(w, h);
    img.Put(src, 0, 0);
    cairo_surface_destroy(src);
    if (!img.Write(path)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    return TRUE;
  });
}

Q7PLAT_API BOOL Q7Plat_WriteWindowPng(HWND hwnd, const char* path) {
  return Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!path) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // This first call checks the handle and makes sure the root has a surface to paint into.
    if (!q7w::WindowSurface(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    UpdateTree(hwnd);
    cairo_surface_t* surface = q7w::WindowSurface(hwnd);  // painting may have resized it
    POINT origin{0, 0};
    if (!surface || !q7w::WindowClientOrigin(hwnd, &origin)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // The image takes the root surface's size, so children reaching past it are clipped.
    Image img(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    img.Put(surface, 0, 0);
    ComposeChildren(img, hwnd, origin);
    if (!img.Write(path)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    return TRUE;
  });
}

Q7W_END_C
