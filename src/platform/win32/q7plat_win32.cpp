// The portable support functions over the real Win32: the clock cannot be frozen, so advancing
// it sleeps; input goes through SendInput; PNG files come from our own small encoder.
#include "q7dragstore.h"
#include "q7plat.h"
#include "win32.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Table-driven CRC-32 with the reflected polynomial PNG chunks use. The table is filled on the
// first call. Passing an earlier result as `crc` continues that checksum over more bytes, and the
// default 0 starts a new one.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  // The inversion before and after the loop is what lets a finished result be fed back in as `crc`
  // to continue the checksum.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length field counts only the data. The CRC covers the type and the data but not the length,
// which is why `start` is taken after the length is written.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, Crc32(out.data() + start, out.size() - start));
}

// RGB PNG with the image data in stored (uncompressed) deflate blocks: larger files, no zlib.
bool WritePng(const char* path, int width, int height, const std::vector<uint32_t>& bgra) {
  // Each row is a filter byte 0 (no filter) followed by RGB triplets, so a row of width 2 takes 7
  // bytes.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      // The pixels are 32-bit BGRA words stored top-down. Red is bits 16-23, green 8-15 and blue
      // 0-7, and alpha is dropped.
      uint32_t p = bgra[static_cast<size_t>(y) * width + x];
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
    }
  }
  // A zlib header for deflate with a 32K window; 0x7801 is a multiple of 31, as the header check
  // bits require.
  std::vector<uint8_t> z = {0x78, 0x01};
  // Adler-32 of the uncompressed bytes, which zlib requires as a big-endian trailer after the
  // deflate blocks.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  size_t pos = 0;
  // A stored block holds at most 65535 bytes, and only the final one has BFINAL set. For example,
  // 100000 raw bytes give blocks of 65535 and 34465 bytes. The do-while still writes one empty
  // final block when `raw` is empty.
  do {
    size_t len = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + len == raw.size();
    z.push_back(last ? 1 : 0);
    // LEN and then NLEN, its ones' complement, both little-endian as deflate stores them.
    z.push_back(static_cast<uint8_t>(len));
    z.push_back(static_cast<uint8_t>(len >> 8));
    z.push_back(static_cast<uint8_t>(~len));
    z.push_back(static_cast<uint8_t>(~len >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
    pos += len;
  } while (pos < raw.size());
  PutBE32(z, (b << 16) | a);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBE32(ihdr, static_cast<uint32_t>(width));
  PutBE32(ihdr, static_cast<uint32_t>(height));
  // Bit depth 8, colour type 2 (truecolour RGB), then compression, filter and interlace all 0.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  PutChunk(file, "IHDR", ihdr);
  PutChunk(file, "IDAT", z);
  PutChunk(file, "IEND", {});
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // The fclose result is checked too, since buffered data reaches the file only on close and a
  // failure may show only there.
  return std::fclose(f) == 0 && ok;
}

// The negative height asks for top-down rows, so row 0 is the top, in the order WritePng writes.
// At 32 bits per pixel rows need no padding, so the buffer is exactly width times height words.
bool BitmapPixels(HDC dc, HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels) {
  BITMAP bm = {};
  if (!GetObjectA(bitmap, sizeof(bm), &bm)) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = -bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  pixels->assign(static_cast<size_t>(bm.bmWidth) * bm.bmHeight, 0);
  if (!GetDIBits(dc, bitmap, 0, bm.bmHeight, pixels->data(), &info, DIB_RGB_COLORS)) return false;
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  return true;
}

// These back the message box queries. On this target nothing here writes them except the reset, so
// the count stays 0.
std::string g_lastText, g_lastCaption;
UINT g_lastType = 0;
int g_count = 0;
Q7PlatMessageBoxHook g_hook = nullptr;

// Drag data between processes: two files in the user's temporary folder, read and rewritten whole
// while the named mutex is held.
class DragLock {
 public:
  // The Local prefix names the mutex per session, so processes in the same session share it. The
  // wait gives up after 10 s, and then held() is false and callers do nothing. WAIT_ABANDONED
  // still counts as held, because ownership passes here when the previous owner ended without
  // releasing.
  DragLock() : mutex_(CreateMutexA(nullptr, FALSE, "Local\\Q7PlatDragData")) {
    if (mutex_) {
      const DWORD r = WaitForSingleObject(mutex_, 10000);
      held_ = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
  }
  // The mutex is released only if it was acquired, but the handle is always closed.
  ~DragLock() {
    if (held_) ReleaseMutex(mutex_);
    if (mutex_) CloseHandle(mutex_);
  }
  DragLock(const DragLock&) = delete;
  DragLock& operator=(const DragLock&) = delete;
  bool held() const { return held_; }

 private:
  HANDLE mutex_;
  bool held_ = false;
};

// GetTempPathA returns 0 on failure, or the needed size when the buffer is too small. Both cases
// fall back to the current folder. The temp path already ends with a backslash, so `name` is
// appended directly.
std::string DragFile(const char* name) {
  char folder[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(MAX_PATH, folder);
  return (n > 0 && n < MAX_PATH ? std::string(folder) : std::string(".\\")) + name;
}

// A file larger than `maxBytes` is refused before anything is allocated. Reads go in chunks of at
// most 1 GiB because ReadFile takes a DWORD count. Reading 0 bytes before the end counts as
// failure. A missing file answers false with `out` empty.
bool ReadDragFile(const std::string& path, std::string* out, uint64_t maxBytes) {
  out->clear();
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(f, &size) && static_cast<uint64_t>(size.QuadPart) <= maxBytes;
  if (ok) {
    out->resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (ok && done < out->size()) {
      DWORD got = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(out->size() - done, 1u << 30));
      ok = ReadFile(f, out->data() + done, want, &got, nullptr) && got > 0;
      done += got;
    }
  }
  CloseHandle(f);
  return ok;
}

// CREATE_ALWAYS truncates, so the whole file is rewritten each time. A write that stops partway
// leaves a short file, which Parse then reads as no drag.
bool WriteDragFile(const std::string& path, const std::string& data) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < data.size()) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    ok = WriteFile(f, data.data() + done, want, &put, nullptr) && put > 0;
    done += put;
  }
  CloseHandle(f);
  return ok;
}

