// The exported entry points of Z8DBSrv: each finds its connection, checks the handles and forwards.
// No exception leaves an entry point: any failure becomes an error code or a null answer.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>

#include "Z8DBConnection.h"
#include "Z8DBLiteral.h"
#include "z8dbsrv.h"

namespace {

// The process-wide registry of connections, created on first use; each handle from Z8DB_Connect
// maps to the one Z8DBConnection it owns. Erasing an entry, as Z8DB_Disconnect does, destroys that
// connection, so a pointer obtained through Conn or Open must not be kept past the entry point
// that obtained it.
std::map<DWORD, std::unique_ptr<Z8DBConnection>>& Connections() {
  static std::map<DWORD, std::unique_ptr<Z8DBConnection>> connections;
  return connections;
}

// Connection handles start at 1 and only grow, so 0 never names a connection; Z8DB_Connect can
// return 0 to mean failure, and Conn(0) finds nothing.
DWORD g_nextHandle = 1;
// Shared by every connection; each Z8DB_OpenProject call takes the next number even when the open
// then fails, and only its low 24 bits go into the project id.
DWORD g_nextProject = 1;
// One mask for the whole process, all bits set until Z8DB_LgAvail is called with a nonzero set
// argument; no connection has its own copy.
DWORD g_languageMask = 0xFFFFFFFF;

// A plain lookup: an unknown or already disconnected handle, and handle 0, give null.
Z8DBConnection* Conn(DWORD handle) {
  auto it = Connections().find(handle);
  return it == Connections().end() ? nullptr : it->second.get();
}

// The connection when (connection, project) names its open project, else null.
Z8DBConnection* Open(DWORD connection, DWORD project) {
  // Check lets the connection decide whether the id is the project it has open, so an id from
  // before Z8DB_CloseProject, from another connection, or shifted by a constant (as the suite
  // tries with project + 1000) makes every project-level entry fail.
  Z8DBConnection* c = Conn(connection);
  return c != nullptr && c->Check(project) ? c : nullptr;
}

// Turns a null argument into an empty string, since building a std::string from a null pointer is
// undefined; the connection methods therefore never see null names or values.
std::string Str(const char* text) { return text ? text : ""; }

// The name lives in a local string that ends with the calling lambda, so the pointer handed back
// to the caller has to come from c->Keep, never from the local itself; not found gives null.
const char* TextOrNull(Z8DBConnection* c, bool found, const std::string& text) {
  return found ? c->Keep(text) : nullptr;
}

// Runs f and returns its result, or returns failure when f throws anything. Because Guard is
// noexcept and catches everything, no C++ exception crosses the exported boundary. The failure
// value takes f's return type, so DWORD entries pass an error code or 0 and text entries pass
// nullptr.
template <typename F>
auto Guard(F f, decltype(f()) failure) noexcept -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    return failure;
  }
}

// Copies at most capacity ids and returns how many were copied, not the list's full size. Example:
// a list of 5 ids with capacity 2 copies the first two and returns 2. A null out gives 0. Callers
// size the array with the matching Z8DB_GetNb... entry first.
DWORD FillList(const std::vector<DWORD>& ids, DWORD* out, DWORD capacity) {
  DWORD n = 0;
  for (; out != nullptr && n < capacity && n < ids.size(); ++n) out[n] = ids[n];
  return n;
}

// Searched linearly by Z8DB_GetMessage; Z8DB_OK maps to an empty text and a code not in the table
// gives null. The suite expects every error code here to have a text of more than 10 characters.
const struct {
  DWORD code;
  const char* text;
} kMessages[] = {
    {Z8DB_OK, ""},
    {Z8DB_E_FAILED, "The operation failed."},
    {Z8DB_E_HANDLE, "The connection or the project is not open."},
    {Z8DB_E_NOTFOUND, "The object does not exist."},
    {Z8DB_E_EXISTS, "An object of that name already exists."},
    {Z8DB_E_LOCKED, "The object is locked by another user."},
    {Z8DB_E_BADNAME, "The name is not a valid identifier (letters, digits, '_', at most 127 characters)."},
    {Z8DB_E_STORAGE, "The project database cannot be read or written."},
    {Z8DB_E_BADARG, "A value given is not valid."},
    {Z8DB_E_READONLY, "The project is open read-only: its folder cannot be written, so it cannot be changed."},
    {Z8DB_E_WRONGKIND, "The operation does not apply to this kind of object."},
};

// Code, name and description of each known event, searched linearly by Z8DB_GetEventName and
// Z8DB_GetEventDesc; a code not listed gives null from both.
const struct {
  DWORD code;
  const char* name;
  const char* desc;
} kEvents[] = {
    {0x00010002, "ProjectReloaded", "The project was reloaded."},
    {0x00020004, "VarCreated", "A variable was created."},
    {0x00020008, "VarDeleted", "A variable was deleted."},
    {0x0002000A, "VarRenamed", "A variable was renamed."},
    {0x00050007, "TypeChanged", "A type was changed."},
    {0x00070001, "Refresh", "The display must be refreshed."},
    {0x00090001, "ProgramReloaded", "A program was reloaded."},
    {0x00090003, "ObjectChanged", "An object was changed."},
    {0x40000000, "EditorRefresh", "An editor must refresh its items."},
};

}  // namespace

// Opens no project, only registers a connection with its user name. A non-empty server name or a
// nonzero port is refused with 0, since only the local database is served.
Z8DBSRV_API DWORD Z8DB_Connect(const char* server, DWORD port, DWORD flags, DWORD reserved, const char* userName) {
  return Guard(
      [&]() -> DWORD {
        // Only the local database is served: a named server or a port is no database here.
        if ((server != nullptr && *server != '\0') || port != 0) return 0;
        std::string user = Str(userName);
        // With no user name given, the Windows account name is used; GetUserNameA takes the buffer
        // size in characters and fails if the name does not fit, and then the name becomes
        // "anonymous".
        if (user.empty()) {
          char name[256] = {0};
          DWORD size = sizeof(name);
          user = GetUserNameA(name, &size) ? name : "anonymous";
        }
        // The number is taken before the connection is built, so if construction throws, Guard
        // returns 0 and that handle is never used. Because handles only grow, the map entry
        // written here is always new.
        DWORD handle = g_nextHandle++;
        Connections()[handle] = std::make_unique<Z8DBConnection>(handle, user);
        return handle;
      },
      0);
}

