#pragma once
#include "wintypes.h"
#include "winbase_core.h"
