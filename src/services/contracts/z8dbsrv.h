// Z8DBSrv: the project database of the product family. A project is a folder holding its database
// file. The control binds it at run time (services/binders); the library defines these entry points
// with Z8DBSRV_BUILD set, which exports them.
//
// Conventions of every call:
// - Connection and project handles are 32-bit, 0 = failure. Every call but the handle calls,
//   Z8DB_GetKindOfObject, Z8DB_GetClientName, Z8DB_GetMessage and Z8DB_LgAvail takes
//   (connection, project) first.
// - Object ids are 32-bit and carry their kind in the top byte (Z8DB_GetKindOfObject needs no handle).
// - Texts returned are owned by the library and valid until the next call on the same connection;
//   the caller copies them at once. Null or "" = absent.
// - Write calls return a status: 0 = success, else an error code named by Z8DB_GetMessage. Create
//   calls return the new id (0 = failure; Z8DB_GetLastError(connection) then gives the code).
// - Lists: Z8DB_GetNb... gives a count; the caller passes that many 32-bit slots to Z8DB_Get...,
//   which fills at most `capacity` of them and returns how many it wrote.
#pragma once

#include "win32.h"

#if defined(Z8DBSRV_BUILD)
#if defined(_WIN32)
#define Z8DBSRV_API extern "C" __declspec(dllexport)
#else
#define Z8DBSRV_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8DBSRV_API extern "C"
#endif

// Object kinds (Z8DB_GetKindOfObject).
enum Z8DBKind : DWORD {
  Z8DB_K_CLIENT = 1,
  Z8DB_K_PROJECT = 2,
  Z8DB_K_PROGRAM = 3,
  Z8DB_K_GROUP = 4,
  Z8DB_K_TYPE = 5,
  Z8DB_K_VAR = 6,
  Z8DB_K_FOLDER = 8,
  Z8DB_K_FILE = 9,
  Z8DB_K_BINDING = 10,
  Z8DB_K_GLOBALDEFS = 12,
  Z8DB_K_EMBHMI = 13,
  Z8DB_K_WORKSPACE = 14,
};

// Variable attribute bits.
enum : DWORD {
  Z8DB_VA_RETAIN = 0x02,
  Z8DB_VA_CONST = 0x04,
  Z8DB_VA_INPUT = 0x08,
  Z8DB_VA_OUTPUT = 0x10,
};

// Type flag bits: an elementary type, a user-defined function block type (its parameters are
// variables), a standard function block type of the block registry.
enum : DWORD {
  Z8DB_TF_BASIC = 0x01,
  Z8DB_TF_USERFB = 0x08,
  Z8DB_TF_STDFB = 0x20,
};

// Program kinds, and group kinds.
enum : DWORD {
  Z8DB_PK_PROGRAM = 1,
  Z8DB_PK_SUBPROGRAM = 2,
  Z8DB_PK_UDFB = 4,
  Z8DB_PK_CHILD = 16,
  Z8DB_GK_GLOBAL = 1,
  Z8DB_GK_RETAIN = 2,
  Z8DB_GK_LOCAL = 4,
  Z8DB_GK_PARAMS = 8,
};

// Error codes (Z8DB_GetMessage names each).
enum : DWORD {
  Z8DB_OK = 0,
  Z8DB_E_FAILED = 1,
  Z8DB_E_HANDLE = 2,
  Z8DB_E_NOTFOUND = 3,
  Z8DB_E_EXISTS = 4,
  Z8DB_E_LOCKED = 5,
  Z8DB_E_BADNAME = 6,
  Z8DB_E_STORAGE = 7,
  Z8DB_E_BADARG = 8,
  Z8DB_E_READONLY = 9,
  Z8DB_E_WRONGKIND = 43,
};

// A variable's description (Z8DB_GetVarDesc).
struct Z8DBVarDesc {
  DWORD type;    // type id
  DWORD dim[3];  // array dimensions, 0 = none
  DWORD strLen;  // string length of a STRING variable
  DWORD attrs;   // Z8DB_VA_...
  DWORD group;   // owning group id
};

// The message posted to a connection's notify window for each event: wParam = event code,
// lParam = argument (an object id).
#define Z8DB_EVENT_MESSAGE 1024