Z8DBSRV_API DWORD Z8DB_Disconnect(DWORD connection) {
  // erase reports how many entries went, so an unknown handle gives Z8DB_E_HANDLE. The suite's
  // client closes its project before disconnecting, which is the order to follow.
  return Guard([&]() -> DWORD { return Connections().erase(connection) ? Z8DB_OK : Z8DB_E_HANDLE; }, Z8DB_E_FAILED);
}

// Needs only a connection, not an open project. The suite shows a second create in a folder that
// already holds a project returning Z8DB_E_EXISTS.
Z8DBSRV_API DWORD Z8DB_CreateProject(DWORD connection, const char* path) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Conn(connection);
        return c ? c->Create(Str(path)) : Z8DB_E_HANDLE;
      },
      Z8DB_E_FAILED);
}

// Returns the new project id, or 0 when the connection is unknown or Open fails; Open's own code
// is not returned here. The suite shows 0 for a folder with no project and for a folder whose
// database file is not a database.
Z8DBSRV_API DWORD Z8DB_OpenProject(DWORD connection, const char* path) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Conn(connection);
        if (c == nullptr) return 0;
        // The kind sits in the top byte and the counter in the low 24 bits; for example counter 3
        // gives (Z8DB_K_PROJECT << 24) | 3. After 2^24 opens the low bits start again from 0.
        DWORD project = (Z8DB_K_PROJECT << 24) | (g_nextProject++ & 0xFFFFFF);
        return c->Open(Str(path), project) == Z8DB_OK ? project : 0;
      },
      0);
}

// Only the connection's own open project can be closed; any other id gives Z8DB_E_HANDLE and
// leaves the connection as it was.
Z8DBSRV_API DWORD Z8DB_CloseProject(DWORD connection, DWORD project) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Open(connection, project);
        if (c == nullptr) return Z8DB_E_HANDLE;
        c->Close();
        return Z8DB_OK;
      },
      Z8DB_E_FAILED);
}

// Not wrapped in Guard: it does a lookup and a read only. The suite shows a create that returns 0
// on a read-only project leaving Z8DB_E_READONLY here, so failed creates can be explained
// afterwards.
Z8DBSRV_API DWORD Z8DB_GetLastError(DWORD connection) {
  Z8DBConnection* c = Conn(connection);
  return c ? c->LastError() : Z8DB_E_HANDLE;
}

// Splits an id into kind (top byte) and row (low 24 bits). Only the listed kinds count, and a zero
// row makes the id no object. Example: (1 << 24) | 5 gives 1; 1 << 24 alone gives 0; kind 7 or 11
// gives 0 whatever the row.
Z8DBSRV_API DWORD Z8DB_GetKindOfObject(DWORD id) {
  DWORD kind = id >> 24;
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
      return (id & 0xFFFFFF) != 0 ? kind : 0;
    default:
      return 0;
  }
}

// Searches only the connections of this process for the one whose client id matches; id 0 is never
// matched, even if a connection reports 0 as its client id. The name comes from that connection's
// Keep.
Z8DBSRV_API const char* Z8DB_GetClientName(DWORD id) {
  return Guard(
      [&]() -> const char* {
        for (auto& [handle, c] : Connections())
          if (c->ClientId() == id && id != 0) return c->Keep(c->User());
        return nullptr;
      },
      nullptr);
}

// A static table lookup, with nothing to throw, so no Guard.
Z8DBSRV_API const char* Z8DB_GetMessage(DWORD code) {
  for (const auto& m : kMessages)
    if (m.code == code) return m.text;
  return nullptr;
}

// The suite expects the folder exactly as it was passed to Z8DB_OpenProject.
Z8DBSRV_API const char* Z8DB_GetProjectPath(DWORD connection, DWORD project) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        return c ? c->Keep(c->Path()) : nullptr;
      },
      nullptr);
}

// Lookups -------------------------------------------------------------------------------------

#define Z8DB_FIND(expr)                                \
  return Guard(                                        \
      [&]() -> DWORD {                                 \
        Z8DBConnection* c = Open(connection, project); \
        return c && name != nullptr ? (expr) : 0;      \
      },                                               \
      0)

// Each find needs the open project and a non-null name; otherwise, or on an exception, the answer
// is 0, as it is for a name that is not found.
Z8DBSRV_API DWORD Z8DB_FindProgram(DWORD connection, DWORD project, const char* name) {
  Z8DB_FIND(c->Find(Z8DB_K_PROGRAM, name, 0));
}
Z8DBSRV_API DWORD Z8DB_FindType(DWORD connection, DWORD project, const char* name) {
  Z8DB_FIND(c->Find(Z8DB_K_TYPE, name, 0));
}
Z8DBSRV_API DWORD Z8DB_FindGroup(DWORD connection, DWORD project, const char* name, DWORD program) {
  Z8DB_FIND(c->Find(Z8DB_K_GROUP, name, program));
}
Z8DBSRV_API DWORD Z8DB_FindVar(DWORD connection, DWORD project, const char* name, DWORD group, DWORD program,
                               DWORD exact) {
  // The variable is looked up through both the group and the program, so a local variable can be
  // found by naming its program, as the suite does with group 0.
  Z8DB_FIND(c->FindVar(name, group, program));
}
Z8DBSRV_API DWORD Z8DB_FindProgramVar(DWORD connection, DWORD project, DWORD program, const char* name) {
  // A program's variables are those of its local group, so the search is done in the group
  // LocalGroup returns for the program.
  Z8DB_FIND(c->Find(Z8DB_K_VAR, name, c->LocalGroup(program)));
}
Z8DBSRV_API DWORD Z8DB_FindVarInGroup(DWORD connection, DWORD project, DWORD group, const char* name) {
  Z8DB_FIND(c->Find(Z8DB_K_VAR, name, group));
}
Z8DBSRV_API DWORD Z8DB_GetLocalGroup(DWORD connection, DWORD project, DWORD programOrType) {
  // This entry takes no name, but Z8DB_FIND refuses a null name; a non-null local named name lets
  // the check pass.
  const char* name = "";
  Z8DB_FIND(c->LocalGroup(programOrType));
}

// Descriptions --------------------------------------------------------------------------------

