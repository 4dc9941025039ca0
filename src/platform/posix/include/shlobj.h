// The shell's clipboard structures: DROPFILES lives with the dropped-file functions here.
#pragma once

#include <shellapi.h>
