// The exported entry points of Q7EditRes. The property dialogs are not built yet: each answers
// "nothing chosen" and leaves the caller's data as it was.
#include "contracts/q7editres.h"
#include "CQ7ResStrings.h"

Q7EDITRES_API const char* Q7RES_LoadString(UINT id) { return CQ7ResStrings::Find(id); }

Q7EDITRES_API int Q7RES_DisplayError(HWND window, const char* text, const char* caption) {
  return MessageBoxA(window, text ? text : "", caption ? caption : "Error", MB_OK | MB_ICONERROR);
}

Q7EDITRES_API int Q7RES_SelBlock(HWND, const char*, char*) { return 0; }

Q7EDITRES_API int Q7RES_EditVarProps(DWORD, const char*, DWORD, const DWORD*) { return 0; }

Q7EDITRES_API DWORD Q7RES_EditComment(HWND, DWORD, const char*, const char*, DWORD) { return 0; }

Q7EDITRES_API const char* Q7RES_EditGraProps(HWND, const char*, const char*, const char* properties, DWORD) {
  return properties ? properties : "";
}

Q7EDITRES_API int Q7RES_EditSpy(HWND, DWORD, const char*, const char*, const char*, const char*, const char*) {
  return 0;
}
