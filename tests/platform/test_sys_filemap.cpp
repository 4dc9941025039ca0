// Named file mappings across processes, and movable memory blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "q7test.h"
#include "win32.h"

namespace {

// One page. The view and size checks below are measured against it.
constexpr DWORD kSize = 4096;

// A name unique to this test process, with characters that a plain file name could not hold.
std::string MappingName(const char* tag) {
  // The tag separates the tests within one process, and the process id separates concurrent test
  // processes, e.g. "Q7Test/Mapping shared #1234".
  return std::string("Q7Test/Mapping ") + tag + " #" + std::to_string(GetCurrentProcessId());
}

}  // namespace

// Reads the parent's text at offset 0 and answers at offset 100.
Q7TEST_CHILD(MappingPeer) {
  // The mapping name comes in args[0]. The distinct return codes tell the parent which step
  // failed.
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, args.at(0).c_str());
  if (!mapping) return 10;
  char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSize));
  if (!view) return 11;
  if (std::strcmp(view, "hello from parent") != 0) return 12;
  // Offset 100 lies past "hello from parent" and its terminator, 18 bytes, so the reply does not
  // overwrite the parent's text.
  std::strcpy(view + 100, "reply from child");
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  return 0;
}

// Creates a mapping and ends without closing it.
Q7TEST_CHILD(MappingLeaker) {
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, args.at(0).c_str());
  // ERROR_ALREADY_EXISTS would mean the name was not free, so the later check that the ended
  // process's mapping is gone would prove nothing.
  if (!mapping || GetLastError() == ERROR_ALREADY_EXISTS) return 10;
  // Neither the view nor the handle is released here. Ending the process is left to release both.
  void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
  return view ? 0 : 11;
}

TEST(SysFileMapping, NamedMappingIsSharedWithAnotherProcess) {
  const std::string name = MappingName("shared");
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str());
  ASSERT_NE(mapping, nullptr);
  // ERROR_SUCCESS after a named create means a new object was made rather than an existing one
  // opened.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSize));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[kSize - 1], 0) << "new memory is zeroed";
  std::strcpy(view, "hello from parent");

  // A return of 0 means the child read the parent's text and wrote its reply into the same memory.
  ASSERT_EQ(q7test::RunChild("MappingPeer", {name}), 0);
  EXPECT_STREQ(view + 100, "reply from child");

  // Creating it again opens the same memory and says so.
  HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(again, mapping);
  // A size of 0 maps from the offset to the end of the mapping.
  char* second = static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second, "hello from parent");
  EXPECT_STREQ(second + 100, "reply from child");

  EXPECT_TRUE(UnmapViewOfFile(second));
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_TRUE(CloseHandle(mapping));
  // Once every handle and view is closed, the name no longer resolves.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(SysFileMapping, ViewKeepsTheMappingAfterItsHandleCloses) {
  const std::string name = MappingName("view");
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str());
  ASSERT_NE(mapping, nullptr);
  char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  std::strcpy(view, "kept");
  // A second handle keeps the name after the first closes.
  HANDLE second = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(CloseHandle(mapping));
  HANDLE reopened = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(reopened, nullptr);
  const char* again = static_cast<const char*>(MapViewOfFile(reopened, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again, "kept");
  EXPECT_TRUE(UnmapViewOfFile(again));
  EXPECT_TRUE(CloseHandle(reopened));

  // With the last handle closed the name is gone, but the view still shows the memory.
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The view still reads and writes the memory after the name is gone.
  EXPECT_STREQ(view, "kept");
  view[0] = 'K';
  EXPECT_STREQ(view, "Kept");
  EXPECT_TRUE(UnmapViewOfFile(view));
}

TEST(SysFileMapping, MappingOfAnEndedProcessIsGone) {
  const std::string name = MappingName("leaked");
  ASSERT_EQ(q7test::RunChild("MappingLeaker", {name}), 0);
  // The child's handle and view were released when it exited, so the name is gone.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The name is free for a new mapping, which starts zeroed.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str());
  ASSERT_NE(mapping, nullptr);
  // ERROR_SUCCESS confirms a new object rather than the leaked one reopened.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(mapping);
}

