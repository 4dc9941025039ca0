// What the library's dialogs share: reading a control's text, telling the user why OK was refused,
// filling a drop-down list, and the project opened for one dialog.
#pragma once

#include "contracts/q7editres.h"
#include "db/CZ8DBWrapRW.h"

#include <string>
#include <vector>

namespace q7res {

// Dialogs of the library use the small dialog font.
constexpr int kPoints = 8;
constexpr const char* kFace = "MS Shell Dlg";

std::string ItemText(HWND dlg, int id);
// Shows why OK was refused in the dialog's message line and gives the offending control the focus;
// the dialog stays open.
void Refuse(HWND dlg, const std::string& why, int focusId);
void ClearRefusal(HWND dlg);
// Names of the project's types, in the database's order, and the id of each.
struct TypeEntry {
  std::string name;
  DWORD id = 0;
};
std::vector<TypeEntry> ProjectTypes(CZ8DBWrapRW& db);
// Fills a drop-down list with the type names and selects `selected` (by id; the first when absent).
void FillTypes(HWND combo, const std::vector<TypeEntry>& types, DWORD selected);
// The type chosen in the drop-down list; 0 when none is.
DWORD ChosenType(HWND combo, const std::vector<TypeEntry>& types);
// The dialogs' owner when the caller gives no window: the active window of the thread, if any.
HWND DefaultOwner();
// A reason from the database's last error, or `fallback` when it has no text.
std::string DbReason(CZ8DBWrapRW& db, const char* fallback);
// Checks a variable name as the project would take it: empty, too long or not a valid symbol.
// Empty answer: acceptable.
std::string NameProblem(CZ8DBWrapRW& db, const std::string& name);

}  // namespace q7res
