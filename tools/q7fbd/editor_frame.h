// q7fbd --edit: an interactive editor window around the control, for the desktop.
#pragma once

namespace q7fbd {

// True when the command line asks for the editor (--edit).
bool IsEditRequest(int argc, char** argv);
// Runs the editor until its window is closed. Exit status: 0 closed, 1 cannot start, 2 bad usage.
int RunEditor(int argc, char** argv);

}  // namespace q7fbd