Z8DBSRV_API const char* Z8DB_GetVarDesc(DWORD connection, DWORD project, DWORD var, Z8DBVarDesc* desc) {
  // desc may be null, as the suite passes it, and then only the name is returned; VarDesc fills
  // desc when given. An unknown variable gives null.
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        std::string name;
        if (c == nullptr) return nullptr;
        bool found = c->VarDesc(var, name, desc);
        return TextOrNull(c, found, name);
      },
      nullptr);
}
Z8DBSRV_API const char* Z8DB_GetTypeDesc(DWORD connection, DWORD project, DWORD type, DWORD* flags) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        std::string name;
        if (c == nullptr) return nullptr;
        bool found = c->TypeDesc(type, name, flags);
        return TextOrNull(c, found, name);
      },
      nullptr);
}
Z8DBSRV_API const char* Z8DB_GetProgramDesc(DWORD connection, DWORD project, DWORD program, DWORD* kind,
                                            DWORD* language, DWORD* onCall, DWORD* parent) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        std::string name;
        if (c == nullptr) return nullptr;
        bool found = c->ProgramDesc(program, name, kind, language, onCall, parent);
        return TextOrNull(c, found, name);
      },
      nullptr);
}
Z8DBSRV_API const char* Z8DB_GetGroupDesc(DWORD connection, DWORD project, DWORD group, DWORD* kind, DWORD* owner) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        std::string name;
        if (c == nullptr) return nullptr;
        bool found = c->GroupDesc(group, name, kind, owner);
        return TextOrNull(c, found, name);
      },
      nullptr);
}
// Reads the "init" text of the variable, the same key Z8DB_SetVarInitValue writes. There is no
// found flag here: whatever VarText returns goes through Keep.
Z8DBSRV_API const char* Z8DB_GetVarInitValue(DWORD connection, DWORD project, DWORD var) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        return c ? c->Keep(c->VarText(var, "init")) : nullptr;
      },
      nullptr);
}
// Same path as the initial value, under the "alias" key that Z8DB_SetVarIOAlias writes.
Z8DBSRV_API const char* Z8DB_GetVarIOAlias(DWORD connection, DWORD project, DWORD var) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        return c ? c->Keep(c->VarText(var, "alias")) : nullptr;
      },
      nullptr);
}
Z8DBSRV_API const char* Z8DB_GetProperty(DWORD connection, DWORD project, DWORD object, DWORD number) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        return c ? c->Keep(c->Property(object, number)) : nullptr;
      },
      nullptr);
}
// Returns the connection's own code; the counts go out through inputs and outputs.
Z8DBSRV_API DWORD Z8DB_GetUDFBNbIO(DWORD connection, DWORD project, DWORD block, DWORD* inputs, DWORD* outputs) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Open(connection, project);
        return c ? c->UdfbNbIO(block, inputs, outputs) : Z8DB_E_HANDLE;
      },
      Z8DB_E_FAILED);
}

// Lists ---------------------------------------------------------------------------------------

// The size of a list, and the list copied into the caller's array of `capacity` slots.
#define Z8DB_COUNT_OF(list)                               \
  return Guard(                                           \
      [&]() -> DWORD {                                    \
        Z8DBConnection* c = Open(connection, project);    \
        return c ? static_cast<DWORD>((list).size()) : 0; \
      },                                                  \
      0)
// These macros use the enclosing entry's parameters connection, project and capacity by name, so
// an entry that uses them must keep those parameter names.
#define Z8DB_FILL_OF(list, out)                         \
  return Guard(                                         \
      [&]() -> DWORD {                                  \
        Z8DBConnection* c = Open(connection, project);  \
        return c ? FillList((list), out, capacity) : 0; \
      },                                                \
      0)
// The number selects the list inside c->List: as used below, 0 is programs, 7 sorted programs, 1
// children, 2 groups, 3 variables, 4 sorted variables, 5 types and 6 type parameters. A new list
// needs a new selector on both sides.
#define Z8DB_COUNT(what, owner) Z8DB_COUNT_OF(c->List(what, owner))
#define Z8DB_FILL(what, owner) Z8DB_FILL_OF(c->List(what, owner), ids)

Z8DBSRV_API DWORD Z8DB_GetNbPrograms(DWORD connection, DWORD project) { Z8DB_COUNT(0, 0); }
Z8DBSRV_API DWORD Z8DB_GetPrograms(DWORD connection, DWORD project, DWORD* ids, DWORD capacity) { Z8DB_FILL(0, 0); }
Z8DBSRV_API DWORD Z8DB_GetSortedPrograms(DWORD connection, DWORD project, DWORD* ids, DWORD capacity) {
  Z8DB_FILL(7, 0);
}
Z8DBSRV_API DWORD Z8DB_GetNbChildren(DWORD connection, DWORD project, DWORD program) { Z8DB_COUNT(1, program); }
Z8DBSRV_API DWORD Z8DB_GetChildren(DWORD connection, DWORD project, DWORD program, DWORD* ids, DWORD capacity) {
  Z8DB_FILL(1, program);
}
Z8DBSRV_API DWORD Z8DB_GetNbGroups(DWORD connection, DWORD project, DWORD program) { Z8DB_COUNT(2, program); }
Z8DBSRV_API DWORD Z8DB_GetGroups(DWORD connection, DWORD project, DWORD program, DWORD* ids, DWORD capacity) {
  Z8DB_FILL(2, program);
}
// The suite expects variables in the order they were created: the first created comes first.
Z8DBSRV_API DWORD Z8DB_GetNbVars(DWORD connection, DWORD project, DWORD group) { Z8DB_COUNT(3, group); }
Z8DBSRV_API DWORD Z8DB_GetVars(DWORD connection, DWORD project, DWORD group, DWORD* ids, DWORD capacity) {
  Z8DB_FILL(3, group);
}
Z8DBSRV_API DWORD Z8DB_GetSortedVars(DWORD connection, DWORD project, DWORD group, DWORD* ids, DWORD capacity) {
  Z8DB_FILL(4, group);
}
Z8DBSRV_API DWORD Z8DB_GetNbTypes(DWORD connection, DWORD project) { Z8DB_COUNT(5, 0); }
Z8DBSRV_API DWORD Z8DB_GetTypes(DWORD connection, DWORD project, DWORD* ids, DWORD capacity) { Z8DB_FILL(5, 0); }
Z8DBSRV_API DWORD Z8DB_GetNbTypeParams(DWORD connection, DWORD project, DWORD type) { Z8DB_COUNT(6, type); }
Z8DBSRV_API DWORD Z8DB_GetTypeParams(DWORD connection, DWORD project, DWORD type, DWORD* ids, DWORD capacity) {
  Z8DB_FILL(6, type);
}

