// Z8MW: the runtime middleware, the link to the running target. Imported by the debug session, the
// block-pin dialog's live values, the graphic controls and the screen viewer. Posted reports reach
// the notify window: message 1025 (WM_USER + 1) with the event number in wParam (1 = a subscribed
// value changed) and the subscription id in lParam.
//
// Handles are 32-bit, 0 on failure. Calls answering a status give 0 on success. Texts answered are
// owned by the library and valid until the next call; the caller copies them.
#pragma once

#include "win32.h"

#if defined(Z8MW_BUILD)
#if defined(_WIN32)
#define Z8MW_API extern "C" __declspec(dllexport)
#else
#define Z8MW_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8MW_API extern "C"
#endif

// Connection modes.
#define Z8MW_MODE_CONTROL 1024    // a graphic control's client
#define Z8MW_MODE_EDITOR 1025     // the editor's debug session, the screen viewer
#define Z8MW_MODE_PINDIALOG 1124  // the block-pin dialog
// Size of the value buffer of Z8MW_EditValue, terminator included. Callers always pass this many
// bytes, whatever the length of the current value they put in.
#define Z8MW_EDITVALUE_BUFFER 1024
// Breakpoint states are subscribed under ids from this one upward.
#define Z8MW_BREAKPOINT_FIRST_ID 0xFFFFF000u

// Session. userName null or empty: the login name.
Z8MW_API DWORD Z8MW_Connect(HWND notifyWindow, DWORD mode, DWORD flag, DWORD reserved, const char* userName);
// The editor passes "?", "?", 0, 0; graphic controls their two connection texts and 1.
Z8MW_API DWORD Z8MW_OpenProject(DWORD connection, const char* projectPath, const char* text1, const char* text2,
                                DWORD flag, DWORD reserved);
Z8MW_API DWORD Z8MW_OpenProjectPass(DWORD connection, const char* projectPath, const char* user, const char* password,
                                    DWORD flag, DWORD reserved);
Z8MW_API DWORD Z8MW_CloseProject(DWORD connection, DWORD project);
Z8MW_API DWORD Z8MW_Disconnect(DWORD connection);

// Symbols and values.
Z8MW_API BOOL Z8MW_FindSymbolByName(DWORD connection, DWORD project, const char* name);
// The caller chooses the id; context is "" or the program whose local the name is.
Z8MW_API DWORD Z8MW_Subscribe(DWORD connection, DWORD project, DWORD id, const char* symbolName, const char* context);
Z8MW_API DWORD Z8MW_Unsubscribe(DWORD connection, DWORD project, DWORD id);
// Subscribes the breakpoint states under ids firstId, firstId + 1, ...; answers how many.
Z8MW_API DWORD Z8MW_SubscribeToBreakpoints(DWORD connection, DWORD project, DWORD firstId);
Z8MW_API const char* Z8MW_GetIDStringValue(DWORD connection, DWORD project, DWORD id);
Z8MW_API double Z8MW_GetIDDoubleValue(DWORD connection, DWORD project, DWORD id);
// The text that stands for TRUE (forTrue 1) or FALSE (0) for the subscribed symbol.
Z8MW_API const char* Z8MW_GetIDBoolAlias(DWORD connection, DWORD project, DWORD id, BOOL forTrue);
// The alias text of a constant, null when the name is none.
Z8MW_API const char* Z8MW_IsConstAlias(DWORD connection, DWORD project, const char* name);

// Commands: "Lock:", "Unlock:", "Toggle:", "Force:" followed by a symbol, "W:name=value".
Z8MW_API DWORD Z8MW_Execute(DWORD connection, DWORD project, const char* command);
// The runtime's control dialog for a symbol at a screen point.
Z8MW_API DWORD Z8MW_Control(DWORD connection, DWORD project, HWND window, int x, int y, const char* symbol,
                            const char* context, DWORD flag);
// The value dialog; buffer (Z8MW_EDITVALUE_BUFFER bytes) holds the current value and receives the new
// one. 0 when the user entered a value.
Z8MW_API DWORD Z8MW_EditValue(DWORD connection, DWORD project, HWND window, int x, int y, const char* symbol,
                              const char* programName, char* buffer, DWORD flag);
// 0 when the value may be written to the symbol.
Z8MW_API DWORD Z8MW_CanForce(DWORD connection, DWORD project, const char* symbol, const char* value);
// Sends a request ("name:=value") and answers the runtime's reply ("OK" on success).
Z8MW_API const char* Z8MW_Prompt(DWORD connection, DWORD project, const char* request);

// Status, by key: "<CnxStatus>", "<AppStatus>", "<MainStatus>", "<LocalAppDataCrc>", "<TargetAppDataCrc>".
Z8MW_API BOOL Z8MW_IsCommOK(DWORD connection, DWORD project);
Z8MW_API const char* Z8MW_GetStringValue(DWORD connection, DWORD project, const char* key, DWORD reserved);
Z8MW_API DWORD Z8MW_GetBinValue(DWORD connection, DWORD project, const char* key, DWORD reserved, DWORD* value,
                                DWORD reserved2, DWORD reserved3);

// The library's own file transfer dialogs. 0 on success.
// Fetches remotePath from the target into localFile.
Z8MW_API DWORD Z8MW_FTDialog1(HWND window, const char* remotePath, const char* localFile);
// Fetches the application's symbol file into file, with the connection's two texts.
Z8MW_API DWORD Z8MWUP_Dialog1(HWND window, const char* file, const char* text2, const char* text1);
