// Dialogs from in-memory templates and the dialog manager, written against Win32 only so that the
// same cases run on the Windows build. Modal dialogs are driven from WM_ENTERIDLE of their owner,
// which the modal loop sends whenever its queue is empty; every script ends the dialog after a
// bounded number of idle turns, so a fault fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "q7dlgtemplate.h"
#include "q7plat.h"
#include "q7test.h"
#include "win32.h"

namespace {

constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr int kIdName = 101, kIdCheck = 102, kIdApply = 103, kIdLabel = 104;

struct Command {
  int id;
  int code;
};

// What the dialog procedure of a test saw and how it answers WM_INITDIALOG.
struct Script {
  std::vector<Command> commands;
  LPARAM initParam = 0;
  HWND initFocusArg = nullptr;
  bool initDefaultFocus = true;
  int setFocusToId = 0;              // WM_INITDIALOG puts the focus here itself
  bool endOnOkCancel = true;         // IDOK/IDCANCEL end the dialog with their id
  std::function<void(HWND)> onIdle;  // the owner's WM_ENTERIDLE, with the dialog
  int idleTurns = 0;
  bool gaveUp = false;
};
Script* g_script = nullptr;

INT_PTR CALLBACK TestDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      g_script->initParam = lp;
      g_script->initFocusArg = reinterpret_cast<HWND>(wp);
      if (g_script->setFocusToId) SetFocus(GetDlgItem(dlg, g_script->setFocusToId));
      return g_script->initDefaultFocus ? TRUE : FALSE;
    case WM_COMMAND:
      g_script->commands.push_back({LOWORD(wp), HIWORD(wp)});
      if (g_script->endOnOkCancel && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) EndDialog(dlg, LOWORD(wp));
      return TRUE;
    case WM_USER + 5:  // answered through DWLP_MSGRESULT
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1234);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ENTERIDLE && wp == MSGF_DIALOGBOX && g_script) {
    auto dlg = reinterpret_cast<HWND>(lp);
    // The way out: a script that has not ended its dialog after many idle turns gives up.
    if (++g_script->idleTurns > 200) {
      g_script->gaveUp = true;
      EndDialog(dlg, -99);
      return 0;
    }
    if (g_script->onIdle) g_script->onIdle(dlg);
    // The next idle turn comes after this message; to the thread when the dialog is gone, so that
    // the loop wakes to see it.
    if (!IsWindow(dlg) || !PostMessageA(dlg, WM_NULL, 0, 0)) PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

using q7test::Pump;

// A key as the user types it into a dialog: to the focused control, through IsDialogMessageA.
void Key(HWND dlg, UINT vk) {
  HWND to = GetFocus() ? GetFocus() : dlg;
  MSG msg{to, WM_KEYDOWN, vk, 1, 0, {0, 0}};
  if (!IsDialogMessageA(dlg, &msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsWindow(dlg) || !IsDialogMessageA(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

// The standard test dialog: a label, a check box, Apply, OK (default) and Cancel.
q7::DialogTemplateBuilder StandardTemplate(bool extended, DWORD extraStyle = 0) {
  q7::DialogTemplateBuilder t(kPopup | extraStyle, 10, 10, 180, 80, "Settings", 8, "MS Shell Dlg", extended);
  t.Item(q7::kStaticAtom, "Name:", SS_LEFT, 7, 7, 40, 8, kIdLabel)
      .Item("Button", "Enabled", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 7, 20, 80, 10, kIdCheck)
      .Item(q7::kButtonAtom, "Apply", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 7, 59, 50, 14, kIdApply)
      .Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 66, 59, 50, 14, IDOK)
      .Item(q7::kButtonAtom, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 123, 59, 50, 14, IDCANCEL);
  return t;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = Script{};
    g_script = &script_;
    className_ = "Q7DlgOwner" + std::to_string(GetCurrentProcessId());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    owner_ = CreateWindowExA(0, className_.c_str(), "owner", WS_OVERLAPPED | WS_VISIBLE, 50, 50, 500, 400, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ASSERT_NE(owner_, nullptr);
    Pump();
  }
  void TearDown() override {
    if (IsWindow(owner_)) DestroyWindow(owner_);
    Pump();
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
    g_script = nullptr;
  }
  HWND Modeless(const q7::DialogTemplateBuilder& t, LPARAM param = 0) {
    HWND dlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), owner_, TestDialogProc, param);
    EXPECT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    Pump();
    return dlg;
  }
  INT_PTR Modal(const q7::DialogTemplateBuilder& t, HWND owner = nullptr) {
    return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), owner ? owner : owner_, TestDialogProc, 0);
  }
  Script script_;
  HWND owner_ = nullptr;
  std::string className_;
};