// The creation time of a process, which tells it from a later one of the same id; 0 when gone.
uint64_t ProcessStart(DWORD pid) {
  HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!p) return 0;
  FILETIME created{}, exited{}, kernel{}, user{};
  DWORD code = 0;
  uint64_t start = 0;
  if (GetExitCodeProcess(p, &code) && code == STILL_ACTIVE && GetProcessTimes(p, &created, &exited, &kernel, &user))
    start = (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  CloseHandle(p);
  return start;
}

// Both the id and the creation time must match. A reused id has a different creation time and so
// reads as ended, and an entry recorded with start 0 never counts as running.
bool DragProcessAlive(int64_t pid, uint64_t start) {
  return pid > 0 && ProcessStart(static_cast<DWORD>(pid)) == start && start != 0;
}

}  // namespace

extern "C" {

// The clock cannot be frozen on this target, so this does nothing.
void Q7Plat_FreezeClock(BOOL) {}

BOOL Q7Plat_UseDesktopDisplay(void) { return TRUE; }
// Unsigned subtraction keeps the loop right across GetTickCount wrapping: a start of 0xFFFFFFF0
// and a now of 0x10 differ by 0x20.
void Q7Plat_AdvanceClock(DWORD milliseconds) {
  // Sleep may end a little before the tick count, which moves in timer steps, shows the time slept.
  const DWORD start = GetTickCount();
  Sleep(milliseconds);
  while (GetTickCount() - start < milliseconds) Sleep(1);
}

// The cursor is moved with SetCursorPos, and the SendInput event carries no movement, so buttons
// and the wheel act at that position.
void Q7Plat_InjectMouse(UINT msg, int screenX, int screenY, int wheelDelta) {
  SetCursorPos(screenX, screenY);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  switch (msg) {
    case WM_LBUTTONDOWN:
      in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
      break;
    case WM_LBUTTONUP:
      in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
      break;
    case WM_RBUTTONDOWN:
      in.mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
      break;
    case WM_RBUTTONUP:
      in.mi.dwFlags = MOUSEEVENTF_RIGHTUP;
      break;
    case WM_MBUTTONDOWN:
      in.mi.dwFlags = MOUSEEVENTF_MIDDLEDOWN;
      break;
    case WM_MBUTTONUP:
      in.mi.dwFlags = MOUSEEVENTF_MIDDLEUP;
      break;
    case WM_MOUSEWHEEL:
      in.mi.dwFlags = MOUSEEVENTF_WHEEL;
      // A negative delta keeps its two's complement bits, and Windows reads mouseData as signed:
      // -120 becomes 0xFFFFFF88.
      in.mi.mouseData = static_cast<DWORD>(wheelDelta);
      break;
    default:
      return;  // the cursor move above already produced WM_MOUSEMOVE
  }
  SendInput(1, &in, sizeof(in));
}

void Q7Plat_InjectKey(UINT virtualKey, BOOL down) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = static_cast<WORD>(virtualKey);
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  // The movement and editing keys are the extended ones; without the flag they arrive as the keypad's.
  switch (virtualKey) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
      in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  SendInput(1, &in, sizeof(in));
}

