// The intellisense service of the product family. Editors hand it the FBD text of the program they
// show; it answers whether a name takes its value in more than one place. It keeps no files: what it
// knows lives while the library is loaded.
#include "contracts/z8is.h"
#include "CZ8ISDeclarations.h"
#include "CZ8ISPrograms.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// These function-local statics are built on first use and live while the library is loaded. Every
// exported function shares these three stores.
CZ8ISPrograms& Programs() {
  static CZ8ISPrograms programs;
  return programs;
}

// The set holds only the projects that were switched off, so a project never mentioned counts as
// active.
std::set<DWORD>& Inactive() {
  static std::set<DWORD> projects;
  return projects;
}

CZ8ISDeclarations& Declarations() {
  static CZ8ISDeclarations declarations;
  return declarations;
}

bool Active(DWORD project) { return Inactive().count(project) == 0; }

}  // namespace

// Each export catches every exception, such as an allocation failure inside the containers, and
// turns it into its failure value, so none leaves the library.
Z8IS_API BOOL Z8IS_Activate(DWORD project, BOOL on) {
  try {
    if (on)
      Inactive().erase(project);
    else
      Inactive().insert(project);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

Z8IS_API BOOL Z8IS_TakeProgram(DWORD programId, DWORD project, const char* text) {
  try {
    return Active(project) && Programs().Take(programId, project, text);
  } catch (...) {
    return FALSE;
  }
}

Z8IS_API BOOL Z8IS_ChangeProgram(DWORD programId, DWORD project, DWORD, const char* text) {
  try {
    return Active(project) && Programs().Change(programId, project, text);
  } catch (...) {
    return FALSE;
  }
}

// Release ignores the active switch, so a program taken before its project was switched off can
// still be dropped.
Z8IS_API BOOL Z8IS_ReleaseProgram(DWORD programId, DWORD project, DWORD) {
  try {
    return Programs().Release(programId, project);
  } catch (...) {
    return FALSE;
  }
}

Z8IS_API int Z8IS_IsMultiAssigned(DWORD programId, DWORD project, const char* name) {
  try {
    const int n = Programs().Assignments(programId, project, name);
    // A count of 0 or 1 both report 0. In the tests Lamp counts 1 and reports 0, while Motor
    // counts 2 and reports 2.
    return n > 1 ? n : 0;
  } catch (...) {
    return 0;
  }
}

Z8IS_API int Z8IS_IsUnknownSyb(DWORD programId, DWORD project, const char* name) {
  try {
    if (!Active(project)) return 0;
    // Only a definite kUnknown gives 1. kCannotTell, which comes before the folder is told or when
    // the database cannot be opened, gives 0.
    return Declarations().Lookup(project, programId, name) == CZ8ISDeclarations::Answer::kUnknown ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

Z8IS_API int Z8IS_IsUndef(DWORD programId, DWORD project, const char* name) {
  try {
    // Unlike IsUnknownSyb, the name must also appear in the program's text, so "Unused" is unknown
    // but not undefined.
    if (!Active(project) || !Programs().Uses(programId, project, name)) return 0;
    return Declarations().Lookup(project, programId, name) == CZ8ISDeclarations::Answer::kUnknown ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

Z8IS_API int Z8IS_Misc(DWORD project, int request, void* argument) {
  try {
    if (request == Z8IS_MISC_COUNT) return Programs().Count(project);
    if (request == Z8IS_MISC_PROJECTPATH) {
      if (project == 0) return -1;
      // A null argument becomes an empty path, which makes SetProjectPath forget the folder.
      Declarations().SetProjectPath(project, argument ? static_cast<const char*>(argument) : "");
      return 0;
    }
    if (request != Z8IS_MISC_TEXT || !argument) return -1;
    auto* req = static_cast<Z8ISTextRequest*>(argument);
    const std::string* text = Programs().Text(req->program, project);
    if (!text) return -1;
    // A null buffer or a zero size asks only for the length. Otherwise at most size-1 bytes are
    // copied and the buffer is always terminated, so size 4 with the text "first" leaves "fir".
    if (req->buffer && req->size > 0) {
      const size_t n = std::min<size_t>(text->size(), req->size - 1);
      std::memcpy(req->buffer, text->data(), n);
      req->buffer[n] = '\0';
    }
    // The full length is returned even after truncation, so the caller can see that its buffer was
    // too small.
    return static_cast<int>(text->size());
  } catch (...) {
    return -1;
  }
}

Z8IS_API void Z8IS_CloseProject(DWORD project) {
  try {
    Programs().CloseProject(project);
    Declarations().CloseProject(project);
    // Dropping the handle from the inactive set makes a project that later reuses it start active.
    Inactive().erase(project);
  } catch (...) {
  }
}