// Comments ------------------------------------------------------------------------------------

Z8DBSRV_API DWORD Z8DB_GetCommentLength(DWORD connection, DWORD project, DWORD object, DWORD kind) {
  // The length excludes the terminator, so a comment "abc" gives 3 and Z8DB_GetComment needs a
  // buffer of at least 4.
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Open(connection, project);
        return c ? static_cast<DWORD>(c->Comment(object, kind).size()) : 0;
      },
      0);
}
Z8DBSRV_API DWORD Z8DB_GetComment(DWORD connection, DWORD project, DWORD object, DWORD kind, char* buffer, DWORD size) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Open(connection, project);
        if (c == nullptr) return Z8DB_E_HANDLE;
        // A size of 0 is refused before size - 1 is computed, because that would wrap around to
        // the largest size_t.
        if (buffer == nullptr || size == 0) return c->Fail(Z8DB_E_BADARG);
        std::string text = c->Comment(object, kind);
        // Text longer than the buffer is cut without an error: a 10-character comment with size 4
        // copies 3 characters, writes the terminator at buffer[3] and still returns Z8DB_OK.
        size_t n = std::min<size_t>(text.size(), size - 1);
        text.copy(buffer, n);
        buffer[n] = '\0';
        return c->Fail(Z8DB_OK);
      },
      Z8DB_E_FAILED);
}
Z8DBSRV_API DWORD Z8DB_SetComment(DWORD connection, DWORD project, DWORD object, DWORD kind, const char* text) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Open(connection, project);
        return c ? c->SetComment(object, kind, Str(text)) : Z8DB_E_HANDLE;
      },
      Z8DB_E_FAILED);
}

// Creation and writes -------------------------------------------------------------------------

#define Z8DB_WRITE(expr)                               \
  return Guard(                                        \
      [&]() -> DWORD {                                 \
        Z8DBConnection* c = Open(connection, project); \
        return c ? (expr) : Z8DB_E_HANDLE;             \
      },                                               \
      Z8DB_E_FAILED)
// Unlike Z8DB_WRITE, which returns a code, creates return the new id, so a closed handle or an
// exception gives 0 and the reason is read from Z8DB_GetLastError. Entries that return a value
// rather than a code, such as the source-control state and the configuration revision, use this
// form too.
#define Z8DB_CREATE(expr)                              \
  return Guard(                                        \
      [&]() -> DWORD {                                 \
        Z8DBConnection* c = Open(connection, project); \
        return c ? (expr) : 0;                         \
      },                                               \
      0)

Z8DBSRV_API DWORD Z8DB_CreateProgram(DWORD connection, DWORD project, const char* name, DWORD kind, DWORD language,
                                     DWORD parent) {
  Z8DB_CREATE(c->CreateProgram(Str(name), kind, language, parent));
}
Z8DBSRV_API DWORD Z8DB_CreateGroup(DWORD connection, DWORD project, const char* name, DWORD kind, DWORD program) {
  Z8DB_CREATE(c->CreateGroup(Str(name), kind, program));
}
Z8DBSRV_API DWORD Z8DB_CreateType(DWORD connection, DWORD project, const char* name, DWORD flags) {
  Z8DB_CREATE(c->CreateType(Str(name), flags));
}
Z8DBSRV_API DWORD Z8DB_CreateVar(DWORD connection, DWORD project, const char* name, DWORD group, DWORD type, DWORD dim1,
                                 DWORD dim2, DWORD dim3, DWORD strLen, DWORD attrs, const char* initValue,
                                 DWORD flags) {
  // The three dimensions go to the connection as one array, in the order given.
  const DWORD dims[3] = {dim1, dim2, dim3};
  // The suite shows a name beginning with "<alloc>" yielding a free name that starts with the rest
  // ("Inst_TON"), distinct on each call, and a name that is not an identifier, such as "1bad",
  // returning 0 with Z8DB_E_BADNAME recorded.
  Z8DB_CREATE(c->CreateVar(Str(name), group, type, dims, strLen, attrs, Str(initValue)));
}
Z8DBSRV_API DWORD Z8DB_RenameVar(DWORD connection, DWORD project, DWORD var, const char* name) {
  Z8DB_WRITE(c->RenameVar(var, Str(name)));
}
Z8DBSRV_API DWORD Z8DB_DeleteVar(DWORD connection, DWORD project, DWORD var) { Z8DB_WRITE(c->DeleteVar(var)); }
Z8DBSRV_API DWORD Z8DB_SetVarInitValue(DWORD connection, DWORD project, DWORD var, const char* value) {
  Z8DB_WRITE(c->SetVarText(var, "init", Str(value)));
}
Z8DBSRV_API DWORD Z8DB_SetVarIOAlias(DWORD connection, DWORD project, DWORD var, const char* alias) {
  Z8DB_WRITE(c->SetVarText(var, "alias", Str(alias)));
}
Z8DBSRV_API DWORD Z8DB_SetProperty(DWORD connection, DWORD project, DWORD object, DWORD number, const char* value) {
  Z8DB_WRITE(c->SetProperty(object, number, Str(value)));
}
// Every change is stored when made; saving and announcing a program only check the program.
Z8DBSRV_API DWORD Z8DB_SaveProgramChanges(DWORD connection, DWORD project, DWORD program) {
  // Every change is already stored when it is made, so this only checks that the id is of program
  // kind and records Z8DB_OK or Z8DB_E_WRONGKIND; nothing is written.
  Z8DB_WRITE(c->Fail(Z8DB_GetKindOfObject(program) == Z8DB_K_PROGRAM ? Z8DB_OK : Z8DB_E_WRONGKIND));
}
Z8DBSRV_API DWORD Z8DB_RegisterProgramChanges(DWORD connection, DWORD project, DWORD program) {
  Z8DB_WRITE(c->Fail(Z8DB_GetKindOfObject(program) == Z8DB_K_PROGRAM ? Z8DB_OK : Z8DB_E_WRONGKIND));
}

