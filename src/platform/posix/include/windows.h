// The Win32 subset on POSIX systems. Programs written for Win32 include <windows.h> and get
// the types, constants and functions of the subset with the Windows names and layouts.
#pragma once

// The types come first: every other part of the subset is declared with them.
// clang-format off
#include "q7w/wintypes.h"
#include "q7w/winbase.h"
#include "q7w/winuser.h"
#include "q7w/wingdi.h"
#include "q7w/winreg.h"
#include "q7w/winsys.h"
#include "q7w/winctrl.h"
#include "q7w/windlg.h"
// clang-format on