BOOL Q7Plat_WriteBitmapPng(HBITMAP bitmap, const char* path) {
  // The screen DC gives GetDIBits the context for converting the bitmap to 32-bit pixels. It is
  // released before encoding starts.
  HDC screen = GetDC(nullptr);
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  bool ok = BitmapPixels(screen, bitmap, &w, &h, &pixels);
  ReleaseDC(nullptr, screen);
  return ok && WritePng(path, w, h, pixels);
}

BOOL Q7Plat_WriteWindowPng(HWND hwnd, const char* path) {
  if (!IsWindow(hwnd)) return FALSE;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The client size is clamped to at least 1x1, so the bitmap is never created with a zero size.
  int w = rc.right > 0 ? rc.right : 1, h = rc.bottom > 0 ? rc.bottom : 1;
  HDC wdc = GetDC(hwnd);
  HDC mem = CreateCompatibleDC(wdc);
  // The bitmap is made compatible with the window DC, because one made from a fresh memory DC
  // would be monochrome.
  HBITMAP bmp = CreateCompatibleBitmap(wdc, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  // Pending paints run now, children included, so PrintWindow captures what is up to date.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PrintWindow(hwnd, mem, PW_CLIENTONLY);
  // The bitmap is deselected before GetDIBits reads it, since GetDIBits requires a bitmap that is
  // not selected into a DC.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(hwnd, wdc);
  BOOL ok = Q7Plat_WriteBitmapPng(bmp, path);
  DeleteObject(bmp);
  return ok;
}

void Q7Plat_SetMessageBoxHook(Q7PlatMessageBoxHook hook) { g_hook = hook; }
int Q7Plat_MessageBoxCount(void) { return g_count; }
const char* Q7Plat_LastMessageBoxText(void) { return g_lastText.c_str(); }
const char* Q7Plat_LastMessageBoxCaption(void) { return g_lastCaption.c_str(); }
UINT Q7Plat_LastMessageBoxType(void) { return g_lastType; }
void Q7Plat_ResetMessageBoxes(void) {
  g_count = 0;
  g_lastText.clear();
  g_lastCaption.clear();
  g_lastType = 0;
}

// This reads GetLastError when called, so it must come before any other call that changes the last
// error. The thread_local string keeps the returned pointer valid until the next call on the same
// thread.
const char* Q7Plat_LastLoadError(void) {
  static thread_local std::string text;
  const DWORD code = GetLastError();
  char buffer[512] = {};
  text.clear();
  if (code != 0 && FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                                  sizeof buffer, nullptr))
    text = buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.empty() && code != 0) text = "error " + std::to_string(code);
  return text.c_str();
}

// Every format is copied before the lock is taken, so the lock covers only the file work. The
// total is checked after each format: two formats of 300 MiB each are refused at the second, since
// 600 MiB exceeds 512.
DWORD Q7Plat_OfferDragData(const Q7PlatDragFormat* formats, UINT count) {
  try {
    if (!formats && count) return 0;
    q7drag::Store next;
    uint64_t total = 0;
    for (UINT i = 0; i < count; ++i) {
      if (!formats[i].data && formats[i].size) return 0;
      total += formats[i].size;
      if (total > q7drag::kMaxBytes) return 0;
      next.formats.push_back(q7drag::Format{formats[i].format, std::string(formats[i].data, formats[i].size)});
    }
    DragLock lock;
    if (!lock.held()) return 0;
    const std::string path = DragFile("q7plat-dragdata.dat");
    std::string bytes;
    q7drag::Store old;
    // The old file is read only for its number. The extra 1 MiB allows for the header and the
    // per-format fields. When the file is missing, old.drag stays 0 and the new drag is 1.
    if (ReadDragFile(path, &bytes, q7drag::kMaxBytes + (1u << 20))) q7drag::Parse(bytes, &old);
    next.drag = q7drag::Next(old.drag);
    next.pid = GetCurrentProcessId();
    next.start = ProcessStart(GetCurrentProcessId());
    return WriteDragFile(path, q7drag::Serialize(next)) ? next.drag : 0;
  } catch (...) {
    return 0;
  }
}