// Locks ---------------------------------------------------------------------------------------

#define Z8DB_LOCK(id, kind, take) \
  Z8DB_WRITE(Z8DB_GetKindOfObject(id) == (kind) ? c->Lock(id, take) : c->Fail(Z8DB_E_WRONGKIND))

Z8DBSRV_API DWORD Z8DB_LockProgram(DWORD connection, DWORD project, DWORD program) {
  // Z8DB_LOCK checks the kind byte of the id before calling Lock, so a group id given to a program
  // lock gives Z8DB_E_WRONGKIND; the flag chooses between taking (true) and releasing (false). The
  // suite shows a lock held by a live client refused to the others with Z8DB_E_LOCKED, and a
  // read-only project refusing with Z8DB_E_READONLY.
  Z8DB_LOCK(program, Z8DB_K_PROGRAM, true);
}
Z8DBSRV_API DWORD Z8DB_UnlockProgram(DWORD connection, DWORD project, DWORD program) {
  Z8DB_LOCK(program, Z8DB_K_PROGRAM, false);
}
Z8DBSRV_API DWORD Z8DB_LockGroup(DWORD connection, DWORD project, DWORD group) { Z8DB_LOCK(group, Z8DB_K_GROUP, true); }
Z8DBSRV_API DWORD Z8DB_LockGroupEx(DWORD connection, DWORD project, DWORD group, DWORD flags) {
  Z8DB_LOCK(group, Z8DB_K_GROUP, true);
}
Z8DBSRV_API DWORD Z8DB_UnlockGroup(DWORD connection, DWORD project, DWORD group) {
  Z8DB_LOCK(group, Z8DB_K_GROUP, false);
}
Z8DBSRV_API DWORD Z8DB_LockVar(DWORD connection, DWORD project, DWORD group, DWORD var) {
  // Only the variable id is passed on: the group argument does not take part in the lock.
  Z8DB_LOCK(var, Z8DB_K_VAR, true);
}
Z8DBSRV_API DWORD Z8DB_UnlockVar(DWORD connection, DWORD project, DWORD group, DWORD var) {
  Z8DB_LOCK(var, Z8DB_K_VAR, false);
}
// Answers 1 only when another client holds the object; a lock held by this connection's own
// client, no lock, or a closed handle give 0.
Z8DBSRV_API DWORD Z8DB_IsObjectLocked(DWORD connection, DWORD project, DWORD object) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Open(connection, project);
        if (c == nullptr) return 0;
        DWORD holder = c->LockHolder(object, nullptr);
        return holder != 0 && holder != c->ClientId() ? 1 : 0;
      },
      0);
}

namespace {
// Shared by the three owner entries: the id must be of the expected kind and have a holder, and
// then the holder's user name comes back through Keep; an unlocked object gives null. The suite
// expects "alice" for a program she locked.
const char* Owner(DWORD connection, DWORD project, DWORD object, DWORD kind) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        std::string user;
        if (c == nullptr || Z8DB_GetKindOfObject(object) != kind || c->LockHolder(object, &user) == 0) return nullptr;
        return c->Keep(user);
      },
      nullptr);
}
}  // namespace

Z8DBSRV_API const char* Z8DB_GetProgramOwner(DWORD connection, DWORD project, DWORD program) {
  return Owner(connection, project, program, Z8DB_K_PROGRAM);
}
Z8DBSRV_API const char* Z8DB_GetGroupOwner(DWORD connection, DWORD project, DWORD group) {
  return Owner(connection, project, group, Z8DB_K_GROUP);
}
Z8DBSRV_API const char* Z8DB_GetVarOwner(DWORD connection, DWORD project, DWORD var) {
  return Owner(connection, project, var, Z8DB_K_VAR);
}

// Serial buffer -------------------------------------------------------------------------------

Z8DBSRV_API DWORD Z8DB_SerializeVar(DWORD connection, DWORD project, DWORD group, DWORD var) {
  // The result is left in the connection's serial buffer. Callers read it with Z8DB_GetSerBuffer
  // and copy it before Z8DB_RealeaseSerBuffer, since the release frees the storage behind that
  // pointer.
  Z8DB_WRITE(c->SerializeVar(var));
}
// Splits an expression into the symbols it names, separated by TAB: identifiers and dotted paths.
Z8DBSRV_API DWORD Z8DB_GetExpSubItems(DWORD connection, DWORD project, const char* expression) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Open(connection, project);
        if (c == nullptr) return Z8DB_E_HANDLE;
        std::string out, word;
        // The appended space ends the last word so it is written out. A dot joins a word only
        // after it has started, so ".x" yields "x". Words that begin with a digit are numbers and
        // are dropped. Example: "a.b + 3 * Tmr_1.Q" gives "a.b", a tab, then "Tmr_1.Q"; the "3" is
        // dropped.
        for (char ch : Str(expression) + " ") {
          if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || (ch == '.' && !word.empty())) {
            word += ch;
          } else if (!word.empty()) {
            if (!std::isdigit(static_cast<unsigned char>(word[0]))) out += (out.empty() ? "" : "\t") + word;
            word.clear();
          }
        }
        // The list replaces whatever the serial buffer held before, including serialized variables
        // not yet pasted.
        c->SerialBuffer() = out;
        return c->Fail(Z8DB_OK);
      },
      Z8DB_E_FAILED);
}
Z8DBSRV_API const char* Z8DB_GetSerBuffer(DWORD connection) {
  Z8DBConnection* c = Conn(connection);
  // The pointer goes into the connection's own string, so it stays good only until the buffer is
  // set, released or the connection is disconnected.
  return c ? c->SerialBuffer().c_str() : nullptr;
}
Z8DBSRV_API DWORD Z8DB_SetSerBuffer(DWORD connection, const char* text) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Conn(connection);
        if (c == nullptr) return Z8DB_E_HANDLE;
        c->SerialBuffer() = Str(text);
        return Z8DB_OK;
      },
      Z8DB_E_FAILED);
}
Z8DBSRV_API DWORD Z8DB_RealeaseSerBuffer(DWORD connection) {
  Z8DBConnection* c = Conn(connection);
  if (c == nullptr) return Z8DB_E_HANDLE;
  // Swapping with an empty string frees the buffer's memory, where clear() would keep its
  // capacity.
  std::string().swap(c->SerialBuffer());
  return Z8DB_OK;
}
Z8DBSRV_API DWORD Z8DB_PasteSerializedVar(DWORD connection, DWORD project, DWORD group, DWORD flags) {
  // Pastes from whatever the serial buffer holds, usually set by Z8DB_SetSerBuffer; the suite
  // shows the copy keeping the initial value of the variable that was serialized.
  Z8DB_CREATE(c->PasteVar(group));
}
Z8DBSRV_API DWORD Z8DB_SelectVar(DWORD connection, DWORD project, const DWORD* vars, DWORD count) {
  Z8DB_WRITE(c->SelectVars(vars, count));
}
Z8DBSRV_API DWORD Z8DB_SerUserGroups(DWORD connection, DWORD project, DWORD program) {
  Z8DB_WRITE(c->SerUserGroups(program));
}