TEST_F(Dialogs, TemplatesOfBothLayoutsPlaceTheirControlsInDialogUnitsOfTheDialogFont) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "DLGTEMPLATEEX" : "DLGTEMPLATE");
    HWND dlg = Modeless(StandardTemplate(extended), 77);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(script_.initParam, 77);
    char text[32];
    GetWindowTextA(dlg, text, sizeof text);
    EXPECT_STREQ(text, "Settings");
    GetDlgItemTextA(dlg, IDCANCEL, text, sizeof text);
    EXPECT_STREQ(text, "Cancel");
    GetClassNameA(GetDlgItem(dlg, kIdLabel), text, sizeof text);
    EXPECT_EQ(lstrcmpiA(text, "Static"), 0);
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dlg, kIdApply)), kIdApply);

    // The dialog font went to every control, and the dialog units come from it.
    auto font = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(SendDlgItemMessageA(dlg, IDOK, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    HDC dc = GetDC(dlg);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE letters{};
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg, &units));
    EXPECT_EQ(units.right, (letters.cx / 26 + 1) / 2);
    EXPECT_EQ(units.bottom, tm.tmHeight);

    // Client size and control rectangles are the template's, mapped.
    RECT expect{0, 0, 180, 80}, client{};
    MapDialogRect(dlg, &expect);
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, expect.right);
    EXPECT_EQ(client.bottom, expect.bottom);
    RECT ok{};
    GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&ok), 2);
    RECT okExpect{66, 59, 66 + 50, 59 + 14};
    MapDialogRect(dlg, &okExpect);
    EXPECT_EQ(ok.left, okExpect.left);
    EXPECT_EQ(ok.top, okExpect.top);
    EXPECT_EQ(ok.right - ok.left, MulDiv(50, units.right, 4));
    EXPECT_EQ(ok.bottom - ok.top, MulDiv(14, units.bottom, 8));
    DestroyWindow(dlg);
  }
}

TEST_F(Dialogs, InitDialogFocusRule) {
  // TRUE: the first tab stop gets the focus, even over the procedure's own choice.
  script_.setFocusToId = IDCANCEL;
  HWND dlg = Modeless(StandardTemplate(false));
  EXPECT_EQ(script_.initFocusArg, GetDlgItem(dlg, kIdCheck));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kIdCheck));
  DestroyWindow(dlg);
  // FALSE: the procedure's choice stands.
  script_.initDefaultFocus = false;
  dlg = Modeless(StandardTemplate(false));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
  DestroyWindow(dlg);
}

TEST_F(Dialogs, TabAndShiftTabWalkTheTabStopsSkippingDisabledOnes) {
  HWND dlg = Modeless(StandardTemplate(false));
  EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
  HWND check = GetDlgItem(dlg, kIdCheck), apply = GetDlgItem(dlg, kIdApply), cancel = GetDlgItem(dlg, IDCANCEL);
  ASSERT_EQ(GetFocus(), check);
  Key(dlg, VK_TAB);
  EXPECT_EQ(GetFocus(), apply);
  Key(dlg, VK_TAB);
  EXPECT_EQ(GetFocus(), cancel);  // OK is disabled
  Key(dlg, VK_TAB);
  EXPECT_EQ(GetFocus(), check);  // wraps round
  EXPECT_EQ(GetNextDlgTabItem(dlg, check, TRUE), cancel);
  SendMessageA(dlg, WM_NEXTDLGCTL, 1, 0);  // what Shift+Tab sends
  EXPECT_EQ(GetFocus(), cancel);
  DestroyWindow(dlg);
}

