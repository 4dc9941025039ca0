// Run-time libraries, process and folder queries, files, and recorded message boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "q7test.h"
#include "win32.h"

namespace {

#ifdef _WIN32
// Extension of a library file on disk; the case test joins it to the spelled name to predict the
// path the loader must report.
constexpr const char kLibExt[] = ".dll";
// Separator the system puts between the parts of a full path; the full path test builds its
// expected result with it.
constexpr char kSeparator = '\\';
#else
constexpr const char kLibExt[] = ".so";
constexpr char kSeparator = '/';
#endif

// Windows names a library found without regard to case as the caller spelled it; the subset, on
// a file system that minds case, names the file found.
bool SameModulePath(const std::string& a, const std::string& b) {
#ifdef _WIN32
  // On Windows the reported path keeps the caller's spelling, so case is ignored here.
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
#else
  // Elsewhere the reported name is the file's own, so it must match byte for byte.
  return a == b;
#endif
}

// Full path of a module, or of the program itself when the handle is null. The count returned
// excludes the terminator, so the string holds exactly the name.
std::string ModulePath(HMODULE module) {
  char path[MAX_PATH * 4] = {};
  DWORD n = GetModuleFileNameA(module, path, sizeof(path));
  return std::string(path, n);
}

// An entry point as its real type (FARPROC is only a placeholder type).
template <typename F>
F Entry(HMODULE module, const char* name) {
  // The conversion goes through void*; a name that is not exported yields null, which each caller
  // checks before calling.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

TEST(SysModule, LoadsLibraryByWindowsNameWithoutRegardToCase) {
  // Neither the lower-case name nor the upper-case extension matches the file on disk, so only a
  // lookup that ignores case finds it; on the subset the Windows extension must also lead to the
  // platform's.
  HMODULE lib = LoadLibraryA("q7testdll.DLL");
  ASSERT_NE(lib, nullptr);
  EXPECT_PRED2(SameModulePath, ModulePath(lib), q7test::BinDir() + "Q7TestDll" + kLibExt);
  // A third spelling finds the same module; GetModuleHandleA takes no reference, so no FreeLibrary
  // pairs with it.
  EXPECT_EQ(GetModuleHandleA("Q7TESTDLL.dll"), lib);

  using Add = int (*)(int, int);
  auto add = Entry<Add>(lib, "Q7TestDll_Add");
  ASSERT_NE(add, nullptr);
  // 40 + 2 = 42 shows the pointer reaches the library's adding function, not merely some address.
  EXPECT_EQ(add(40, 2), 42);

  // Each failure's code is read at once, before another call can change the last error.
  EXPECT_EQ(GetProcAddress(lib, "q7testdll_add"), nullptr) << "entry names are case-sensitive";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(lib, "LoadLibraryA"), nullptr) << "only the library's own exports";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  // A second load of a loaded module returns the same handle and raises its count, so the two
  // FreeLibrary calls below balance the two loads.
  HMODULE second = LoadLibraryA("Q7TestDll");  // no extension: the library extension is added
  EXPECT_EQ(second, lib);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST(SysModule, MissingLibrariesAndEntriesAreRefused) {
  // A bare unknown name and a full path through a missing folder both report a missing module, not
  // a missing path.
  EXPECT_EQ(LoadLibraryA("Q7NoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA((q7test::BinDir() + "no-folder/Q7TestDll.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(GetModuleHandleA("Q7NoSuchLibrary.dll"), nullptr);

  HMODULE lib = LoadLibraryA("Q7TestDll.dll");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(GetProcAddress(lib, "Q7TestDll_Missing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  FreeLibrary(lib);
}

#ifndef _WIN32
// A library copied into a folder of its own finds its neighbour there before anywhere else.
TEST(SysModule, CallingLibraryFolderIsSearchedFirst) {
  // A fresh folder holds two copies of the test library under new names, so neither can be found
  // in the program's own folder.
  const std::string dir = q7test::MakeTempDir("module");
  const std::string source = q7test::BinDir() + "Q7TestDll.so";
  // Fail-if-exists copies into a new folder: a failure means the copy itself could not be made.
  ASSERT_TRUE(CopyFileA(source.c_str(), (dir + "Q7Copy.so").c_str(), TRUE));
  ASSERT_TRUE(CopyFileA(source.c_str(), (dir + "Q7Neighbour.so").c_str(), TRUE));
  // Loaded by full path, but with the file name in lower case and a Windows extension; the
  // reported path must be the file as it is on disk.
  HMODULE copy = LoadLibraryA((dir + "q7copy.dll").c_str());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ModulePath(copy), dir + "Q7Copy.so");

  using Load = HMODULE (*)(const char*);
  // The load below is made by code inside the copied library, not by the test program.
  auto load = Entry<Load>(copy, "Q7TestDll_Load");
  ASSERT_NE(load, nullptr);
  // A bare upper-case Windows name resolves only if the search looks in the calling library's
  // folder and ignores case and extension.
  HMODULE neighbour = load("Q7NEIGHBOUR.DLL");
  ASSERT_NE(neighbour, nullptr);
  EXPECT_EQ(ModulePath(neighbour), dir + "Q7Neighbour.so");
  EXPECT_EQ(LoadLibraryA("Q7OtherNeighbour.dll"), nullptr) << "the test program's own folder has none";
  FreeLibrary(neighbour);
  FreeLibrary(copy);
}
#endif

TEST(SysModule, ProgramPathAndHandles) {
  const std::string exe = ModulePath(nullptr);
  // rfind from position 0 matches only at the start: the program path must begin with the build
  // folder.
  EXPECT_EQ(exe.rfind(q7test::BinDir(), 0), 0u) << exe;
  DWORD attrs = GetFileAttributesA(exe.c_str());
  ASSERT_NE(attrs, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attrs & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(ModulePath(GetModuleHandleA(nullptr)), exe);

  char small[8] = {};
  // With an 8-byte buffer the call returns the buffer size itself, not the length needed, and sets
  // ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), sizeof(small)) << "cut to the buffer";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Later Windows terminate the cut name. The name is read within the buffer: under Wine it has no end.
  Q7_TODO_WINE("Wine cuts without the terminator, as Windows XP did") {
    EXPECT_EQ(small[sizeof(small) - 1], 0);
    // The expected text is the path's first seven characters, the most that fits beside a
    // terminator in eight bytes.
    EXPECT_EQ(std::string(small, strnlen(small, sizeof(small))), exe.substr(0, sizeof(small) - 1));
  }

  // A handle made from a fixed number rather than obtained from a load: lookup and freeing must
  // both refuse it.
  HMODULE bogus = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7770));
  EXPECT_EQ(GetProcAddress(bogus, "x"), nullptr);
  EXPECT_FALSE(FreeLibrary(bogus));
}

TEST(SysProcess, UserTempAndFolderShapes) {
  DWORD size = 0;
  // Null buffer and zero size: the call fails and writes into size how many bytes the name needs.
  EXPECT_FALSE(GetUserNameA(nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_GT(size, 1u) << "the size needed, terminator included";
  // Filled with '?' so a missing terminator shows up as a wrong length below.
  std::string user(size, '?');
  DWORD given = size;
  ASSERT_TRUE(GetUserNameA(user.data(), &given));
  // On success the count written back includes the terminator, so it equals the size first
  // reported.
  EXPECT_EQ(given, size);
  EXPECT_EQ(std::strlen(user.c_str()), size - 1);
  // One byte short fails and writes the needed size back again.
  DWORD tooSmall = size - 1;
  EXPECT_FALSE(GetUserNameA(user.data(), &tooSmall));
  EXPECT_EQ(tooSmall, size);

  char temp[MAX_PATH] = {};
  // The count excludes the terminator and the path ends in a separator: "/tmp/" gives 5.
  DWORD n = GetTempPathA(sizeof(temp), temp);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(n, std::strlen(temp));
  EXPECT_TRUE(temp[n - 1] == '/' || temp[n - 1] == '\\');
  // Too small, so the result is the size needed with its terminator, n + 1: 6 for "/tmp/".
  EXPECT_EQ(GetTempPathA(2, temp), n + 1) << "too small: the size needed";
  EXPECT_NE(GetFileAttributesA(std::string(temp, n).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

  char system[MAX_PATH] = {};
  n = GetSystemDirectoryA(system, sizeof(system));
  ASSERT_GT(n, 0u);
  EXPECT_NE(GetFileAttributesA(system) & FILE_ATTRIBUTE_DIRECTORY, 0u);

  EXPECT_EQ(GetEnvironmentVariableA("Q7TEST_SURELY_UNSET_VARIABLE", temp, sizeof(temp)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  ASSERT_TRUE(SetEnvironmentVariableA("Q7TEST_VARIABLE", "value"));
  // Success returns the length without terminator, 5 for "value"; a 3-byte buffer instead returns
  // the size needed, 6.
  EXPECT_EQ(GetEnvironmentVariableA("Q7TEST_VARIABLE", temp, sizeof(temp)), 5u);
  EXPECT_STREQ(temp, "value");
  EXPECT_EQ(GetEnvironmentVariableA("Q7TEST_VARIABLE", temp, 3), 6u);
  // A null value removes the variable, so the next read returns 0.
  ASSERT_TRUE(SetEnvironmentVariableA("Q7TEST_VARIABLE", nullptr));
  EXPECT_EQ(GetEnvironmentVariableA("Q7TEST_VARIABLE", temp, sizeof(temp)), 0u);

  EXPECT_NE(GetCurrentProcessId(), 0u);
  EXPECT_NE(GetCurrentThreadId(), 0u);
}

TEST(SysFiles, CreateCopyMoveDelete) {
  const std::string dir = q7test::MakeTempDir("files");
  const std::string sub = dir + "sub";
  ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // A missing parent is not made: "a" does not exist, so "a/b" fails with ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(CreateDirectoryA((dir + "a/b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  const std::string a = dir + "a.ini", b = sub + "/b.ini", c = dir + "c.ini";
  // A profile write makes a small file to copy and move.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "V", a.c_str()));
  ASSERT_TRUE(CopyFileA(a.c_str(), b.c_str(), TRUE));
  EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE));
  // MoveFileA refuses an existing target even though CopyFileA with FALSE overwrote it.
  EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str())) << "never replaces";
  ASSERT_TRUE(MoveFileA(a.c_str(), c.c_str()));
  // A missing file gives ERROR_FILE_NOT_FOUND, while a missing folder in the path gives
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesA(a.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA((dir + "none/x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(DeleteFileA(sub.c_str())) << "not for folders";
  EXPECT_TRUE(DeleteFileA(b.c_str()));
  EXPECT_FALSE(DeleteFileA(b.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(DeleteFileA(c.c_str()));
  // The folder can be removed only because b.ini, its one file, was deleted first.
  EXPECT_TRUE(RemoveDirectoryA(sub.c_str()));
}

TEST(SysFiles, FullPathNames) {
  char cwd[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(sizeof(cwd), cwd), 0u);
  char full[MAX_PATH] = {};
  char* part = nullptr;
  // "." is dropped and "x/.." cancels out, leaving cwd, sub and name.ini; part is set to point
  // into full at the file name.
  DWORD n = GetFullPathNameA("sub/./x/../name.ini", sizeof(full), full, &part);
  // The full name is in the system's own form: its separator throughout.
  const std::string expected = std::string(cwd) +
                               (std::string(cwd).back() == kSeparator ? "" : std::string(1, kSeparator)) + "sub" +
                               kSeparator + "name.ini";
  EXPECT_EQ(std::string(full, n), expected);
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "name.ini");
  // A 4-byte buffer is too small: the return is the size needed, terminator included, and the
  // file-part pointer may be null.
  EXPECT_EQ(GetFullPathNameA("sub/name.ini", 4, full, nullptr), expected.size() + 1);
}

TEST(SysStrings, LstrFunctions) {
  char buf[8];
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenA("abc"), 3);
  // At most size - 1 = 7 characters are copied and a terminator added; the destination is
  // returned.
  EXPECT_STREQ(lstrcpynA(buf, "abcdefghij", sizeof(buf)), "abcdefg");
  EXPECT_STREQ(lstrcpynA(buf, "ab", sizeof(buf)), "ab");
  EXPECT_EQ(lstrcmpiA("Z8IS.DLL", "z8is.dll"), 0);
  // Case aside, "abc" sorts before "abd"; a longer string with an equal start sorts after the
  // shorter.
  EXPECT_LT(lstrcmpiA("abc", "ABD"), 0);
  EXPECT_GT(lstrcmpiA("abcd", "ABC"), 0);
}

namespace {
// Answers IDNO for the text "ask" and IDCANCEL for any other; window, caption and type are
// ignored.
int HookAnswer(HWND, const char* text, const char*, UINT type) {
  return std::strcmp(text, "ask") == 0 ? IDNO : IDCANCEL;
}

#ifdef _WIN32
// The real box waits for the user: a thread timer, which the box's own message loop runs, answers
// it as Enter would, by clicking its default push button (the first button when none is).
struct BoxButtons {
  HWND first = nullptr, byDefault = nullptr;
};
// Called for each child of a box; it always returns TRUE so every child is seen, and a later
// default button replaces an earlier one.
BOOL CALLBACK FindButtons(HWND child, LPARAM param) {
  auto* buttons = reinterpret_cast<BoxButtons*>(param);
  char name[16] = {};
  GetClassNameA(child, name, sizeof(name));
  if (lstrcmpiA(name, "Button") != 0) return TRUE;
  if (!buttons->first) buttons->first = child;
  if ((GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) buttons->byDefault = child;
  return TRUE;
}
// Called for each window of the thread; "#32770" is the system dialog class. Returns TRUE to keep
// looking until a visible dialog turns up, FALSE once one is handled, so at most one box is
// answered per tick.
BOOL CALLBACK PressDefaultButton(HWND window, LPARAM) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof(name));
  if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  BoxButtons buttons;
  EnumChildWindows(window, FindButtons, reinterpret_cast<LPARAM>(&buttons));
  // Posting leaves the click to the box's own message loop once this callback returns; a box with
  // no button gets nothing.
  if (HWND button = buttons.byDefault ? buttons.byDefault : buttons.first) PostMessageA(button, BM_CLICK, 0, 0);
  return FALSE;
}
void CALLBACK AnswerOpenBox(HWND, UINT, UINT_PTR, DWORD) {
  // MessageBoxA runs on the test thread, so its box is among this thread's windows.
  EnumThreadWindows(GetCurrentThreadId(), PressDefaultButton, 0);
}
#endif
}  // namespace

TEST(SysMessageBox, RecordsAndAnswers) {
  // Clearing the record and the hook first keeps the counts below independent of earlier tests.
  Q7Plat_ResetMessageBoxes();
  Q7Plat_SetMessageBoxHook(nullptr);
  struct Case {
    UINT type;
    int answer;
  } defaults[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_YESNO, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_OK | MB_DEFBUTTON3, IDOK},  // a default beyond the buttons is the first
  };
#ifdef _WIN32
  // Windows shows each box and records nothing: what is checked there is the answer of the default
  // button, the one our layer gives without a hook.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerOpenBox);
  // A zero id means no timer, and each box below would wait for a user.
  ASSERT_NE(timer, 0u);
  for (const Case& c : defaults) EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << c.type;
  KillTimer(nullptr, timer);
  EXPECT_EQ(Q7Plat_MessageBoxCount(), 0);
  return;
#endif
  // With no hook the subset shows nothing and answers each box with its default button.
  for (const Case& c : defaults) EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << c.type;
  // One record per case; the last record holds the last case's type whole.
  EXPECT_EQ(Q7Plat_MessageBoxCount(), 8);
  EXPECT_STREQ(Q7Plat_LastMessageBoxText(), "text");
  EXPECT_STREQ(Q7Plat_LastMessageBoxCaption(), "caption");
  EXPECT_EQ(Q7Plat_LastMessageBoxType(), static_cast<UINT>(MB_OK | MB_DEFBUTTON3));

  // The hook decides the answer, but its boxes are still recorded: 8 + 2 = 10.
  Q7Plat_SetMessageBoxHook(HookAnswer);
  EXPECT_EQ(MessageBoxA(nullptr, "ask", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "other", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(Q7Plat_MessageBoxCount(), 10);
  EXPECT_STREQ(Q7Plat_LastMessageBoxText(), "other");
  // Hook cleared and record reset so later tests start from nothing.
  Q7Plat_SetMessageBoxHook(nullptr);
  Q7Plat_ResetMessageBoxes();
  EXPECT_EQ(Q7Plat_MessageBoxCount(), 0);
}
