// The off-screen bitmap a window paints into before one copy to the screen. It is kept from one
// paint to the next and made again only when the window's size changes, so a paint costs the
// drawing and the copy, not a new bitmap of the whole client area each time.
#pragma once

#include "q7raii.h"
#include "win32.h"

#include <memory>

class CQ7PaintBuffer {
 public:
  // A memory DC holding a bitmap of w x h pixels compatible with `like`; null on failure.
  HDC Get(HDC like, int w, int h) {
    if (!m_surface || w != m_w || h != m_h) {
      m_surface.reset();
      m_w = m_h = 0;
      auto made = std::make_unique<q7::MemoryBitmapDC>(like, w, h);
      if (!*made) return nullptr;
      m_surface = std::move(made);
      m_w = w;
      m_h = h;
    }
    return m_surface->get();
  }

 private:
  std::unique_ptr<q7::MemoryBitmapDC> m_surface;
  int m_w = 0, m_h = 0;
};