// The number and owner are kept and only the formats are cleared. The next offer therefore counts
// on from this number, and GetDragData finds no format for it.
void Q7Plat_WithdrawDragData(DWORD drag) {
  try {
    DragLock lock;
    if (drag == 0 || !lock.held()) return;
    const std::string path = DragFile("q7plat-dragdata.dat");
    std::string bytes;
    q7drag::Store st;
    if (!ReadDragFile(path, &bytes, q7drag::kMaxBytes + (1u << 20)) || !q7drag::Parse(bytes, &st) || st.drag != drag)
      return;
    st.formats.clear();
    WriteDragFile(path, q7drag::Serialize(st));
  } catch (...) {
  }
}

HGLOBAL Q7Plat_GetDragData(DWORD drag, UINT format) {
  try {
    DragLock lock;
    if (drag == 0 || !lock.held()) return nullptr;
    std::string bytes;
    q7drag::Store st;
    if (!ReadDragFile(DragFile("q7plat-dragdata.dat"), &bytes, q7drag::kMaxBytes + (1u << 20)) ||
        !q7drag::Parse(bytes, &st) || st.drag != drag || !DragProcessAlive(st.pid, st.start))
      return nullptr;
    for (const q7drag::Format& f : st.formats) {
      if (f.format != format) continue;
      // An empty format still gets a one-byte block, so a handle comes back for it. Only the first
      // entry with the matching format is returned.
      HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, f.data.empty() ? 1 : f.data.size());
      if (!mem) return nullptr;
      if (!f.data.empty()) std::memcpy(GlobalLock(mem), f.data.data(), f.data.size());
      GlobalUnlock(mem);
      return mem;
    }
    return nullptr;
  } catch (...) {
    return nullptr;
  }
}

BOOL Q7Plat_RegisterDropWindow(HWND hwnd, BOOL take) {
  try {
    DragLock lock;
    if (!hwnd || !lock.held()) return FALSE;
    const std::string path = DragFile("q7plat-dropwindows.txt");
    std::string text;
    ReadDragFile(path, &text, 1u << 20);
    std::vector<q7drag::Window> list = q7drag::ParseWindows(text);
    const uint64_t handle = reinterpret_cast<uintptr_t>(hwnd);
    // Any earlier entry for this handle is removed, along with every entry of an ended process. A
    // handle therefore appears at most once and dead entries are pruned on every call, including a
    // delisting.
    std::erase_if(list, [&](const q7drag::Window& w) { return w.hwnd == handle || !DragProcessAlive(w.pid, w.start); });
    if (take)
      list.insert(list.begin(), q7drag::Window{handle, GetCurrentProcessId(), ProcessStart(GetCurrentProcessId())});
    return WriteDragFile(path, q7drag::WindowsText(list)) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

UINT Q7Plat_DropWindows(HWND* windows, UINT max) {
  try {
    DragLock lock;
    std::string text;
    if (!lock.held() || !ReadDragFile(DragFile("q7plat-dropwindows.txt"), &text, 1u << 20)) return 0;
    UINT n = 0;
    for (const q7drag::Window& w : q7drag::ParseWindows(text)) {
      if (w.pid == static_cast<int64_t>(GetCurrentProcessId()) || !DragProcessAlive(w.pid, w.start)) continue;
      // Entries past `max`, or all of them when `windows` is null, are counted but not copied.
      // With 5 entries and a `max` of 3, three handles are copied and 5 is returned.
      if (windows && n < max) windows[n] = reinterpret_cast<HWND>(static_cast<uintptr_t>(w.hwnd));
      ++n;
    }
    return n;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
