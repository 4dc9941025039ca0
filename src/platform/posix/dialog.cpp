// Dialog boxes from in-memory templates and the dialog manager.
//
// A template (DLGTEMPLATE or DLGTEMPLATEEX, strings in UTF-16 as Windows stores them) becomes a
// window of the dialog class "#32770" (or the template's own class) with one child per item,
// placed in dialog units of the dialog font. DefDlgProcA calls the dialog procedure first and
// does the default work it leaves: background, focus kept across activation, the default push
// button, WM_CLOSE as IDCANCEL. IsDialogMessageA gives the keyboard interface (Tab, arrows in a
// group, Enter, Escape). DialogBoxIndirectParamA runs the modal loop: the owner is disabled
// while it runs, WM_ENTERIDLE goes to the owner whenever the queue is empty (hosts and tests
// drive a running dialog from there), and the loop ends with EndDialog, with WM_QUIT or when the
// dialog is destroyed with its owner.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What the manager keeps per dialog window.
struct DialogInfo {
  // The font Create made from the template's DS_SETFONT block; it stays null when the template has
  // no font block or creation failed. WM_GETFONT returns it.
  HFONT font = nullptr;
  // Set only when Create made the font itself, so WM_NCDESTROY deletes only a font this dialog
  // owns.
  bool ownFont = false;
  // Average character width and height of the dialog font in pixels. Dialog units map as x * baseX
  // / 4 and y * baseY / 8.
  int baseX = 0, baseY = 0;
  // Id of the default push button, with 0 for none recorded. In that case DM_GETDEFID and
  // SetDefButton search the controls for one that draws as default.
  int defId = 0;
  // Set by EndDialog together with result. The modal loop polls this flag, and the loop's caller
  // destroys the window.
  bool ended = false;
  INT_PTR result = 0;
  HWND focus = nullptr;  // the control that had the focus when the dialog was deactivated
  bool modal = false;
  bool ownerDisabled = false;  // the modal loop disabled the owner and must enable it again
};

// The mutex guards the map only. Entries are shared_ptr, so a caller that fetched one keeps the
// DialogInfo alive after Forget erases it at WM_NCDESTROY.
struct Registry {
  std::mutex mu;
  std::map<HWND, std::shared_ptr<DialogInfo>> dialogs;
};

Registry& Dialogs() {
  // Created on first use and never deleted, so lookups made while static objects are being torn
  // down still find a live registry.
  static Registry* r = new Registry;
  return *r;
}

// Returns nullptr for any window Create did not register, including one already past WM_NCDESTROY.
std::shared_ptr<DialogInfo> InfoOf(HWND hwnd) {
  Registry& r = Dialogs();
  std::lock_guard<std::mutex> lock(r.mu);
  auto it = r.dialogs.find(hwnd);
  return it == r.dialogs.end() ? nullptr : it->second;
}

void Forget(HWND hwnd) {
  Registry& r = Dialogs();
  std::lock_guard<std::mutex> lock(r.mu);
  r.dialogs.erase(hwnd);
}

// Rounds half away from zero. For 7*3/2, p = 21 and half = 1, so (21+1)/2 = 11. For -7*3/2, the
// signs differ, so (-21-1)/2 = -11. A zero divisor yields -1.
int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = static_cast<int64_t>(a) * b;
  int64_t half = (c < 0 ? -c : c) / 2;
  int64_t q = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
  return static_cast<int>(q);
}

// --- Reading a template ----------------------------------------------------------------------------

