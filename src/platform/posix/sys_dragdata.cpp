// Drag data shared by the processes of the user: the running drag's formats in one file of the
// runtime folder, the windows that take drops from other processes in another, each read and
// rewritten whole under a flock. Data of a process that has ended is never given out.
#include <windows.h>

#include "q7dragstore.h"
#include "q7plat.h"
#include "q7w_internal.h"
#include "sys_common.h"

#include <unistd.h>

#include <algorithm>

namespace {

using namespace q7w::sys;

std::string DataPath() { return std::string(q7w::RuntimeDir()) + "/dragdata.dat"; }
std::string WindowsPath() { return std::string(q7w::RuntimeDir()) + "/dropwindows.txt"; }

// The read limit is the format data limit plus 1 MiB (1048576 bytes). A larger file, a read error
// or text that q7drag::Parse rejects all make Load false.
bool Load(const LockedFile& file, q7drag::Store* st) {
  std::string bytes;
  return file.ReadAll(&bytes, q7drag::kMaxBytes + (1u << 20)) && q7drag::Parse(bytes, st);
}

// Pid and start time together must match, so a pid later reused by another process does not count
// as the one that registered.
bool Alive(const q7drag::Window& w) { return ProcessAlive(static_cast<pid_t>(w.pid), w.start); }

}  // namespace

extern "C" {

// Every input is checked before the file is touched. A null array with a nonzero count, a null
// data pointer with a nonzero size, or a running total above kMaxBytes returns 0 and writes
// nothing. The total is 64-bit, so adding many UINT sizes cannot wrap it. On success the new drag
// id is returned.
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
    LockedFile file;
    // The file is opened exclusive and created if needed, so reading the old id and writing the
    // new store happen under one lock.
    if (!file.Open(DataPath(), true, true)) return 0;
    q7drag::Store old;
    Load(file, &old);
    // When Load failed, old is a default Store and the id comes from q7drag::Next of its drag.
    next.drag = q7drag::Next(old.drag);
    next.pid = getpid();
    next.start = SelfStartTime();
    return file.WriteAll(q7drag::Serialize(next)) ? next.drag : 0;
  } catch (...) {
    return 0;
  }
}

// Only the formats go, and only while the stored drag is still this id. A later offer from any
// process is left untouched, and Q7Plat_GetDragData then finds no format for the withdrawn id.
void Q7Plat_WithdrawDragData(DWORD drag) {
  try {
    LockedFile file;
    if (drag == 0 || !file.Open(DataPath(), false, true)) return;
    q7drag::Store st;
    if (!Load(file, &st) || st.drag != drag) return;
    st.formats.clear();
    file.WriteAll(q7drag::Serialize(st));
  } catch (...) {
  }
}

// Uses a shared lock. The result is a new movable block holding a copy of the format's bytes,
// owned by the caller. It is null when the id differs, the offering process has ended or the
// format is not offered.
HGLOBAL Q7Plat_GetDragData(DWORD drag, UINT format) {
  try {
    LockedFile file;
    if (drag == 0 || !file.Open(DataPath(), false, false)) return nullptr;
    q7drag::Store st;
    if (!Load(file, &st) || st.drag != drag || !ProcessAlive(static_cast<pid_t>(st.pid), st.start)) return nullptr;
    for (const q7drag::Format& f : st.formats) {
      if (f.format != format) continue;
      HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, f.data.size());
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
    if (!hwnd) return FALSE;
    LockedFile file;
    if (!file.Open(WindowsPath(), true, true)) return FALSE;
    std::string text;
    file.ReadAll(&text, 1u << 20);
    std::vector<q7drag::Window> list = q7drag::ParseWindows(text);
    const uint64_t handle = reinterpret_cast<uintptr_t>(hwnd);
    // Gone processes and this window's earlier entry leave the list; a listed window goes first.
    std::erase_if(list, [&](const q7drag::Window& w) { return w.hwnd == handle || !Alive(w); });
    // With take false the window only leaves the list.
    if (take) list.insert(list.begin(), q7drag::Window{handle, getpid(), SelfStartTime()});
    return file.WriteAll(q7drag::WindowsText(list)) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

// Counts live windows of other processes even beyond max and writes only the first max, so a call
// with null windows gives the number needed. Order is file order, so the latest registration comes
// first.
UINT Q7Plat_DropWindows(HWND* windows, UINT max) {
  try {
    LockedFile file;
    if (!file.Open(WindowsPath(), false, false)) return 0;
    std::string text;
    if (!file.ReadAll(&text, 1u << 20)) return 0;
    UINT n = 0;
    for (const q7drag::Window& w : q7drag::ParseWindows(text)) {
      if (w.pid == getpid() || !Alive(w)) continue;
      if (windows && n < max) windows[n] = reinterpret_cast<HWND>(static_cast<uintptr_t>(w.hwnd));
      ++n;
    }
    return n;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