// Handles. The user name null or "" takes the login name.
Z8DBSRV_API DWORD Z8DB_Connect(const char* server, DWORD port, DWORD flags, DWORD reserved, const char* userName);
Z8DBSRV_API DWORD Z8DB_Disconnect(DWORD connection);
Z8DBSRV_API DWORD Z8DB_CreateProject(DWORD connection, const char* path);
Z8DBSRV_API DWORD Z8DB_OpenProject(DWORD connection, const char* path);
Z8DBSRV_API DWORD Z8DB_CloseProject(DWORD connection, DWORD project);
Z8DBSRV_API DWORD Z8DB_GetLastError(DWORD connection);

Z8DBSRV_API DWORD Z8DB_GetKindOfObject(DWORD id);
Z8DBSRV_API const char* Z8DB_GetClientName(DWORD id);
Z8DBSRV_API const char* Z8DB_GetMessage(DWORD code);
Z8DBSRV_API const char* Z8DB_GetProjectPath(DWORD connection, DWORD project);

// Lookups (0 = not found). Z8DB_FindGroup looks among global groups (program 0) or the groups of a
// program. Z8DB_FindVar: in `group` when given, else in `program`'s local groups and then in the
// global groups; `exact` = 0 also accepts a name that differs in case only (names never differ
// only in case here, so it changes nothing today).
Z8DBSRV_API DWORD Z8DB_FindProgram(DWORD connection, DWORD project, const char* name);
Z8DBSRV_API DWORD Z8DB_FindType(DWORD connection, DWORD project, const char* name);
Z8DBSRV_API DWORD Z8DB_FindGroup(DWORD connection, DWORD project, const char* name, DWORD program);
Z8DBSRV_API DWORD Z8DB_FindVar(DWORD connection, DWORD project, const char* name, DWORD group, DWORD program,
                               DWORD exact);
Z8DBSRV_API DWORD Z8DB_FindProgramVar(DWORD connection, DWORD project, DWORD program, const char* name);
Z8DBSRV_API DWORD Z8DB_FindVarInGroup(DWORD connection, DWORD project, DWORD group, const char* name);
// The local group of a program, the parameter group of a function block type.
Z8DBSRV_API DWORD Z8DB_GetLocalGroup(DWORD connection, DWORD project, DWORD programOrType);

// Descriptions: the object's name; out-values optional.
Z8DBSRV_API const char* Z8DB_GetVarDesc(DWORD connection, DWORD project, DWORD var, Z8DBVarDesc* desc);
Z8DBSRV_API const char* Z8DB_GetTypeDesc(DWORD connection, DWORD project, DWORD type, DWORD* flags);
Z8DBSRV_API const char* Z8DB_GetProgramDesc(DWORD connection, DWORD project, DWORD program, DWORD* kind,
                                            DWORD* language, DWORD* onCall, DWORD* parent);
Z8DBSRV_API const char* Z8DB_GetGroupDesc(DWORD connection, DWORD project, DWORD group, DWORD* kind, DWORD* owner);
Z8DBSRV_API const char* Z8DB_GetVarInitValue(DWORD connection, DWORD project, DWORD var);
Z8DBSRV_API const char* Z8DB_GetVarIOAlias(DWORD connection, DWORD project, DWORD var);
Z8DBSRV_API const char* Z8DB_GetProperty(DWORD connection, DWORD project, DWORD object, DWORD number);
Z8DBSRV_API DWORD Z8DB_GetUDFBNbIO(DWORD connection, DWORD project, DWORD block, DWORD* inputs, DWORD* outputs);

