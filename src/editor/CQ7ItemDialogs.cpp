/*
 * Builds the FBD window's three item editors (comment, jump/label target, structured statement)
 * from in-memory dialog templates and runs each one modally through RunModal. A Session is passed
 * as WM_INITDIALOG's lParam and kept with the dialog by Attach. Begin places the pop-up and may
 * set the glyph font, and Common handles help, Cancel and the font's release. A confirming path
 * writes `result` into the session, and RunModal copies it out only when the dialog ended with
 * IDOK. The file also holds the statement-text helpers and the dialog helpers shared by the
 * editor.
 */
#include "CQ7ItemDialogs.h"

#include "binders/CQ7EditResApi.h"
#include "binders/CZ8HLPApi.h"
#include "q7dlgtemplate.h"

#include <algorithm>

namespace q7dlg {
namespace {

// Pop-ups without a caption, in the small dialog font.
constexpr DWORD kPopupStyle = WS_POPUP | WS_BORDER | DS_MODALFRAME;
// Dialog units scale with this font, so every template size below is measured in it, and so is
// ControlArea's MapDialogRect.
constexpr int kPoints = 8;
constexpr const char* kFace = "MS Sans Serif";
// The "b" buttons show the check-mark glyph of the symbol font and act as OK.
constexpr const char* kGlyph = "b";

// What one pop-up works on while it runs.
struct Session {
  // `text` is the starting text, and `result` is written only on a confirming path; `list` is
  // filled only by the jump/label editor.
  std::string text;
  POINT at{0, 0};
  std::vector<std::string> list;
  const char* helpTopic = nullptr;
  bool keepOnScreen = false;
  // Made by UseGlyphFont and deleted in Common on WM_DESTROY, so each run makes and frees its own
  // font.
  HFONT glyphFont = nullptr;
  std::string result;
};

// Places the pop-up with its top-left corner at the point; the jump/label editor also moves left
// and up as far as needed to stay inside the work area.
void Place(HWND dlg, const Session& s) {
  RECT rc;
  GetWindowRect(dlg, &rc);
  // Clamping example: a work area 0..1920 wide, a dialog 300 wide and at.x 1800 give min(1800,
  // 1620) = 1620. A dialog wider than the work area ends at the left edge, because the max is
  // taken last.
  int x = s.at.x, y = s.at.y;
  if (s.keepOnScreen) {
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
#ifdef _WIN32
    // If this call fails, `work` keeps the whole screen size set above.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
#endif
    x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right - (rc.right - rc.left))));
    y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom - (rc.bottom - rc.top))));
  }
  SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void UseGlyphFont(HWND dlg, Session& s) {
  // If the font cannot be made, the button keeps the dialog font and shows a plain letter.
  s.glyphFont = CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Marlett");
  if (HWND ok = GetDlgItem(dlg, IDOK); ok && s.glyphFont)
    SendMessageA(ok, WM_SETFONT, reinterpret_cast<WPARAM>(s.glyphFont), FALSE);
}