TEST_F(Dialogs, ArrowsMoveAndCheckWithinARadioGroup) {
  q7::DialogTemplateBuilder t(kPopup, 0, 0, 120, 80, "Radio", 8, "MS Shell Dlg");
  t.Item(q7::kButtonAtom, "A", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 5, 5, 60, 10, 11)
      .Item(q7::kButtonAtom, "B", BS_AUTORADIOBUTTON, 5, 17, 60, 10, 12)
      .Item(q7::kButtonAtom, "C", BS_AUTORADIOBUTTON, 5, 29, 60, 10, 13)
      .Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 5, 60, 50, 14, IDOK);
  HWND dlg = Modeless(t);
  ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 11));
  Key(dlg, VK_DOWN);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 12));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 12), static_cast<UINT>(BST_CHECKED));
  Key(dlg, VK_UP);
  Key(dlg, VK_UP);  // wraps within the group, never to OK
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 13));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 13), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 12), static_cast<UINT>(BST_UNCHECKED));
  DestroyWindow(dlg);
}

TEST_F(Dialogs, EnterAndEscapeGoToTheDefaultAndCancelButtons) {
  script_.endOnOkCancel = false;
  HWND dlg = Modeless(StandardTemplate(false));
  auto last = [&] { return script_.commands.empty() ? Command{0, -1} : script_.commands.back(); };
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  Key(dlg, VK_RETURN);  // focus on the check box: the default button
  EXPECT_EQ(last().id, IDOK);
  EXPECT_EQ(last().code, BN_CLICKED);
  Key(dlg, VK_ESCAPE);
  EXPECT_EQ(last().id, IDCANCEL);

  // Another default: its style follows, and Enter goes there.
  SendMessageA(dlg, DM_SETDEFID, kIdApply, 0);
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(kIdApply, DC_HASDEFID));
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, kIdApply), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  Key(dlg, VK_RETURN);
  EXPECT_EQ(last().id, kIdApply);

  // A push button that takes the focus by Tab is the one Enter presses; leaving it gives the
  // default look back.
  Key(dlg, VK_TAB);
  Key(dlg, VK_TAB);
  ASSERT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
  Key(dlg, VK_RETURN);
  EXPECT_EQ(last().id, IDOK);
  Key(dlg, VK_TAB);
  Key(dlg, VK_TAB);
  ASSERT_EQ(GetFocus(), GetDlgItem(dlg, kIdCheck));
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, kIdApply), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

  // A disabled default button takes no Enter.
  size_t before = script_.commands.size();
  EnableWindow(GetDlgItem(dlg, kIdApply), FALSE);
  Key(dlg, VK_RETURN);
  EXPECT_EQ(script_.commands.size(), before);
  DestroyWindow(dlg);
}

