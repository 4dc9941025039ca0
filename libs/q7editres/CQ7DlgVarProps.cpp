/*
 * Edits the properties of several existing variables in one dialog and writes only when every
 * changed variable passes its checks. Run reads each variable's description, initial value and
 * comment into a Variable whose before holds the stored state and now the edited one. The list on
 * the left switches the controls between variables: Keep copies the controls into the current now,
 * Show loads another. Confirm checks all changed variables with Problem, then writes each with
 * Write; a refusal shows that variable with its reason and keeps the dialog open. Run returns
 * whether any write was attempted.
 */
#include "CQ7DlgVarProps.h"

#include "CQ7ResDialog.h"
#include "q7dlgtemplate.h"

#include <string>
#include <vector>

namespace {

// Comments of variables are of this kind.
constexpr DWORD kCommentKind = 1;

// The editable properties; the defaulted == compares all of them, so a variable whose now equals
// before is neither checked nor written.
struct Fields {
  std::string name, init, comment;
  DWORD type = 0;
  bool retain = false, constant = false;
  bool operator==(const Fields&) const = default;
};

// desc is the description as read; Write starts from it so that attribute bits other than retain
// and constant go back unchanged.
struct Variable {
  DWORD id = 0;
  Z8DBVarDesc desc{};
  Fields before, now;
};

struct Session {
  CZ8DBWrapRW* db = nullptr;
  std::vector<q7res::TypeEntry> types;
  std::vector<Variable> vars;
  // current is -1 until the first Show, so Keep does nothing before then. changed turns true once
  // a write has been attempted.
  int current = -1;
  bool changed = false;
};

Session* SessionOf(HWND dlg) { return reinterpret_cast<Session*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// index must lie within vars.
void Show(HWND dlg, Session& s, int index) {
  s.current = index;
  const Fields& f = s.vars[static_cast<size_t>(index)].now;
  SetDlgItemTextA(dlg, Q7RES_IDC_VARNAME, f.name.c_str());
  q7res::FillTypes(GetDlgItem(dlg, Q7RES_IDC_VARTYPE), s.types, f.type);
  SetDlgItemTextA(dlg, Q7RES_IDC_VARINIT, f.init.c_str());
  SetDlgItemTextA(dlg, Q7RES_IDC_VARCOMMENT, f.comment.c_str());
  CheckDlgButton(dlg, Q7RES_IDC_VARRETAIN, f.retain ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, Q7RES_IDC_VARCONST, f.constant ? BST_CHECKED : BST_UNCHECKED);
  // The list index equals the vars index because the list was filled in vars order without
  // sorting.
  SendDlgItemMessageA(dlg, Q7RES_IDC_VARLIST, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Must run before Show switches variables, because Show overwrites the controls with the next
// variable's values.
void Keep(HWND dlg, Session& s) {
  if (s.current < 0) return;
  Fields& f = s.vars[static_cast<size_t>(s.current)].now;
  f.name = q7res::ItemText(dlg, Q7RES_IDC_VARNAME);
  f.type = q7res::ChosenType(GetDlgItem(dlg, Q7RES_IDC_VARTYPE), s.types);
  f.init = q7res::ItemText(dlg, Q7RES_IDC_VARINIT);
  f.comment = q7res::ItemText(dlg, Q7RES_IDC_VARCOMMENT);
  f.retain = IsDlgButtonChecked(dlg, Q7RES_IDC_VARRETAIN) == BST_CHECKED;
  f.constant = IsDlgButtonChecked(dlg, Q7RES_IDC_VARCONST) == BST_CHECKED;
}

// Why the variable cannot be written as it stands, and the control at fault; empty when it can.
std::string Problem(Session& s, const Variable& v, int* control) {
  CZ8DBWrapRW& db = *s.db;
  const Fields& f = v.now;
  *control = Q7RES_IDC_VARNAME;
  std::string why = q7res::NameProblem(db, f.name);
  if (!why.empty()) return why;
  // Permission to rename is asked only when the name differs from the stored one.
  if (f.name != v.before.name && !db.CanRenameVar(v.id, f.name.c_str()))
    return q7res::DbReason(db, "The project refuses this name.");
  *control = Q7RES_IDC_VARTYPE;
  std::string typeName;
  if (f.type == 0 || !db.TypeName(f.type, typeName)) return "Choose a type of the project.";
  *control = Q7RES_IDC_VARINIT;
  if (!f.init.empty() && !db.CheckValue(f.type, f.init.c_str()))
    return "\"" + f.init + "\" is no value of type " + typeName + ".";
  return {};
}

bool Write(Session& s, Variable& v) {
  CZ8DBWrapRW& db = *s.db;
  const Fields& f = v.now;
  // Steps run as rename, description, initial value, comment; the first failure returns false and
  // leaves the earlier steps written.
  if (f.name != v.before.name && !db.RenameVar(v.id, f.name.c_str())) return false;
  Z8DBVarDesc desc = v.desc;
  desc.type = f.type;
  const DWORD retain = Z8DB_VA_RETAIN, constant = Z8DB_VA_CONST;
  // Only the retain and constant bits are replaced. Example: attrs holding retain and one other
  // bit, with retain cleared and constant checked, becomes that other bit plus constant.
  desc.attrs = (desc.attrs & ~(retain | constant)) | (f.retain ? retain : 0u) | (f.constant ? constant : 0u);
  // SetVarDesc is called only when type or attributes differ from what was read.
  if ((desc.type != v.desc.type || desc.attrs != v.desc.attrs) && !db.SetVarDesc(v.id, desc)) return false;
  if (f.init != v.before.init && !db.SetVarInitValue(v.id, f.init.c_str())) return false;
  if (f.comment != v.before.comment && !db.SetComment(v.id, kCommentKind, f.comment.c_str())) return false;
  return true;
}

void Confirm(HWND dlg, Session& s) {
  // Saves the edits of the variable on screen, which the list switch has not yet kept.
  Keep(dlg, s);
  // Every variable is checked before anything is written.
  for (size_t i = 0; i < s.vars.size(); ++i) {
    // Unchanged variables are skipped, even if their stored values would not pass today's checks.
    if (s.vars[i].now == s.vars[i].before) continue;
    int control = 0;
    const std::string why = Problem(s, s.vars[i], &control);
    if (!why.empty()) {
      Show(dlg, s, static_cast<int>(i));
      // The message starts with the stored name, as the list shows it.
      q7res::Refuse(dlg, s.vars[i].before.name + ": " + why, control);
      return;
    }
  }
  for (size_t i = 0; i < s.vars.size(); ++i) {
    Variable& v = s.vars[i];
    if (v.now == v.before) continue;
    const bool written = Write(s, v);
    // Set before the result is looked at because a failed Write may already have applied its
    // earlier steps.
    s.changed = true;
    if (!written) {
      Show(dlg, s, static_cast<int>(i));
      q7res::Refuse(dlg, v.before.name + ": " + q7res::DbReason(*s.db, "The project refused the change."),
                    Q7RES_IDC_VARNAME);
      return;
    }
    // A written variable now counts as unchanged, so pressing OK again after a later failure does
    // not write it twice.
    v.before = v.now;
  }
  EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  Session* s = SessionOf(dlg);
  switch (msg) {
    case WM_INITDIALOG:
      s = reinterpret_cast<Session*>(lp);
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      // The list shows the stored names, not edited ones.
      for (const Variable& v : s->vars)
        SendDlgItemMessageA(dlg, Q7RES_IDC_VARLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v.before.name.c_str()));
      SendDlgItemMessageA(dlg, Q7RES_IDC_VARNAME, EM_LIMITTEXT, 127, 0);
      // vars is not empty here, since Run returns before opening the dialog when no variable was
      // read.
      Show(dlg, *s, 0);
      SetFocus(GetDlgItem(dlg, Q7RES_IDC_VARNAME));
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
        case Q7RES_IDC_VARLIST:
          if (HIWORD(wp) == LBN_SELCHANGE) {
            const LRESULT i = SendDlgItemMessageA(dlg, Q7RES_IDC_VARLIST, LB_GETCURSEL, 0, 0);
            if (i >= 0 && static_cast<size_t>(i) < s->vars.size()) {
              // Keeps the edits of the variable being left before Show replaces the controls.
              Keep(dlg, *s);
              q7res::ClearRefusal(dlg);
              Show(dlg, *s, static_cast<int>(i));
            }
          }
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

int CQ7DlgVarProps::Run(HWND owner, const char* projectPath, DWORD count, const DWORD* ids) {
  // Returns 0 without a dialog for a null or empty path, a zero count or null ids.
  if (!projectPath || !*projectPath || count == 0 || !ids) return 0;
  CZ8DBWrapRW db;
  if (!db.Api() || !db.OpenLocal(projectPath)) return 0;
  Session s;
  s.db = &db;
  s.types = q7res::ProjectTypes(db);
  for (DWORD i = 0; i < count; ++i) {
    Variable v;
    v.id = ids[i];
    // Ids that are not variables, or whose description cannot be read, are left out.
    if (db.Api()->Z8DB_GetKindOfObject(v.id) != Z8DB_K_VAR || !db.VarDesc(v.id, v.before.name, &v.desc)) continue;
    v.before.type = v.desc.type;
    db.VarInitValue(v.id, v.before.init);
    db.Comment(v.id, kCommentKind, v.before.comment);
    v.before.retain = (v.desc.attrs & Z8DB_VA_RETAIN) != 0;
    v.before.constant = (v.desc.attrs & Z8DB_VA_CONST) != 0;
    // now starts equal to before, so an untouched variable counts as unchanged.
    v.now = v.before;
    s.vars.push_back(v);
  }
  if (s.vars.empty()) return 0;
  q7::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 260, 150,
                              "Variable Properties", q7res::kPoints, q7res::kFace);
  t.Item(q7::kListBoxAtom, "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 7, 7, 70, 112, Q7RES_IDC_VARLIST);
  t.Item(q7::kStaticAtom, "&Name:", SS_LEFT, 84, 9, 44, 8, static_cast<DWORD>(-1));
  t.Item(q7::kEditAtom, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 130, 7, 123, 12, Q7RES_IDC_VARNAME);
  t.Item(q7::kStaticAtom, "&Type:", SS_LEFT, 84, 25, 44, 8, static_cast<DWORD>(-1));
  t.Item(q7::kComboBoxAtom, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 130, 23, 123, 100, Q7RES_IDC_VARTYPE);
  t.Item(q7::kStaticAtom, "&Initial value:", SS_LEFT, 84, 41, 44, 8, static_cast<DWORD>(-1));
  t.Item(q7::kEditAtom, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 130, 39, 123, 12, Q7RES_IDC_VARINIT);
  t.Item(q7::kStaticAtom, "&Comment:", SS_LEFT, 84, 57, 44, 8, static_cast<DWORD>(-1));
  t.Item(q7::kEditAtom, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 130, 55, 123, 12, Q7RES_IDC_VARCOMMENT);
  t.Item(q7::kButtonAtom, "&Retain", BS_AUTOCHECKBOX | WS_TABSTOP, 130, 72, 60, 10, Q7RES_IDC_VARRETAIN);
  t.Item(q7::kButtonAtom, "C&onstant", BS_AUTOCHECKBOX | WS_TABSTOP, 193, 72, 60, 10, Q7RES_IDC_VARCONST);
  t.Item(q7::kStaticAtom, "", SS_LEFT, 84, 88, 169, 28, Q7RES_IDC_MESSAGE);
  t.Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 149, 129, 50, 14, IDOK);
  t.Item(q7::kButtonAtom, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 203, 129, 50, 14, IDCANCEL);
  // The dialog's result is not used; changed alone decides the answer.
  DialogBoxIndirectParamA(nullptr, t.Get(), owner, Proc, reinterpret_cast<LPARAM>(&s));
  db.Close();
  return s.changed ? 1 : 0;
}
