// Z8Draw: the block-drawing plug-in. The item list loads "Z8Draw.dll" when it is built; a block that
// the plug-in draws gets only the editor's markers on top.
#pragma once

#include "win32.h"

#if defined(Z8DRAW_BUILD)
#if defined(_WIN32)
#define Z8DRAW_API extern "C" __declspec(dllexport)
#else
#define Z8DRAW_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8DRAW_API extern "C"
#endif

#include <stdint.h>

// What Z8DRAW_Draw(1, ...) is given: nine 64-bit words.
struct Z8DrawBlockDesc {
  HDC dc;
  int32_t left, top, right, bottom;  // the block's pixels without the instance row
  const char* typeName;
  int32_t cellHeight;     // pixels
  int32_t connIn;         // number of inputs
  const int32_t* inputY;  // connIn values: each input's row middle, relative to top
  int32_t connOut;        // number of outputs
  int32_t unused;
  const int32_t* outputY;  // connOut values, likewise
  int32_t noHandles;       // nonzero: handles are not drawn
  int32_t reserved;
};
static_assert(sizeof(Z8DrawBlockDesc) == 9 * 8, "nine 64-bit words");

// Draws a block when number is 1. Nonzero when the plug-in has drawn it.
Z8DRAW_API BOOL Z8DRAW_Draw(int number, const Z8DrawBlockDesc* desc);

typedef BOOL (*PFN_Z8DRAW_Draw)(int number, const Z8DrawBlockDesc* desc);