// A one-character text is the character typed to open the editor: the caret goes after it.
void CaretAfterTypedCharacter(HWND edit, const std::string& text) {
  // Longer texts keep the whole-text selection that taking the focus gives.
  if (text.size() != 1) return;
  SendMessageA(edit, EM_SETSEL, 1, 1);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

// The prelude of every pop-up: the session kept with the dialog, the glyph font of its "b" button
// when it has one, its place on the item; then the edit starts from the text and takes the focus.
Session* Begin(HWND dlg, LPARAM lp, bool glyph) {
  // Stores lp with the dialog so that later messages find the same session.
  Session* s = Attach<Session>(dlg, WM_INITDIALOG, lp);
  if (glyph) UseGlyphFont(dlg, *s);
  Place(dlg, *s);
  return s;
}

void StartEdit(HWND edit, const std::string& text) {
  SetWindowTextA(edit, text.c_str());
  // Focus first: taking the focus may select the whole text, which the caret placement undoes.
  SetFocus(edit);
  CaretAfterTypedCharacter(edit, text);
}

// Shared messages: help, OK and Cancel, and the font's end.
bool Common(HWND dlg, UINT msg, WPARAM wp, Session* s, INT_PTR* handled) {
  switch (msg) {
    case WM_HELP:
      // `s` is null for messages that come before WM_INITDIALOG. EditStatement sets no topic, so
      // there F1 is taken without showing help.
      if (s && s->helpTopic) {
        CZ8HLPApi help;
        if (help.Z8HLP_Call) help.Z8HLP_Call(dlg, "FBD", s->helpTopic);
      }
      *handled = TRUE;
      return true;
    case WM_COMMAND:
      // Escape also arrives as IDCANCEL, and none of these templates has a Cancel button.
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        *handled = TRUE;
        return true;
      }
      return false;
    case WM_DESTROY:
      // Returns false so that the dialog procedure still sees WM_DESTROY.
      if (s && s->glyphFont) {
        DeleteObject(s->glyphFont);
        s->glyphFont = nullptr;
      }
      return false;
    default:
      return false;
  }
}

INT_PTR CALLBACK CommentProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    StartEdit(GetDlgItem(dlg, kIdEdit), Begin(dlg, lp, true)->text);
    // FALSE because StartEdit has already set the focus; TRUE would let the dialog manager move
    // it.
    return FALSE;
  }
  // Null for messages that come before WM_INITDIALOG, hence the `s` checks below.
  Session* s = Attach<Session>(dlg, msg, lp);
  INT_PTR handled = FALSE;
  if (Common(dlg, msg, wp, s, &handled)) return handled;
  // The comment edit has ES_WANTRETURN, so Enter adds a line break and only the glyph button
  // confirms.
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK && s) {
    s->result = ItemText(dlg, kIdEdit);
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK JumpLabelProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    const Session* s = Begin(dlg, lp, false);
    const HWND list = GetDlgItem(dlg, kIdList);
    for (const std::string& entry : s->list)
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    StartEdit(GetDlgItem(dlg, kIdEdit), s->text);
    return FALSE;
  }
  Session* s = Attach<Session>(dlg, msg, lp);
  INT_PTR handled = FALSE;
  if (Common(dlg, msg, wp, s, &handled)) return handled;
  if (msg != WM_COMMAND || !s) return FALSE;
  if (LOWORD(wp) == IDOK) {
    s->result = ItemText(dlg, kIdEdit);
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  // The list box needs LBS_NOTIFY to send LBN_SELCHANGE.
  if (LOWORD(wp) == kIdList && HIWORD(wp) == LBN_SELCHANGE) {
    // Choosing an entry ends the editor at once with that entry.
    const HWND list = GetDlgItem(dlg, kIdList);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives LB_ERR when nothing is selected; the editor then stays open.
    const LRESULT length = index < 0 ? LB_ERR : SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return TRUE;
    // One byte more for the terminating zero; the resize trims the string back to the text.
    std::string entry(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(std::char_traits<char>::length(entry.c_str()));
    s->result = entry;
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  return FALSE;
}

// Keywords that take no condition: choosing one ends the condition editor, and BuildStatement
// drops any condition for them.
bool EndsAtOnce(const std::string& keyword) { return keyword == "ELSE" || keyword == "END"; }

// Gives "" when nothing is selected or the length cannot be read.
std::string ComboKeyword(HWND dlg) {
  const HWND combo = GetDlgItem(dlg, kIdList);
  const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return {};
  const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::string keyword(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(keyword.data()));
  keyword.resize(std::char_traits<char>::length(keyword.c_str()));
  return keyword;
}

INT_PTR CALLBACK ConditionProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    const Session* s = Begin(dlg, lp, true);
    const HWND combo = GetDlgItem(dlg, kIdList);
    for (const std::string& k : StatementKeywords())
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k.c_str()));
    const Statement st = SplitStatement(s->text);
    // CB_SELECTSTRING with -1 searches from the start and selects the first entry that begins with
    // the text. For "/ST/IF:x>1" the combo gets "IF" and the edit gets "x>1"; with no match
    // nothing is selected.
    SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(st.keyword.c_str()));
    SetDlgItemTextA(dlg, kIdEdit, st.condition.c_str());
    // With no condition the user picks the keyword first; otherwise the caret goes to the
    // condition.
    SetFocus(st.condition.empty() ? combo : GetDlgItem(dlg, kIdEdit));
    return FALSE;
  }
  Session* s = Attach<Session>(dlg, msg, lp);
  INT_PTR handled = FALSE;
  if (Common(dlg, msg, wp, s, &handled)) return handled;
  if (msg != WM_COMMAND || !s) return FALSE;
  if (LOWORD(wp) == IDOK) {
    // With no keyword selected this builds "/ST/" followed by ":" and the condition, if there is
    // one.
    s->result = BuildStatement(ComboKeyword(dlg), ItemText(dlg, kIdEdit));
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  if (LOWORD(wp) == kIdList && HIWORD(wp) == CBN_SELCHANGE) {
    const std::string keyword = ComboKeyword(dlg);
    // Other keywords wait for a condition and OK; the notification counts as handled either way.
    if (EndsAtOnce(keyword)) {
      s->result = BuildStatement(keyword, {});
      EndDialog(dlg, IDOK);
    }
    return TRUE;
  }
  return FALSE;
}

