// q7dialogs: shows a dialog of the layer's standard controls (made from an in-memory template) on
// the desktop, to look at them and to take the screenshot of the documentation.
//
//   q7dialogs [--seconds N] [--png FILE]
//   q7dialogs --res selblock|varprops|newvar --project DIR [--vars NAME,NAME...] [--name TEXT]
//
// --seconds ends the dialog after N seconds (as Cancel); --png writes the dialog as the layer
// painted it, once it is shown. The exit status is the button that ended the dialog (1 OK, 2 Cancel).
// --res opens a dialog of the resource library Q7EditRes on the project at DIR instead: the block
// choice (current name --name), the properties of the named variables, or a new variable of the
// first program (prefilled with --name); it prints what the dialog answered.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "contracts/q7editres.h"
#include "db/CZ8DBWrapRW.h"
#include "q7dlgtemplate.h"
#include "q7plat.h"
#include "win32.h"

#include <sstream>
#include <vector>

namespace {

constexpr int kIdName = 100, kIdType = 101, kIdComment = 102, kIdLocal = 103, kIdGlobal = 104, kIdRetain = 105,
              kIdUsedIn = 106;
constexpr UINT_PTR kTimerEnd = 1, kTimerPng = 2;

struct Options {
  int seconds = 0;
  std::string png;
  std::string res, project, vars, name;
};
Options g_options;

INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      for (const char* type : {"BOOL", "INT", "REAL", "TIME", "STRING"})
        SendDlgItemMessageA(dlg, kIdType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
      SendDlgItemMessageA(dlg, kIdType, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("REAL"));
      SetDlgItemTextA(dlg, kIdComment, "Set point of the main drive,\r\nin revolutions per minute");
      CheckRadioButton(dlg, kIdLocal, kIdGlobal, kIdLocal);
      CheckDlgButton(dlg, kIdRetain, BST_CHECKED);
      for (const char* use : {"MAIN (network 3)", "MAIN (network 7)", "DRIVE_CTRL (network 1)", "ALARMS (network 12)"})
        SendDlgItemMessageA(dlg, kIdUsedIn, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(use));
      SendDlgItemMessageA(dlg, kIdUsedIn, LB_SETCURSEL, 1, 0);
      if (g_options.seconds > 0) SetTimer(dlg, kTimerEnd, static_cast<UINT>(g_options.seconds) * 1000, nullptr);
      if (!g_options.png.empty()) SetTimer(dlg, kTimerPng, 300, nullptr);
      return TRUE;  // the name edit takes the focus with its text selected
    }
    case WM_TIMER:
      if (wp == kTimerPng) {
        KillTimer(dlg, kTimerPng);
        if (!Q7Plat_WriteWindowPng(dlg, g_options.png.c_str()))
          std::fprintf(stderr, "q7dialogs: cannot write %s\n", g_options.png.c_str());
      } else if (wp == kTimerEnd) {
        EndDialog(dlg, IDCANCEL);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp));
      return TRUE;
    default:
      return FALSE;
  }
}

