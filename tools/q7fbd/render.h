// Rendering of FBD programs to PNG: the control draws the program in a window of the given size at
// the given zoom, and the window is written as a PNG. Without the drawing library ("--no-gdi") the
// program runs again from a copy of its folder that lacks it, so the control's stock fallbacks draw.
#pragma once

#include <filesystem>

namespace q7fbd {

// The folder of this program, where the control and the family libraries are found.
std::filesystem::path ProgramFolder();

// True when the arguments ask for a render (they hold "--render" or "--program").
bool IsRenderRequest(int argc, char** argv);
// Runs the render; exit status 0 done, 1 failed, 2 bad usage.
int RunRender(int argc, char** argv);

}  // namespace q7fbd