// Lists.
Z8DBSRV_API DWORD Z8DB_GetNbPrograms(DWORD connection, DWORD project);
Z8DBSRV_API DWORD Z8DB_GetPrograms(DWORD connection, DWORD project, DWORD* ids, DWORD capacity);
Z8DBSRV_API DWORD Z8DB_GetSortedPrograms(DWORD connection, DWORD project, DWORD* ids, DWORD capacity);
Z8DBSRV_API DWORD Z8DB_GetNbChildren(DWORD connection, DWORD project, DWORD program);
Z8DBSRV_API DWORD Z8DB_GetChildren(DWORD connection, DWORD project, DWORD program, DWORD* ids, DWORD capacity);
Z8DBSRV_API DWORD Z8DB_GetNbGroups(DWORD connection, DWORD project, DWORD program);
Z8DBSRV_API DWORD Z8DB_GetGroups(DWORD connection, DWORD project, DWORD program, DWORD* ids, DWORD capacity);
Z8DBSRV_API DWORD Z8DB_GetNbVars(DWORD connection, DWORD project, DWORD group);
Z8DBSRV_API DWORD Z8DB_GetVars(DWORD connection, DWORD project, DWORD group, DWORD* ids, DWORD capacity);
Z8DBSRV_API DWORD Z8DB_GetSortedVars(DWORD connection, DWORD project, DWORD group, DWORD* ids, DWORD capacity);
Z8DBSRV_API DWORD Z8DB_GetNbTypes(DWORD connection, DWORD project);
Z8DBSRV_API DWORD Z8DB_GetTypes(DWORD connection, DWORD project, DWORD* ids, DWORD capacity);
Z8DBSRV_API DWORD Z8DB_GetNbTypeParams(DWORD connection, DWORD project, DWORD type);
Z8DBSRV_API DWORD Z8DB_GetTypeParams(DWORD connection, DWORD project, DWORD type, DWORD* ids, DWORD capacity);

// Comments of any object; `kind` selects which comment (1 short, 2 long).
Z8DBSRV_API DWORD Z8DB_GetCommentLength(DWORD connection, DWORD project, DWORD object, DWORD kind);
Z8DBSRV_API DWORD Z8DB_GetComment(DWORD connection, DWORD project, DWORD object, DWORD kind, char* buffer, DWORD size);
Z8DBSRV_API DWORD Z8DB_SetComment(DWORD connection, DWORD project, DWORD object, DWORD kind, const char* text);

// Creation. A name that begins with "<alloc>" asks for a free name built from the rest.
Z8DBSRV_API DWORD Z8DB_CreateProgram(DWORD connection, DWORD project, const char* name, DWORD kind, DWORD language,
                                     DWORD parent);
Z8DBSRV_API DWORD Z8DB_CreateGroup(DWORD connection, DWORD project, const char* name, DWORD kind, DWORD program);
Z8DBSRV_API DWORD Z8DB_CreateType(DWORD connection, DWORD project, const char* name, DWORD flags);
Z8DBSRV_API DWORD Z8DB_CreateVar(DWORD connection, DWORD project, const char* name, DWORD group, DWORD type, DWORD dim1,
                                 DWORD dim2, DWORD dim3, DWORD strLen, DWORD attrs, const char* initValue, DWORD flags);

// Writes (status).
Z8DBSRV_API DWORD Z8DB_RenameVar(DWORD connection, DWORD project, DWORD var, const char* name);
Z8DBSRV_API DWORD Z8DB_DeleteVar(DWORD connection, DWORD project, DWORD var);
Z8DBSRV_API DWORD Z8DB_SetVarInitValue(DWORD connection, DWORD project, DWORD var, const char* value);
Z8DBSRV_API DWORD Z8DB_SetVarIOAlias(DWORD connection, DWORD project, DWORD var, const char* alias);
Z8DBSRV_API DWORD Z8DB_SetProperty(DWORD connection, DWORD project, DWORD object, DWORD number, const char* value);
Z8DBSRV_API DWORD Z8DB_SaveProgramChanges(DWORD connection, DWORD project, DWORD program);
Z8DBSRV_API DWORD Z8DB_RegisterProgramChanges(DWORD connection, DWORD project, DWORD program);