TEST_F(Dialogs, TextControlsKeepTheKeysTheyWant) {
  constexpr int kIdNotes = 105, kIdList = 106, kIdType = 107;
  q7::DialogTemplateBuilder t(kPopup, 0, 0, 200, 140, "Variable", 8, "MS Shell Dlg");
  t.Item(q7::kEditAtom, "Pump", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 5, 100, 12, kIdName)
      .Item(q7::kEditAtom, "", ES_MULTILINE | WS_BORDER | WS_TABSTOP, 5, 20, 100, 30, kIdNotes)
      .Item(q7::kListBoxAtom, "", WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 5, 55, 100, 40, kIdList)
      .Item(q7::kComboBoxAtom, "", CBS_DROPDOWNLIST | WS_TABSTOP, 110, 5, 80, 60, kIdType)
      .Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 120, 50, 14, IDOK)
      .Item(q7::kButtonAtom, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 60, 120, 50, 14, IDCANCEL);
  script_.endOnOkCancel = false;
  HWND dlg = Modeless(t);
  HWND name = GetDlgItem(dlg, kIdName), notes = GetDlgItem(dlg, kIdNotes);
  ASSERT_EQ(GetFocus(), name);
  DWORD from = 9, to = 9;
  SendMessageA(name, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);  // the first edit has its text selected
  EXPECT_EQ(to, 4u);
  for (const char* s : {"a", "b", "c"}) SendDlgItemMessageA(dlg, kIdList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  for (const char* s : {"INT", "REAL"}) SendDlgItemMessageA(dlg, kIdType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));

  // A multi-line edit without ES_WANTRETURN lets Tab move on and Enter press the default button.
  Key(dlg, VK_TAB);
  ASSERT_EQ(GetFocus(), notes);
  Key(dlg, VK_RETURN);
  bool ok = false;
  for (const Command& c : script_.commands) ok = ok || (c.id == IDOK && c.code == BN_CLICKED);
  EXPECT_TRUE(ok);
  EXPECT_EQ(GetWindowTextLengthA(notes), 0);
  SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(notes), TRUE);
  // The list box takes the arrows.
  Key(dlg, VK_TAB);
  ASSERT_EQ(GetFocus(), GetDlgItem(dlg, kIdList));
  Key(dlg, VK_DOWN);
  Key(dlg, VK_DOWN);
  EXPECT_EQ(SendDlgItemMessageA(dlg, kIdList, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kIdList));
  // An open drop-down list takes Enter for itself; closed, Enter is the dialog's again.
  Key(dlg, VK_TAB);
  ASSERT_EQ(GetFocus(), GetDlgItem(dlg, kIdType));
  size_t before = script_.commands.size();
  SendDlgItemMessageA(dlg, kIdType, CB_SHOWDROPDOWN, TRUE, 0);
  Key(dlg, VK_RETURN);
  EXPECT_FALSE(SendDlgItemMessageA(dlg, kIdType, CB_GETDROPPEDSTATE, 0, 0));
  size_t oks = 0;
  for (size_t i = before; i < script_.commands.size(); ++i) oks += script_.commands[i].id == IDOK;
  EXPECT_EQ(oks, 0u);
  Key(dlg, VK_RETURN);
  EXPECT_EQ(script_.commands.back().id, IDOK);
  DestroyWindow(dlg);
}

TEST_F(Dialogs, DefDlgProcAnswersThroughMsgResultAndTurnsCloseIntoCancel) {
  script_.endOnOkCancel = false;
  HWND dlg = Modeless(StandardTemplate(false));
  EXPECT_EQ(SendMessageA(dlg, WM_USER + 5, 0, 0), 1234);
  EXPECT_EQ(SendMessageA(dlg, WM_USER + 6, 0, 0), 0);
  SendMessageA(dlg, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(dlg));  // a dialog is not destroyed by WM_CLOSE
  Pump();
  ASSERT_FALSE(script_.commands.empty());
  EXPECT_EQ(script_.commands.back().id, IDCANCEL);
  DestroyWindow(dlg);
}

TEST_F(Dialogs, ModalDialogDisablesItsOwnerUntilItEnds) {
  bool ownerEnabledInside = true;
  script_.onIdle = [&](HWND dlg) {
    ownerEnabledInside = IsWindowEnabled(owner_) != FALSE;
    EXPECT_TRUE(IsWindowVisible(dlg));
    SetDlgItemTextA(dlg, kIdLabel, "typed");
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
  };
  EXPECT_EQ(Modal(StandardTemplate(false)), IDOK);
  EXPECT_FALSE(script_.gaveUp);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  // Escape, and a dialog that lists its own class, end the same way.
  script_ = Script{};
  script_.onIdle = [](HWND dlg) { PostMessageA(GetFocus() ? GetFocus() : dlg, WM_KEYDOWN, VK_ESCAPE, 1); };
  EXPECT_EQ(Modal(StandardTemplate(true)), IDCANCEL);
  EXPECT_FALSE(script_.gaveUp);
}

// The outer dialog's procedure gets the WM_ENTERIDLE of the inner loop (it owns the inner dialog):
// it notes in its DWLP_USER which windows are disabled (1: itself, 2: the first owner) and ends the
// inner dialog.
INT_PTR CALLBACK OuterDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ENTERIDLE && wp == MSGF_DIALOGBOX) {
    auto inner = reinterpret_cast<HWND>(lp);
    HWND owner = GetWindow(dlg, GW_OWNER);
    SetWindowLongPtrA(dlg, DWLP_USER, (IsWindowEnabled(dlg) ? 0 : 1) | (IsWindowEnabled(owner) ? 0 : 2));
    EndDialog(inner, 7);
    return TRUE;
  }
  return TestDialogProc(dlg, msg, wp, lp);
}

