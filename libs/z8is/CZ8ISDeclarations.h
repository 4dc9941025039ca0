// What the service knows of the declarations of the projects it follows: the folder of each project
// handle (told by the editor), and from it, read through a connection of its own for each question,
// whether a program sees a variable of some name. The handle belongs to the editor's connection; the
// ids of programs and variables are the project's own, the same on every connection.
#pragma once

#include "win32.h"

#include <map>
#include <string>

class CZ8ISDeclarations {
 public:
  void SetProjectPath(DWORD project, const std::string& path);
  void CloseProject(DWORD project);
  bool Knows(DWORD project) const { return paths_.count(project) != 0; }

  enum class Answer { kDeclared, kUnknown, kCannotTell };
  // Whether the program's variables or the project's global ones declare the name. A literal, a
  // direct address or an empty name counts as declared; a member ("T1.Q") or an element ("A[2]")
  // asks for the variable it belongs to.
  Answer Lookup(DWORD project, DWORD program, const char* name) const;

  // The variable part of a name, empty for literals and direct addresses.
  static std::string VariablePart(const std::string& name);

 private:
  std::map<DWORD, std::string> paths_;
};