// Whole projects ------------------------------------------------------------------------------

Z8DBSRV_API DWORD Z8DB_DeleteProject(DWORD connection, const char* path) {
  // Works on a path and needs no open project. The suite shows it refused with Z8DB_E_LOCKED while
  // another live client has the project, accepted when only clients of ended processes remain, and
  // removing both the database file and the presence file.
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Conn(connection);
        return c ? c->DeleteProject(Str(path)) : Z8DB_E_HANDLE;
      },
      Z8DB_E_FAILED);
}
Z8DBSRV_API DWORD Z8DB_CopyProject(DWORD connection, const char* source, const char* target) {
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Conn(connection);
        return c ? c->CopyProject(Str(source), Str(target)) : Z8DB_E_HANDLE;
      },
      Z8DB_E_FAILED);
}
Z8DBSRV_API DWORD Z8DB_CopyDecl(DWORD connection, DWORD project, const char* sourcePath) {
  Z8DB_WRITE(c->CopyDeclarations(Str(sourcePath)));
}
// The suite shows it refused with Z8DB_E_LOCKED while another client has the project open and with
// Z8DB_E_READONLY on a folder that cannot be written.
Z8DBSRV_API DWORD Z8DB_OpenExclusive(DWORD connection, DWORD project) { Z8DB_WRITE(c->OpenExclusive()); }
Z8DBSRV_API DWORD Z8DB_CloseExclusive(DWORD connection, DWORD project) { Z8DB_WRITE(c->CloseExclusive()); }

// Source control ------------------------------------------------------------------------------

Z8DBSRV_API DWORD Z8DB_SetSCState(DWORD connection, DWORD project, DWORD object, DWORD state) {
  Z8DB_WRITE(c->SetSCState(object, state));
}
// Built with Z8DB_CREATE because it returns the state itself; a closed handle gives 0, not an
// error code.
Z8DBSRV_API DWORD Z8DB_GetSCState(DWORD connection, DWORD project, DWORD object) { Z8DB_CREATE(c->SCState(object)); }
Z8DBSRV_API DWORD Z8DB_SCReloaded(DWORD connection, DWORD project, DWORD object) { Z8DB_WRITE(c->SCReloaded(object)); }

// Schedule, hot restart, configuration ---------------------------------------------------------

Z8DBSRV_API DWORD Z8DB_GetProgramSchedule(DWORD connection, DWORD project, DWORD program, DWORD* period, DWORD* phase) {
  Z8DB_WRITE(c->Schedule(program, period, phase));
}
Z8DBSRV_API DWORD Z8DB_SetProgramSchedule(DWORD connection, DWORD project, DWORD program, DWORD period, DWORD phase) {
  Z8DB_WRITE(c->SetSchedule(program, period, phase));
}
Z8DBSRV_API DWORD Z8DB_GetHotRestart(DWORD connection, DWORD project, DWORD* enabled, DWORD* reserve) {
  Z8DB_WRITE(c->HotRestart(enabled, reserve));
}
Z8DBSRV_API DWORD Z8DB_SetHotRestart(DWORD connection, DWORD project, DWORD enabled, DWORD reserve) {
  Z8DB_WRITE(c->SetHotRestart(enabled, reserve));
}
Z8DBSRV_API DWORD Z8DB_LockConfig(DWORD connection, DWORD project, DWORD mode, DWORD flags) {
  Z8DB_WRITE(c->LockConfig(mode));
}
Z8DBSRV_API DWORD Z8DB_UnlockConfig(DWORD connection, DWORD project) { Z8DB_WRITE(c->UnlockConfig()); }
Z8DBSRV_API DWORD Z8DB_SaveConfig(DWORD connection, DWORD project) { Z8DB_WRITE(c->SaveConfig()); }
Z8DBSRV_API DWORD Z8DB_GetConfigRevision(DWORD connection, DWORD project) { Z8DB_CREATE(c->ConfigRevision()); }

// Events and languages ------------------------------------------------------------------------

Z8DBSRV_API DWORD Z8DB_SetNotifyWindow(DWORD connection, HWND window) {
  // A connection-level setting: no project needs to be open, and no Guard is used.
  Z8DBConnection* c = Conn(connection);
  if (c == nullptr) return Z8DB_E_HANDLE;
  c->SetWindow(window);
  return Z8DB_OK;
}
// Any nonzero value turns events on.
Z8DBSRV_API DWORD Z8DB_EnableEvents(DWORD connection, DWORD project, DWORD on) { Z8DB_WRITE(c->EnableEvents(on != 0)); }
Z8DBSRV_API DWORD Z8DB_DispatchEvent(DWORD connection, DWORD project, DWORD event, DWORD argument) {
  Z8DB_WRITE(c->Dispatch(event, argument));
}
Z8DBSRV_API const char* Z8DB_GetEventName(DWORD event) {
  for (const auto& e : kEvents)
    if (e.code == event) return e.name;
  return nullptr;
}
Z8DBSRV_API const char* Z8DB_GetEventDesc(DWORD event) {
  for (const auto& e : kEvents)
    if (e.code == event) return e.desc;
  return nullptr;
}
// The mask is shared by all connections and set only when set is nonzero; every call returns the
// current mask. Example: Z8DB_LgAvail(1, 3) stores and returns 3, and a later Z8DB_LgAvail(0, x)
// returns 3 again whatever x is.
Z8DBSRV_API DWORD Z8DB_LgAvail(DWORD set, DWORD mask) {
  if (set != 0) g_languageMask = mask;
  return g_languageMask;
}

