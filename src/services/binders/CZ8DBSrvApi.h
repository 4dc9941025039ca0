// Run-time binding of the project database "Z8DBSrv.dll": one pointer per entry, null when missing.
#pragma once

#include "CQ7LibraryBinder.h"
#include "contracts/z8dbsrv.h"

// Every name is resolved by its exact spelling through GetProcAddress and typed by decltype of its
// declaration in contracts/z8dbsrv.h. Each must therefore exist in both places, spelled as
// exported, Z8DB_RealeaseSerBuffer included. Only this binder counts every entry toward
// IsComplete: if a name is added that the library does not export, IsComplete turns false and the
// wrapper stops using the database altogether, not just that one call.
#define Q7_Z8DBSRV_ENTRIES(X)    \
  X(Z8DB_Connect)                \
  X(Z8DB_Disconnect)             \
  X(Z8DB_CreateProject)          \
  X(Z8DB_OpenProject)            \
  X(Z8DB_CloseProject)           \
  X(Z8DB_GetLastError)           \
  X(Z8DB_GetKindOfObject)        \
  X(Z8DB_GetClientName)          \
  X(Z8DB_GetMessage)             \
  X(Z8DB_GetProjectPath)         \
  X(Z8DB_FindProgram)            \
  X(Z8DB_FindType)               \
  X(Z8DB_FindGroup)              \
  X(Z8DB_FindVar)                \
  X(Z8DB_FindProgramVar)         \
  X(Z8DB_FindVarInGroup)         \
  X(Z8DB_GetLocalGroup)          \
  X(Z8DB_GetVarDesc)             \
  X(Z8DB_GetTypeDesc)            \
  X(Z8DB_GetProgramDesc)         \
  X(Z8DB_GetGroupDesc)           \
  X(Z8DB_GetVarInitValue)        \
  X(Z8DB_GetVarIOAlias)          \
  X(Z8DB_GetProperty)            \
  X(Z8DB_GetUDFBNbIO)            \
  X(Z8DB_GetNbPrograms)          \
  X(Z8DB_GetPrograms)            \
  X(Z8DB_GetSortedPrograms)      \
  X(Z8DB_GetNbChildren)          \
  X(Z8DB_GetChildren)            \
  X(Z8DB_GetNbGroups)            \
  X(Z8DB_GetGroups)              \
  X(Z8DB_GetNbVars)              \
  X(Z8DB_GetVars)                \
  X(Z8DB_GetSortedVars)          \
  X(Z8DB_GetNbTypes)             \
  X(Z8DB_GetTypes)               \
  X(Z8DB_GetNbTypeParams)        \
  X(Z8DB_GetTypeParams)          \
  X(Z8DB_GetCommentLength)       \
  X(Z8DB_GetComment)             \
  X(Z8DB_SetComment)             \
  X(Z8DB_CreateProgram)          \
  X(Z8DB_CreateGroup)            \
  X(Z8DB_CreateType)             \
  X(Z8DB_CreateVar)              \
  X(Z8DB_RenameVar)              \
  X(Z8DB_DeleteVar)              \
  X(Z8DB_SetVarInitValue)        \
  X(Z8DB_SetVarIOAlias)          \
  X(Z8DB_SetProperty)            \
  X(Z8DB_SaveProgramChanges)     \
  X(Z8DB_RegisterProgramChanges) \
  X(Z8DB_LockProgram)            \
  X(Z8DB_UnlockProgram)          \
  X(Z8DB_LockGroup)              \
  X(Z8DB_LockGroupEx)            \
  X(Z8DB_UnlockGroup)            \
  X(Z8DB_LockVar)                \
  X(Z8DB_UnlockVar)              \
  X(Z8DB_IsObjectLocked)         \
  X(Z8DB_GetProgramOwner)        \
  X(Z8DB_GetGroupOwner)          \
  X(Z8DB_GetVarOwner)            \
  X(Z8DB_SerializeVar)           \
  X(Z8DB_GetExpSubItems)         \
  X(Z8DB_GetSerBuffer)           \
  X(Z8DB_SetSerBuffer)           \
  X(Z8DB_RealeaseSerBuffer)      \
  X(Z8DB_PasteSerializedVar)     \
  X(Z8DB_SelectVar)              \
  X(Z8DB_SerUserGroups)          \
  X(Z8DB_DeleteProject)          \
  X(Z8DB_CopyProject)            \
  X(Z8DB_CopyDecl)               \
  X(Z8DB_OpenExclusive)          \
  X(Z8DB_CloseExclusive)         \
  X(Z8DB_SetSCState)             \
  X(Z8DB_GetSCState)             \
  X(Z8DB_SCReloaded)             \
  X(Z8DB_GetProgramSchedule)     \
  X(Z8DB_SetProgramSchedule)     \
  X(Z8DB_GetHotRestart)          \
  X(Z8DB_SetHotRestart)          \
  X(Z8DB_LockConfig)             \
  X(Z8DB_UnlockConfig)           \
  X(Z8DB_SaveConfig)             \
  X(Z8DB_GetConfigRevision)      \
  X(Z8DB_SetNotifyWindow)        \
  X(Z8DB_EnableEvents)           \
  X(Z8DB_DispatchEvent)          \
  X(Z8DB_GetEventName)           \
  X(Z8DB_GetEventDesc)           \
  X(Z8DB_LgAvail)                \
  X(Z8DB_RenameProgram)          \
  X(Z8DB_DeleteProgram)          \
  X(Z8DB_SetProgramLanguage)     \
  X(Z8DB_SetProgramOnCall)       \
  X(Z8DB_MoveVar)                \
  X(Z8DB_CanRenameVar)           \
  X(Z8DB_SetVarDesc)             \
  X(Z8DB_GetNbProperties)        \
  X(Z8DB_GetProperties)          \
  X(Z8DB_CreateFolder)           \
  X(Z8DB_RenameFolder)           \
  X(Z8DB_DeleteFolder)           \
  X(Z8DB_GetFolderDesc)          \
  X(Z8DB_GetNbFolders)           \
  X(Z8DB_GetFolders)             \
  X(Z8DB_FindFile)               \
  X(Z8DB_GetFileDesc)            \
  X(Z8DB_GetFilePath)            \
  X(Z8DB_GetNbFiles)             \
  X(Z8DB_GetFiles)               \
  X(Z8DB_CreateFile)             \
  X(Z8DB_RenameFile)             \
  X(Z8DB_CopyFile)               \
  X(Z8DB_DeleteFile)             \
  X(Z8DB_SaveFile)               \
  X(Z8DB_LockFile)               \
  X(Z8DB_UnlockFile)             \
  X(Z8DB_LookForNewFiles)        \
  X(Z8DB_CheckSymbol)            \
  X(Z8DB_CheckValue)             \
  X(Z8DB_CheckInitValue)         \
  X(Z8DB_ExportProgram)          \
  X(Z8DB_ImportProgram)          \
  X(Z8DB_GetImportProgramName)

// The base class owns the module and frees it when this object is destroyed, and it forbids
// copying, so two objects never free the same module. The entry pointers are valid only while this
// object lives.
class CZ8DBSrvApi : public CQ7LibraryBinder {
 public:
  // Resolves the entries once, in list order. With the library absent, the base leaves the module
  // null and Address answers null for every name, so all pointers stay null and IsComplete is
  // false. With the library present but one export not found, only that pointer is null, yet
  // IsComplete is still false.
  explicit CZ8DBSrvApi(const char* folder = nullptr);
  // Whether every entry is there: the wrapper uses the database only then.
  bool IsComplete() const { return complete_; }

// decltype(&::name) gives each member the exact pointer type of the contract declaration, so every
// call through it is type-checked against that header.
#define Q7_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
  Q7_Z8DBSRV_ENTRIES(Q7_DECLARE_ENTRY)
#undef Q7_DECLARE_ENTRY

 private:
  // Starts true and is ANDed with each entry's result, so a single null pointer makes it false for
  // good. Default member initializers run before the constructor body, which is why this starting
  // value and the null pointers are in place before resolution begins.
  bool complete_ = true;
};
