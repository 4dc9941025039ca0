/*
 * Keeps the intellisense service told of the one program the editor shows. SetProgram releases any
 * earlier program, records the new ids and hands over the text and project folder; ChangeProgram
 * sends new text, and the three queries ask about a name in that program. Each call is skipped
 * when the service is not ready or its entry is missing, and the queries then answer 0.
 */
#include "CWEditIntellisense.h"

void CWEditIntellisense::SetProgram(DWORD programId, DWORD project, const std::string& text,
                                    const std::string& projectPath) {
  // Released first, so this object never leaves an earlier program followed.
  ReleaseProgram();
  programId_ = programId;
  project_ = project;
  if (Ready() && Z8IS_TakeProgram) Z8IS_TakeProgram(programId_, project_, text.c_str());
  // Sent after TakeProgram, and only when the path is not empty. The const_cast only satisfies the
  // void* argument of Z8IS_Misc.
  if (Ready() && Z8IS_Misc && !projectPath.empty())
    Z8IS_Misc(project_, Z8IS_MISC_PROJECTPATH, const_cast<char*>(projectPath.c_str()));
}

void CWEditIntellisense::ChangeProgram(const std::string& text) {
  if (Ready() && Z8IS_ChangeProgram) Z8IS_ChangeProgram(programId_, project_, 0, text.c_str());
}

void CWEditIntellisense::ReleaseProgram(DWORD flag) {
  if (Ready() && Z8IS_ReleaseProgram) Z8IS_ReleaseProgram(programId_, project_, flag);
  // The ids are cleared even when the service could not be told.
  programId_ = 0;
  project_ = 0;
}

int CWEditIntellisense::IsMultiAssigned(const char* name) {
  if (!Ready() || !Z8IS_IsMultiAssigned || !name) return 0;
  return Z8IS_IsMultiAssigned(programId_, project_, name);
}

int CWEditIntellisense::IsUnknownSymbol(const char* name) {
  if (!Ready() || !Z8IS_IsUnknownSyb || !name) return 0;
  return Z8IS_IsUnknownSyb(programId_, project_, name);
}

int CWEditIntellisense::IsUndef(const char* name) {
  if (!Ready() || !Z8IS_IsUndef || !name) return 0;
  return Z8IS_IsUndef(programId_, project_, name);
}
