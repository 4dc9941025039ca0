/*
 * Packs a command or a notification into a fixed-size, zero-filled byte record in little-endian
 * order. When a top-level window of class kName exists, it hands the record over through a
 * page-file mapping also named kName. MirrorCommand and MirrorNotification each skip the silent
 * class, look up the monitor, fill the record and call Send. Send copies the record into the
 * mapping and blocks in SendMessageA until the monitor has handled kMessage, whose lParam is the
 * source window.
 */
#include "CQ7MonitorMirror.h"

#include "CZ8Text.h"

#include <cstring>

namespace {

// Writes the least significant byte first whatever the host byte order; 0x01020304 becomes the
// bytes 04 03 02 01.
void PutU32(unsigned char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU64(unsigned char* at, uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

void FillHead(CQ7MonitorMirror::Record* record, HWND window, const char* className) {
  // Zeroing the whole record first leaves the kind field 0 for commands and every unused argument
  // slot empty.
  std::memset(record->bytes, 0, sizeof(record->bytes));
  PutU64(record->bytes, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)));
  // strncpy semantics on purpose: a 32-byte class name is stored without its terminator.
  if (className)
    std::strncpy(reinterpret_cast<char*>(record->bytes + CQ7MonitorMirror::kClassOffset), className,
                 CQ7MonitorMirror::kClassSize);
}

}  // namespace

void CQ7MonitorMirror::FillCommand(Record* record, HWND window, const char* className, unsigned argc, char** argv,
                                   uint64_t result) {
  FillHead(record, window, className);
  PutU32(record->bytes + kArgcOffset, argc);
  // argc is stored as given, but only the first kArgSlots strings are copied, each cut to kArgCopy
  // bytes; a null argv or a null entry leaves its slot zero.
  for (size_t i = 0; argv && i < argc && i < kArgSlots; ++i) {
    if (!argv[i]) continue;
    std::strncpy(reinterpret_cast<char*>(record->bytes + kArgOffset + i * kArgSlotSize), argv[i], kArgCopy);
  }
  PutU64(record->bytes + kResultOffset, result);
}

void CQ7MonitorMirror::FillNotification(Record* record, HWND window, const char* className, int code) {
  FillHead(record, window, className);
  PutU32(record->bytes + kKindOffset, 1);
  PutU32(record->bytes + kCodeOffset, static_cast<uint32_t>(code));
}

bool CQ7MonitorMirror::IsSilent(const char* className) {
  // A null class name is never silent.
  return className && CZ8Text::EqualNoCase(className, kSilentClass);
}

void CQ7MonitorMirror::MirrorCommand(HWND window, const char* className, unsigned argc, char** argv, uint64_t result) {
  if (IsSilent(className)) return;
  // Looking for the monitor first keeps the cost of a command to one lookup when nobody watches.
  HWND monitor = FindWindowExA(nullptr, nullptr, kName, nullptr);
  if (!monitor) return;
  Record record;
  FillCommand(&record, window, className, argc, argv, result);
  Send(record, window, monitor);
}

void CQ7MonitorMirror::MirrorNotification(HWND window, const char* className, int code) {
  if (IsSilent(className)) return;
  HWND monitor = FindWindowExA(nullptr, nullptr, kName, nullptr);
  if (!monitor) return;
  Record record;
  FillNotification(&record, window, className, code);
  Send(record, window, monitor);
}

void CQ7MonitorMirror::Send(const Record& record, HWND window, HWND monitor) {
  // If the monitor already created a mapping named kName, this opens that same object rather than
  // a new one.
  HANDLE mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(kRecordSize), kName);
  if (!mapping) return;
  if (void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kRecordSize)) {
    std::memcpy(view, record.bytes, kRecordSize);
    // The monitor reads the block while it handles the message, so the view stays mapped until then.
    SendMessageA(monitor, kMessage, 0, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(window)));
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
}