// Program and variable changes of the editors -----------------------------------------------------

Z8DBSRV_API DWORD Z8DB_RenameProgram(DWORD connection, DWORD project, DWORD program, const char* name) {
  Z8DB_WRITE(c->RenameProgram(program, Str(name)));
}
Z8DBSRV_API DWORD Z8DB_DeleteProgram(DWORD connection, DWORD project, DWORD program) {
  Z8DB_WRITE(c->DeleteProgram(program));
}
Z8DBSRV_API DWORD Z8DB_SetProgramLanguage(DWORD connection, DWORD project, DWORD program, DWORD language) {
  Z8DB_WRITE(c->SetProgramColumn(program, "language", language));
}
Z8DBSRV_API DWORD Z8DB_SetProgramOnCall(DWORD connection, DWORD project, DWORD program, DWORD onCall) {
  // Stored as 0 or 1 only: an onCall of 5 is written as 1.
  Z8DB_WRITE(c->SetProgramColumn(program, "oncall", onCall != 0 ? 1 : 0));
}
Z8DBSRV_API DWORD Z8DB_MoveVar(DWORD connection, DWORD project, DWORD var, DWORD group) {
  Z8DB_WRITE(c->MoveVar(var, group));
}
Z8DBSRV_API DWORD Z8DB_CanRenameVar(DWORD connection, DWORD project, DWORD var, const char* name) {
  // Only checks whether the name could be given; the variable is not renamed.
  Z8DB_WRITE(c->CheckVarName(var, Str(name)));
}
Z8DBSRV_API DWORD Z8DB_SetVarDesc(DWORD connection, DWORD project, DWORD var, const Z8DBVarDesc* desc) {
  // A null description is refused with Z8DB_E_BADARG before anything is written.
  Z8DB_WRITE(desc != nullptr ? c->SetVarDesc(var, *desc) : c->Fail(Z8DB_E_BADARG));
}
Z8DBSRV_API DWORD Z8DB_GetNbProperties(DWORD connection, DWORD project, DWORD object) {
  Z8DB_COUNT_OF(c->PropertyNumbers(object));
}
Z8DBSRV_API DWORD Z8DB_GetProperties(DWORD connection, DWORD project, DWORD object, DWORD* numbers, DWORD capacity) {
  Z8DB_FILL_OF(c->PropertyNumbers(object), numbers);
}

// Folders and files ---------------------------------------------------------------------------

namespace {
// Folders and files share this path; the flag chooses FolderDesc or FileDesc, owner receives the
// parent or the containing folder, and an unknown id gives null.
const char* NameOf(DWORD connection, DWORD project, DWORD object, DWORD* owner, bool folder) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        std::string name;
        if (c == nullptr) return nullptr;
        bool found = folder ? c->FolderDesc(object, name, owner) : c->FileDesc(object, name, owner);
        return TextOrNull(c, found, name);
      },
      nullptr);
}
}  // namespace

Z8DBSRV_API DWORD Z8DB_CreateFolder(DWORD connection, DWORD project, const char* name, DWORD parent) {
  Z8DB_CREATE(c->CreateFolder(Str(name), parent));
}
Z8DBSRV_API DWORD Z8DB_RenameFolder(DWORD connection, DWORD project, DWORD folder, const char* name) {
  Z8DB_WRITE(c->RenameFolder(folder, Str(name)));
}
Z8DBSRV_API DWORD Z8DB_DeleteFolder(DWORD connection, DWORD project, DWORD folder) {
  Z8DB_WRITE(c->DeleteFolder(folder));
}
Z8DBSRV_API const char* Z8DB_GetFolderDesc(DWORD connection, DWORD project, DWORD folder, DWORD* parent) {
  return NameOf(connection, project, folder, parent, true);
}
Z8DBSRV_API DWORD Z8DB_GetNbFolders(DWORD connection, DWORD project, DWORD parent) {
  Z8DB_COUNT_OF(c->Folders(parent));
}
Z8DBSRV_API DWORD Z8DB_GetFolders(DWORD connection, DWORD project, DWORD parent, DWORD* ids, DWORD capacity) {
  Z8DB_FILL_OF(c->Folders(parent), ids);
}
// As with the other finds, a null name gives 0 without a lookup.
Z8DBSRV_API DWORD Z8DB_FindFile(DWORD connection, DWORD project, const char* name) { Z8DB_FIND(c->FindFile(name)); }
Z8DBSRV_API const char* Z8DB_GetFileDesc(DWORD connection, DWORD project, DWORD file, DWORD* folder) {
  return NameOf(connection, project, file, folder, false);
}
Z8DBSRV_API const char* Z8DB_GetFilePath(DWORD connection, DWORD project, DWORD file) {
  return Guard(
      [&]() -> const char* {
        Z8DBConnection* c = Open(connection, project);
        if (c == nullptr) return nullptr;
        std::string path = c->FilePath(file);
        // An empty path counts as not found, so the caller gets null rather than an empty text.
        return TextOrNull(c, !path.empty(), path);
      },
      nullptr);
}
Z8DBSRV_API DWORD Z8DB_GetNbFiles(DWORD connection, DWORD project, DWORD folder) { Z8DB_COUNT_OF(c->Files(folder)); }
Z8DBSRV_API DWORD Z8DB_GetFiles(DWORD connection, DWORD project, DWORD folder, DWORD* ids, DWORD capacity) {
  Z8DB_FILL_OF(c->Files(folder), ids);
}
Z8DBSRV_API DWORD Z8DB_CreateFile(DWORD connection, DWORD project, const char* name, DWORD folder) {
  Z8DB_CREATE(c->NewFile(Str(name), folder));
}
Z8DBSRV_API DWORD Z8DB_RenameFile(DWORD connection, DWORD project, DWORD file, const char* name) {
  Z8DB_WRITE(c->RenameFile(file, Str(name)));
}
Z8DBSRV_API DWORD Z8DB_CopyFile(DWORD connection, DWORD project, DWORD file, const char* name) {
  Z8DB_CREATE(c->DuplicateFile(file, Str(name)));
}
Z8DBSRV_API DWORD Z8DB_DeleteFile(DWORD connection, DWORD project, DWORD file) { Z8DB_WRITE(c->RemoveFile(file)); }
Z8DBSRV_API DWORD Z8DB_SaveFile(DWORD connection, DWORD project, DWORD file, const char* text) {
  Z8DB_WRITE(c->SaveFile(file, Str(text)));
}
// The id must carry the file kind in its top byte, otherwise Z8DB_E_WRONGKIND.
Z8DBSRV_API DWORD Z8DB_LockFile(DWORD connection, DWORD project, DWORD file) { Z8DB_LOCK(file, Z8DB_K_FILE, true); }
Z8DBSRV_API DWORD Z8DB_UnlockFile(DWORD connection, DWORD project, DWORD file) { Z8DB_LOCK(file, Z8DB_K_FILE, false); }
Z8DBSRV_API DWORD Z8DB_LookForNewFiles(DWORD connection, DWORD project, DWORD* found) {
  Z8DB_WRITE(c->LookForNewFiles(found));
}

