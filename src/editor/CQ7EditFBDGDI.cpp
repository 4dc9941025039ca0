#include "CQ7EditFBDGDI.h"

namespace {
constexpr int kDiagramFontRole = 51;
}

void CQ7EditFBDGDI::MakeDiagramFont(int size) {
  // A zero size would ask the library for its default height; the smallest zoom still gets a face.
  m_fontSize = size > 0 ? size : 1;
  m_font = LoadFont(GetFontName(kDiagramFontRole).c_str(), m_fontSize, 0, 0, 0);
}
