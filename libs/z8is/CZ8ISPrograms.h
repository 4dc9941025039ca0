// The programs the service follows, by project and program id, each with its last FBD text, and
// what the service tells of their names.
#pragma once

#include "win32.h"

#include <map>
#include <string>
#include <utility>

class CZ8ISPrograms {
 public:
  bool Take(DWORD program, DWORD project, const char* text);
  // False for a program that was never taken.
  bool Change(DWORD program, DWORD project, const char* text);
  bool Release(DWORD program, DWORD project);
  void CloseProject(DWORD project);
  // How many variables and coils of the program named `name` (without regard to case) take a value:
  // a variable whose input is linked, or any coil. 0 when the program is not followed.
  int Assignments(DWORD program, DWORD project, const char* name) const;
  // Whether a variable, contact or coil of the program carries the name (without regard to case).
  bool Uses(DWORD program, DWORD project, const char* name) const;
  // The text held for a program (project 0: in whichever project follows it); null when it is not
  // followed.
  const std::string* Text(DWORD program, DWORD project) const;
  int Count(DWORD project) const;

 private:
  std::map<std::pair<DWORD, DWORD>, std::string> texts_;  // (project, program) -> FBD text
};
