// The clipboard, shared by every process of the user as on Windows. Its content lives in a file
// under the runtime folder, read and rewritten whole under a flock by each call, so data put by a
// process stays readable after it ends. The file also records which thread of which process has
// the clipboard open; a process that died while holding it does not keep it.
//
// SetClipboardData copies the data into the file and keeps the caller's handle; GetClipboardData
// gives a handle made from the file. Both belong to the clipboard and are freed here once the
// entry they show has been replaced or removed, by this process or any other.
#include "display.h"
#include "q7w_internal.h"
#include "sys_common.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace q7w::sys;

constexpr char kMagic[8] = {'Q', '7', 'W', 'C', 'L', 'I', 'P', '1'};

struct Entry {
  UINT format = 0;
  uint32_t serial = 0;  // unique within the store: tells a replaced entry from its successor
  std::string data;
};

struct Store {
  uint64_t id = 0;  // chosen when the file is created: serials of an older file never match
  uint32_t seq = 0;
  uint32_t nextSerial = 1;
  int32_t openPid = 0;
  uint32_t openTid = 0;
  uint64_t openStart = 0;
  uint64_t openHwnd = 0;
  int32_t ownerPid = 0;
  uint64_t ownerStart = 0;
  uint64_t ownerHwnd = 0;
  std::vector<Entry> entries;

  const Entry* Find(UINT format) const {
    for (const Entry& e : entries)
      if (e.format == format) return &e;
    return nullptr;
  }
  bool OpenedByCaller() const {
    return openPid == getpid() && openStart == SelfStartTime() && openTid == GetCurrentThreadId();
  }
};

// Fixed-size fields in the order of Store; then per entry format, serial, size and the bytes.
class Writer {
 public:
  template <typename T>
  void Put(T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof(v));
  }
  std::string out;
};

