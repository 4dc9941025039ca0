/*
 * Helpers the dialogs share: control text, refusal messages on the Q7RES_IDC_MESSAGE line, the
 * project's types in a drop-down list, and name checks against the database. FillTypes and
 * ChosenType rely on the drop-down's index matching the position in the types vector.
 */
#include "CQ7ResDialog.h"

#include <algorithm>

namespace q7res {

namespace {
// The database takes names of at most this many characters.
constexpr size_t kMaxName = 127;
}  // namespace

std::string ItemText(HWND dlg, int id) {
  const HWND item = GetDlgItem(dlg, id);
  const int length = item ? GetWindowTextLengthA(item) : 0;
  // Room for the terminator; the string is then cut at the first null, since fewer characters than
  // the reported length may arrive. A missing control yields an empty string.
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  if (item) GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

void Refuse(HWND dlg, const std::string& why, int focusId) {
  SetDlgItemTextA(dlg, Q7RES_IDC_MESSAGE, why.c_str());
  if (HWND focus = GetDlgItem(dlg, focusId)) SetFocus(focus);
}

void ClearRefusal(HWND dlg) { SetDlgItemTextA(dlg, Q7RES_IDC_MESSAGE, ""); }

std::vector<TypeEntry> ProjectTypes(CZ8DBWrapRW& db) {
  std::vector<TypeEntry> types;
  const DWORD n = db.EnumTypes();
  std::vector<DWORD> ids;
  // Ids are copied out before any TypeName query runs.
  for (DWORD i = 0; i < n; ++i) ids.push_back(db.IdAt(i));
  for (DWORD id : ids) {
    std::string name;
    // Types without a readable name are left out, so positions in the result can differ from
    // positions in the enumeration.
    if (db.TypeName(id, name) && !name.empty()) types.push_back({name, id});
  }
  return types;
}

void FillTypes(HWND combo, const std::vector<TypeEntry>& types, DWORD selected) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int chosen = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(types[i].name.c_str()));
    // Adding in order keeps index i equal to types[i]; if the id appears twice the later one is
    // selected, and when absent index 0 stays.
    if (types[i].id == selected) chosen = static_cast<int>(i);
  }
  // With no types nothing is selected, and ChosenType then answers 0.
  if (!types.empty()) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

DWORD ChosenType(HWND combo, const std::vector<TypeEntry>& types) {
  const LRESULT i = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // CB_ERR or an index past the vector gives 0, which callers treat as no type chosen.
  return i >= 0 && static_cast<size_t>(i) < types.size() ? types[static_cast<size_t>(i)].id : 0;
}

HWND DefaultOwner() { return GetActiveWindow(); }

std::string DbReason(CZ8DBWrapRW& db, const char* fallback) {
  const std::string text = db.LastMessage();
  return text.empty() ? std::string(fallback) : text;
}

std::string NameProblem(CZ8DBWrapRW& db, const std::string& name) {
  if (name.empty()) return "Enter a name.";
  // The 127 in the message is kMaxName; both must change together.
  if (name.size() > kMaxName) return "The name is longer than 127 characters.";
  if (!db.CheckSymbol(name.c_str())) return "\"" + name + "\" is not a valid name.";
  return {};
}

}  // namespace q7res
