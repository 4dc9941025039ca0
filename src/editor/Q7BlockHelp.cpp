/*
 * Asks the database where a block's help comes from. A page of ours is opened with the shell on
 * Windows, or only its path is reported elsewhere, and any other source goes to the help library
 * under the "Language" topic.
 */
#include "Q7BlockHelp.h"

#include "binders/CZ8HLPApi.h"
#include "db/CQ7EditDB.h"
#ifdef _WIN32
#include <shellapi.h>
#endif

bool Q7ShowBlockHelp(CQ7EditDB& db, HWND window, const char* name, std::string* page) {
  std::string path;
  const CQ7EditDB::HelpSource source = db.BlockHelpSource(name, &path);
  // Set before the source check, so the caller gets the database's path even when there is no
  // help.
  if (page) *page = path;
  if (source == CQ7EditDB::HelpSource::kNone) return false;
  if (source == CQ7EditDB::HelpSource::kPage) {
#ifdef _WIN32
    // ShellExecute signals success with a value above 32.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(window, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
#else
    // No shell viewer on this side: the page is written and its path given to the caller.
    return true;
#endif
  }
  // An empty library folder is passed as null.
  CZ8HLPApi help(db.LibraryFolder().empty() ? nullptr : db.LibraryFolder().c_str());
  if (help.Z8HLP_Call == nullptr) {
    MessageBoxA(window, "No help available", "Error", MB_OK | MB_ICONERROR);
    return false;
  }
  return help.Z8HLP_Call(window, "Language", name) != FALSE;
}
