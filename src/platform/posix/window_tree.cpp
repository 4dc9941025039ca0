// The window tree, window longs, texts and searching windows by class and title.
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cstring>

#include "display.h"
#include "window_impl.h"

using namespace q7w::win;

namespace {

// True only when the bytes [index, index + size) lie inside the window's extra bytes. For example,
// with 8 extra bytes, index 0 and size 8 pass, while index 4 and size 8 fail because 12 > 8. A
// negative index always fails here, so callers test for it first.
bool ExtraRange(const Window* w, int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}

// Reads a window long of `size` bytes (4 or 8); false with the error set when the index is bad.
bool GetLong(HWND hwnd, int index, size_t size, LONG_PTR* value) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (index >= 0) {
    if (!ExtraRange(w, index, size)) {
      SetLastError(ERROR_INVALID_INDEX);
      return false;
    }
    // An 8-byte read copies the raw bytes as they are. A 4-byte read goes through LONG, so it is
    // sign-extended: the bytes FF FF FF FF come back as -1, not as 0xFFFFFFFF.
    if (size == 8) {
      std::memcpy(value, w->extra.data() + index, 8);
    } else {
      LONG v = 0;
      std::memcpy(&v, w->extra.data() + index, 4);
      *value = v;
    }
    return true;
  }
  // Negative indices name fixed fields of the window rather than extra bytes; any other negative
  // value is an invalid index.
  switch (index) {
    case GWLP_WNDPROC:
      *value = reinterpret_cast<LONG_PTR>(w->proc);
      return true;
    case GWLP_HINSTANCE:
      *value = reinterpret_cast<LONG_PTR>(w->instance);
      return true;
    case GWLP_HWNDPARENT:
      *value = reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
      return true;
    case GWLP_USERDATA:
      *value = w->userdata;
      return true;
    case GWLP_ID:
      *value = w->id;
      return true;
    case GWL_STYLE:
      *value = static_cast<LONG>(w->style);
      return true;
    case GWL_EXSTYLE:
      *value = static_cast<LONG>(w->exStyle);
      return true;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return false;
  }
}

// Works like GetLong, but stores the previous value in *old before overwriting it. Callers rely on
// *old being set only when the result is true.
bool SetLong(HWND hwnd, int index, size_t size, LONG_PTR value, LONG_PTR* old) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (index >= 0) {
    if (!ExtraRange(w, index, size)) {
      SetLastError(ERROR_INVALID_INDEX);
      return false;
    }
    if (size == 8) {
      std::memcpy(old, w->extra.data() + index, 8);
      std::memcpy(w->extra.data() + index, &value, 8);
    } else {
      LONG prev = 0;
      // A 4-byte write keeps only the low 32 bits of value; the previous value is sign-extended
      // into *old.
      LONG v = static_cast<LONG>(value);
      std::memcpy(&prev, w->extra.data() + index, 4);
      std::memcpy(w->extra.data() + index, &v, 4);
      *old = prev;
    }
    return true;
  }
  switch (index) {
    case GWLP_WNDPROC:
      *old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return true;
    case GWLP_HINSTANCE:
      *old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return true;
    case GWLP_USERDATA:
      *old = w->userdata;
      w->userdata = value;
      return true;
    case GWLP_ID:
      *old = w->id;
      w->id = value;
      return true;
    case GWL_STYLE:
      *old = static_cast<LONG>(w->style);
      // Only the stored field changes; nothing is sent, moved or redrawn here.
      w->style = static_cast<DWORD>(value);
      return true;
    case GWL_EXSTYLE:
      *old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return true;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return false;
  }
}

// A null wanted matches any class. An integer resource is compared with the class atom, and an
// atom of 0 never matches. A string is compared with the class name without regard to case.
bool ClassMatches(const std::string& name, ATOM atom, LPCSTR wanted) {
  if (!wanted) return true;
  if (IS_INTRESOURCE(wanted)) return atom && atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(wanted));
  return strcasecmp(name.c_str(), wanted) == 0;
}

// A null wanted matches any title; otherwise the comparison ignores case.
bool TitleMatches(const std::string& title, LPCSTR wanted) { return !wanted || strcasecmp(title.c_str(), wanted) == 0; }

}  // namespace

