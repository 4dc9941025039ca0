/*
 * Keeps a per-thread last-error code, stored by SetLastError and read by GetLastError.
 */
#include <windows.h>

namespace {
thread_local DWORD g_lastError = 0;
}

extern "C" {
DWORD WINAPI GetLastError(void) { return g_lastError; }
void WINAPI SetLastError(DWORD dwErrCode) { g_lastError = dwErrCode; }
}
