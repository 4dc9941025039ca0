// The clipboard shared by the processes of the user: text and registered formats crossing
// processes, ownership of the open clipboard, handles owned by the clipboard, dropped files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "q7test.h"
#include "win32.h"

#include <shellapi.h>
#include <shlobj.h>

namespace {

// Another test program of the user may hold the clipboard for a moment, as on a desktop; real
// programs retry too.
bool OpenPatiently(HWND owner = nullptr) {
  for (int i = 0; i < 500; i++) {
    if (OpenClipboard(owner)) return true;
    Sleep(10);
  }
  return false;
}

HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (mem) {
    std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
  }
  return mem;
}

std::string ClipText(UINT format) {
  HANDLE h = GetClipboardData(format);
  if (!h) return "<none>";
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string text = p ? std::string(p, strnlen(p, GlobalSize(h))) : "<unlocked>";
  GlobalUnlock(h);
  return text;
}

constexpr const char kFormatName[] = "Q7Test.Clipboard.Format";
constexpr const char* kDropped[] = {"/tmp/first file.txt", "/tmp/second.fbd"};

HDROP DropBlock(const char* const (&files)[2]) {
  std::string names;
  for (const char* f : files) names += std::string(f) + '\0';
  names += '\0';
  HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
  if (!mem) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(mem));
  header->pFiles = sizeof(DROPFILES);
  header->pt = POINT{12, 34};
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(mem);
  return static_cast<HDROP>(mem);
}

}  // namespace

// Checks what the parent put: args are the expected text and the format id it registered.
Q7TEST_CHILD(ClipboardReader) {
  UINT format = RegisterClipboardFormatA("q7test.CLIPBOARD.format");
  if (format != static_cast<UINT>(std::stoul(args.at(1)))) return 10;
  if (!IsClipboardFormatAvailable(CF_TEXT) || !IsClipboardFormatAvailable(format)) return 11;
  if (!OpenPatiently()) return 12;
  int result = 0;
  if (ClipText(CF_TEXT) != args.at(0)) result = 13;
  if (ClipText(format) != "registered payload") result = 14;
  CloseClipboard();
  return result;
}

// Puts text on the clipboard and ends.
Q7TEST_CHILD(ClipboardWriter) {
  if (!OpenPatiently()) return 10;
  EmptyClipboard();
  SetClipboardData(CF_TEXT, TextBlock(args.at(0)));
  CloseClipboard();
  return 0;
}

// Reads the dropped files that the parent put.
Q7TEST_CHILD(ClipboardDropReader) {
  if (!OpenPatiently()) return 10;
  auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
  int result = 0;
  char name[MAX_PATH] = {};
  if (!drop || DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) != 2) result = 11;
  if (!result && (!DragQueryFileA(drop, 1, name, sizeof(name)) || std::strcmp(name, kDropped[1]) != 0)) result = 12;
  CloseClipboard();
  return result;
}

// Answers 1 when it could open the clipboard, 0 when refused.
Q7TEST_CHILD(ClipboardTryOpen) {
  if (!OpenClipboard(nullptr)) return 0;
  CloseClipboard();
  return 1;
}

// Opens the clipboard and ends without closing it.
Q7TEST_CHILD(ClipboardOpenAndEnd) { return OpenPatiently() ? 0 : 10; }

TEST(SysClipboard, TextAndRegisteredFormatCrossProcesses) {
  const UINT format = RegisterClipboardFormatA(kFormatName);
  ASSERT_GE(format, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA("Q7TEST.CLIPBOARD.FORMAT"), format) << "names ignore case";
  char name[64] = {};
  EXPECT_EQ(GetClipboardFormatNameA(format, name, sizeof(name)), static_cast<int>(std::strlen(kFormatName)));
  EXPECT_STREQ(name, kFormatName);

  const std::string text = "clipboard text of " + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(OpenPatiently());
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_TEXT, TextBlock(text)), nullptr);
  ASSERT_NE(SetClipboardData(format, TextBlock("registered payload")), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(q7test::RunChild("ClipboardReader", {text, std::to_string(format)}), 0);

  // What a process put stays after it ended.
  const DWORD before = GetClipboardSequenceNumber();
  ASSERT_EQ(q7test::RunChild("ClipboardWriter", {"from an ended process"}), 0);
  EXPECT_NE(GetClipboardSequenceNumber(), before);
  ASSERT_TRUE(OpenPatiently());
  EXPECT_EQ(ClipText(CF_TEXT), "from an ended process");
  EXPECT_FALSE(IsClipboardFormatAvailable(format)) << "emptied by the writer";
  CloseClipboard();
}

