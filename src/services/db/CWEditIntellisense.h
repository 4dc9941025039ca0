// The editor's access to the intellisense service: it keeps the service informed of the program the
// editor shows (taken when the program is set, its text after every change, released when the
// program changes or the project closes) and asks it about names. Every call is skipped without
// the library or the entry, while no program and project are set, or while switched off; the
// questions then answer 0.
#pragma once

#include "binders/CZ8ISApi.h"

#include <string>

class CWEditIntellisense : public CZ8ISApi {
 public:
  explicit CWEditIntellisense(const char* folder = nullptr) : CZ8ISApi(folder) {}
  ~CWEditIntellisense() { ReleaseProgram(); }
  CWEditIntellisense(const CWEditIntellisense&) = delete;
  CWEditIntellisense& operator=(const CWEditIntellisense&) = delete;

  // Releases the current program, then follows `programId` of `project` from its current text; the
  // project's folder (when given) lets the service read the program's declarations.
  void SetProgram(DWORD programId, DWORD project, const std::string& text, const std::string& projectPath = {});
  // The program's text changed.
  void ChangeProgram(const std::string& text);
  // Stops following the program; program id and project handle are cleared.
  void ReleaseProgram(DWORD flag = 0);
  // The name is assigned more than once in the program; 0 when the service cannot tell.
  int IsMultiAssigned(const char* name);
  // The name is declared neither by the program nor globally; 0 when the service cannot tell.
  int IsUnknownSymbol(const char* name);
  // The program uses the name while nothing declares it; 0 when the service cannot tell.
  int IsUndef(const char* name);

  void Enable(bool on) { enabled_ = on; }
  bool IsEnabled() const { return enabled_; }
  DWORD ProgramId() const { return programId_; }
  DWORD Project() const { return project_; }

 private:
  bool Ready() const { return enabled_ && programId_ != 0 && project_ != 0; }

  DWORD project_ = 0;
  DWORD programId_ = 0;
  bool enabled_ = true;
};