// UTF-16 text of a template as Windows-1252 ('?' for what that code page lacks).
char ToAnsi(unsigned c) {
  // Code points below 0x80 and from 0xA0 to 0xFF keep their value. Everything else, including
  // 0x80–0x9F, goes to the table search.
  if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return static_cast<char>(c);
  static const unsigned kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // The index of the match gives the byte 0x80 + i. The zero entries can never match, because c is
  // at least 0x80 here.
  for (unsigned i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

// A forward cursor over raw template bytes. Word and Dword use memcpy, so fields at unaligned
// positions read correctly.
class Reader {
 public:
  explicit Reader(const void* at) : p_(static_cast<const uint8_t*>(at)) {}
  WORD Word() {
    WORD v;
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return v;
  }
  DWORD Dword() {
    DWORD v;
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return v;
  }
  short Short() { return static_cast<short>(Word()); }
  BYTE Byte() { return *p_++; }
  // A zero-terminated UTF-16 string; more than 32767 characters is a damaged template.
  bool String(std::string* out) {
    // On failure the cursor is left past the 32768 characters read, but Parse stops at the first
    // false anyway.
    out->clear();
    for (int n = 0; n < 32768; ++n) {
      WORD c = Word();
      if (c == 0) return true;
      out->push_back(ToAnsi(c));
    }
    return false;
  }
  // A name or an ordinal: 0x0000 none, 0xFFFF followed by a number, else a string.
  bool NameOrOrdinal(std::string* name, WORD* ordinal) {
    *ordinal = 0;
    name->clear();
    WORD first = Word();
    if (first == 0) return true;
    if (first == 0xFFFF) {
      *ordinal = Word();
      return true;
    }
    // The first word belongs to the string, so the cursor steps back for String to read it again.
    p_ -= sizeof(WORD);
    return String(name);
  }
  void Skip(size_t bytes) { p_ += bytes; }
  void AlignDword() {
    // Aligns the absolute address, so item offsets come out right only when the template itself
    // starts on a 4-byte boundary.
    auto at = reinterpret_cast<uintptr_t>(p_);
    p_ += (4 - at % 4) % 4;
  }
  const uint8_t* At() const { return p_; }

 private:
  const uint8_t* p_;
};

// An empty cls means clsAtom names a predefined class. data points at the creation-data size word
// inside the template and is passed as the control's lpParam.
struct ItemTemplate {
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::string cls;
  WORD clsAtom = 0;
  std::string text;
  const void* data = nullptr;
};

// weight, italic and charset are read only from extended templates; classic templates keep these
// defaults.
struct DialogTemplate {
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string cls, title, face;
  WORD pointSize = 0, weight = FW_NORMAL;
  BYTE italic = 0, charset = DEFAULT_CHARSET;
  std::vector<ItemTemplate> items;
};

// The predefined control classes a template names by atom.
const char* PredefinedClass(WORD atom) {
  switch (atom) {
    case 0x0080:
      return "Button";
    case 0x0081:
      return "Edit";
    case 0x0082:
      return "Static";
    case 0x0083:
      return "ListBox";
    case 0x0084:
      return "ScrollBar";
    case 0x0085:
      return "ComboBox";
    default:
      return nullptr;
  }
}

// Fills t from a classic or extended template and returns false only when a string runs past its
// limit. The extended form puts a help id before the styles and swaps their order, gives each item
// a help id, and stores item ids as DWORDs. The font block is read only under DS_SETFONT, and each
// item starts on a DWORD boundary.
bool Parse(const void* at, DialogTemplate* t) {
  Reader r(at);
  WORD head[2];
  std::memcpy(head, at, sizeof head);
  // An extended template begins with the words 1 and 0xFFFF; any other start is read as a classic
  // DLGTEMPLATE.
  bool ex = head[0] == 1 && head[1] == 0xFFFF;
  WORD count = 0;
  if (ex) {
    r.Skip(4);  // version and signature
    r.Skip(4);  // help id
    t->exStyle = r.Dword();
    t->style = r.Dword();
  } else {
    t->style = r.Dword();
    t->exStyle = r.Dword();
  }
  count = r.Word();
  t->x = r.Short();
  t->y = r.Short();
  t->cx = r.Short();
  t->cy = r.Short();
  std::string menu;
  WORD ordinal = 0;
  if (!r.NameOrOrdinal(&menu, &ordinal)) return false;  // menus are not kept: the layer has none
  if (!r.NameOrOrdinal(&t->cls, &ordinal)) return false;
  if (!r.String(&t->title)) return false;
  if (t->style & DS_SETFONT) {
    t->pointSize = r.Word();
    if (ex) {
      t->weight = r.Word();
      t->italic = r.Byte();
      t->charset = r.Byte();
    }
    if (!r.String(&t->face)) return false;
  }
  for (WORD i = 0; i < count; ++i) {
    r.AlignDword();
    ItemTemplate item;
    if (ex) {
      r.Skip(4);  // help id
      item.exStyle = r.Dword();
      item.style = r.Dword();
    } else {
      item.style = r.Dword();
      item.exStyle = r.Dword();
    }
    item.x = r.Short();
    item.y = r.Short();
    item.cx = r.Short();
    item.cy = r.Short();
    // Classic items store a 16-bit id and extended items a 32-bit one.
    item.id = ex ? r.Dword() : r.Word();
    if (!r.NameOrOrdinal(&item.cls, &item.clsAtom)) return false;
    WORD textOrdinal = 0;
    if (!r.NameOrOrdinal(&item.text, &textOrdinal)) return false;
    // The size word counts the bytes after itself. data keeps the address of the word, and nothing
    // is kept when the size is zero.
    const uint8_t* dataAt = r.At();
    WORD extra = r.Word();
    if (extra) {
      item.data = dataAt;
      r.Skip(extra);
    }
    t->items.push_back(std::move(item));
  }
  return true;
}

// --- Dialog units ------------------------------------------------------------------------------------

// Average character width and height of a font, as the dialog manager measures them.
void BaseUnitsOf(HFONT font, int* x, int* y) {
  // Measured on a screen DC with the given font selected, or the stock system font when font is
  // null.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SIZE size{};
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32A(dc, kLetters, 52, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  *x = std::max(1, static_cast<int>((size.cx / 26 + 1) / 2));
  *y = std::max(1, static_cast<int>(tm.tmHeight));
}

HWND RootOf(HWND hwnd) {
  // A child window maps to its top-level ancestor. Top-level windows, popups and null come back
  // unchanged.
  if (hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) return GetAncestor(hwnd, GA_ROOT);
  return hwnd;
}

// --- Controls, tab order and groups -------------------------------------------------------------------

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// The dialog's controls in tab order: children in z-order, the children of a WS_EX_CONTROLPARENT
// child in its place.
void Controls(HWND parent, std::vector<HWND>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // A control parent with no children is added as an ordinary control. A hidden or disabled
    // control parent contributes nothing, not even itself.
    if ((GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && GetWindow(c, GW_CHILD)) {
      if ((StyleOf(c) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) Controls(c, out);
    } else {
      out->push_back(c);
    }
  }
}

// A control that can take the focus by keyboard: its own styles count, not its parent's state, so
// that a dialog not yet shown has its order already.
bool Usable(HWND c) { return (StyleOf(c) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

LRESULT DlgCode(HWND c, const MSG* msg = nullptr) {
  // With a message, its wParam (the key) and a pointer to the MSG go along, so the control can
  // judge that keystroke.
  return SendMessageA(c, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool IsPushButton(HWND c) { return c && (DlgCode(c) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)); }

// Returns the first control in tab order that reports DLGC_DEFPUSHBUTTON.
HWND FindDefButton(HWND dlg) {
  std::vector<HWND> all;
  Controls(dlg, &all);
  for (HWND c : all)
    if (DlgCode(c) & DLGC_DEFPUSHBUTTON) return c;
  return nullptr;
}

// Moves the look of the default push button: to a push button that takes the focus, back to the
// dialog's default one when the focus goes elsewhere.
void SetDefButton(HWND dlg, const DialogInfo& info, HWND target) {
  HWND old = info.defId ? GetDlgItem(dlg, info.defId) : nullptr;
  // When the focus lands on a control that is not a push button, the recorded default button
  // becomes the target, so it regains the default look.
  if (target && !IsPushButton(target)) target = old;
  // If the recorded id is gone or no longer draws as default, the button currently drawn as
  // default is the one to reset.
  if (!old || !(DlgCode(old) & DLGC_DEFPUSHBUTTON)) old = FindDefButton(dlg);
  if (old && old != target) SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (target && (DlgCode(target) & DLGC_UNDEFPUSHBUTTON)) SendMessageA(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Gives a control the focus; an edit gets its whole text selected, as a dialog does.
void FocusControl(HWND control) {
  constexpr UINT kEmSetSel = 0x00B1;
  // (0, -1) selects the whole text, and it is set before the focus moves.
  if (DlgCode(control) & DLGC_HASSETSEL) SendMessageA(control, kEmSetSel, 0, -1);
  SetFocus(control);
}

void RestoreFocus(HWND dlg, DialogInfo& info) {
  // A minimized dialog gets no focus change, and its saved focus is kept for later.
  if (StyleOf(dlg) & WS_MINIMIZE) return;
  HWND target = info.focus;
  // Falls back to the first tab stop when the saved control is gone, not in this dialog, hidden or
  // disabled.
  if (!target || !IsWindow(target) || !IsChild(dlg, target) || !Usable(target))
    target = GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (target && target != GetFocus())
    FocusControl(target);
  else if (!target && GetFocus() != dlg)
    SetFocus(dlg);
  // Cleared so a later activation cannot reuse a stale handle.
  info.focus = nullptr;
}

void SaveFocus(HWND dlg, DialogInfo& info) {
  HWND focus = GetFocus();
  // Focus outside the dialog leaves the previously saved control in place.
  if (focus && IsChild(dlg, focus)) info.focus = focus;
}

INT_PTR CallDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until Create stores the procedure after CreateWindowExA, so messages sent during window
  // creation get default handling.
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dlg, DWLP_DLGPROC));
  if (!proc) return 0;
  try {
    return proc(dlg, msg, wp, lp);
  } catch (...) {
    return 0;
  }
}

// The dialog manager's own handling of what the dialog procedure left.
LRESULT DefaultDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp, const std::shared_ptr<DialogInfo>& info) {
  switch (msg) {
    case WM_ERASEBKGND: {
      // Sent to the dialog itself so its procedure can supply a brush. DefDlgProcA returns 0 for
      // an unhandled WM_CTLCOLORDLG, which selects the button-face brush.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageA(dlg, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(dlg)));
      if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT rc;
      GetClientRect(dlg, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, brush);
      return 1;
    }
    case WM_SHOWWINDOW:
      // Hiding the dialog saves the focus, so the next show or activation restores it.
      if (!wp && info) SaveFocus(dlg, *info);
      return DefWindowProcA(dlg, msg, wp, lp);
    case WM_ACTIVATE:
      if (!info) return DefWindowProcA(dlg, msg, wp, lp);
      if (LOWORD(wp) == WA_INACTIVE)
        SaveFocus(dlg, *info);
      else
        RestoreFocus(dlg, *info);
      return 0;
    case WM_SETFOCUS:
      if (info) RestoreFocus(dlg, *info);
      return 0;
    case DM_GETDEFID: {
      // The low word is the id and the high word DC_HASDEFID; 0 means there is no default button.
      if (info && info->defId) return MAKELONG(info->defId, DC_HASDEFID);
      if (HWND def = FindDefButton(dlg)) return MAKELONG(GetDlgCtrlID(def), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID: {
      if (!info) return 0;
      HWND old = FindDefButton(dlg);
      HWND target = GetDlgItem(dlg, static_cast<int>(wp));
      // The id is recorded even when no such control exists, and the message always returns 1 once
      // info is found.
      info->defId = static_cast<int>(wp);
      if (old && old != target) SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (target && (DlgCode(target) & DLGC_UNDEFPUSHBUTTON)) SendMessageA(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return 1;
    }
    case WM_NEXTDLGCTL: {
      if (!info) return 0;
      HWND target = reinterpret_cast<HWND>(wp);
      // When lp is zero, wp is a direction flag (nonzero means previous); otherwise wp is the
      // control handle itself.
      if (!lp) {
        HWND focus = GetFocus();
        // Focus outside the dialog counts as none, which makes GetNextDlgTabItem return the first
        // or last tab stop.
        if (focus && !IsChild(dlg, focus)) focus = nullptr;
        target = GetNextDlgTabItem(dlg, focus, wp != 0);
      }
      if (target && IsChild(dlg, target)) {
        FocusControl(target);
        SetDefButton(dlg, *info, target);
      }
      return 0;
    }
    case WM_GETFONT:
      return info ? reinterpret_cast<LRESULT>(info->font) : 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      // Posted, so the cancel command arrives after WM_CLOSE returns. A disabled Cancel button
      // keeps the dialog open.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NCDESTROY:
      if (info) {
        // WM_NCDESTROY is the last message, so the font is freed and the entry erased here.
        // Holders of the shared_ptr keep the struct itself.
        if (info->ownFont && info->font) DeleteObject(info->font);
        info->font = nullptr;
        Forget(dlg);
      }
      return DefWindowProcA(dlg, msg, wp, lp);
    default:
      return DefWindowProcA(dlg, msg, wp, lp);
  }
}

HWND Create(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
  if (!tmpl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  DialogTemplate t;
  // A negative width or height in the dialog or any item rejects the template before any window
  // exists.
  if (!Parse(tmpl, &t) || t.cx < 0 || t.cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  for (const ItemTemplate& item : t.items) {
    if (item.cx < 0 || item.cy < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  auto info = std::make_shared<DialogInfo>();
  info->modal = modal;
  if (t.style & DS_SETFONT) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A negative height asks for character height: 8 points at 96 dpi gives 8*96/72 = 10.67, which
    // rounds to 11 and becomes -11.
    info->font = CreateFontA(-MulDivRound(t.pointSize, dpi, 72), 0, 0, 0, t.weight, t.italic, FALSE, FALSE, t.charset,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             t.face.c_str());
    info->ownFont = info->font != nullptr;
  }
  BaseUnitsOf(info->font, &info->baseX, &info->baseY);
  // With baseX 7, a width of 50 dialog units maps to 50*7/4 = 87.5, which rounds to 88 pixels.
  auto mapX = [&](int v) { return MulDivRound(v, info->baseX, 4); };
  auto mapY = [&](int v) { return MulDivRound(v, info->baseY, 8); };

  bool child = (t.style & WS_CHILD) != 0;
  // A popup dialog is owned by the owner's top-level window, never by a child.
  HWND parent = child ? owner : RootOf(owner);
  int width = mapX(t.cx), height = mapY(t.cy);
  POINT pos{mapX(t.x), mapY(t.y)};
  if (!child) {
    if (t.style & DS_CENTER) {
      pos.x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
      pos.y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    } else if (parent && !(t.style & DS_ABSALIGN)) {
      ClientToScreen(parent, &pos);
    }
    // Clamped so the window fits on screen where it can; a window wider than the screen ends at 0.
    pos.x = std::max(0L, std::min(static_cast<long>(pos.x), static_cast<long>(GetSystemMetrics(SM_CXSCREEN) - width)));
    pos.y = std::max(0L, std::min(static_cast<long>(pos.y), static_cast<long>(GetSystemMetrics(SM_CYSCREEN) - height)));
  }
  const char* cls = t.cls.empty() ? "#32770" : t.cls.c_str();
  bool visible = (t.style & WS_VISIBLE) != 0;
  // Created hidden, so nothing is drawn before the controls exist and WM_INITDIALOG has run.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0) |
                  ((t.style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
  HWND dlg = CreateWindowExA(exStyle, cls, t.title.c_str(), style, pos.x, pos.y, width, height, parent, nullptr,
                             instance, nullptr);
  if (!dlg) return nullptr;
  {
    Registry& r = Dialogs();
    std::lock_guard<std::mutex> lock(r.mu);
    // Registered only after CreateWindowExA returns, so messages during creation see no
    // DialogInfo.
    r.dialogs[dlg] = info;
  }
  SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (info->font) SendMessageA(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), 0);

  for (const ItemTemplate& item : t.items) {
    const char* itemClass = item.cls.empty() ? PredefinedClass(item.clsAtom) : item.cls.c_str();
    HWND control = nullptr;
    if (itemClass) {
      // WS_CHILD is forced and WS_POPUP cleared, and the item id travels as the hMenu argument.
      control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass, item.text.c_str(),
                                (item.style | WS_CHILD) & ~WS_POPUP, mapX(item.x), mapY(item.y), mapX(item.cx),
                                mapY(item.cy), dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance,
                                const_cast<void*>(item.data));
    }
    // Creating a control can run code that destroys the dialog; then there is nothing left to
    // return.
    if (!IsWindow(dlg)) return nullptr;
    if (!control) {
      // Under DS_NOFAILCREATE an unknown class or a failed control is skipped; otherwise the whole
      // dialog is destroyed.
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(dlg);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (info->font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), 0);
    // The low four style bits hold the button type. The last item that both asks for and reports
    // the default look sets defId.
    if ((item.style & 0x0F) == BS_DEFPUSHBUTTON && (DlgCode(control) & DLGC_DEFPUSHBUTTON))
      info->defId = static_cast<int>(item.id);
  }

  // Group boxes go to the bottom of the z-order: the controls they frame are drawn over them and
  // take the clicks (the layer has no transparent hit-testing).
  std::vector<HWND> boxes;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // Sixteen bytes fit "Button"; longer class names are cut off and never match.
    char childClass[16] = {};
    GetClassNameA(c, childClass, sizeof childClass);
    if (lstrcmpiA(childClass, "Button") == 0 && (StyleOf(c) & BS_TYPEMASK) == BS_GROUPBOX) boxes.push_back(c);
  }
  // Moved one at a time, so each later box ends beneath the earlier ones.
  for (HWND box : boxes) SetWindowPos(box, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // wParam carries the first tab stop. A nonzero return asks the manager to set the focus.
  INT_PTR focusDefault = CallDialogProc(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  // The first tab stop is looked up again rather than taking the handle passed in wParam. A hidden
  // DS_CONTROL child dialog is left without focus.
  if (focusDefault && (!(t.style & DS_CONTROL) || visible)) {
    if (HWND target = GetNextDlgTabItem(dlg, nullptr, FALSE)) FocusControl(target);
  }
  // Only modeless dialogs are shown here; the modal loop shows its dialog on its first pass.
  if (visible && !modal && !IsWindowVisible(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
  return IsWindow(dlg) ? dlg : nullptr;
}

struct DialogClass {
  // Runs during static initialization and registers the global "#32770" class. DLGWINDOWEXTRA
  // reserves the DWLP_ slots that DefDlgProcA and CallDialogProc use.
  DialogClass() {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProcA;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "#32770";
    RegisterClassA(&wc);
  }
};

const DialogClass g_dialogClass;

}  // namespace

extern "C" {

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner, DLGPROC proc,
                                       LPARAM param) {
  return Create(instance, tmpl, owner, proc, param, false);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner, DLGPROC proc,
                                       LPARAM param) {
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  owner = RootOf(owner);
  HWND dlg = Create(instance, tmpl, owner, proc, param, true);
  // -1 means the dialog could not be created. A loop that ends without EndDialog returns 0.
  if (!dlg) return -1;
  std::shared_ptr<DialogInfo> info = InfoOf(dlg);
  if (!info) {
    DestroyWindow(dlg);
    return -1;
  }
  // An owner that is already disabled, or a dialog ended inside WM_INITDIALOG, leaves the owner
  // alone.
  if (owner && IsWindowEnabled(owner) && !info->ended) {
    EnableWindow(owner, FALSE);
    info->ownerDisabled = true;
  }
  bool idleMessages = !(StyleOf(dlg) & DS_NOIDLEMSG);
  bool shown = false;
  while (!info->ended && IsWindow(dlg)) {
    if (!shown) {
      shown = true;
      ShowWindow(dlg, SW_SHOWNORMAL);
      // Showing the window can queue messages, so the loop re-checks its condition before reading
      // the queue.
      continue;
    }
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Sent only when the queue is empty. The owner's handler may end or destroy the dialog,
      // which is checked before blocking.
      if (owner && idleMessages && IsWindow(owner))
        SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dlg));
      if (info->ended || !IsWindow(dlg)) break;
      if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
        // GetMessageA returns 0 for WM_QUIT; posting it again lets the caller's own loop see it
        // too.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
    } else if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // IsDialogMessageA dispatches every message for the dialog and its children itself; only
    // messages for other windows are dispatched here.
    if (!IsDialogMessageA(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The owner is enabled again before the dialog is destroyed, so activation can return to it.
  if (info->ownerDisabled && owner && IsWindow(owner)) {
    info->ownerDisabled = false;
    EnableWindow(owner, TRUE);
  }
  INT_PTR result = info->ended ? info->result : 0;
  if (IsWindow(dlg)) {
    // Activating the owner before destruction keeps activation from jumping to an unrelated
    // window.
    if (owner && IsWindow(owner) && GetActiveWindow() == dlg) SetActiveWindow(owner);
    DestroyWindow(dlg);
    if (owner && IsWindow(owner) && !GetActiveWindow()) SetActiveWindow(owner);
  }
  return result;
}

// Marks the dialog ended, re-enables the owner and hides the window without destroying it. A modal
// dialog is destroyed by the loop in DialogBoxIndirectParamA; a modeless one is only hidden.
BOOL WINAPI EndDialog(HWND dlg, INT_PTR result) {
  std::shared_ptr<DialogInfo> info = InfoOf(dlg);
  if (!info || !IsWindow(dlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  info->ended = true;
  info->result = result;
  HWND owner = GetWindow(dlg, GW_OWNER);
  if (info->ownerDisabled && owner) {
    info->ownerDisabled = false;
    EnableWindow(owner, TRUE);
  }
  bool wasActive = GetActiveWindow() == dlg;
  ShowWindow(dlg, SW_HIDE);
  if (wasActive && owner && IsWindowEnabled(owner)) SetActiveWindow(owner);
  // GetMessageA may be blocked in the modal loop; this posted message makes it return so the loop
  // sees ended.
  PostMessageA(dlg, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

LRESULT WINAPI DefDlgProcA(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Cleared first, so a procedure that returns TRUE without setting a result yields 0.
  SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
  INT_PTR handled = CallDialogProc(dlg, msg, wp, lp);
  // The procedure may have destroyed the window, and then no default handling runs.
  if (!handled && IsWindow(dlg)) {
    switch (msg) {
      case WM_INITDIALOG:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORSTATIC:
        // For these six messages, 0 is the answer when the procedure ignores them: no focus
        // request and no brush.
        return 0;
      default:
        return DefaultDialog(dlg, msg, wp, lp, InfoOf(dlg));
    }
  }
  switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      // These messages return the procedure's own value (a brush or the focus flag); all others
      // return DWLP_MSGRESULT.
      return handled;
    default:
      return IsWindow(dlg) ? GetWindowLongPtrA(dlg, DWLP_MSGRESULT) : 0;
  }
}

BOOL WINAPI IsDialogMessageA(HWND dlg, LPMSG msg) {
  // Messages for windows outside the dialog return FALSE for the caller to dispatch. Every other
  // message is handled or dispatched here, and TRUE is returned.
  if (!msg || !dlg || !msg->hwnd) return FALSE;
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
  HWND target = msg->hwnd;
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = DlgCode(target, msg);
      // A control that asks for the message gets every key, including Tab, Enter and Escape.
      if (code & DLGC_WANTMESSAGE) break;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          // The high bit of GetKeyState means Shift is down, which moves backward.
          SendMessageA(dlg, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
          return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          bool previous = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dlg, target, previous);
          // Only a code of exactly DLGC_BUTTON | DLGC_RADIOBUTTON counts as a radio button. An
          // auto radio button is clicked so the selection follows the focus.
          if (next && DlgCode(next, msg) == (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
            SetFocus(next);
            if ((StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                SendMessageA(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
              SendMessageA(next, BM_CLICK, 1, 0);
          } else if (next) {
            // lp = 1 makes wp a handle, so the focus moves and the default-button look is updated.
            SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), 1);
          }
          return TRUE;
        }
        case VK_ESCAPE:
        case VK_CANCEL:
          // Sent at once, whether or not a Cancel button exists or is enabled.
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
          return TRUE;
        case VK_RETURN: {
          HWND focus = GetFocus();
          DWORD def = 0;
          // A focused button that draws as default clicks itself. Otherwise the dialog's default
          // id is used, and without one IDOK.
          if (focus && IsChild(dlg, focus) && (DlgCode(focus) & DLGC_DEFPUSHBUTTON)) {
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED), reinterpret_cast<LPARAM>(focus));
          } else if (HIWORD(def = static_cast<DWORD>(SendMessageA(dlg, DM_GETDEFID, 0, 0))) == DC_HASDEFID) {
            HWND button = GetDlgItem(dlg, LOWORD(def));
            // A disabled default button swallows Enter; a default id with no control still sends
            // the command.
            if (!button || IsWindowEnabled(button))
              SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(LOWORD(def), BN_CLICKED), reinterpret_cast<LPARAM>(button));
          } else {
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
          }
          return TRUE;
        }
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

// Uses the same mapping as Create, and only for dialogs in the registry.
BOOL WINAPI MapDialogRect(HWND dlg, LPRECT rc) {
  std::shared_ptr<DialogInfo> info = InfoOf(dlg);
  if (!info || !rc) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  rc->left = MulDivRound(rc->left, info->baseX, 4);
  rc->right = MulDivRound(rc->right, info->baseX, 4);
  rc->top = MulDivRound(rc->top, info->baseY, 8);
  rc->bottom = MulDivRound(rc->bottom, info->baseY, 8);
  return TRUE;
}

// Shares MulDivRound's rounding and its -1 for a zero denominator.
int WINAPI MulDiv(int number, int numerator, int denominator) { return MulDivRound(number, numerator, denominator); }

LONG WINAPI GetDialogBaseUnits(void) {
  int x = 0, y = 0;
  BaseUnitsOf(nullptr, &x, &y);
  // Measured with the system font, the width in the low word and the height in the high word.
  return MAKELONG(x, y);
}

HWND WINAPI GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
  if (!IsWindow(dlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::vector<HWND> all;
  Controls(dlg, &all);
  if (all.empty()) return nullptr;
  // A tab stop needs WS_TABSTOP and must itself be visible and enabled.
  auto stop = [](HWND c) { return (StyleOf(c) & WS_TABSTOP) && Usable(c); };
  auto n = static_cast<long>(all.size());
  long at = -1;
  for (long i = 0; i < n; ++i)
    if (all[static_cast<size_t>(i)] == control) at = i;
  long step = previous ? -1 : 1;
  // An unknown or null control starts at the end going forward, so the first candidate is index 0,
  // and at 0 going back, so the first is the last control.
  long start = at < 0 ? (previous ? 0 : n - 1) : at;
  for (long k = 1; k <= n; ++k) {
    // The double modulo keeps the index in range: with n = 4, -1 becomes (-1 % 4 + 4) % 4 = 3.
    HWND c = all[static_cast<size_t>(((start + step * k) % n + n) % n)];
    if (stop(c)) return c;
  }
  // With no tab stop anywhere, the control given comes back, which is null when none was given.
  return control;
}

HWND WINAPI GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
  if (!IsWindow(dlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::vector<HWND> all;
  Controls(dlg, &all);
  auto it = std::find(all.begin(), all.end(), control);
  // A null control yields the first or last tab stop; a control not in this dialog yields null.
  if (it == all.end()) return control ? nullptr : GetNextDlgTabItem(dlg, nullptr, previous);
  // The group runs from a WS_GROUP control (or the first one) to the next WS_GROUP control.
  auto begin = it;
  while (begin != all.begin() && !(StyleOf(*begin) & WS_GROUP)) --begin;
  auto end = it + 1;
  while (end != all.end() && !(StyleOf(*end) & WS_GROUP)) ++end;
  std::vector<HWND> group(begin, end);
  auto n = static_cast<long>(group.size());
  long at = std::find(group.begin(), group.end(), control) - group.begin();
  long step = previous ? -1 : 1;
  // k stops below n, so the control itself is never a candidate. WS_TABSTOP is ignored inside a
  // group, and without another usable member the control comes back.
  for (long k = 1; k < n; ++k) {
    HWND c = group[static_cast<size_t>(((at + step * k) % n + n) % n)];
    if (Usable(c)) return c;
  }
  return control;
}

}  // extern "C"