template <typename T>
T Entry(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// One dialog of the resource library on a project.
int RunResourceDialog(const Options& o) {
  const HMODULE res = LoadLibraryA("Q7EditRes.dll");
  if (!res) {
    std::fprintf(stderr, "q7dialogs: Q7EditRes cannot be loaded\n");
    return 3;
  }
  int status = 0;
  if (o.res == "selblock") {
    char name[Q7RES_BLOCKNAME_BUFFER] = {};
    std::snprintf(name, sizeof(name), "%s", o.name.c_str());
    const int chosen = Entry<PFN_Q7RES_SelBlock>(res, "Q7RES_SelBlock")(nullptr, o.project.c_str(), name);
    std::printf("%s\n", chosen ? name : "(nothing chosen)");
    status = chosen ? 1 : 2;
  } else if (o.res == "varprops" || o.res == "newvar") {
    CZ8DBWrapRW db;
    if (!db.Api() || !db.OpenLocal(o.project.c_str())) {
      std::fprintf(stderr, "q7dialogs: the project %s cannot be opened\n", o.project.c_str());
      FreeLibrary(res);
      return 3;
    }
    std::vector<DWORD> ids;
    std::stringstream names(o.vars);
    for (std::string n; std::getline(names, n, ',');)
      if (DWORD id = db.FindVar(n.c_str(), 0, 0, false)) ids.push_back(id);
    const DWORD program = db.EnumPrograms(false) ? db.IdAt(0) : 0;
    db.Close();
    if (o.res == "varprops") {
      const int changed = Entry<PFN_Q7RES_EditVarProps>(res, "Q7RES_EditVarProps")(
          0, o.project.c_str(), static_cast<DWORD>(ids.size()), ids.data());
      std::printf("%s\n", changed ? "changed" : "unchanged");
      status = changed ? 1 : 2;
    } else {
      const DWORD id =
          Entry<PFN_Q7RES_CreateVar>(res, "Q7RES_CreateVar")(nullptr, o.project.c_str(), program, o.name.c_str(), 0);
      std::printf("%lu\n", static_cast<unsigned long>(id));
      status = id ? 1 : 2;
    }
  } else {
    std::fprintf(stderr, "q7dialogs: --res takes selblock, varprops or newvar\n");
    status = 2;
  }
  FreeLibrary(res);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      g_options.seconds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      g_options.png = argv[++i];
    } else if (std::strcmp(argv[i], "--res") == 0 && i + 1 < argc) {
      g_options.res = argv[++i];
    } else if (std::strcmp(argv[i], "--project") == 0 && i + 1 < argc) {
      g_options.project = argv[++i];
    } else if (std::strcmp(argv[i], "--vars") == 0 && i + 1 < argc) {
      g_options.vars = argv[++i];
    } else if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
      g_options.name = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: q7dialogs [--seconds N] [--png FILE]\n"
                   "       q7dialogs --res selblock|varprops|newvar --project DIR [--vars A,B] [--name TEXT]\n");
      return 2;
    }
  }
  Q7Plat_UseDesktopDisplay();
  if (!g_options.res.empty()) return RunResourceDialog(g_options);
  q7::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 250, 186,
                              "Variable properties", 8, "MS Shell Dlg");
  t.Item(q7::kStaticAtom, "&Name:", SS_LEFT, 7, 9, 40, 8, static_cast<DWORD>(-1))
      .Item(q7::kEditAtom, "Motor_Speed", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 120, 12, kIdName)
      .Item(q7::kStaticAtom, "&Type:", SS_LEFT, 7, 26, 40, 8, static_cast<DWORD>(-1))
      .Item(q7::kComboBoxAtom, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 24, 80, 80, kIdType)
      .Item(q7::kStaticAtom, "&Comment:", SS_LEFT, 7, 43, 40, 8, static_cast<DWORD>(-1))
      .Item(q7::kEditAtom, "", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, 50, 41, 193, 30,
            kIdComment)
      .Item(q7::kButtonAtom, "Scope", BS_GROUPBOX, 7, 76, 110, 40, static_cast<DWORD>(-1))
      .Item(q7::kButtonAtom, "&Local", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 88, 60, 10, kIdLocal)
      .Item(q7::kButtonAtom, "&Global", BS_AUTORADIOBUTTON, 14, 101, 60, 10, kIdGlobal)
      .Item(q7::kButtonAtom, "&Retain", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 125, 88, 60, 10, kIdRetain)
      .Item(q7::kStaticAtom, "&Used in:", SS_LEFT, 7, 121, 40, 8, static_cast<DWORD>(-1))
      .Item(q7::kListBoxAtom, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 50, 121, 193, 36, kIdUsedIn)
      .Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 137, 165, 50, 14, IDOK)
      .Item(q7::kButtonAtom, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 193, 165, 50, 14, IDCANCEL);
  INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), nullptr, DialogProc, 0);
  if (result < 0) {
    std::fprintf(stderr, "q7dialogs: the dialog could not be made\n");
    return 3;
  }
  return static_cast<int>(result);
}
