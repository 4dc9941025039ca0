#include "CQ7EditFBDGDI.h"

#include "contracts/q7protocol.h"

void CQ7EditFBDGDI::MakeDiagramFont(int size) {
  // A zero size would ask the library for its default height; the smallest zoom still gets a face.
  m_fontSize = size > 0 ? size : 1;
  m_font = LoadFont(GetFontName(q7role::kRoleFontName).c_str(), m_fontSize, 0, 0, 0);
}
