// Shows the help of a block for the editor's window: a project block's page of ours opened with the
// shell, a library block through the help library; without the help library a message box says so.
#pragma once

#include "win32.h"

#include <string>

class CQ7EditDB;

// True when help was shown (on Linux, where there is no shell viewer, when the page was written);
// the path of a page of ours goes to `page`, which is emptied otherwise.
bool Q7ShowBlockHelp(CQ7EditDB& db, HWND window, const char* name, std::string* page = nullptr);
