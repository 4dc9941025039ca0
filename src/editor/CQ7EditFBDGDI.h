// The drawing resources of one FBD window plus its diagram font: the font is asked of the drawing
// library by face and size and belongs to the library, so it is only replaced, never deleted.
#pragma once

#include "binders/CZ8GDIWrapApi.h"

class CQ7EditFBDGDI : public CZ8GDIWrapApi {
 public:
  // `folder`: load the drawing library from that folder only (null: the usual search).
  explicit CQ7EditFBDGDI(const char* folder = nullptr) : CZ8GDIWrapApi(folder) {}

  // Makes the diagram font again: face of font role 51, the given size in points.
  void MakeDiagramFont(int size);
  HFONT DiagramFont() const { return m_font; }
  int DiagramFontSize() const { return m_fontSize; }

 private:
  HFONT m_font = nullptr;
  int m_fontSize = 0;
};
