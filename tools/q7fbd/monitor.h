// The monitor mode of the host: a window of the monitor class that prints every record the
// control mirrors to it (commands and host notifications), one line each.
#pragma once

#include <cstdio>

namespace q7fbd {

// Runs until the window is closed, or until maxRecords records were printed when it is above 0.
// Returns the exit status: 0, or 1 when the monitor window cannot be created.
int RunMonitor(FILE* out, FILE* err, int maxRecords);

}  // namespace q7fbd
