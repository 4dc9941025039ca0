// The exported entry points of Q7EditRes. The dialogs open on the project at the given path with
// a connection of their own; no exception leaves an entry point.
#include "contracts/q7editres.h"
#include "CQ7DlgNewVar.h"
#include "CQ7DlgSelBlock.h"
#include "CQ7DlgVarProps.h"
#include "CQ7ResDialog.h"
#include "CQ7ResStrings.h"

Q7EDITRES_API const char* Q7RES_LoadString(UINT id) { return CQ7ResStrings::Find(id); }

Q7EDITRES_API int Q7RES_DisplayError(HWND window, const char* text, const char* caption) {
  return MessageBoxA(window, text ? text : "", caption ? caption : "Error", MB_OK | MB_ICONERROR);
}

Q7EDITRES_API int Q7RES_SelBlock(HWND window, const char* projectPath, char* nameBuffer) {
  try {
    if (!nameBuffer) return 0;
    // The choice is among the blocks a project can use: without the project nothing is chosen.
    bool opened = false;
    const std::vector<std::string> blocks = CQ7DlgSelBlock::Blocks(projectPath, &opened);
    if (!opened) return 0;
    return CQ7DlgSelBlock::Run(window, blocks, nameBuffer);
  } catch (...) {
    return 0;
  }
}

// The project handle belongs to the caller's connection; the dialog opens the project by its path.
Q7EDITRES_API int Q7RES_EditVarProps(DWORD, const char* projectPath, DWORD count, const DWORD* ids) {
  try {
    return CQ7DlgVarProps::Run(q7res::DefaultOwner(), projectPath, count, ids);
  } catch (...) {
    return 0;
  }
}

Q7EDITRES_API DWORD Q7RES_CreateVar(HWND window, const char* projectPath, DWORD program, const char* name, DWORD type) {
  try {
    return CQ7DlgNewVar::Run(window, projectPath, program, name, type);
  } catch (...) {
    return 0;
  }
}

Q7EDITRES_API DWORD Q7RES_EditComment(HWND, DWORD, const char*, const char*, DWORD) { return 0; }

Q7EDITRES_API const char* Q7RES_EditGraProps(HWND, const char*, const char*, const char* properties, DWORD) {
  return properties ? properties : "";
}

Q7EDITRES_API int Q7RES_EditSpy(HWND, DWORD, const char*, const char*, const char*, const char*, const char*) {
  return 0;
}
