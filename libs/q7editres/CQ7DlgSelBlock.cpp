/*
 * Lists the blocks a project can use and lets the user pick one by name into a caller's fixed-size
 * buffer. Blocks merges the project's function block types, its user-defined block programs and
 * the block registry's names, drops duplicates that differ only in case, and sorts them. Run puts
 * the buffer's current name into a Session, whose address reaches Proc through DWLP_USER. Fill
 * rebuilds the list from the filter text whenever that text changes. Confirm settles on the
 * selected entry or an exactly typed name, and the buffer is written only on OK with a name that
 * fits.
 */
#include "CQ7DlgSelBlock.h"

#include "CQ7ResDialog.h"
#include "binders/CZ8DBRegApi.h"
#include "q7dlgtemplate.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Only ASCII a to z are changed; the result serves both as the duplicate key and for filtering and
// matching.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// blocks points at the caller's vector, which must outlive the dialog; current is the name
// preselected at first, chosen the answer Run copies out.
struct Session {
  const std::vector<std::string>* blocks = nullptr;
  std::string current;
  std::string chosen;
};

Session* SessionOf(HWND dlg) { return reinterpret_cast<Session*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// Shows the blocks whose name holds the filter text (without regard to case); keeps `select`
// selected when it is among them.
void Fill(HWND dlg, const Session& s, const std::string& select) {
  const HWND list = GetDlgItem(dlg, Q7RES_IDC_BLOCKS);
  // Redraw is off while the list is emptied and refilled, then the whole list is repainted once.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const std::string filter = Upper(q7res::ItemText(dlg, Q7RES_IDC_FILTER));
  LRESULT selected = LB_ERR;
  for (const std::string& name : *s.blocks) {
    // Example: filter "and" becomes "AND", which keeps "NAND" and "And" and drops "OR".
    if (!filter.empty() && Upper(name).find(filter) == std::string::npos) continue;
    // The list has no LBS_SORT, so entries keep the order of blocks and at is the entry's
    // position.
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // Names are unique by upper case, so at most one entry can match select.
    if (!select.empty() && Upper(name) == Upper(select)) selected = at;
  }
  // With no match, selected is LB_ERR, which clears the selection.
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

std::string SelectedName(HWND dlg) {
  const HWND list = GetDlgItem(dlg, Q7RES_IDC_BLOCKS);
  const LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // LB_ERR when nothing is selected yields an empty name.
  if (i < 0) return {};
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (length < 0) return {};
  // One extra byte for the terminator; the string is then cut at the first null.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

void Confirm(HWND dlg, Session& s) {
  std::string name = SelectedName(dlg);
  if (name.empty()) {
    // No entry selected: the filter text may name a block exactly.
    const std::string typed = Upper(q7res::ItemText(dlg, Q7RES_IDC_FILTER));
    // Matching ignores case, and the list's spelling is taken rather than the typed one;
    // uniqueness by upper case leaves at most one match.
    for (const std::string& b : *s.blocks)
      if (!typed.empty() && Upper(b) == typed) name = b;
  }
  if (name.empty()) {
    const std::string typed = q7res::ItemText(dlg, Q7RES_IDC_FILTER);
    q7res::Refuse(dlg, typed.empty() ? "Choose a block from the list." : "No block is named \"" + typed + "\".",
                  Q7RES_IDC_FILTER);
    return;
  }
  // Refuses names that would not fit Q7RES_BLOCKNAME_BUFFER with their terminator, which the
  // memcpy in Run relies on.
  if (name.size() >= Q7RES_BLOCKNAME_BUFFER) {
    q7res::Refuse(dlg, "The block name is too long.", Q7RES_IDC_BLOCKS);
    return;
  }
  s.chosen = name;
  EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  Session* s = SessionOf(dlg);
  switch (msg) {
    case WM_INITDIALOG:
      s = reinterpret_cast<Session*>(lp);
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      // The filter can hold at most one name that fits the buffer.
      SendDlgItemMessageA(dlg, Q7RES_IDC_FILTER, EM_LIMITTEXT, Q7RES_BLOCKNAME_BUFFER - 1, 0);
      Fill(dlg, *s, s->current);
      SetFocus(GetDlgItem(dlg, Q7RES_IDC_FILTER));
      return FALSE;
    case WM_COMMAND:
      if (!s) return FALSE;
      switch (LOWORD(wp)) {
        case IDOK:
          Confirm(dlg, *s);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        case Q7RES_IDC_FILTER:
          if (HIWORD(wp) == EN_CHANGE) {
            q7res::ClearRefusal(dlg);
            // SelectedName reads the list before Fill empties it, so the entry selected before the
            // edit stays selected while still shown; otherwise the starting name is tried.
            Fill(dlg, *s, SelectedName(dlg).empty() ? s->current : SelectedName(dlg));
          }
          return TRUE;
        case Q7RES_IDC_BLOCKS:
          // A double click confirms with the same checks as OK.
          if (HIWORD(wp) == LBN_DBLCLK) Confirm(dlg, *s);
          if (HIWORD(wp) == LBN_SELCHANGE) q7res::ClearRefusal(dlg);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

std::vector<std::string> CQ7DlgSelBlock::Blocks(const char* projectPath, bool* opened) {
  // Reports false until the project has actually been opened.
  if (opened) *opened = false;
  std::vector<std::string> names;
  std::set<std::string> seen;
  // Keeps the first spelling of each name; empty names and later names equal by upper case are
  // dropped.
  auto add = [&](const std::string& name) {
    if (!name.empty() && seen.insert(Upper(name)).second) names.push_back(name);
  };
  if (projectPath && *projectPath) {
    CZ8DBWrapRW db;
    if (db.Api() && db.OpenLocal(projectPath)) {
      if (opened) *opened = true;
      // The project's function block types and its user-defined blocks.
      for (const q7res::TypeEntry& t : q7res::ProjectTypes(db)) {
        DWORD flags = 0;
        std::string name;
        // A type is kept when its flags carry any bit of this mask.
        if (db.TypeName(t.id, name, &flags) && (flags & (Z8DB_TF_USERFB | 0x40 | Z8DB_TF_STDFB)) != 0) add(name);
      }
      const DWORD n = db.EnumPrograms(true);
      std::vector<DWORD> programs;
      // Program ids are copied out before any ProgramDesc query runs.
      for (DWORD i = 0; i < n; ++i) programs.push_back(db.IdAt(i));
      for (DWORD p : programs) {
        std::string name;
        DWORD kind = 0;
        if (db.ProgramDesc(p, name, &kind, nullptr, nullptr, nullptr) && kind == Z8DB_PK_UDFB) add(name);
      }
      db.Close();
    }
  }
  // Registry names are added whether or not the project opened; handles are asked from 1 upward
  // until one answers null.
  CZ8DBRegApi registry;
  if (registry.Z8DBReg_GetBlockName) {
    for (DWORD handle = 1;; ++handle) {
      const char* name = registry.Z8DBReg_GetBlockName(handle);
      if (!name) break;
      add(name);
    }
  }
  // Sorted by upper-case form; no two entries compare equal after the duplicates were dropped.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  return names;
}

int CQ7DlgSelBlock::Run(HWND owner, const std::vector<std::string>& blocks, char* nameBuffer) {
  if (!nameBuffer) return 0;
  Session s;
  s.blocks = &blocks;
  // At most Q7RES_BLOCKNAME_BUFFER - 1 bytes are read, so an unterminated buffer is not read past
  // that bound.
  s.current.assign(nameBuffer, strnlen(nameBuffer, Q7RES_BLOCKNAME_BUFFER - 1));
  q7::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 180, 190,
                              "Select Block", q7res::kPoints, q7res::kFace);
  t.Item(q7::kStaticAtom, "&Filter:", SS_LEFT, 7, 9, 30, 8, static_cast<DWORD>(-1));
  t.Item(q7::kEditAtom, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 7, 133, 12, Q7RES_IDC_FILTER);
  t.Item(q7::kListBoxAtom, "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 7, 24, 166, 120, Q7RES_IDC_BLOCKS);
  t.Item(q7::kStaticAtom, "", SS_LEFT, 7, 148, 166, 16, Q7RES_IDC_MESSAGE);
  t.Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 169, 50, 14, IDOK);
  t.Item(q7::kButtonAtom, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 123, 169, 50, 14, IDCANCEL);
  const INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), owner, Proc, reinterpret_cast<LPARAM>(&s));
  // Cancel leaves the buffer untouched.
  if (result != IDOK || s.chosen.empty()) return 0;
  // size + 1 copies the terminator as well; Confirm made sure it fits.
  std::memcpy(nameBuffer, s.chosen.c_str(), s.chosen.size() + 1);
  return 1;
}
