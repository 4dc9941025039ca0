// The drag data shared by the processes of the user: a drag's formats are given out by its number
// only while it is the current drag; a later drag or its withdrawal ends that.
#include "q7plat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Read(DWORD drag, UINT format) {
  HGLOBAL mem = Q7Plat_GetDragData(drag, format);
  if (!mem) return "<none>";
  std::string bytes(static_cast<const char*>(GlobalLock(mem)), GlobalSize(mem));
  GlobalUnlock(mem);
  GlobalFree(mem);
  return bytes;
}

TEST(DragData, OnlyTheCurrentDragIsGivenOut) {
  const UINT fbd = RegisterClipboardFormatA("Q7-drag-test-items");
  const std::string items("records\0with a zero", 19);
  const Q7PlatDragFormat formats[] = {{fbd, items.data(), items.size()}, {CF_TEXT, "Name", 5}};
  const DWORD first = Q7Plat_OfferDragData(formats, 2);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(Read(first, fbd), items);
  EXPECT_EQ(Read(first, CF_TEXT), std::string("Name", 5));
  EXPECT_EQ(Read(first, CF_HDROP), "<none>");
  EXPECT_EQ(Read(first + 1000, fbd), "<none>");
  EXPECT_EQ(Read(0, fbd), "<none>");

  // A later drag replaces it; withdrawing the old number leaves the new one alone.
  const DWORD second = Q7Plat_OfferDragData(formats + 1, 1);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(Read(first, CF_TEXT), "<none>");
  Q7Plat_WithdrawDragData(first);
  EXPECT_EQ(Read(second, CF_TEXT), std::string("Name", 5));
  Q7Plat_WithdrawDragData(second);
  EXPECT_EQ(Read(second, CF_TEXT), "<none>");

  // Bad offers are refused whole.
  const Q7PlatDragFormat broken[] = {{CF_TEXT, nullptr, 10}};
  EXPECT_EQ(Q7Plat_OfferDragData(broken, 1), 0u);
  EXPECT_EQ(Q7Plat_OfferDragData(nullptr, 3), 0u);
}

TEST(DragData, WindowsOfThisProcessAreNotListedForItself) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "Q7DragDataTest";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "Q7DragDataTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(hwnd, nullptr);
  HWND listed[8];
  const UINT before = Q7Plat_DropWindows(listed, 8);
  EXPECT_TRUE(Q7Plat_RegisterDropWindow(hwnd, TRUE));
  const UINT n = Q7Plat_DropWindows(listed, 8);
  EXPECT_EQ(n, before);
  for (UINT i = 0; i < n && i < 8; ++i) EXPECT_NE(listed[i], hwnd);
  EXPECT_TRUE(Q7Plat_RegisterDropWindow(hwnd, FALSE));
  EXPECT_FALSE(Q7Plat_RegisterDropWindow(nullptr, TRUE));
  DestroyWindow(hwnd);
}

}  // namespace
