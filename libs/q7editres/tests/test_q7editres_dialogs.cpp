// The dialogs of Q7EditRes through its exported entries, on a real project database: each dialog
// is driven with window messages from its owner's WM_ENTERIDLE while the modal loop runs, and the
// project is read back afterwards.
#include "contracts/q7editres.h"
#include "db/CZ8DBWrapRW.h"
#include "q7dialog.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Offers every message to DialogScript::OnIdle first and answers 0 for one it takes; every other
// message gets the default handling.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (q7test::DialogScript::OnIdle(msg, wp, lp)) return 0;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Reads a control's text into a 512-byte buffer, so longer text comes back cut short.
std::string Text(HWND dlg, int id) {
  char buf[512] = {};
  GetDlgItemTextA(dlg, id, buf, sizeof(buf));
  return buf;
}

// Collects a list box's entries in list order, so a test can compare the whole list, filtered or
// not, against an expected vector.
std::vector<std::string> Entries(HWND list) {
  std::vector<std::string> entries;
  const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char buf[300] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    entries.push_back(buf);
  }
  return entries;
}

// The click goes straight to the dialog procedure and is handled before SendMessage returns, so
// the next check already sees its effect.
void Click(HWND dlg, int id) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Selects the entry of a drop-down list that is exactly `text`.
void ChooseInCombo(HWND dlg, int id, const char* text) {
  // CB_FINDSTRINGEXACT with -1 searches the whole list without regard to case, and the assertion
  // returns from the helper when nothing matches. CB_SETCURSEL sends no CBN_SELCHANGE, so the
  // dialog sees the choice only when it reads the combo box itself, as on OK.
  const HWND combo = GetDlgItem(dlg, id);
  const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  ASSERT_GE(at, 0) << text;
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// The text of the selected entry, or an empty string when nothing is selected and CB_GETCURSEL
// gives CB_ERR.
std::string ComboText(HWND dlg, int id) {
  const HWND combo = GetDlgItem(dlg, id);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char buf[300] = {};
  if (at >= 0) SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(buf));
  return buf;
}

// Looks up an export by name and casts it to the typed pointer through a plain function pointer; a
// missing export gives a null pointer.
template <typename T>
T Proc(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Each test gets a fresh project on disk and a visible owner window, and the dialog scripts run
// from that window's idle messages.
class ResDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("Q7EditRes.dll");
    ASSERT_NE(module_, nullptr);
    // The database is closed again at the end so that the dialogs open the project themselves.
    // Where the database library is absent, the test is skipped rather than failed.
    CZ8DBWrapRW db;
    if (db.Api() == nullptr) GTEST_SKIP() << "the project database library is not built here";
    project_ = (fs::path(q7test::MakeTempDir("resdialogs")) / "project").string();
    ASSERT_TRUE(db.Create(project_.c_str(), "tester"));
    // The project holds the program "Main" and a user-defined block "Scale", which the block
    // choice must list next to the registry's blocks. Main's local group gets Level (BOOL, no
    // initial value) and Speed (INT, initial value "3").
    program_ = db.CreateProgram("Main", Z8DB_PK_PROGRAM, 4, 0);
    ASSERT_NE(db.CreateProgram("Scale", Z8DB_PK_UDFB, 4, 0), 0u);
    local_ = db.Api()->Z8DB_GetLocalGroup(db.ConnectionHandle(), db.ProjectHandle(), program_);
    level_ = db.CreateVar("Level", local_, db.FindType("BOOL"), 0, "");
    speed_ = db.CreateVar("Speed", local_, db.FindType("INT"), 0, "3");
    ASSERT_NE(level_, 0u);
    ASSERT_NE(speed_, 0u);
    db.Close();

    // The class is registered once per process, because a second RegisterClassA of the same name
    // fails; later tests reuse the first result.
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = OwnerProc;
      wc.lpszClassName = "Q7ResDialogOwner";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    owner_ = CreateWindowExA(0, "Q7ResDialogOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    // Shown and made active so the modal dialogs have a real, visible owner.
    ShowWindow(owner_, SW_SHOW);
    SetActiveWindow(owner_);
  }
  void TearDown() override {
    // The script is stopped first so that none runs during teardown. A test may already have
    // destroyed the owner, hence the IsWindow check.
    q7test::DialogScript::Stop();
    if (owner_ && IsWindow(owner_)) DestroyWindow(owner_);
    if (module_) FreeLibrary(module_);
  }
  // Runs `call` while `script` drives the dialog it opens (see q7test::DialogScript::Drive).
  template <typename Call>
  static auto Drive(Call call, std::function<bool(HWND)> script) {
    return q7test::DialogScript::Drive(call, std::move(script));
  }
  // The variable's name, type name, initial value, comment and attributes as the project holds them.
  std::string Var(DWORD id) {
    // Opens the project anew on each call so it reads what a dialog wrote. The fields are joined
    // as "name:type=init (*comment*) attrs", for example "Speed:DINT=100000 (**) 0"; "<no
    // project>" and "<gone>" mark an open or a lookup that failed.
    CZ8DBWrapRW db;
    if (!db.OpenLocal(project_.c_str())) return "<no project>";
    std::string name, type, init, comment;
    Z8DBVarDesc desc{};
    if (!db.VarDesc(id, name, &desc)) return "<gone>";
    db.TypeName(desc.type, type);
    db.VarInitValue(id, init);
    db.Comment(id, 1, comment);
    return name + ":" + type + "=" + init + " (*" + comment + "*) " + std::to_string(desc.attrs);
  }

  HMODULE module_ = nullptr;
  HWND owner_ = nullptr;
  std::string project_;
  DWORD program_ = 0, local_ = 0, level_ = 0, speed_ = 0;
};