extern "C" {

// Null and the desktop are settled without the lock. Handles of other processes are asked of their
// owner instead of being looked up locally.
BOOL WINAPI IsWindow(HWND hwnd) {
  if (!hwnd) return FALSE;
  if (hwnd == DesktopWindow()) return TRUE;
  if (!IsLocalHandle(hwnd)) return ForeignIsWindow(hwnd);
  std::lock_guard<std::mutex> lock(S().mu);
  return FindLocked(hwnd) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  return w && VisibleLocked(w);
}

// A null parent is never a parent, even though the desktop is the root of the top-level windows.
BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mu);
  return parent && IsDescendantLocked(parent, hwnd);
}

HWND WINAPI GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A child reports its parent and a popup its owner. An overlapped top-level window reports null,
  // even when it has an owner.
  return (w->style & WS_CHILD) ? w->parent : ((w->style & WS_POPUP) ? w->owner : nullptr);
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  // GA_PARENT gives the desktop for every window that is not a child.
  if (flags == GA_PARENT) return (w->style & WS_CHILD) ? w->parent : DesktopWindow();
  while ((w->style & WS_CHILD) && FindLocked(w->parent)) w = FindLocked(w->parent);
  if (flags == GA_ROOTOWNER)
    while (FindLocked(w->owner)) w = FindLocked(w->owner);
  return w->hwnd;
}

UINT WINAPI GetDpiForWindow(HWND hwnd) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) return 0;
  int dpi = q7w::DisplayDpi(root);
  // Returns 0 for an unknown window, and 96 whenever the display reports no positive DPI for the
  // root.
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

HWND WINAPI SetParent(HWND child, HWND newParent) {
  std::lock_guard<std::mutex> lock(S().mu);
  State& s = S();
  Window* w = FindLocked(child);
  Window* p = FindLocked(newParent);
  // Rejects an unknown child, an unknown parent that is not the desktop, the child itself, and any
  // descendant of the child, which would form a cycle.
  if (!w || (newParent && newParent != DesktopWindow() && !p) || newParent == child ||
      (p && IsDescendantLocked(child, newParent))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Taken before the window is unlinked, because the link is lost afterwards.
  HWND old = (w->style & WS_CHILD) ? w->parent : DesktopWindow();
  // The window is removed from both its old parent's children and the top-level list, so after the
  // insert below it sits in exactly one list.
  if (Window* op = FindLocked(w->parent))
    op->children.erase(std::remove(op->children.begin(), op->children.end(), child), op->children.end());
  s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), child), s.topLevels.end());
  if (p) {
    w->parent = newParent;
    w->style |= WS_CHILD;
    // Inserted at the front, so the moved window becomes the first one that GW_CHILD and
    // GW_HWNDFIRST return.
    p->children.insert(p->children.begin(), child);
  } else {
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    s.topLevels.insert(s.topLevels.begin(), child);
  }
  return old;
}

