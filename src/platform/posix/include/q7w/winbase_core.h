// Thread error code shared by every part of the subset.
#pragma once
#include "wintypes.h"

Q7W_BEGIN_C
Q7W_API DWORD WINAPI GetLastError(void);
Q7W_API void WINAPI SetLastError(DWORD dwErrCode);
Q7W_END_C