TEST(SysFileMapping, UnnamedMappingsAreDistinct) {
  HANDLE a = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, nullptr);
  HANDLE b = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  char* va = static_cast<char*>(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  char* va2 = static_cast<char*>(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  char* vb = static_cast<char*>(MapViewOfFile(b, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_TRUE(va && va2 && vb);
  va[0] = 'x';
  EXPECT_EQ(va2[0], 'x') << "two views of one mapping share memory";
  // A second unnamed mapping is separate memory that starts zeroed.
  EXPECT_EQ(vb[0], 0);
  for (void* v : {static_cast<void*>(va), static_cast<void*>(va2), static_cast<void*>(vb)}) UnmapViewOfFile(v);
  CloseHandle(a);
  CloseHandle(b);
}

TEST(SysFileMapping, BadRequestsAreRefused) {
  const std::string name = MappingName("bad");
  // A size of 0 is refused when there is no file to take a size from.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str());
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kSize + 1), nullptr) << "beyond the end";
  // The offset must be a multiple of the system's allocation granularity, and
  // ERROR_MAPPED_ALIGNMENT is checked as the reason for refusing 4096.
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 16), nullptr) << "offset off the granularity";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));

  HANDLE readOnly = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(readOnly, nullptr);
  // A handle opened with FILE_MAP_READ cannot give a writable view.
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(readOnly);
  CloseHandle(mapping);

  HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7777770));
  EXPECT_EQ(MapViewOfFile(bogus, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(bogus));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // mapping was already closed above, so this is a second close.
  EXPECT_FALSE(CloseHandle(mapping)) << "closed twice";
  int local = 0;
  // Only addresses returned by MapViewOfFile can be unmapped.
  EXPECT_FALSE(UnmapViewOfFile(&local));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, (name + " never made").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(SysMemory, MovableBlockKeepsItsHandleAndContent) {
  // GHND is GMEM_MOVEABLE with GMEM_ZEROINIT.
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  char* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0) << "GMEM_ZEROINIT";
  std::strcpy(p, "movable");
  // A second lock returns the same address and raises the lock count to 2.
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(h));
  // After the last unlock GlobalUnlock returns FALSE, and NO_ERROR tells this apart from a
  // failure.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR)) << "unlocked now";

  // A movable block keeps its handle when it grows to 1 MiB. The old bytes are kept and the new
  // ones are zeroed.
  HGLOBAL grown = GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT);
  EXPECT_EQ(grown, h);
  EXPECT_EQ(GlobalSize(h), static_cast<SIZE_T>(1 << 20));
  p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "movable");
  EXPECT_EQ(p[(1 << 20) - 1], 0);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
  // GlobalFree returns null on success and returns the handle when it fails.
  EXPECT_EQ(GlobalFree(h), h) << "a freed handle is refused";
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(SysMemory, FixedBlockIsItsOwnAddress) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 8);
  ASSERT_NE(h, nullptr);
  // For GMEM_FIXED the handle and the address are the same value.
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalHandle(h), h);
  EXPECT_EQ(GlobalFree(h), nullptr);
  // LPTR is fixed and zero-initialised, so the int reads 0.
  HLOCAL l = LocalAlloc(LPTR, 4);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(*static_cast<int*>(l), 0);
  EXPECT_EQ(LocalFree(l), nullptr);
}

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Names are the user's own: a block of the mirror's kind that is open to other users (as one made
// by another user to read along would be) is neither opened nor written.
TEST(SysFileMapping, ABlockOpenToOthersIsRefused) {
  const std::string name = "Q7OpenToOthers" + std::to_string(getpid());
  // This is the shared-memory object that the mapping name resolves to for this user.
  const std::string shm = "/q7w-" + std::to_string(getuid()) + "-" + name;
  const int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // The test opens the object to other users' read and write; the layer must then refuse it.
  ASSERT_EQ(fchmod(fd, 0666), 0);
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  close(fd);
  SetLastError(0);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Creating under the name is refused too, not just opening it.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str()), nullptr);
  shm_unlink(shm.c_str());
  // Once it is gone, the name is the user's again.
  HANDLE own = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str());
  EXPECT_NE(own, nullptr);
  CloseHandle(own);
}
#endif
