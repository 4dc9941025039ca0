// Dropped file lists (CF_HDROP): a movable memory block holding a DROPFILES header and the names.
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The names of a block, read within its size; empty for a handle that is not a drop block.
bool ReadNames(HDROP drop, std::vector<std::string>* names, POINT* pt, BOOL* client) {
  // The HDROP is the memory handle itself. Every read below is checked against GlobalSize, so a
  // short or malformed block ends the scan instead of running past it.
  HGLOBAL mem = reinterpret_cast<HGLOBAL>(drop);
  SIZE_T size = GlobalSize(mem);
  const auto* base = static_cast<const unsigned char*>(GlobalLock(mem));
  if (!base) return false;
  DROPFILES header;
  bool ok = size >= sizeof(header);
  if (ok) {
    std::memcpy(&header, base, sizeof(header));
    // The header counts only when the block holds a whole DROPFILES and pFiles lies between the
    // header's end and the block's end.
    ok = header.pFiles >= sizeof(header) && header.pFiles <= size;
  }
  if (ok) {
    if (pt) *pt = header.pt;
    // fNC set means the point is outside the client area, so client is its inverse.
    if (client) *client = header.fNC ? FALSE : TRUE;
    SIZE_T pos = header.pFiles;
    for (;;) {
      std::string name;
      if (header.fWide) {
        // UTF-16 names become UTF-8.
        for (; pos + 1 < size; pos += 2) {
          unsigned c = base[pos] | (base[pos + 1] << 8);
          if (c == 0) break;
          // A high surrogate followed by a low one makes one code point. For example, D83D DE00
          // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is encoded by
          // itself as three bytes.
          if (c >= 0xD800 && c < 0xDC00 && pos + 3 < size) {
            unsigned low = base[pos + 2] | (base[pos + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
              c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
              pos += 2;
            }
          }
          if (c < 0x80) {
            name += static_cast<char>(c);
          } else if (c < 0x800) {
            name += static_cast<char>(0xC0 | (c >> 6));
            name += static_cast<char>(0x80 | (c & 0x3F));
          } else if (c < 0x10000) {
            name += static_cast<char>(0xE0 | (c >> 12));
            name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            name += static_cast<char>(0x80 | (c & 0x3F));
          } else {
            name += static_cast<char>(0xF0 | (c >> 18));
            name += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            name += static_cast<char>(0x80 | (c & 0x3F));
          }
        }
        if (pos + 1 >= size) break;  // unterminated list: what was complete counts
        pos += 2;
      } else {
        for (; pos < size && base[pos]; pos++) name += static_cast<char>(base[pos]);
        if (pos >= size) break;
        pos += 1;
      }
      // An empty name is the second terminator that closes the list.
      if (name.empty()) break;
      names->push_back(std::move(name));
    }
  }
  GlobalUnlock(mem);
  if (!ok) SetLastError(ERROR_INVALID_PARAMETER);
  return ok;
}

}  // namespace

extern "C" {

// An iFile of 0xFFFFFFFF returns the count. A null buffer returns the name's length without
// terminator. Otherwise at most cch-1 characters are copied and terminated, and the copied length
// is returned; for example, "abcdef" with cch 4 gives "abc" and 3. An index out of range or a cch
// of 0 returns 0.
UINT WINAPI DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
  try {
    std::vector<std::string> names;
    if (!ReadNames(hDrop, &names, nullptr, nullptr)) return 0;
    if (iFile == 0xFFFFFFFF) return static_cast<UINT>(names.size());
    if (iFile >= names.size()) return 0;
    const std::string& name = names[iFile];
    if (!lpszFile) return static_cast<UINT>(name.size());
    if (cch == 0) return 0;
    size_t n = name.size() < cch - 1 ? name.size() : cch - 1;
    std::memcpy(lpszFile, name.data(), n);
    lpszFile[n] = 0;
    return static_cast<UINT>(n);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

// Returns TRUE only for a drop in the client area. The point is written whenever the block is
// valid, even when the result is FALSE.
BOOL WINAPI DragQueryPoint(HDROP hDrop, POINT* ppt) {
  try {
    std::vector<std::string> names;
    POINT pt{};
    BOOL client = FALSE;
    if (!ppt || !ReadNames(hDrop, &names, &pt, &client)) return FALSE;
    *ppt = pt;
    return client;
  } catch (...) {
    return FALSE;
  }
}

// The block is freed, so hDrop must not be used afterwards.
void WINAPI DragFinish(HDROP hDrop) { GlobalFree(reinterpret_cast<HGLOBAL>(hDrop)); }

}  // extern "C"