bool RunModal(HWND owner, const q7::DialogTemplateBuilder& t, DLGPROC proc, Session& s, std::string* out) {
  // A failed dialog returns -1, which is also not IDOK; `out` is left untouched whenever false is
  // returned.
  if (RunDialog(owner, t, proc, &s) != IDOK) return false;
  if (out) *out = s.result;
  return true;
}

}  // namespace

std::string ItemText(HWND dlg, int id) {
  const HWND item = GetDlgItem(dlg, id);
  // A missing control gives length 0, so the result is "".
  const int length = item ? GetWindowTextLengthA(item) : 0;
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  if (item) GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

INT_PTR RunDialog(HWND owner, const q7::DialogTemplateBuilder& t, DLGPROC proc, void* param) {
  // With no owner the instance stays null.
  HINSTANCE instance = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : nullptr;
  return DialogBoxIndirectParamA(instance, t.Get(), owner, proc, reinterpret_cast<LPARAM>(param));
}

void UseResourceCaptions(HWND dlg) {
  CQ7EditResApi res;
  if (!res.Q7RES_LoadString) return;
  const std::pair<int, UINT> buttons[] = {{IDOK, Q7RES_IDS_BUTTON1}, {IDCANCEL, Q7RES_IDS_BUTTON2}};
  for (const auto& [id, text] : buttons) {
    const char* caption = res.Q7RES_LoadString(text);
    // Copied at once: the text belongs to the library, which goes with `res`.
    if (caption && *caption) SetDlgItemTextA(dlg, id, std::string(caption).c_str());
  }
}

RECT ControlArea(HWND dlg, int buttonsTop) {
  // The fourth value holds the bottom coordinate, not a margin. With buttonsTop 50, the bottom is
  // at 43 dialog units before mapping.
  RECT margin = {7, 7, 7, buttonsTop - 7};
  MapDialogRect(dlg, &margin);
  RECT client = {0, 0, 0, 0};
  GetClientRect(dlg, &client);
  // The max calls keep the rectangle from turning inside out when the dialog is smaller than its
  // margins.
  return RECT{margin.left, margin.top, std::max(margin.left, client.right - margin.right),
              std::max(margin.top, margin.bottom)};
}

const std::vector<std::string>& StatementKeywords() {
  // This order is the combo's order; "ELSE" and "END" must stay spelled as EndsAtOnce compares
  // them.
  static const std::vector<std::string> keywords = {"IF", "ELSIF", "ELSE", "WHILE", "REPEAT UNTIL", "END"};
  return keywords;
}

Statement SplitStatement(const std::string& text) {
  static const std::string prefix = "/ST/";
  // rfind from position 0 is a starts-with test.
  if (text.rfind(prefix, 0) != 0) return {text, {}};
  const std::string rest = text.substr(prefix.size());
  const size_t colon = rest.find(':');
  if (colon == std::string::npos) return {rest, {}};
  // The split is at the first colon, so "/ST/IF:a:b" gives "IF" and "a:b".
  return {rest.substr(0, colon), rest.substr(colon + 1)};
}

std::string BuildStatement(const std::string& keyword, const std::string& condition) {
  std::string text = "/ST/" + keyword;
  // "WHILE" with "x" gives "/ST/WHILE:x"; "END" with "x" gives "/ST/END".
  if (!EndsAtOnce(keyword) && !condition.empty()) text += ":" + condition;
  return text;
}

std::vector<std::string> JumpTargets(const std::vector<std::string>& labels) {
  // Duplicates are found case-sensitively, and a label named "<RETURN>" is dropped as a repeat of
  // the first entry.
  std::vector<std::string> list = {"<RETURN>"};
  for (const std::string& label : labels)
    if (!label.empty() && std::find(list.begin(), list.end(), label) == list.end()) list.push_back(label);
  return list;
}

bool EditComment(HWND owner, const std::string& text, POINT at, std::string* out) {
  q7::DialogTemplateBuilder t(kPopupStyle, 0, 0, 143, 78, "", kPoints, kFace);
  t.Item(q7::kEditAtom, "", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP, 0, 0, 142, 63,
         kIdEdit);
  t.Item(q7::kButtonAtom, kGlyph, BS_PUSHBUTTON | WS_TABSTOP, 131, 65, 10, 11, IDOK);
  Session s;
  s.text = text;
  s.at = at;
  s.helpTopic = "DlgComment";
  return RunModal(owner, t, CommentProc, s, out);
}

bool EditJumpLabel(HWND owner, const std::string& text, const std::vector<std::string>& labels, POINT at,
                   std::string* out) {
  q7::DialogTemplateBuilder t(kPopupStyle, 0, 0, 148, 65, "", kPoints, kFace);
  t.Item(q7::kEditAtom, "", ES_AUTOHSCROLL | WS_TABSTOP, 0, 0, 148, 15, kIdEdit);
  t.Item(q7::kListBoxAtom, "", LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, 0, 16, 148, 49, kIdList);
  // Enter in the edit confirms it: a hidden default button answers IDOK.
  t.Item(q7::kButtonAtom, "", BS_DEFPUSHBUTTON, 0, 0, 0, 0, IDOK);
  Session s;
  s.text = text;
  s.at = at;
  s.list = JumpTargets(labels);
  s.helpTopic = "DlgJumpLabel";
  // Only this editor is pulled back inside the work area; the others keep the point given.
  s.keepOnScreen = true;
  return RunModal(owner, t, JumpLabelProc, s, out);
}

bool EditStatement(HWND owner, const std::string& text, POINT at, std::string* out) {
  q7::DialogTemplateBuilder t(kPopupStyle, 0, 0, 143, 44, "", kPoints, kFace);
  // The height of 30 includes the dropped-down list; the closed combo itself is shorter.
  t.Item(q7::kComboBoxAtom, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 0, 142, 30, kIdList);
  t.Item(q7::kEditAtom, "", ES_AUTOHSCROLL | WS_TABSTOP, 0, 16, 126, 12, kIdEdit);
  t.Item(q7::kButtonAtom, "...", BS_PUSHBUTTON | WS_TABSTOP, 129, 16, 13, 12, kIdMore);
  t.Item(q7::kButtonAtom, kGlyph, BS_DEFPUSHBUTTON | WS_TABSTOP, 131, 31, 10, 11, IDOK);
  Session s;
  s.text = text;
  s.at = at;
  // No help topic is set here, unlike the other two editors.
  return RunModal(owner, t, ConditionProc, s, out);
}

}  // namespace q7dlg