// Checks ------------------------------------------------------------------------------------------

namespace {
// An initial value: empty is the default; an array takes its elements separated by ",".
bool InitValueFits(const std::string& type, const std::string& value, const Z8DBVarDesc& desc) {
  // An empty value means the type's default and is accepted for any shape. With dim[0] zero the
  // variable is a scalar, even if later dimensions are set, and the whole text is one value.
  if (value.empty()) return true;
  if (desc.dim[0] == 0) return Z8DBLiteral::IsValue(type, value, desc.strLen);
  size_t count = 1;
  // A zero dimension counts as 1 so unused dimensions do not make the product zero. Example: dims
  // {3, 2, 0} allow 6 elements.
  for (DWORD d : desc.dim) count *= d != 0 ? d : 1;
  size_t n = 0, start = 0;
  for (;;) {
    size_t comma = value.find(',', start);
    std::string item = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Each item is checked first and then counted, so fewer items than elements are accepted but
    // one too many fails: with 6 elements, the seventh item makes n 7 and returns false. An empty
    // item, such as after a trailing comma, is judged by IsValue like any other.
    if (!Z8DBLiteral::IsValue(type, item, desc.strLen) || ++n > count) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}
}  // namespace

Z8DBSRV_API DWORD Z8DB_CheckSymbol(DWORD connection, DWORD project, const char* name) {
  // Checks only the form of the name; it does not look for an object of that name, yet still needs
  // the open project through Z8DB_WRITE.
  Z8DB_WRITE(c->Fail(Z8DBLiteral::IsIdentifier(Str(name)) ? Z8DB_OK : Z8DB_E_BADNAME));
}
namespace {
// The id must be of type kind and name a type that exists; the value is then checked against the
// type's name, with no string length as the initial value check passes.
DWORD CheckValue(Z8DBConnection* c, DWORD type, const std::string& value) {
  std::string name;
  if (Z8DB_GetKindOfObject(type) != Z8DB_K_TYPE) return c->Fail(Z8DB_E_WRONGKIND);
  if (!c->TypeDesc(type, name, nullptr)) return c->Fail(Z8DB_E_NOTFOUND);
  return c->Fail(Z8DBLiteral::IsValue(name, value) ? Z8DB_OK : Z8DB_E_BADARG);
}
// Checks against the variable's own type and shape. A type that is not elementary accepts only an
// empty value; an elementary one goes through InitValueFits with the variable's dimensions and
// string length.
DWORD CheckInitValue(Z8DBConnection* c, DWORD var, const std::string& value) {
  std::string name, type;
  Z8DBVarDesc desc{};
  if (Z8DB_GetKindOfObject(var) != Z8DB_K_VAR) return c->Fail(Z8DB_E_WRONGKIND);
  if (!c->VarDesc(var, name, &desc) || !c->TypeDesc(desc.type, type, nullptr)) return c->Fail(Z8DB_E_NOTFOUND);
  // A function block instance has no initial value of its own.
  if (!Z8DBLiteral::IsElementary(type)) return c->Fail(value.empty() ? Z8DB_OK : Z8DB_E_BADARG);
  return c->Fail(InitValueFits(type, value, desc) ? Z8DB_OK : Z8DB_E_BADARG);
}
}  // namespace

Z8DBSRV_API DWORD Z8DB_CheckValue(DWORD connection, DWORD project, DWORD type, const char* value) {
  Z8DB_WRITE(CheckValue(c, type, Str(value)));
}
Z8DBSRV_API DWORD Z8DB_CheckInitValue(DWORD connection, DWORD project, DWORD var, const char* value) {
  Z8DB_WRITE(CheckInitValue(c, var, Str(value)));
}

// Export and import -------------------------------------------------------------------------------

Z8DBSRV_API DWORD Z8DB_ExportProgram(DWORD connection, DWORD project, DWORD program, const char* file) {
  // An empty or null file name is refused before the connection is asked.
  Z8DB_WRITE(file != nullptr && *file != '\0' ? c->ExportProgram(program, file) : c->Fail(Z8DB_E_BADARG));
}
Z8DBSRV_API DWORD Z8DB_ImportProgram(DWORD connection, DWORD project, const char* file) {
  Z8DB_WRITE(file != nullptr && *file != '\0' ? c->ImportProgram(file) : c->Fail(Z8DB_E_BADARG));
}
Z8DBSRV_API DWORD Z8DB_GetImportProgramName(DWORD connection, const char* file, char* buffer, DWORD size) {
  // Needs only a connection, since the name is read from the file by the static
  // Z8DBConnection::ImportName.
  return Guard(
      [&]() -> DWORD {
        Z8DBConnection* c = Conn(connection);
        std::string name;
        if (c == nullptr) return Z8DB_E_HANDLE;
        if (buffer == nullptr || size == 0 || file == nullptr) return c->Fail(Z8DB_E_BADARG);
        // The buffer is emptied first, so on every later failure the caller sees an empty name
        // rather than old contents.
        buffer[0] = '\0';
        if (!Z8DBConnection::ImportName(file, name)) return c->Fail(Z8DB_E_BADARG);
        // Unlike Z8DB_GetComment, the name is never cut: it must fit with its terminator, so size
        // 5 holds at most 4 characters, and a 5-character name gives Z8DB_E_BADARG.
        if (name.size() >= size) return c->Fail(Z8DB_E_BADARG);
        name.copy(buffer, name.size());
        buffer[name.size()] = '\0';
        return c->Fail(Z8DB_OK);
      },
      Z8DB_E_FAILED);
}