class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}
  template <typename T>
  bool Get(T* v) {
    if (s_.size() - pos_ < sizeof(T)) return false;
    std::memcpy(v, s_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool GetBytes(uint64_t n, std::string* out) {
    if (s_.size() - pos_ < n) return false;
    out->assign(s_, pos_, n);
    pos_ += n;
    return true;
  }

 private:
  const std::string& s_;
  size_t pos_ = 0;
};

std::string Serialize(const Store& st) {
  Writer w;
  w.out.append(kMagic, sizeof(kMagic));
  w.Put(st.id);
  w.Put(st.seq);
  w.Put(st.nextSerial);
  w.Put(st.openPid);
  w.Put(st.openTid);
  w.Put(st.openStart);
  w.Put(st.openHwnd);
  w.Put(st.ownerPid);
  w.Put(st.ownerStart);
  w.Put(st.ownerHwnd);
  w.Put(static_cast<uint32_t>(st.entries.size()));
  for (const Entry& e : st.entries) {
    w.Put(e.format);
    w.Put(e.serial);
    w.Put(static_cast<uint64_t>(e.data.size()));
    w.out += e.data;
  }
  return std::move(w.out);
}

// A file that is not a whole store reads as an empty clipboard.
bool Parse(const std::string& data, Store* st) {
  if (data.size() < sizeof(kMagic) || std::memcmp(data.data(), kMagic, sizeof(kMagic)) != 0) return false;
  Reader r(data);
  std::string magic;
  uint32_t count = 0;
  if (!r.GetBytes(sizeof(kMagic), &magic) || !r.Get(&st->id) || !r.Get(&st->seq) || !r.Get(&st->nextSerial) ||
      !r.Get(&st->openPid) || !r.Get(&st->openTid) || !r.Get(&st->openStart) || !r.Get(&st->openHwnd) ||
      !r.Get(&st->ownerPid) || !r.Get(&st->ownerStart) || !r.Get(&st->ownerHwnd) || !r.Get(&count))
    return false;
  for (uint32_t i = 0; i < count; i++) {
    Entry e;
    uint64_t size = 0;
    if (!r.Get(&e.format) || !r.Get(&e.serial) || !r.Get(&size) || !r.GetBytes(size, &e.data)) return false;
    st->entries.push_back(std::move(e));
  }
  return true;
}

// Handles this process gave out or took in, by format, with the entry each one shows.
struct Cached {
  uint64_t storeId;
  uint32_t serial;
  HANDLE handle;
};

struct Local {
  std::mutex mutex;  // taken before the file lock
  std::map<UINT, Cached> handles;
};

Local& local() {
  static auto* l = new Local;
  return *l;
}

void FreeHandle(UINT format, HANDLE h) {
  if (format == CF_BITMAP)
    DeleteObject(static_cast<HGDIOBJ>(h));
  else
    GlobalFree(h);
}

// Frees the handles whose entry is gone.
void Reconcile(Local& l, const Store& st) {
  for (auto it = l.handles.begin(); it != l.handles.end();) {
    const Entry* e = st.Find(it->first);
    if (e && e->serial == it->second.serial && st.id == it->second.storeId) {
      ++it;
      continue;
    }
    FreeHandle(it->first, it->second.handle);
    it = l.handles.erase(it);
  }
}

void Remember(Local& l, UINT format, uint64_t storeId, uint32_t serial, HANDLE h) {
  auto it = l.handles.find(format);
  if (it != l.handles.end() && it->second.handle != h) FreeHandle(format, it->second.handle);
  l.handles[format] = Cached{storeId, serial, h};
}

std::string StorePath() { return std::string(q7w::RuntimeDir()) + "/clipboard.dat"; }

// One call's view of the store: loaded under the lock, forgetting an opener or owner that died.
class Session {
 public:
  explicit Session(bool write) {
    ok_ = file_.Open(StorePath(), write, write);
    std::string data;
    if (ok_ && file_.ReadAll(&data) && Parse(data, &store_)) {
      if (store_.openPid && !ProcessAlive(store_.openPid, store_.openStart)) {
        store_.openPid = 0;
        store_.openTid = 0;
        store_.openHwnd = 0;
      }
      if (store_.ownerPid && !ProcessAlive(store_.ownerPid, store_.ownerStart)) {
        store_.ownerPid = 0;
        store_.ownerHwnd = 0;
      }
    } else {
      store_ = Store{};
      std::random_device rd;
      store_.id = (static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(getpid());
    }
    if (!ok_ && !write) ok_ = true;  // no file yet: an empty clipboard
  }
  bool ok() const { return ok_; }
  Store& store() { return store_; }
  bool Save() { return file_.WriteAll(Serialize(store_)); }

 private:
  bool ok_ = false;
  LockedFile file_;
  Store store_;
};

// The bytes of a handle given to SetClipboardData: a bitmap's size and pixels, else the block.
bool HandleBytes(UINT format, HANDLE h, std::string* out) {
  if (format == CF_BITMAP) {
    int w = 0, hgt = 0;
    std::vector<uint32_t> pixels;
    if (!q7w::BitmapPixels(static_cast<HBITMAP>(h), &w, &hgt, &pixels)) return false;
    Writer wr;
    wr.Put(static_cast<uint32_t>(w));
    wr.Put(static_cast<uint32_t>(hgt));
    wr.out.append(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(uint32_t));
    *out = std::move(wr.out);
    return true;
  }
  SIZE_T size = GlobalSize(h);
  void* p = GlobalLock(h);
  if (!p) return false;
  out->assign(static_cast<const char*>(p), size);
  GlobalUnlock(h);
  return true;
}

HANDLE HandleFromBytes(UINT format, const std::string& data) {
  if (format == CF_BITMAP) {
    uint32_t w = 0, h = 0;
    if (data.size() < 8) return nullptr;
    std::memcpy(&w, data.data(), 4);
    std::memcpy(&h, data.data() + 4, 4);
    if (w == 0 || h == 0 || (data.size() - 8) / 4 / w < h) return nullptr;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    std::memcpy(pixels.data(), data.data() + 8, pixels.size() * 4);
    return q7w::BitmapFromPixels(static_cast<int>(w), static_cast<int>(h), pixels.data());
  }
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, data.size());
  if (!mem) return nullptr;
  std::memcpy(GlobalLock(mem), data.data(), data.size());
  GlobalUnlock(mem);
  return mem;
}

BOOL NotOpen() {
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return FALSE;
}

}  // namespace

