/*
 * Shows a modal dialog that declares one variable in a project, opened by path for as long as the
 * dialog runs. Run opens the database and gathers the project's types and the local and global
 * groups into a Session. It builds the dialog template in memory and passes the Session's address
 * as the init parameter. Proc stores that pointer in DWLP_USER at WM_INITDIALOG and reads it back
 * for later messages. Confirm checks the fields in order and either refuses, leaving the dialog
 * open, or creates the variable and records its id, which Run returns after closing the database.
 */
#include "CQ7DlgNewVar.h"

#include "CQ7ResDialog.h"
#include "q7dlgtemplate.h"

#include <string>
#include <vector>

namespace {

// Used as the kind for the comment given to the new variable.
constexpr DWORD kCommentKind = 1;

// Shared by Run and the dialog procedure; it lives on Run's stack for the whole modal loop.
// created stays 0 unless CreateVar succeeds, so cancel and failure both make Run return 0.
struct Session {
  CZ8DBWrapRW* db = nullptr;
  std::vector<q7res::TypeEntry> types;
  std::string name;
  DWORD type = 0;
  DWORD localGroup = 0;
  DWORD globalGroup = 0;
  DWORD created = 0;
};

// Messages that arrive before WM_INITDIALOG find DWLP_USER still 0, so this yields a null Session.
Session* SessionOf(HWND dlg) { return reinterpret_cast<Session*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// The project's first global group; 0 when it has none.
DWORD GlobalGroup(CZ8DBWrapRW& db) {
  // All ids are read out of the enumeration first; the GroupDesc queries run only afterwards.
  const DWORD n = db.EnumGroups(0);
  std::vector<DWORD> groups;
  for (DWORD i = 0; i < n; ++i) groups.push_back(db.IdAt(i));
  for (DWORD g : groups) {
    std::string name;
    DWORD kind = 0;
    if (db.GroupDesc(g, name, &kind, nullptr) && kind == Z8DB_GK_GLOBAL) return g;
  }
  return 0;
}

// Checks run as name, type, scope, initial value; each failure shows its reason, focuses the
// control at fault and returns before the database is changed. An empty initial value skips the
// value check and is passed on as an empty string.
void Confirm(HWND dlg, Session& s) {
  CZ8DBWrapRW& db = *s.db;
  const std::string name = q7res::ItemText(dlg, Q7RES_IDC_VARNAME);
  std::string why = q7res::NameProblem(db, name);
  if (!why.empty()) return q7res::Refuse(dlg, why, Q7RES_IDC_VARNAME);
  const DWORD type = q7res::ChosenType(GetDlgItem(dlg, Q7RES_IDC_VARTYPE), s.types);
  std::string typeName;
  if (type == 0 || !db.TypeName(type, typeName))
    return q7res::Refuse(dlg, "Choose a type of the project.", Q7RES_IDC_VARTYPE);
  // Index 1 is "Global" because Local and then Global were added to an unsorted drop-down list.
  // Example: with program 0 the local group is 0, so choosing Local is refused below.
  const bool global = SendDlgItemMessageA(dlg, Q7RES_IDC_VARSCOPE, CB_GETCURSEL, 0, 0) == 1;
  const DWORD group = global ? s.globalGroup : s.localGroup;
  if (group == 0)
    return q7res::Refuse(dlg, global ? "The project has no global variables." : "The program has no local variables.",
                         Q7RES_IDC_VARSCOPE);
  const std::string init = q7res::ItemText(dlg, Q7RES_IDC_VARINIT);
  if (!init.empty() && !db.CheckValue(type, init.c_str()))
    return q7res::Refuse(dlg, "\"" + init + "\" is no value of type " + typeName + ".", Q7RES_IDC_VARINIT);
  const DWORD var = db.CreateVar(name.c_str(), group, type, 0, init.c_str());
  // A refused create shows the database's own reason when it has one.
  if (var == 0) return q7res::Refuse(dlg, q7res::DbReason(db, "The project refuses this name."), Q7RES_IDC_VARNAME);
  s.created = var;
  const std::string comment = q7res::ItemText(dlg, Q7RES_IDC_VARCOMMENT);
  // Written only after the variable exists, since it needs the new id, and only when text was
  // entered.
  if (!comment.empty()) db.SetComment(var, kCommentKind, comment.c_str());
  EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  Session* s = SessionOf(dlg);
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<Session*>(lp);
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      const HWND edit = GetDlgItem(dlg, Q7RES_IDC_VARNAME);
      // The 127-character limit matches the longest name NameProblem accepts.
      SendMessageA(edit, EM_LIMITTEXT, 127, 0);
      SetWindowTextA(edit, s->name.c_str());
      q7res::FillTypes(GetDlgItem(dlg, Q7RES_IDC_VARTYPE), s->types, s->type);
      const HWND scope = GetDlgItem(dlg, Q7RES_IDC_VARSCOPE);
      SendMessageA(scope, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Local"));
      SendMessageA(scope, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Global"));
      // Local is preselected only when the program has a local group; otherwise Global.
      SendMessageA(scope, CB_SETCURSEL, s->localGroup ? 0 : 1, 0);
      SetFocus(edit);
      // Selects the whole prefilled name so that typing replaces it.
      SendMessageA(edit, EM_SETSEL, 0, -1);
      // FALSE because focus was set explicitly above; TRUE would make the dialog manager move the
      // focus itself.
      return FALSE;
    }
    case WM_COMMAND:
      if (!s) return FALSE;
      if (LOWORD(wp) == IDOK) {
        Confirm(dlg, *s);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

DWORD CQ7DlgNewVar::Run(HWND owner, const char* projectPath, DWORD program, const char* name, DWORD type) {
  // A null or empty path, or a project that cannot be opened, returns 0 without showing the
  // dialog.
  if (!projectPath || !*projectPath) return 0;
  CZ8DBWrapRW db;
  if (!db.Api() || !db.OpenLocal(projectPath)) return 0;
  Session s;
  s.db = &db;
  s.types = q7res::ProjectTypes(db);
  s.name = name ? name : "";
  s.type = type;
  // Program 0 means no local group; Confirm refuses Local in that case.
  s.localGroup = program ? db.Api()->Z8DB_GetLocalGroup(db.ConnectionHandle(), db.ProjectHandle(), program) : 0;
  s.globalGroup = GlobalGroup(db);
  // Sizes and positions are in dialog units; the labels take id -1 because they are never
  // addressed.
  q7::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 200, 130,
                              "New Variable", q7res::kPoints, q7res::kFace);
  t.Item(q7::kStaticAtom, "&Name:", SS_LEFT, 7, 9, 50, 8, static_cast<DWORD>(-1));
  t.Item(q7::kEditAtom, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 7, 133, 12, Q7RES_IDC_VARNAME);
  t.Item(q7::kStaticAtom, "&Type:", SS_LEFT, 7, 25, 50, 8, static_cast<DWORD>(-1));
  t.Item(q7::kComboBoxAtom, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 23, 133, 100, Q7RES_IDC_VARTYPE);
  t.Item(q7::kStaticAtom, "&Scope:", SS_LEFT, 7, 41, 50, 8, static_cast<DWORD>(-1));
  t.Item(q7::kComboBoxAtom, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 39, 133, 40, Q7RES_IDC_VARSCOPE);
  t.Item(q7::kStaticAtom, "&Initial value:", SS_LEFT, 7, 57, 50, 8, static_cast<DWORD>(-1));
  t.Item(q7::kEditAtom, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 55, 133, 12, Q7RES_IDC_VARINIT);
  t.Item(q7::kStaticAtom, "&Comment:", SS_LEFT, 7, 73, 50, 8, static_cast<DWORD>(-1));
  t.Item(q7::kEditAtom, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 71, 133, 12, Q7RES_IDC_VARCOMMENT);
  t.Item(q7::kStaticAtom, "", SS_LEFT, 7, 88, 186, 18, Q7RES_IDC_MESSAGE);
  t.Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 109, 50, 14, IDOK);
  t.Item(q7::kButtonAtom, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 143, 109, 50, 14, IDCANCEL);
  // The dialog's result is not used; s.created alone tells whether a variable was declared.
  DialogBoxIndirectParamA(nullptr, t.Get(), owner, Proc, reinterpret_cast<LPARAM>(&s));
  db.Close();
  return s.created;
}
