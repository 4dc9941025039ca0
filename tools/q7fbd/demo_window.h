// A small window class of the host that paints a sample of function blocks, links and texts.
// It shows the drawing layer at work before a control library is loaded.
#pragma once

#include "win32.h"

namespace q7fbd {

constexpr const char kDemoClassName[] = "Q7FBDDemo";

// Registers the demo class once per process; returns false when registration fails.
bool RegisterDemoClass(HINSTANCE instance);

}  // namespace q7fbd