extern "C" {

BOOL OpenClipboardStore(HWND hWndNewOwner);

// The desktop's clipboard text is taken in once the clipboard is open, and given out on closing.
BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
  if (!OpenClipboardStore(hWndNewOwner)) return FALSE;
  q7w::DisplayClipboardOpened();
  return TRUE;
}

BOOL OpenClipboardStore(HWND hWndNewOwner) {
  try {
    Local& l = local();
    std::lock_guard lock(l.mutex);
    Session s(true);
    if (!s.ok()) {
      SetLastError(ErrorFromErrno(errno));
      return FALSE;
    }
    Store& st = s.store();
    if (st.openPid && !st.OpenedByCaller()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    st.openPid = getpid();
    st.openStart = SelfStartTime();
    st.openTid = GetCurrentThreadId();
    st.openHwnd = reinterpret_cast<uintptr_t>(hWndNewOwner);
    Reconcile(l, st);
    if (!s.Save()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL WINAPI CloseClipboard(void) {
  q7w::DisplayClipboardClosing();
  try {
    Local& l = local();
    std::lock_guard lock(l.mutex);
    Session s(true);
    if (!s.ok() || !s.store().OpenedByCaller()) return NotOpen();
    Store& st = s.store();
    st.openPid = 0;
    st.openTid = 0;
    st.openStart = 0;
    st.openHwnd = 0;
    return s.Save() ? TRUE : FALSE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL WINAPI EmptyClipboard(void) {
  try {
    Local& l = local();
    std::lock_guard lock(l.mutex);
    Session s(true);
    if (!s.ok() || !s.store().OpenedByCaller()) return NotOpen();
    Store& st = s.store();
    st.entries.clear();
    st.seq++;
    st.ownerPid = st.openPid;
    st.ownerStart = st.openStart;
    st.ownerHwnd = st.openHwnd;
    Reconcile(l, st);
    return s.Save() ? TRUE : FALSE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
  try {
    Local& l = local();
    std::lock_guard lock(l.mutex);
    Session s(true);
    if (!s.ok() || !s.store().OpenedByCaller()) {
      NotOpen();
      return nullptr;
    }
    if (uFormat == 0 || !hMem) {
      // Rendering on request is not part of the subset.
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::string bytes;
    if (!HandleBytes(uFormat, hMem, &bytes)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    Store& st = s.store();
    Entry* slot = nullptr;
    for (Entry& e : st.entries)
      if (e.format == uFormat) slot = &e;
    if (!slot) {
      st.entries.push_back(Entry{uFormat, 0, {}});
      slot = &st.entries.back();
    }
    slot->serial = st.nextSerial++;
    slot->data = std::move(bytes);
    st.seq++;
    if (!s.Save()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    Remember(l, uFormat, st.id, slot->serial, hMem);
    Reconcile(l, st);
    return hMem;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
  try {
    Local& l = local();
    std::lock_guard lock(l.mutex);
    Session s(false);
    Store& st = s.store();
    if (!st.OpenedByCaller()) {
      NotOpen();
      return nullptr;
    }
    Reconcile(l, st);
    const Entry* e = st.Find(uFormat);
    if (!e) {
      SetLastError(ERROR_SUCCESS);
      return nullptr;
    }
    auto cached = l.handles.find(uFormat);
    if (cached != l.handles.end()) return cached->second.handle;
    HANDLE h = HandleFromBytes(uFormat, e->data);
    if (!h) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    Remember(l, uFormat, st.id, e->serial, h);
    return h;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  try {
    Session s(false);
    return s.store().Find(format) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

int WINAPI CountClipboardFormats(void) {
  try {
    Session s(false);
    return static_cast<int>(s.store().entries.size());
  } catch (...) {
    return 0;
  }
}

UINT WINAPI EnumClipboardFormats(UINT format) {
  try {
    Session s(false);
    const Store& st = s.store();
    if (!st.OpenedByCaller()) {
      NotOpen();
      return 0;
    }
    SetLastError(ERROR_SUCCESS);
    bool next = format == 0;
    for (const Entry& e : st.entries) {
      if (next) return e.format;
      if (e.format == format) next = true;
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

DWORD WINAPI GetClipboardSequenceNumber(void) {
  try {
    Session s(false);
    return s.store().seq;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