TEST_F(ResDialogs, BlockChoiceListsTheProjectsBlocksFiltersAndReturnsTheChosenName) {
  auto select = Proc<PFN_Q7RES_SelBlock>(module_, "Q7RES_SelBlock");
  // The buffer starts in lower case, so the preselection checked below has to ignore case.
  char name[Q7RES_BLOCKNAME_BUFFER] = "ton";
  const int chosen = Drive([&] { return select(owner_, project_.c_str(), name); },
                           [&](HWND dlg) {
                             const HWND list = GetDlgItem(dlg, Q7RES_IDC_BLOCKS);
                             const std::vector<std::string> all = Entries(list);
                             // The registry's blocks and the project's own user-defined block.
                             for (const char* b : {"TON", "CTU", "ADD", "Scale"})
                               EXPECT_NE(std::find(all.begin(), all.end(), b), all.end()) << b;
                             // The current name is preselected, whatever its case.
                             const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
                             EXPECT_EQ(at >= 0 ? all[static_cast<size_t>(at)] : "", "TON");
                             // Setting an edit control's text sends EN_CHANGE, so the list is
                             // expected to be refiltered before the next line reads it; "sca"
                             // leaves only "Scale".
                             SetDlgItemTextA(dlg, Q7RES_IDC_FILTER, "sca");
                             EXPECT_EQ(Entries(list), std::vector<std::string>{"Scale"});
                             SendMessageA(list, LB_SETCURSEL, 0, 0);
                             Click(dlg, IDOK);
                             return false;
                           });
  // 1 means a block was chosen, and the buffer then holds its name as the list spells it.
  EXPECT_EQ(chosen, 1);
  EXPECT_STREQ(name, "Scale");
}

