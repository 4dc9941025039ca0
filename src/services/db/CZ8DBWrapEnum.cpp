/*
 * Fills one id array, ids_, per enumeration: it asks the library first for a count, then for the
 * ids. The find calls are passed to the library behind an open-project check. Each Enum call
 * clears the array first, so after a closed project Count is 0 and IdAt answers 0. The array is
 * kept until the next Enum or Clear, and callers read it by index.
 */
#include "CZ8DBWrapEnum.h"

template <typename CountFn, typename FillFn>
DWORD CZ8DBWrapEnum::Enumerate(CountFn count, FillFn fill, DWORD spare) {
  // Cleared before the open check, so a closed project leaves an empty list rather than the
  // previous one.
  ids_.clear();
  if (!IsOpen()) return 0;
  // The array is sized by the count call (plus spare slots, as lists may grow in between).
  ids_.assign(count() + spare, 0);
  // The fill call answers how many ids it wrote, and the array shrinks to that, dropping unused
  // spare slots. For example, a count of 3 with 100 spare gives 103 slots, and a fill of 3 leaves
  // 3.
  ids_.resize(fill(ids_.data(), static_cast<DWORD>(ids_.size())));
  return Count();
}

DWORD CZ8DBWrapEnum::EnumPrograms(bool sorted) {
  const CZ8DBSrvApi* a = Api();
  return Enumerate([&] { return a->Z8DB_GetNbPrograms(connection_, project_); },
                   [&](DWORD* ids, DWORD n) {
                     // The sorted flag picks the library's sorted or unsorted list call; both fill
                     // the same array.
                     return sorted ? a->Z8DB_GetSortedPrograms(connection_, project_, ids, n)
                                   : a->Z8DB_GetPrograms(connection_, project_, ids, n);
                   });
}

DWORD CZ8DBWrapEnum::EnumChildren(DWORD program) {
  const CZ8DBSrvApi* a = Api();
  return Enumerate([&] { return a->Z8DB_GetNbChildren(connection_, project_, program); },
                   [&](DWORD* ids, DWORD n) { return a->Z8DB_GetChildren(connection_, project_, program, ids, n); });
}

DWORD CZ8DBWrapEnum::EnumGroups(DWORD program) {
  const CZ8DBSrvApi* a = Api();
  // Groups get 100 spare slots beyond the count, the only enumeration here that passes any.
  return Enumerate([&] { return a->Z8DB_GetNbGroups(connection_, project_, program); },
                   [&](DWORD* ids, DWORD n) { return a->Z8DB_GetGroups(connection_, project_, program, ids, n); }, 100);
}

DWORD CZ8DBWrapEnum::EnumVars(DWORD group, bool sorted) {
  const CZ8DBSrvApi* a = Api();
  return Enumerate([&] { return a->Z8DB_GetNbVars(connection_, project_, group); },
                   [&](DWORD* ids, DWORD n) {
                     return sorted ? a->Z8DB_GetSortedVars(connection_, project_, group, ids, n)
                                   : a->Z8DB_GetVars(connection_, project_, group, ids, n);
                   });
}

DWORD CZ8DBWrapEnum::EnumTypes() {
  const CZ8DBSrvApi* a = Api();
  return Enumerate([&] { return a->Z8DB_GetNbTypes(connection_, project_); },
                   [&](DWORD* ids, DWORD n) { return a->Z8DB_GetTypes(connection_, project_, ids, n); });
}

DWORD CZ8DBWrapEnum::EnumTypeParams(DWORD type) {
  const CZ8DBSrvApi* a = Api();
  return Enumerate([&] { return a->Z8DB_GetNbTypeParams(connection_, project_, type); },
                   [&](DWORD* ids, DWORD n) { return a->Z8DB_GetTypeParams(connection_, project_, type, ids, n); });
}

DWORD CZ8DBWrapEnum::EnumProperties(DWORD object) {
  const CZ8DBSrvApi* a = Api();
  return Enumerate([&] { return a->Z8DB_GetNbProperties(connection_, project_, object); },
                   [&](DWORD* ids, DWORD n) { return a->Z8DB_GetProperties(connection_, project_, object, ids, n); });
}

// Each find answers 0 while no project is open, without asking the library.
DWORD CZ8DBWrapEnum::FindProgram(const char* name) {
  return IsOpen() ? Api()->Z8DB_FindProgram(connection_, project_, name) : 0;
}

DWORD CZ8DBWrapEnum::FindType(const char* name) {
  return IsOpen() ? Api()->Z8DB_FindType(connection_, project_, name) : 0;
}

DWORD CZ8DBWrapEnum::FindGroup(const char* name, DWORD program) {
  return IsOpen() ? Api()->Z8DB_FindGroup(connection_, project_, name, program) : 0;
}

DWORD CZ8DBWrapEnum::FindVarInGroup(DWORD group, const char* name) {
  return IsOpen() ? Api()->Z8DB_FindVarInGroup(connection_, project_, group, name) : 0;
}

DWORD CZ8DBWrapEnum::FindProgramVar(DWORD program, const char* name) {
  return IsOpen() ? Api()->Z8DB_FindProgramVar(connection_, project_, program, name) : 0;
}

DWORD CZ8DBWrapEnum::FindVar(const char* name, DWORD group, DWORD program, bool exact) {
  return IsOpen() ? Api()->Z8DB_FindVar(connection_, project_, name, group, program, exact ? 1 : 0) : 0;
}

DWORD CZ8DBWrapEnum::FindOfKind(const char* name, DWORD kind) {
  // Each kind goes to its own find with no group or program narrowing, and a variable is searched
  // exactly. Any other kind answers 0 without asking the library.
  switch (kind) {
    case Z8DB_K_PROGRAM:
      return FindProgram(name);
    case Z8DB_K_TYPE:
      return FindType(name);
    case Z8DB_K_GROUP:
      return FindGroup(name, 0);
    case Z8DB_K_VAR:
      return FindVar(name, 0, 0, true);
    default:
      return 0;
  }
}

DWORD CZ8DBWrapEnum::EnumFolders(DWORD parent) {
  const CZ8DBSrvApi* a = Api();
  return Enumerate([&] { return a->Z8DB_GetNbFolders(connection_, project_, parent); },
                   [&](DWORD* ids, DWORD n) { return a->Z8DB_GetFolders(connection_, project_, parent, ids, n); });
}

DWORD CZ8DBWrapEnum::EnumFiles(DWORD folder) {
  const CZ8DBSrvApi* a = Api();
  return Enumerate([&] { return a->Z8DB_GetNbFiles(connection_, project_, folder); },
                   [&](DWORD* ids, DWORD n) { return a->Z8DB_GetFiles(connection_, project_, folder, ids, n); });
}

DWORD CZ8DBWrapEnum::FindFile(const char* name) {
  // A null name answers 0 here, before the library is asked.
  return IsOpen() && name != nullptr ? Api()->Z8DB_FindFile(connection_, project_, name) : 0;
}