HWND WINAPI GetWindow(HWND hwnd, UINT cmd) {
  std::lock_guard<std::mutex> lock(S().mu);
  State& s = S();
  // The desktop's first child is the first top-level window; other commands on the desktop fall
  // through to the lookup below, which fails.
  if (hwnd == DesktopWindow() && cmd == GW_CHILD) return s.topLevels.empty() ? nullptr : s.topLevels.front();
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  Window* parent = (w->style & WS_CHILD) ? FindLocked(w->parent) : nullptr;
  // A child whose parent no longer exists is searched among the top-level windows; it is not found
  // there, so the result is null.
  const std::vector<HWND>& siblings = parent ? parent->children : s.topLevels;
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  if (it == siblings.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return (it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings.begin() ? nullptr : *(it - 1);
    default:
      // Only the four sibling commands reach this point, after GW_CHILD and GW_OWNER were handled
      // above.
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
  LONG_PTR v = 0;
  // Returns 0 on failure, with the error set by GetLong, so a stored 0 is told apart only through
  // the error code.
  return GetLong(hwnd, index, 8, &v) ? v : 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  LONG_PTR old = 0;
  if (!SetLong(hwnd, index, 8, value, &old)) return 0;
  // A previous value of 0 must still be told apart from a failure through the error code.
  SetLastError(0);
  return old;
}

LONG WINAPI GetWindowLongA(HWND hwnd, int index) {
  LONG_PTR v = 0;
  // Reads 4 bytes, so extra-byte indices need only 4 bytes of room.
  return GetLong(hwnd, index, 4, &v) ? static_cast<LONG>(v) : 0;
}

LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
  LONG_PTR old = 0;
  if (!SetLong(hwnd, index, 4, value, &old)) return 0;
  SetLastError(0);
  return static_cast<LONG>(old);
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Only child windows report an id; a top-level window gives 0 even when its id field is set.
  return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> lock(S().mu);
  Window* w = FindLocked(dialog);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Searches only direct children, in z-order, and returns the first one whose id matches after
  // the cast to int.
  for (HWND child : w->children)
    if (Window* c = FindLocked(child); c && static_cast<int>(c->id) == id) return child;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The text goes through WM_SETTEXT, so the window procedure decides what is stored; any nonzero
  // result counts as success.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR out, int max) {
  if (!out || max <= 0) return 0;
  // Emptied first, so every later failure leaves an empty string in the buffer.
  out[0] = 0;
  if (hwnd && !IsLocalHandle(hwnd)) {
    std::string cls, title;
    if (!ForeignClassName(hwnd, &cls, &title)) return 0;
    // The text is truncated to leave room for the terminator: with max 5, the title "Hello world"
    // becomes "Hell" and 4 is returned.
    int n = std::min(static_cast<int>(title.size()), max - 1);
    std::memcpy(out, title.data(), static_cast<size_t>(n));
    out[n] = 0;
    return n;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The buffer size is passed as wParam; the result is whatever the window procedure returns for
  // WM_GETTEXT.
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(out)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Children of parent (top-level windows of every process for a null parent or the desktop),
// after childAfter, whose class and title match; null when there is none.
HWND WINAPI FindWindowExA(HWND parent, HWND childAfter, LPCSTR cls, LPCSTR title) {
  bool topLevel = !parent || parent == DesktopWindow();
  if (!childAfter) {
    // The first match, looked for in place: this process's windows, then those of others.
    {
      std::lock_guard<std::mutex> lock(S().mu);
      const std::vector<HWND>* windows = nullptr;
      if (topLevel) {
        windows = &S().topLevels;
      } else if (Window* p = FindLocked(parent)) {
        windows = &p->children;
      } else {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      for (HWND h : *windows) {
        Window* w = FindLocked(h);
        if (w && !w->destroying && ClassMatches(w->cls->name, w->cls->atom, cls) && TitleMatches(w->text, title))
          return h;
      }
    }
    // Other processes list class names only, so a class given as an atom can never match there and
    // is not searched for.
    if (topLevel && (!cls || !IS_INTRESOURCE(cls))) {
      const std::vector<HWND> foreign = ForeignFind(cls, title);
      if (!foreign.empty()) return foreign.front();
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::vector<HWND> candidates;  // in z-order: this process's windows, then those of others
  {
    std::lock_guard<std::mutex> lock(S().mu);
    if (topLevel) {
      // Copied under the lock, so that the lock is not held during ForeignFind, which reads files
      // and connects to sockets.
      candidates = S().topLevels;
    } else if (Window* p = FindLocked(parent)) {
      candidates = p->children;
    } else {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  if (topLevel && (!cls || !IS_INTRESOURCE(cls))) {
    std::vector<HWND> foreign = ForeignFind(cls, title);
    candidates.insert(candidates.end(), foreign.begin(), foreign.end());
  }
  auto it = candidates.begin();
  if (childAfter) {
    // When childAfter is not among the candidates, the iterator stays at the end, so nothing is
    // found.
    it = std::find(candidates.begin(), candidates.end(), childAfter);
    if (it != candidates.end()) ++it;
  }
  for (; it != candidates.end(); ++it) {
    if (!IsLocalHandle(*it)) return *it;  // matched already by the directory search
    // Each local candidate is looked up again under the lock, since it may have been destroyed
    // after the list was copied.
    std::lock_guard<std::mutex> lock(S().mu);
    Window* w = FindLocked(*it);
    if (w && !w->destroying && ClassMatches(w->cls->name, w->cls->atom, cls) && TitleMatches(w->text, title))
      return *it;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

// Searches only top-level windows, of this process first and then of others, and returns the first
// match.
HWND WINAPI FindWindowA(LPCSTR cls, LPCSTR title) { return FindWindowExA(nullptr, nullptr, cls, title); }

}  // extern "C"
