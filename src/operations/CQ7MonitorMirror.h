// The monitor mirror: copies each command and each host notification of an editor into a named
// shared block and tells the monitor window (when one runs) to read it.
#pragma once

#include "win32.h"

#include <cstddef>
#include <cstdint>

class CQ7MonitorMirror {
 public:
  static constexpr const char* kName = "CBE90676-81C5-4A4E-B428-95BD92288CF1";
  static constexpr UINT kMessage = 2025;
  static constexpr size_t kRecordSize = 1864;
  static constexpr size_t kClassOffset = 8, kClassSize = 32;
  static constexpr size_t kArgcOffset = 40;
  static constexpr size_t kArgOffset = 44, kArgSlotSize = 257, kArgSlots = 7, kArgCopy = 256;
  static constexpr size_t kResultOffset = 1848, kKindOffset = 1856, kCodeOffset = 1860;
  // Editors of this class are driven by another editor and stay out of the trace.
  static constexpr const char* kSilentClass = "CQ7EditTLWnd_CtrlClient";

  struct Record {
    unsigned char bytes[kRecordSize];
  };

  // Builds the record of a command (kind 0) or of a notification (kind 1, argc and args zero).
  static void FillCommand(Record* record, HWND window, const char* className, unsigned argc, char** argv,
                          uint64_t result);
  static void FillNotification(Record* record, HWND window, const char* className, int code);

  // Mirrors a command / a notification; does nothing for the silent class or without a monitor.
  static void MirrorCommand(HWND window, const char* className, unsigned argc, char** argv, uint64_t result);
  static void MirrorNotification(HWND window, const char* className, int code);

 private:
  static bool IsSilent(const char* className);
  static void Send(const Record& record, HWND window, HWND monitor);
};
