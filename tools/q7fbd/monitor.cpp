/*
 * Prints the records that controls in other processes mirror to the monitor. It runs a hidden
 * top-level window of a fixed class name and waits for a private message. On each message the
 * handler opens the file mapping of the same name, reads one fixed-size record, and prints it as
 * one line. RunMonitor sets the shared output stream and remaining count before the window exists.
 * It refuses to run when such a window is already present, and it pumps messages until WM_CLOSE or
 * the exhausted count posts a quit.
 */
#include "monitor.h"

#include "win32.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace q7fbd {
namespace {

// The same name serves as the window class that senders look up and as the name of the shared
// mapping.
constexpr const char kMonitorName[] = "CBE90676-81C5-4A4E-B428-95BD92288CF1";
constexpr UINT kMonitorMessage = 2025;
// Layout as PrintRecord reads it: 8-byte handle at 0, 32-byte class at 8, argc at 40, seven
// 257-byte arguments from 44 to 1843, 8-byte result at 1848, kind at 1856, and code at 1860. So
// 1860 + 4 = 1864.
constexpr size_t kRecordSize = 1864;

FILE* g_out = nullptr;
// The count of records still to print. 0 means no limit, because it is only decremented while
// above 0.
int g_left = 0;

// Reads little-endian bytes one at a time, so alignment and host byte order do not matter. Byte 7
// is shifted in first and ends up highest.
uint64_t U64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// strnlen keeps an unterminated field inside its slot. A class name filling all 32 bytes yields 32
// characters.
std::string Field(const unsigned char* p, size_t size) {
  const char* s = reinterpret_cast<const char*>(p);
  return std::string(s, strnlen(s, size));
}

// Prints one record: "cmd" lines carry the arguments and the result, "notify" lines the code.
void PrintRecord(const unsigned char* r) {
  const uint64_t hwnd = U64(r);
  const std::string cls = Field(r + 8, 32);
  // Kind 1 marks a notification. Any other value is printed as a command.
  if (U32(r + 1856) == 1) {
    std::fprintf(g_out, "notify hwnd=%llu class=%s code=%u\n", static_cast<unsigned long long>(hwnd), cls.c_str(),
                 U32(r + 1860));
  } else {
    const uint32_t argc = U32(r + 40);
    std::fprintf(g_out, "cmd hwnd=%llu class=%s argc=%u", static_cast<unsigned long long>(hwnd), cls.c_str(), argc);
    // At most seven arguments are printed, even when argc is larger. Argument i starts at 44 +
    // i*257, so the third one (i = 2) is at 558.
    for (uint32_t i = 0; i < argc && i < 7; ++i) std::fprintf(g_out, " \"%s\"", Field(r + 44 + i * 257, 257).c_str());
    std::fprintf(g_out, " -> %lld\n", static_cast<long long>(U64(r + 1848)));
  }
  // Each line is flushed so a reader on a pipe sees records as they arrive.
  std::fflush(g_out);
}

LRESULT CALLBACK MonitorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kMonitorMessage) {
    // The block is valid only while this message is handled: read it now.
    if (HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, kMonitorName)) {
      if (void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kRecordSize)) {
        PrintRecord(static_cast<const unsigned char*>(view));
        UnmapViewOfFile(view);
        // With a limit of 3, the third printed record brings g_left to 0 and ends the loop. A
        // limit of 0 never quits here.
        if (g_left > 0 && --g_left == 0) PostQuitMessage(0);
      }
      CloseHandle(mapping);
    }
    // The message is answered with 0 even when the mapping cannot be opened; that record is then
    // not printed.
    return 0;
  }
  if (msg == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int RunMonitor(FILE* out, FILE* err, int maxRecords) {
  g_out = out;
  g_left = maxRecords;
  // The controls mirror to the first monitor window they find: a second one would print nothing.
  if (FindWindowExA(nullptr, nullptr, kMonitorName, nullptr)) {
    std::fprintf(err,
                 "q7fbd: a monitor runs already (in another process of this user); only one monitor receives "
                 "the records: close it first\n");
    return 1;
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MonitorProc;
  wc.lpszClassName = kMonitorName;
  if (!RegisterClassA(&wc)) {
    std::fprintf(err, "q7fbd: cannot register the monitor window class\n");
    return 1;
  }
  // The window is never shown. It exists only so senders can find it by class.
  HWND window = CreateWindowExA(0, kMonitorName, "q7fbd monitor", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!window) {
    std::fprintf(err, "q7fbd: cannot create the monitor window\n");
    return 1;
  }
  std::fprintf(out, "monitor ready\n");
  std::fflush(out);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  DestroyWindow(window);
  return 0;
}

}  // namespace q7fbd