TEST_F(Dialogs, NestedModalDialogsEachDisableTheirOwner) {
  HWND outer = nullptr;
  INT_PTR innerResult = 0;
  LONG_PTR disabledInside = 0;
  script_.onIdle = [&](HWND dlg) {
    if (outer) return;
    outer = dlg;
    innerResult = Modal(StandardTemplate(false), outer);
    disabledInside = GetWindowLongPtrA(outer, DWLP_USER);
    EXPECT_TRUE(IsWindowEnabled(outer));
    EXPECT_FALSE(IsWindowEnabled(owner_));
    EndDialog(outer, 42);
  };
  auto t = StandardTemplate(false);
  INT_PTR outerResult = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), owner_, OuterDialogProc, 0);
  EXPECT_FALSE(script_.gaveUp);
  EXPECT_EQ(outerResult, 42);
  EXPECT_EQ(innerResult, 7);
  EXPECT_EQ(disabledInside, 3);
  ASSERT_NE(outer, nullptr);
  EXPECT_FALSE(IsWindow(outer));
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(Dialogs, DestroyingTheOwnerEndsTheModalLoop) {
  HWND seen = nullptr;
  script_.onIdle = [&](HWND dlg) {
    seen = dlg;
    DestroyWindow(owner_);
  };
  Modal(StandardTemplate(false));
  EXPECT_FALSE(script_.gaveUp);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_FALSE(IsWindow(owner_));
}

TEST_F(Dialogs, TemplatesWithUnknownControlsFailCleanly) {
  q7::DialogTemplateBuilder unknown(kPopup | WS_VISIBLE, 0, 0, 100, 50, "Unknown class", 8, "MS Shell Dlg");
  unknown.Item(q7::kButtonAtom, "OK", BS_PUSHBUTTON, 5, 5, 40, 14, IDOK)
      .Item("Q7NoSuchControlClass", "", 0, 5, 25, 40, 14, 200);
  EXPECT_EQ(CreateDialogIndirectParamA(GetModuleHandleA(nullptr), unknown.Get(), owner_, TestDialogProc, 0), nullptr);
  EXPECT_EQ(Modal(unknown), -1);
  EXPECT_EQ(FindWindowA(nullptr, "Unknown class"), nullptr);  // no half-made dialog left behind
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(script_.idleTurns, 0);

  // DS_NOFAILCREATE keeps the dialog with the controls that could be made.
  q7::DialogTemplateBuilder tolerant(kPopup | DS_NOFAILCREATE, 0, 0, 100, 50, "Tolerant", 8, "MS Shell Dlg");
  tolerant.Item("Q7NoSuchControlClass", "", 0, 5, 25, 40, 14, 200)
      .Item(q7::kButtonAtom, "OK", BS_PUSHBUTTON, 5, 5, 40, 14, IDOK);
  HWND dlg = Modeless(tolerant);
  ASSERT_NE(dlg, nullptr);
  EXPECT_NE(GetDlgItem(dlg, IDOK), nullptr);
  EXPECT_EQ(GetDlgItem(dlg, 200), nullptr);
  DestroyWindow(dlg);
}

#ifndef _WIN32
// The layer refuses negative sizes (Windows makes an empty window of them).
TEST_F(Dialogs, TemplatesWithNegativeSizesAreRefused) {
  q7::DialogTemplateBuilder dialog(kPopup, 0, 0, -100, 50, "Negative", 8, "MS Shell Dlg");
  EXPECT_EQ(Modal(dialog), -1);
  q7::DialogTemplateBuilder item(kPopup, 0, 0, 100, 50, "Negative item", 8, "MS Shell Dlg");
  item.Item(q7::kButtonAtom, "OK", BS_PUSHBUTTON, 5, 5, 40, -14, IDOK);
  EXPECT_EQ(CreateDialogIndirectParamA(GetModuleHandleA(nullptr), item.Get(), owner_, TestDialogProc, 0), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "Negative item"), nullptr);
}
#endif

}  // namespace