// Program and variable changes (status). A program with child programs is not deleted
// (Z8DB_E_BADARG); deleting one removes its groups, variables and user block type. Z8DB_CanRenameVar
// answers what Z8DB_RenameVar would, without renaming. Z8DB_SetVarDesc sets type, dimensions,
// string length and attributes (the group and the name stay).
Z8DBSRV_API DWORD Z8DB_RenameProgram(DWORD connection, DWORD project, DWORD program, const char* name);
Z8DBSRV_API DWORD Z8DB_DeleteProgram(DWORD connection, DWORD project, DWORD program);
Z8DBSRV_API DWORD Z8DB_SetProgramLanguage(DWORD connection, DWORD project, DWORD program, DWORD language);
Z8DBSRV_API DWORD Z8DB_SetProgramOnCall(DWORD connection, DWORD project, DWORD program, DWORD onCall);
Z8DBSRV_API DWORD Z8DB_MoveVar(DWORD connection, DWORD project, DWORD var, DWORD group);
Z8DBSRV_API DWORD Z8DB_CanRenameVar(DWORD connection, DWORD project, DWORD var, const char* name);
Z8DBSRV_API DWORD Z8DB_SetVarDesc(DWORD connection, DWORD project, DWORD var, const Z8DBVarDesc* desc);
// The numbers of an object's properties that have a value, ascending.
Z8DBSRV_API DWORD Z8DB_GetNbProperties(DWORD connection, DWORD project, DWORD object);
Z8DBSRV_API DWORD Z8DB_GetProperties(DWORD connection, DWORD project, DWORD object, DWORD* numbers, DWORD capacity);

// Locks: taken by this connection's client; another client's lock refuses with Z8DB_E_LOCKED.
Z8DBSRV_API DWORD Z8DB_LockProgram(DWORD connection, DWORD project, DWORD program);
Z8DBSRV_API DWORD Z8DB_UnlockProgram(DWORD connection, DWORD project, DWORD program);
Z8DBSRV_API DWORD Z8DB_LockGroup(DWORD connection, DWORD project, DWORD group);
Z8DBSRV_API DWORD Z8DB_LockGroupEx(DWORD connection, DWORD project, DWORD group, DWORD flags);
Z8DBSRV_API DWORD Z8DB_UnlockGroup(DWORD connection, DWORD project, DWORD group);
Z8DBSRV_API DWORD Z8DB_LockVar(DWORD connection, DWORD project, DWORD group, DWORD var);
Z8DBSRV_API DWORD Z8DB_UnlockVar(DWORD connection, DWORD project, DWORD group, DWORD var);
// Nonzero when a client other than this connection's holds the object's lock.
Z8DBSRV_API DWORD Z8DB_IsObjectLocked(DWORD connection, DWORD project, DWORD object);
// The user name of the lock's holder; null when unlocked.
Z8DBSRV_API const char* Z8DB_GetProgramOwner(DWORD connection, DWORD project, DWORD program);
Z8DBSRV_API const char* Z8DB_GetGroupOwner(DWORD connection, DWORD project, DWORD group);
Z8DBSRV_API const char* Z8DB_GetVarOwner(DWORD connection, DWORD project, DWORD var);

// Serial buffer of the connection. A variable's text is "Key=value" lines (NAME, TYPE, ATTRS, DIM,
// STRLEN, INIT, ALIAS, COMMENT) separated by CR LF; a value's backslashes are doubled and its CR
// and LF written as backslash-r and backslash-n. Program exports use the same lines.
Z8DBSRV_API DWORD Z8DB_SerializeVar(DWORD connection, DWORD project, DWORD group, DWORD var);
Z8DBSRV_API DWORD Z8DB_GetExpSubItems(DWORD connection, DWORD project, const char* expression);
Z8DBSRV_API const char* Z8DB_GetSerBuffer(DWORD connection);
Z8DBSRV_API DWORD Z8DB_SetSerBuffer(DWORD connection, const char* text);
Z8DBSRV_API DWORD Z8DB_RealeaseSerBuffer(DWORD connection);
// Creates a variable in `group` from the serial buffer (a taken name gets a free one); the new id.
Z8DBSRV_API DWORD Z8DB_PasteSerializedVar(DWORD connection, DWORD project, DWORD group, DWORD flags);
// Several variables into the buffer, each as a "[VAR]" section; pasting it creates them all (the
// first new id) or none.
Z8DBSRV_API DWORD Z8DB_SelectVar(DWORD connection, DWORD project, const DWORD* vars, DWORD count);
// The names of the groups users made under `program` (0 = the global groups), TAB-separated.
Z8DBSRV_API DWORD Z8DB_SerUserGroups(DWORD connection, DWORD project, DWORD program);