TEST_F(ResDialogs, BlockChoiceRefusesANameNotListedAndCancelKeepsTheBuffer) {
  auto select = Proc<PFN_Q7RES_SelBlock>(module_, "Q7RES_SelBlock");
  char name[Q7RES_BLOCKNAME_BUFFER] = "TON";
  int step = 0;
  const int chosen = Drive([&] { return select(owner_, project_.c_str(), name); },
                           [&](HWND dlg) {
                             // On the first idle the script enters an unknown name and presses OK.
                             // Returning true keeps the script for a later idle, where the refusal
                             // message is checked.
                             if (step++ == 0) {
                               SetDlgItemTextA(dlg, Q7RES_IDC_FILTER, "NOSUCHBLOCK");
                               Click(dlg, IDOK);
                               return true;  // the dialog must stay open
                             }
                             EXPECT_NE(Text(dlg, Q7RES_IDC_MESSAGE).find("NOSUCHBLOCK"), std::string::npos)
                                 << Text(dlg, Q7RES_IDC_MESSAGE);
                             // A filter that names a block exactly is taken without a selection...
                             // but Cancel still wins.
                             SetDlgItemTextA(dlg, Q7RES_IDC_FILTER, "ctu");
                             Click(dlg, IDCANCEL);
                             return false;
                           });
  // Cancel returns 0 and leaves the buffer as it was, even though the filter "ctu" names a block.
  EXPECT_EQ(chosen, 0);
  EXPECT_STREQ(name, "TON");
  EXPECT_GE(step, 2);

  // The filter text alone, naming a block, is a choice.
  const int typed = Drive([&] { return select(owner_, project_.c_str(), name); },
                          [&](HWND dlg) {
                            SetDlgItemTextA(dlg, Q7RES_IDC_FILTER, "ctu");
                            // Clears any selection so that only the filter text can supply the
                            // choice; the name comes back in the listed spelling, "CTU".
                            SendDlgItemMessageA(dlg, Q7RES_IDC_BLOCKS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                            Click(dlg, IDOK);
                            return false;
                          });
  EXPECT_EQ(typed, 1);
  EXPECT_STREQ(name, "CTU");
}

TEST_F(ResDialogs, VariablePropertiesWriteEveryVariableOnOk) {
  auto edit = Proc<PFN_Q7RES_EditVarProps>(module_, "Q7RES_EditVarProps");
  DWORD ids[] = {level_, speed_};
  // Opened with no owner window (0), for both variables at once.
  const int changed =
      Drive([&] { return edit(0, project_.c_str(), 2, ids); },
            [&](HWND dlg) {
              EXPECT_EQ(Entries(GetDlgItem(dlg, Q7RES_IDC_VARLIST)), (std::vector<std::string>{"Level", "Speed"}));
              EXPECT_EQ(Text(dlg, Q7RES_IDC_VARNAME), "Level");
              EXPECT_EQ(ComboText(dlg, Q7RES_IDC_VARTYPE), "BOOL");
              SetDlgItemTextA(dlg, Q7RES_IDC_VARNAME, "LevelHigh");
              SetDlgItemTextA(dlg, Q7RES_IDC_VARCOMMENT, "Tank level high");
              CheckDlgButton(dlg, Q7RES_IDC_VARRETAIN, BST_CHECKED);
              // The second variable, through the list.
              SendDlgItemMessageA(dlg, Q7RES_IDC_VARLIST, LB_SETCURSEL, 1, 0);
              SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(Q7RES_IDC_VARLIST, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(GetDlgItem(dlg, Q7RES_IDC_VARLIST)));
              EXPECT_EQ(Text(dlg, Q7RES_IDC_VARNAME), "Speed");
              EXPECT_EQ(Text(dlg, Q7RES_IDC_VARINIT), "3");
              ChooseInCombo(dlg, Q7RES_IDC_VARTYPE, "DINT");
              SetDlgItemTextA(dlg, Q7RES_IDC_VARINIT, "100000");
              Click(dlg, IDOK);
              return false;
            });
  EXPECT_EQ(changed, 1);
  // A single OK writes both variables: Level keeps BOOL and gains the retain attribute, while
  // Speed changes type and value and keeps attributes 0.
  EXPECT_EQ(Var(level_), "LevelHigh:BOOL= (*Tank level high*) " + std::to_string(Z8DB_VA_RETAIN));
  EXPECT_EQ(Var(speed_), "Speed:DINT=100000 (**) 0");
}

TEST_F(ResDialogs, VariablePropertiesRefuseBadInputAndWriteNothing) {
  auto edit = Proc<PFN_Q7RES_EditVarProps>(module_, "Q7RES_EditVarProps");
  DWORD ids[] = {level_, speed_};
  // Snapshots taken before the cases, to show that a refused OK leaves both variables untouched.
  const std::string levelBefore = Var(level_), speedBefore = Var(speed_);
  struct Case {
    const char* what;
    const char* name;  // for Level
    const char* init;  // for Speed (INT)
    const char* reason;
  };
  // Each case puts `name` on Level and `init` on Speed, then expects `reason` inside the dialog's
  // message. A null name stands for 128 'x' characters, one more than the limit the message names.
  const Case cases[] = {
      {"empty name", "", "3", "Enter a name"},
      {"over-long name", nullptr, "3", "longer than 127"},
      {"not a name", "1st level", "3", "not a valid name"},
      {"name taken", "Speed", "3", "Level:"},
      {"bad value", "Level2", "abc", "no value of type INT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int step = 0;
    const std::string name = c.name ? c.name : std::string(128, 'x');
    const int changed = Drive([&] { return edit(0, project_.c_str(), 2, ids); },
                              [&](HWND dlg) {
                                // The first idle fills in both variables and presses OK. Returning
                                // true lets a second idle check the message and cancel, so step
                                // ends at exactly 2 only when OK left the dialog open.
                                if (step++ == 0) {
                                  SetDlgItemTextA(dlg, Q7RES_IDC_VARNAME, name.c_str());
                                  SendDlgItemMessageA(dlg, Q7RES_IDC_VARLIST, LB_SETCURSEL, 1, 0);
                                  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(Q7RES_IDC_VARLIST, LBN_SELCHANGE),
                                               reinterpret_cast<LPARAM>(GetDlgItem(dlg, Q7RES_IDC_VARLIST)));
                                  SetDlgItemTextA(dlg, Q7RES_IDC_VARINIT, c.init);
                                  Click(dlg, IDOK);
                                  return true;
                                }
                                EXPECT_NE(Text(dlg, Q7RES_IDC_MESSAGE).find(c.reason), std::string::npos)
                                    << Text(dlg, Q7RES_IDC_MESSAGE);
                                Click(dlg, IDCANCEL);
                                return false;
                              });
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(step, 2) << "OK must keep the dialog open";
    EXPECT_EQ(Var(level_), levelBefore);
    EXPECT_EQ(Var(speed_), speedBefore);
  }
  // Ids that are no variables open nothing.
  DWORD none[] = {program_, 0};
  // Called without Drive, so a dialog opened here would have no script to close it; the call must
  // return 0 without opening one. program_ exists but is no variable, and 0 names nothing.
  EXPECT_EQ(edit(0, project_.c_str(), 2, none), 0);
}

TEST_F(ResDialogs, NewVariableIsDeclaredWithItsTypeAndRefusedNamesDeclareNothing) {
  auto create = Proc<PFN_Q7RES_CreateVar>(module_, "Q7RES_CreateVar");
  CZ8DBWrapRW db;
  // Only REAL's type id is needed first; the database is closed so that the dialog works on the
  // project alone.
  ASSERT_TRUE(db.OpenLocal(project_.c_str()));
  const DWORD real = db.FindType("REAL");
  db.Close();
  int step = 0;
  // Traced: the first idle sets step to 1 and presses OK on the taken name "Level". The second
  // sets step to 2, finds the message and presses OK with valid fields, and any later idle only
  // returns false.
  const DWORD id = Drive([&] { return create(owner_, project_.c_str(), program_, "Pump", real); },
                         [&](HWND dlg) {
                           if (step++ == 0) {
                             EXPECT_EQ(Text(dlg, Q7RES_IDC_VARNAME), "Pump");
                             EXPECT_EQ(ComboText(dlg, Q7RES_IDC_VARTYPE), "REAL");
                             EXPECT_EQ(ComboText(dlg, Q7RES_IDC_VARSCOPE), "Local");
                             SetDlgItemTextA(dlg, Q7RES_IDC_VARNAME, "Level");  // taken
                             Click(dlg, IDOK);
                             return true;
                           }
                           if (step == 2) {
                             EXPECT_FALSE(Text(dlg, Q7RES_IDC_MESSAGE).empty());
                             SetDlgItemTextA(dlg, Q7RES_IDC_VARNAME, "Pump");
                             SetDlgItemTextA(dlg, Q7RES_IDC_VARINIT, "1.5");
                             SetDlgItemTextA(dlg, Q7RES_IDC_VARCOMMENT, "Feed pump");
                             Click(dlg, IDOK);
                           }
                           return false;
                         });
  // The return value is the new variable's id, and the same id is found again by name in Main's
  // local group.
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Var(id), "Pump:REAL=1.5 (*Feed pump*) 0");
  ASSERT_TRUE(db.OpenLocal(project_.c_str()));
  EXPECT_EQ(db.FindVarInGroup(local_, "Pump"), id);

  // Cancel, and the owner destroyed while the dialog is open, declare nothing.
  const DWORD cancelled = Drive([&] { return create(owner_, project_.c_str(), program_, "Valve", 0); },
                                [&](HWND dlg) {
                                  Click(dlg, IDCANCEL);
                                  return false;
                                });
  EXPECT_EQ(cancelled, 0u);
  const DWORD orphaned = Drive([&] { return create(owner_, project_.c_str(), program_, "Valve", 0); },
                               [&](HWND) {
                                 // The owner is destroyed while the dialog is still open, and the
                                 // call must then return 0; TearDown skips the destroyed owner.
                                 DestroyWindow(owner_);
                                 return true;
                               });
  EXPECT_EQ(orphaned, 0u);
  EXPECT_EQ(db.FindVarInGroup(local_, "Valve"), 0u);
}

}  // namespace
