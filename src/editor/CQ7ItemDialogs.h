// The small item editors of the FBD window: borderless pop-ups placed on the item itself for a
// comment's text (CQ7DlgComment), a jump's or label's target (CQ7DlgJumpLabel) and a structured
// statement (CQ7DlgCondition). Each is a modal dialog from an in-memory template; Run answers true
// and the new text when the user confirmed, false after Cancel, Escape or the owner's destruction.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

namespace q7 {
class DialogTemplateBuilder;
}

namespace q7dlg {

// Resource ids of the templates and their controls.
constexpr int kIdComment = 8006, kIdJumpLabel = 8005, kIdCondition = 8010;
constexpr int kIdEdit = 8003, kIdList = 8002, kIdMore = 8015;

// The statement keywords of the condition editor's list, in order.
const std::vector<std::string>& StatementKeywords();
// A statement text "/ST/" keyword ":" condition split in its parts; without "/ST/" the whole text
// is the keyword.
struct Statement {
  std::string keyword;
  std::string condition;
};
Statement SplitStatement(const std::string& text);
// "/ST/" keyword, then ":" condition unless the keyword is "ELSE" or "END" or the condition is empty.
std::string BuildStatement(const std::string& keyword, const std::string& condition);
// The jump/label editor's list: "<RETURN>" first, then each label name once, in the order given.
std::vector<std::string> JumpTargets(const std::vector<std::string>& labels);

// `at`: the screen point where the pop-up opens (its top-left corner).
bool EditComment(HWND owner, const std::string& text, POINT at, std::string* out);
bool EditJumpLabel(HWND owner, const std::string& text, const std::vector<std::string>& labels, POINT at,
                   std::string* out);
bool EditStatement(HWND owner, const std::string& text, POINT at, std::string* out);

// Shared by every dialog of the editor.
// The object a dialog works on, kept with the dialog from WM_INITDIALOG (whose lParam it is) on;
// null before.
template <typename T>
T* Attach(HWND dlg, UINT msg, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(dlg, DWLP_USER, lp);
  return reinterpret_cast<T*>(GetWindowLongPtrA(dlg, DWLP_USER));
}
// Runs the template as a modal dialog of `owner` with `param` as WM_INITDIALOG's lParam; the value
// given to EndDialog, or -1 when the dialog could not be made.
INT_PTR RunDialog(HWND owner, const q7::DialogTemplateBuilder& t, DLGPROC proc, void* param);
// The captions of the OK and Cancel buttons (ids 1 and 2) from the resource library's texts 0 and 1;
// the template's captions stay when the library or a text is missing.
void UseResourceCaptions(HWND dlg);
// The client rectangle of an embedded control: the dialog's client area less 7 dialog units on
// each side, its bottom 7 units above `buttonsTop` (in dialog units).
RECT ControlArea(HWND dlg, int buttonsTop);
// The window text of a dialog's control; "" when there is no such control.
std::string ItemText(HWND dlg, int id);

}  // namespace q7dlg