// Whole projects, by folder; a connection is needed, an open project is not. Delete refuses while
// any client is connected (Z8DB_E_LOCKED) and removes the database and the project's registered
// files (the folder only when left empty). Copy refuses a target that holds a project already.
Z8DBSRV_API DWORD Z8DB_DeleteProject(DWORD connection, const char* path);
Z8DBSRV_API DWORD Z8DB_CopyProject(DWORD connection, const char* source, const char* target);
// Copies the global groups and variables of the project at `sourcePath` into this one; a name taken
// in its group keeps this project's declaration. All or nothing.
Z8DBSRV_API DWORD Z8DB_CopyDecl(DWORD connection, DWORD project, const char* sourcePath);

// Exclusive session: refused (Z8DB_E_LOCKED) while another client is connected; while held, other
// clients' Z8DB_OpenProject fails. Closing the project ends it too.
Z8DBSRV_API DWORD Z8DB_OpenExclusive(DWORD connection, DWORD project);
Z8DBSRV_API DWORD Z8DB_CloseExclusive(DWORD connection, DWORD project);

// Source-control state of an object (the project handle names the project; 0 = none). Reloaded
// clears it and dispatches an event: ProgramReloaded (0x00090001) for a program, ProjectReloaded
// (0x00010002, argument 0) for the project, ObjectChanged (0x00090003) for anything else.
Z8DBSRV_API DWORD Z8DB_SetSCState(DWORD connection, DWORD project, DWORD object, DWORD state);
Z8DBSRV_API DWORD Z8DB_GetSCState(DWORD connection, DWORD project, DWORD object);
Z8DBSRV_API DWORD Z8DB_SCReloaded(DWORD connection, DWORD project, DWORD object);

// A main program's schedule: it runs every `period` cycles (>= 1), `phase` cycles after the first
// (< period); 1 and 0 until set. Other program kinds give Z8DB_E_WRONGKIND.
Z8DBSRV_API DWORD Z8DB_GetProgramSchedule(DWORD connection, DWORD project, DWORD program, DWORD* period, DWORD* phase);
Z8DBSRV_API DWORD Z8DB_SetProgramSchedule(DWORD connection, DWORD project, DWORD program, DWORD period, DWORD phase);
// Hot-restart settings: on/off and the percent of memory (0-100) kept free for changes made while
// the target runs; off and 10 until set.
Z8DBSRV_API DWORD Z8DB_GetHotRestart(DWORD connection, DWORD project, DWORD* enabled, DWORD* reserve);
Z8DBSRV_API DWORD Z8DB_SetHotRestart(DWORD connection, DWORD project, DWORD enabled, DWORD reserve);
// The project configuration's lock: mode 1 or 5 takes it (another client's lock refuses with
// Z8DB_E_LOCKED). Only the holder saves; a save counts up the revision and dispatches Refresh
// (0x00070001) to the clients.
Z8DBSRV_API DWORD Z8DB_LockConfig(DWORD connection, DWORD project, DWORD mode, DWORD flags);
Z8DBSRV_API DWORD Z8DB_UnlockConfig(DWORD connection, DWORD project);
Z8DBSRV_API DWORD Z8DB_SaveConfig(DWORD connection, DWORD project);
Z8DBSRV_API DWORD Z8DB_GetConfigRevision(DWORD connection, DWORD project);

// Events: the window receives Z8DB_EVENT_MESSAGE for each event dispatched on the project by any
// connection (of any process) while this connection's events are on.
Z8DBSRV_API DWORD Z8DB_SetNotifyWindow(DWORD connection, HWND window);
Z8DBSRV_API DWORD Z8DB_EnableEvents(DWORD connection, DWORD project, DWORD on);
Z8DBSRV_API DWORD Z8DB_DispatchEvent(DWORD connection, DWORD project, DWORD event, DWORD argument);
Z8DBSRV_API const char* Z8DB_GetEventName(DWORD event);
Z8DBSRV_API const char* Z8DB_GetEventDesc(DWORD event);