TEST(SysClipboard, OnlyOneOpenerAtATime) {
  // Opened for a window, the clipboard is refused to every other opener (Windows lets a second
  // opener in that names the same window, no window included).
  HWND owner = CreateWindowExA(0, "STATIC", "clipboard owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(OpenPatiently(owner));
  EXPECT_EQ(q7test::RunChild("ClipboardTryOpen"), 0) << "held by this process";
  ASSERT_TRUE(CloseClipboard());
  DestroyWindow(owner);
  EXPECT_FALSE(CloseClipboard()) << "not open any more";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));

  // A process that ends while holding the clipboard does not keep it.
  ASSERT_EQ(q7test::RunChild("ClipboardOpenAndEnd"), 0);
  ASSERT_TRUE(OpenPatiently());
  CloseClipboard();
}

TEST(SysClipboard, HandlesBelongToTheClipboard) {
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_EQ(SetClipboardData(CF_TEXT, TextBlock("x")), nullptr);
  EXPECT_FALSE(EmptyClipboard());

  const UINT format = RegisterClipboardFormatA(kFormatName);
  ASSERT_TRUE(OpenPatiently());
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(CountClipboardFormats(), 0);
  HGLOBAL text = TextBlock("first");
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  EXPECT_EQ(GetClipboardData(CF_TEXT), text) << "the same process reads the handle it gave";
  EXPECT_NE(SetClipboardData(format, TextBlock("second")), nullptr);
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), format);
  EXPECT_EQ(EnumClipboardFormats(format), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  // Replacing a format gives the new data.
  SetClipboardData(CF_TEXT, TextBlock("replaced"));
  EXPECT_EQ(ClipText(CF_TEXT), "replaced");
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(GetClipboardData(CF_HDROP), nullptr);
  EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5555558))), nullptr)
      << "not a memory block";
  EXPECT_TRUE(CloseClipboard());
  // Closed, the clipboard keeps both; Windows adds the text forms it converts CF_TEXT to.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  EXPECT_GE(CountClipboardFormats(), 2);
}

TEST(SysClipboard, DroppedFilesCrossProcesses) {
  HDROP drop = DropBlock(kDropped);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), std::strlen(kDropped[1]));
  char buf[MAX_PATH] = {};
  EXPECT_EQ(DragQueryFileA(drop, 0, buf, sizeof(buf)), std::strlen(kDropped[0]));
  EXPECT_STREQ(buf, kDropped[0]);
  EXPECT_EQ(DragQueryFileA(drop, 1, buf, 5), 4u) << "cut to the buffer";
  EXPECT_STREQ(buf, "/tmp");
  EXPECT_EQ(DragQueryFileA(drop, 2, buf, sizeof(buf)), 0u);
  POINT pt{};
  DragQueryPoint(drop, &pt);
  EXPECT_EQ(pt.x, 12);
  EXPECT_EQ(pt.y, 34);

  ASSERT_TRUE(OpenPatiently());
  EmptyClipboard();
  ASSERT_NE(SetClipboardData(CF_HDROP, drop), nullptr);
  CloseClipboard();
  EXPECT_EQ(q7test::RunChild("ClipboardDropReader"), 0);

#ifndef _WIN32
  // Windows reads whatever the block holds; the subset refuses a block too short for its header.
  HGLOBAL garbage = GlobalAlloc(GHND, 3);
  EXPECT_EQ(DragQueryFileA(static_cast<HDROP>(garbage), 0xFFFFFFFF, nullptr, 0), 0u) << "too short for a header";
  GlobalFree(garbage);
#endif
}

// Checks the parent's bitmap: 2x1 pixels, red then blue.
Q7TEST_CHILD(ClipboardBitmapReader) {
  if (!OpenPatiently()) return 10;
  auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  int result = bitmap ? 0 : 11;
  if (!result) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    if (GetPixel(dc, 0, 0) != RGB(255, 0, 0) || GetPixel(dc, 1, 0) != RGB(0, 0, 255)) result = 12;
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  CloseClipboard();
  return result;
}

TEST(SysClipboard, BitmapCrossesProcessesAsPixels) {
  HDC dc = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 1);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  SetPixel(dc, 1, 0, RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);

  ASSERT_TRUE(OpenPatiently());
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  CloseClipboard();
  EXPECT_EQ(q7test::RunChild("ClipboardBitmapReader"), 0);
}
