// Kernel services of the subset: movable memory, named shared memory, run-time libraries,
// processes and paths, files, strings, and settings files through the profile functions.
#pragma once
#include "winbase_core.h"
#include "wintypes.h"

// --- Error codes used by these services (the common ones are in wintypes.h) --------------------
#ifndef ERROR_SHARING_VIOLATION
#define ERROR_SHARING_VIOLATION 32L
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif
#ifndef ERROR_FILE_EXISTS
#define ERROR_FILE_EXISTS 80L
#endif
#ifndef ERROR_CALL_NOT_IMPLEMENTED
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#endif
#ifndef ERROR_INVALID_NAME
#define ERROR_INVALID_NAME 123L
#endif
#ifndef ERROR_DIR_NOT_EMPTY
#define ERROR_DIR_NOT_EMPTY 145L
#endif
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif
#ifndef ERROR_BAD_EXE_FORMAT
#define ERROR_BAD_EXE_FORMAT 193L
#endif
#ifndef ERROR_ENVVAR_NOT_FOUND
#define ERROR_ENVVAR_NOT_FOUND 203L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif
#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132L
#endif

// --- Global and local memory ---------------------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_INVALID_HANDLE 0x8000
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// --- File mappings and views ---------------------------------------------------------------------
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define SEC_COMMIT 0x08000000
#define SEC_RESERVE 0x04000000

#define SECTION_QUERY 0x0001
#define SECTION_MAP_WRITE 0x0002
#define SECTION_MAP_READ 0x0004
#define SECTION_MAP_EXECUTE 0x0008
#define SECTION_EXTEND_SIZE 0x0010
#define SECTION_ALL_ACCESS 0x000F001F
#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE SECTION_MAP_WRITE
#define FILE_MAP_READ SECTION_MAP_READ
#define FILE_MAP_ALL_ACCESS SECTION_ALL_ACCESS

// --- Run-time libraries --------------------------------------------------------------------------
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

// --- Files ---------------------------------------------------------------------------------------
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

#ifndef INFINITE
#define INFINITE 0xFFFFFFFF
#endif

Q7W_BEGIN_C

Q7W_API HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
Q7W_API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
Q7W_API LPVOID WINAPI GlobalLock(HGLOBAL hMem);
Q7W_API BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
Q7W_API SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
Q7W_API HGLOBAL WINAPI GlobalHandle(LPCVOID pMem);
Q7W_API HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
Q7W_API HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
Q7W_API HLOCAL WINAPI LocalFree(HLOCAL hMem);
// Whether [lp, lp + ucb) lies in memory of the process that can be read (written); TRUE when not.
Q7W_API BOOL WINAPI IsBadReadPtr(const void* lp, UINT_PTR ucb);
Q7W_API BOOL WINAPI IsBadWritePtr(LPVOID lp, UINT_PTR ucb);

Q7W_API BOOL WINAPI CloseHandle(HANDLE hObject);
Q7W_API HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                                         DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
Q7W_API HANDLE WINAPI OpenFileMappingA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
Q7W_API LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                                    DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
Q7W_API BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress);

// A name with a folder is used as given; a bare name is looked for in the folder of the module
// that calls (a tail call counts as its caller's call), then the program's folder, the current
// folder and the loader's path. "Name.dll" and "Name" load "Name.so"; case is ignored.
Q7W_API HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
Q7W_API FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
Q7W_API BOOL WINAPI FreeLibrary(HMODULE hLibModule);
Q7W_API HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
Q7W_API DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

Q7W_API DWORD WINAPI GetCurrentProcessId(void);
Q7W_API DWORD WINAPI GetCurrentThreadId(void);
Q7W_API void WINAPI Sleep(DWORD dwMilliseconds);
Q7W_API BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);
Q7W_API DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
Q7W_API BOOL WINAPI SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);
Q7W_API DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
// The Windows folder of the subset is $Q7W_WINDIR when set, else "q7w/windows" under the user's
// configuration folder ($XDG_CONFIG_HOME or ~/.config); the system folder is "system32" inside
// it. Both are created when first asked for.
Q7W_API UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);
Q7W_API UINT WINAPI GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize);
Q7W_API DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
Q7W_API BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName);
Q7W_API DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);

Q7W_API DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);
Q7W_API BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
Q7W_API BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName);
Q7W_API BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
Q7W_API BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
Q7W_API BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);

Q7W_API int WINAPI lstrlenA(LPCSTR lpString);
Q7W_API LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
Q7W_API int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

// A file name without a folder names a file in the Windows folder, as on Windows.
Q7W_API DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
Q7W_API UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
Q7W_API DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                               LPCSTR lpFileName);
Q7W_API BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
Q7W_API BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);

Q7W_END_C

#ifndef UNICODE
#define LoadLibrary LoadLibraryA
#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA
#define CreateFileMapping CreateFileMappingA
#define OpenFileMapping OpenFileMappingA
#define GetUserName GetUserNameA
#define GetEnvironmentVariable GetEnvironmentVariableA
#define SetEnvironmentVariable SetEnvironmentVariableA
#define GetTempPath GetTempPathA
#define GetWindowsDirectory GetWindowsDirectoryA
#define GetSystemDirectory GetSystemDirectoryA
#define GetCurrentDirectory GetCurrentDirectoryA
#define SetCurrentDirectory SetCurrentDirectoryA
#define GetFullPathName GetFullPathNameA
#define GetFileAttributes GetFileAttributesA
#define CreateDirectory CreateDirectoryA
#define RemoveDirectory RemoveDirectoryA
#define DeleteFile DeleteFileA
#define CopyFile CopyFileA
#define MoveFile MoveFileA
#define lstrlen lstrlenA
#define lstrcpyn lstrcpynA
#define lstrcmpi lstrcmpiA
#define GetPrivateProfileString GetPrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
#define GetPrivateProfileSection GetPrivateProfileSectionA
#define WritePrivateProfileString WritePrivateProfileStringA
#define WritePrivateProfileSection WritePrivateProfileSectionA
#endif