// Language mask of the product: set (1, mask) answers the new mask, (0, 0) reads it back.
Z8DBSRV_API DWORD Z8DB_LgAvail(DWORD set, DWORD mask);

// Folders and files. A file is a plain file name (no path) in the project folder; creating one
// makes it empty on disk unless it is there already. Folders group files (0 = the top). Lists are
// by name. A folder that holds anything is not deleted (Z8DB_E_BADARG).
Z8DBSRV_API DWORD Z8DB_CreateFolder(DWORD connection, DWORD project, const char* name, DWORD parent);
Z8DBSRV_API DWORD Z8DB_RenameFolder(DWORD connection, DWORD project, DWORD folder, const char* name);
Z8DBSRV_API DWORD Z8DB_DeleteFolder(DWORD connection, DWORD project, DWORD folder);
Z8DBSRV_API const char* Z8DB_GetFolderDesc(DWORD connection, DWORD project, DWORD folder, DWORD* parent);
Z8DBSRV_API DWORD Z8DB_GetNbFolders(DWORD connection, DWORD project, DWORD parent);
Z8DBSRV_API DWORD Z8DB_GetFolders(DWORD connection, DWORD project, DWORD parent, DWORD* ids, DWORD capacity);
Z8DBSRV_API DWORD Z8DB_FindFile(DWORD connection, DWORD project, const char* name);
Z8DBSRV_API const char* Z8DB_GetFileDesc(DWORD connection, DWORD project, DWORD file, DWORD* folder);
// The file's full path on disk.
Z8DBSRV_API const char* Z8DB_GetFilePath(DWORD connection, DWORD project, DWORD file);
Z8DBSRV_API DWORD Z8DB_GetNbFiles(DWORD connection, DWORD project, DWORD folder);
Z8DBSRV_API DWORD Z8DB_GetFiles(DWORD connection, DWORD project, DWORD folder, DWORD* ids, DWORD capacity);
Z8DBSRV_API DWORD Z8DB_CreateFile(DWORD connection, DWORD project, const char* name, DWORD folder);
Z8DBSRV_API DWORD Z8DB_RenameFile(DWORD connection, DWORD project, DWORD file, const char* name);
// A copy of the file under a new name in the same folder: the new id.
Z8DBSRV_API DWORD Z8DB_CopyFile(DWORD connection, DWORD project, DWORD file, const char* name);
Z8DBSRV_API DWORD Z8DB_DeleteFile(DWORD connection, DWORD project, DWORD file);
// Replaces the file's content by `text`.
Z8DBSRV_API DWORD Z8DB_SaveFile(DWORD connection, DWORD project, DWORD file, const char* text);
Z8DBSRV_API DWORD Z8DB_LockFile(DWORD connection, DWORD project, DWORD file);
Z8DBSRV_API DWORD Z8DB_UnlockFile(DWORD connection, DWORD project, DWORD file);
// Registers the files of the project folder not known yet (at the top); how many in `found`.
Z8DBSRV_API DWORD Z8DB_LookForNewFiles(DWORD connection, DWORD project, DWORD* found);

// Checks (status, 0 = valid): an identifier; a literal of a type (id); an initial value for a
// variable (empty = the type's default; an array takes a list separated by ",").
Z8DBSRV_API DWORD Z8DB_CheckSymbol(DWORD connection, DWORD project, const char* name);
Z8DBSRV_API DWORD Z8DB_CheckValue(DWORD connection, DWORD project, DWORD type, const char* value);
Z8DBSRV_API DWORD Z8DB_CheckInitValue(DWORD connection, DWORD project, DWORD var, const char* value);

// Export of a program (its groups and variables) to a text file, and import of such a file as a
// new program. Z8DB_GetImportProgramName names the program a file would create (0 = a valid file).
Z8DBSRV_API DWORD Z8DB_ExportProgram(DWORD connection, DWORD project, DWORD program, const char* file);
Z8DBSRV_API DWORD Z8DB_ImportProgram(DWORD connection, DWORD project, const char* file);
Z8DBSRV_API DWORD Z8DB_GetImportProgramName(DWORD connection, const char* file, char* buffer, DWORD size);
