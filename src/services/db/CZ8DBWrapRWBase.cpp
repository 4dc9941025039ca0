/*
 * Wraps the database library's writes, locks, serial buffer and project files for the open
 * project, with each result passed through Status or Created so that lastError_ holds 0 after
 * success and the failing code otherwise. Most methods first check that a project is open, then
 * ask Z8DB_GetKindOfObject for the object's kind and set kWrongKind instead of calling the write.
 * Serial-buffer methods release the connection's buffer before and after use. Per-kind file
 * helpers build a name from a base and an extension and forward to the project file methods;
 * program export and import exchange text with the library through a temporary file.
 */
#include "CZ8DBWrapRWBase.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CZ8Folders.h"

// Every wrapped call passes its code through here, so LastError and LastMessage reflect the most
// recent operation that went through Status or Created, including handle and kind errors set
// before any write.
bool CZ8DBWrapRWBase::Status(DWORD code) {
  lastError_ = code;
  return code == 0;
}

// Create calls answer the new id or 0; on 0 the reason is fetched from the library's last error,
// and a nonzero id clears the error. Callers get the id itself, so 0 means failure.
DWORD CZ8DBWrapRWBase::Created(DWORD id) {
  lastError_ = id != 0 ? 0 : Api()->Z8DB_GetLastError(connection_);
  return id;
}

bool CZ8DBWrapRWBase::Lock(DWORD object, bool extended) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  const CZ8DBSrvApi* a = Api();
  // Dispatches on the kind the library reports; any kind other than program, group, variable or
  // file sets kWrongKind without a lock call.
  switch (a->Z8DB_GetKindOfObject(object)) {
    case Z8DB_K_PROGRAM:
      return Status(a->Z8DB_LockProgram(connection_, project_, object));
    case Z8DB_K_GROUP:
      // The extended group lock is called with 1 as its last argument; the plain form takes no
      // such argument.
      return Status(extended ? a->Z8DB_LockGroupEx(connection_, project_, object, 1)
                             : a->Z8DB_LockGroup(connection_, project_, object));
    case Z8DB_K_VAR: {
      // Variable locks need the owning group, so the variable's description is read first; desc is
      // zero-initialised, so its group stays 0 unless Z8DB_GetVarDesc fills it.
      Z8DBVarDesc desc{};
      a->Z8DB_GetVarDesc(connection_, project_, object, &desc);
      return Status(a->Z8DB_LockVar(connection_, project_, desc.group, object));
    }
    case Z8DB_K_FILE:
      return Status(a->Z8DB_LockFile(connection_, project_, object));
    default:
      return Status(kWrongKind);
  }
}

bool CZ8DBWrapRWBase::Unlock(DWORD object) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  const CZ8DBSrvApi* a = Api();
  switch (a->Z8DB_GetKindOfObject(object)) {
    case Z8DB_K_PROGRAM:
      return Status(a->Z8DB_UnlockProgram(connection_, project_, object));
    case Z8DB_K_GROUP:
      return Status(a->Z8DB_UnlockGroup(connection_, project_, object));
    case Z8DB_K_VAR: {
      Z8DBVarDesc desc{};
      // As in Lock, the variable's group is taken from its description.
      a->Z8DB_GetVarDesc(connection_, project_, object, &desc);
      return Status(a->Z8DB_UnlockVar(connection_, project_, desc.group, object));
    }
    case Z8DB_K_FILE:
      return Status(a->Z8DB_UnlockFile(connection_, project_, object));
    default:
      return Status(kWrongKind);
  }
}

bool CZ8DBWrapRWBase::SetProperty(DWORD object, DWORD number, const char* value) {
  return IsOpen() ? Status(Api()->Z8DB_SetProperty(connection_, project_, object, number, value))
                  : Status(Z8DB_E_HANDLE);
}

bool CZ8DBWrapRWBase::SetComment(DWORD object, DWORD kind, const char* text) {
  return IsOpen() ? Status(Api()->Z8DB_SetComment(connection_, project_, object, kind, text)) : Status(Z8DB_E_HANDLE);
}

DWORD CZ8DBWrapRWBase::CreateProgram(const char* name, DWORD kind, DWORD language, DWORD parent) {
  // The comma expression records the handle error and still returns 0 as the id; the other create
  // methods use the same form.
  if (!IsOpen()) return Status(Z8DB_E_HANDLE), 0;
  return Created(Api()->Z8DB_CreateProgram(connection_, project_, name, kind, language, parent));
}

bool CZ8DBWrapRWBase::SetProgramFlag5(DWORD program, bool on) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  if (Api()->Z8DB_GetKindOfObject(program) != Z8DB_K_PROGRAM) return Status(kWrongKind);
  std::string name;
  DWORD kind = 0, onCall = 0;
  // Only the kind and the on-call state are needed; a failed description read is reported as not
  // found.
  if (!ProgramDesc(program, name, &kind, nullptr, &onCall, nullptr)) return Status(Z8DB_E_NOTFOUND);
  // On-call programs and programs of kind Z8DB_PK_CHILD are refused with kWrongKind before
  // anything is written.
  if (onCall != 0 || kind == Z8DB_PK_CHILD) return Status(kWrongKind);
  // The flag is stored as property 5 with the literal text "#TRUE#" or "#FALSE#"; a failed write
  // returns before any child is touched.
  if (!SetProperty(program, 5, on ? "#TRUE#" : "#FALSE#")) return false;
  // The child count sizes the array, then the vector is trimmed to the number Z8DB_GetChildren
  // actually filled in.
  std::vector<DWORD> children(Api()->Z8DB_GetNbChildren(connection_, project_, program));
  children.resize(
      Api()->Z8DB_GetChildren(connection_, project_, program, children.data(), static_cast<DWORD>(children.size())));
  // Each child goes through the same checks recursively; the first failing child stops the walk,
  // and the programs already written keep the new value.
  for (DWORD child : children)
    if (!SetProgramFlag5(child, on)) return false;
  return true;
}

DWORD CZ8DBWrapRWBase::CreateVar(const char* name, DWORD group, DWORD type, DWORD attrs, const char* initValue,
                                 DWORD strLen, const DWORD* dims) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE), 0;
  const CZ8DBSrvApi* a = Api();
  // Both the group and the type are checked before creating, so a handle of the wrong kind fails
  // with kWrongKind and id 0.
  if (a->Z8DB_GetKindOfObject(group) != Z8DB_K_GROUP || a->Z8DB_GetKindOfObject(type) != Z8DB_K_TYPE)
    return Status(kWrongKind), 0;
  static const DWORD none[3] = {0, 0, 0};
  // Without dims the variable gets three zero dimensions; a non-null dims must hold at least three
  // entries, since all three are read.
  if (dims == nullptr) dims = none;
  return Created(a->Z8DB_CreateVar(connection_, project_, name, group, type, dims[0], dims[1], dims[2], strLen, attrs,
                                   initValue, 0));
}

bool CZ8DBWrapRWBase::DeleteVar(DWORD var) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  if (Api()->Z8DB_GetKindOfObject(var) != Z8DB_K_VAR) return Status(kWrongKind);
  return Status(Api()->Z8DB_DeleteVar(connection_, project_, var));
}

bool CZ8DBWrapRWBase::RenameVar(DWORD var, const char* name) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  if (Api()->Z8DB_GetKindOfObject(var) != Z8DB_K_VAR) return Status(kWrongKind);
  return Status(Api()->Z8DB_RenameVar(connection_, project_, var, name));
}

bool CZ8DBWrapRWBase::SetVarInitValue(DWORD var, const char* value) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  if (Api()->Z8DB_GetKindOfObject(var) != Z8DB_K_VAR) return Status(kWrongKind);
  return Status(Api()->Z8DB_SetVarInitValue(connection_, project_, var, value));
}

bool CZ8DBWrapRWBase::SerializeVar(DWORD group, DWORD var, std::string& text) {
  // text is cleared first so a failing call never leaves old content in it.
  text.clear();
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  if (Api()->Z8DB_GetKindOfObject(var) != Z8DB_K_VAR) return Status(kWrongKind);
  // Releasing before the call drops any text left in the connection's buffer by an earlier serial
  // operation; releasing after frees the buffer this call produced.
  Api()->Z8DB_RealeaseSerBuffer(connection_);
  bool ok = Status(Api()->Z8DB_SerializeVar(connection_, project_, group, var));
  if (ok) Take(Api()->Z8DB_GetSerBuffer(connection_), text);
  Api()->Z8DB_RealeaseSerBuffer(connection_);
  // An empty text counts as failure even when the library answered 0, in which case LastError
  // stays 0.
  return ok && !text.empty();
}

bool CZ8DBWrapRWBase::SerializeSelection(const std::vector<DWORD>& vars, std::string& text) {
  text.clear();
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  // Every id is checked before anything is selected, so one variable of the wrong kind fails the
  // whole selection.
  for (DWORD var : vars)
    if (Api()->Z8DB_GetKindOfObject(var) != Z8DB_K_VAR) return Status(kWrongKind);
  Api()->Z8DB_RealeaseSerBuffer(connection_);
  // Selecting the variables fills the serial buffer with their combined text.
  bool ok = Status(Api()->Z8DB_SelectVar(connection_, project_, vars.data(), static_cast<DWORD>(vars.size())));
  if (ok) Take(Api()->Z8DB_GetSerBuffer(connection_), text);
  Api()->Z8DB_RealeaseSerBuffer(connection_);
  return ok && !text.empty();
}

DWORD CZ8DBWrapRWBase::PasteSerializedVar(DWORD group, const char* text) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE), 0;
  if (Api()->Z8DB_GetKindOfObject(group) != Z8DB_K_GROUP) return Status(kWrongKind), 0;
  // The text is placed in the serial buffer and pasted into group, and the buffer is released
  // whether or not the paste produced an id.
  Api()->Z8DB_SetSerBuffer(connection_, text);
  DWORD id = Created(Api()->Z8DB_PasteSerializedVar(connection_, project_, group, 0));
  Api()->Z8DB_RealeaseSerBuffer(connection_);
  return id;
}

bool CZ8DBWrapRWBase::IsKind(DWORD object, DWORD kind) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  // Status(kWrongKind) returns false, so the expression answers true only on a matching kind, and
  // in that case leaves the last error unchanged.
  return Api()->Z8DB_GetKindOfObject(object) == kind || Status(kWrongKind);
}

bool CZ8DBWrapRWBase::SetLibraryMarker(bool on) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  // Property 10 is written first; if that fails, the marker file is left as it was.
  if (!SetProperty(project_, 10, on ? "LIB" : "")) return false;
  std::string path = CZ8Folders::WithSeparator(ProjectPath()) + "Z8.LIB";
  if (!on) {
    // Success when switching off depends only on the file being absent afterwards, so a file that
    // never existed also gives 0.
    DeleteFileA(path.c_str());
    return Status(GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? DWORD{0} : DWORD{Z8DB_E_STORAGE});
  }
  // Switching on truncates any existing marker file and writes "Z8LIB" followed by CR LF.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << "Z8LIB\r\n";
  return Status(file.good() ? DWORD{0} : DWORD{Z8DB_E_STORAGE});
}

bool CZ8DBWrapRWBase::SaveProgramChanges(DWORD program) {
  // IsKind already fails with the handle error when no project is open, so these one-line wrappers
  // need no separate IsOpen check.
  return IsKind(program, Z8DB_K_PROGRAM) && Status(Api()->Z8DB_SaveProgramChanges(connection_, project_, program));
}

bool CZ8DBWrapRWBase::RegisterProgramChanges(DWORD program) {
  return IsKind(program, Z8DB_K_PROGRAM) && Status(Api()->Z8DB_RegisterProgramChanges(connection_, project_, program));
}

DWORD CZ8DBWrapRWBase::CreateGroup(const char* name, DWORD kind, DWORD program) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE), 0;
  // Program 0 makes a global group; anything else must be a program.
  if (program != 0 && !IsKind(program, Z8DB_K_PROGRAM)) return 0;
  return Created(Api()->Z8DB_CreateGroup(connection_, project_, name, kind, program));
}

DWORD CZ8DBWrapRWBase::CreateType(const char* name, DWORD flags) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE), 0;
  return Created(Api()->Z8DB_CreateType(connection_, project_, name, flags));
}

bool CZ8DBWrapRWBase::SetVarIOAlias(DWORD var, const char* alias) {
  return IsKind(var, Z8DB_K_VAR) && Status(Api()->Z8DB_SetVarIOAlias(connection_, project_, var, alias));
}

bool CZ8DBWrapRWBase::RenameProgram(DWORD program, const char* name) {
  return IsKind(program, Z8DB_K_PROGRAM) && Status(Api()->Z8DB_RenameProgram(connection_, project_, program, name));
}

bool CZ8DBWrapRWBase::ChangeProgramLanguage(DWORD program, DWORD language) {
  return IsKind(program, Z8DB_K_PROGRAM) &&
         Status(Api()->Z8DB_SetProgramLanguage(connection_, project_, program, language));
}

bool CZ8DBWrapRWBase::DeleteProgram(DWORD program) {
  return IsKind(program, Z8DB_K_PROGRAM) && Status(Api()->Z8DB_DeleteProgram(connection_, project_, program));
}

bool CZ8DBWrapRWBase::SetOnCall(DWORD program, bool onCall) {
  return IsKind(program, Z8DB_K_PROGRAM) &&
         Status(Api()->Z8DB_SetProgramOnCall(connection_, project_, program, onCall ? 1 : 0));
}

bool CZ8DBWrapRWBase::CanRenameVar(DWORD var, const char* name) {
  return IsKind(var, Z8DB_K_VAR) && Status(Api()->Z8DB_CanRenameVar(connection_, project_, var, name));
}

bool CZ8DBWrapRWBase::MoveVar(DWORD var, DWORD group) {
  return IsKind(var, Z8DB_K_VAR) && IsKind(group, Z8DB_K_GROUP) &&
         Status(Api()->Z8DB_MoveVar(connection_, project_, var, group));
}

bool CZ8DBWrapRWBase::SetVarDesc(DWORD var, const Z8DBVarDesc& desc) {
  return IsKind(var, Z8DB_K_VAR) && IsKind(desc.type, Z8DB_K_TYPE) &&
         Status(Api()->Z8DB_SetVarDesc(connection_, project_, var, &desc));
}

DWORD CZ8DBWrapRWBase::CreateFolder(const char* name, DWORD parent) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE), 0;
  // As for groups, parent 0 means the top level; any other parent must be a folder.
  if (parent != 0 && !IsKind(parent, Z8DB_K_FOLDER)) return 0;
  return Created(Api()->Z8DB_CreateFolder(connection_, project_, name, parent));
}

bool CZ8DBWrapRWBase::RenameFolder(DWORD folder, const char* name) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return IsKind(folder, Z8DB_K_FOLDER) && Status(Api()->Z8DB_RenameFolder(connection_, project_, folder, name));
}

bool CZ8DBWrapRWBase::DeleteFolder(DWORD folder) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return IsKind(folder, Z8DB_K_FOLDER) && Status(Api()->Z8DB_DeleteFolder(connection_, project_, folder));
}

DWORD CZ8DBWrapRWBase::CreateProjectFile(const char* name, DWORD folder) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE), 0;
  // folder 0 places the file at the top level of the project folder; any other value must be a
  // folder.
  if (folder != 0 && !IsKind(folder, Z8DB_K_FOLDER)) return 0;
  return Created(Api()->Z8DB_CreateFile(connection_, project_, name, folder));
}

bool CZ8DBWrapRWBase::RenameProjectFile(DWORD file, const char* name) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return IsKind(file, Z8DB_K_FILE) && Status(Api()->Z8DB_RenameFile(connection_, project_, file, name));
}

DWORD CZ8DBWrapRWBase::CopyProjectFile(DWORD file, const char* name) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE), 0;
  if (!IsKind(file, Z8DB_K_FILE)) return 0;
  return Created(Api()->Z8DB_CopyFile(connection_, project_, file, name));
}

bool CZ8DBWrapRWBase::DeleteProjectFile(DWORD file) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return IsKind(file, Z8DB_K_FILE) && Status(Api()->Z8DB_DeleteFile(connection_, project_, file));
}

bool CZ8DBWrapRWBase::SaveProjectFile(DWORD file, const std::string& content) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  // The content is passed as a NUL-terminated string, so the library sees it only up to its first
  // NUL character.
  return IsKind(file, Z8DB_K_FILE) && Status(Api()->Z8DB_SaveFile(connection_, project_, file, content.c_str()));
}

DWORD CZ8DBWrapRWBase::LookForNewFiles() {
  DWORD found = 0;
  if (!IsOpen()) return Status(Z8DB_E_HANDLE), 0;
  // found stays 0 unless the call succeeds, so the count is 0 both on error and when nothing new
  // turned up.
  return Status(Api()->Z8DB_LookForNewFiles(connection_, project_, &found)) ? found : 0;
}

const char* CZ8DBWrapRWBase::KindExtension(DWORD kind) {
  // The kind is an index into this table: kind 0 gives ".GRA", kind 5 ".SS5", and kind 6 or higher
  // gives nullptr.
  static const char* const kExtensions[] = {".GRA", ".RCP", ".SPL", ".STB", ".SGL", ".SS5"};
  return kind < std::size(kExtensions) ? kExtensions[kind] : nullptr;
}

namespace {
// The base name with the kind's extension; empty for an unknown kind or no name.
std::string KindName(DWORD kind, const char* base) {
  const char* ext = CZ8DBWrapRWBase::KindExtension(kind);
  // For example kind 1 with base "PUMP" gives "PUMP.RCP"; a null or empty base gives an empty
  // name, as an unknown kind does.
  return ext != nullptr && base != nullptr && *base != '\0' ? std::string(base) + ext : std::string();
}
}  // namespace

DWORD CZ8DBWrapRWBase::CreateKindFile(DWORD kind, const char* base, DWORD folder) {
  std::string name = KindName(kind, base);
  // An empty name means an unusable kind or base, reported as Z8DB_E_BADARG with id 0.
  return name.empty() ? (Status(Z8DB_E_BADARG), 0) : CreateProjectFile(name.c_str(), folder);
}

DWORD CZ8DBWrapRWBase::FindKindFile(DWORD kind, const char* base) {
  std::string name = KindName(kind, base);
  // An unusable kind or base returns 0 here without setting the last error.
  return name.empty() ? 0 : FindFile(name.c_str());
}

bool CZ8DBWrapRWBase::RenameKindFile(DWORD kind, const char* base, const char* newBase) {
  std::string to = KindName(kind, newBase);
  DWORD file = FindKindFile(kind, base);
  // The new name is checked before the lookup result, so a bad new base reports Z8DB_E_BADARG even
  // when the old file is also missing.
  if (to.empty()) return Status(Z8DB_E_BADARG);
  return file != 0 ? RenameProjectFile(file, to.c_str()) : Status(Z8DB_E_NOTFOUND);
}

DWORD CZ8DBWrapRWBase::CopyKindFile(DWORD kind, const char* base, const char* newBase) {
  std::string to = KindName(kind, newBase);
  DWORD file = FindKindFile(kind, base);
  // As in RenameKindFile, a bad new base takes precedence over a missing source file.
  if (to.empty()) return Status(Z8DB_E_BADARG), 0;
  return file != 0 ? CopyProjectFile(file, to.c_str()) : (Status(Z8DB_E_NOTFOUND), 0);
}

bool CZ8DBWrapRWBase::DeleteKindFile(DWORD kind, const char* base) {
  DWORD file = FindKindFile(kind, base);
  // With no file found, the error tells the two cases apart: an unusable kind or base gives
  // Z8DB_E_BADARG, a valid name with no such file Z8DB_E_NOTFOUND.
  return file != 0 ? DeleteProjectFile(file) : Status(KindName(kind, base).empty() ? Z8DB_E_BADARG : Z8DB_E_NOTFOUND);
}

namespace {
std::filesystem::path ExchangeFile(const std::string& projectPath) {
  // One fixed name in the project folder is shared by export, import and the import-name query,
  // and the file is removed after each library call.
  return std::filesystem::path(projectPath) / "__DBEXPORT.tmp";
}
}  // namespace

bool CZ8DBWrapRWBase::ExportProgram(DWORD program, char*& buffer, DWORD& size) {
  // Outputs are reset first so the caller sees no buffer and size 0 on every failure path.
  buffer = nullptr;
  size = 0;
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  if (!IsKind(program, Z8DB_K_PROGRAM)) return false;
  std::filesystem::path file = ExchangeFile(ProjectPath());
  // The library writes the program text to the exchange file, and the wrapper then reads it back
  // in full.
  if (!Status(Api()->Z8DB_ExportProgram(connection_, project_, program, file.string().c_str()))) return false;
  std::string data;
  {
    // The stream is scoped so the file is closed before it is removed.
    std::ifstream in(file, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing; it does not change the result.
  std::filesystem::remove(file, ec);
  if (data.empty()) return Status(Z8DB_E_FAILED);
  // The buffer holds exactly size bytes with no terminating NUL; it comes from new[], so the
  // caller frees it with delete[].
  buffer = new char[data.size()];
  std::memcpy(buffer, data.data(), data.size());
  size = static_cast<DWORD>(data.size());
  return true;
}

bool CZ8DBWrapRWBase::ImportProgram(const char* buffer, DWORD size) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  if (buffer == nullptr || size == 0) return Status(Z8DB_E_FAILED);
  std::filesystem::path file = ExchangeFile(ProjectPath());
  {
    // The block closes and flushes the file before the library reads it; a failed write returns
    // before the library is called.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(buffer, size);
    if (!out) return Status(Z8DB_E_FAILED);
  }
  bool ok = Status(Api()->Z8DB_ImportProgram(connection_, project_, file.string().c_str()));
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return ok;
}

std::string CZ8DBWrapRWBase::ImportProgramName(const char* buffer, DWORD size) {
  if (!IsOpen() || buffer == nullptr || size == 0) return {};
  std::filesystem::path file = ExchangeFile(ProjectPath());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(buffer, size);
  }
  char name[1024] = {0};
  // The name is read from the file through the connection alone, without the project handle; a
  // result other than 0 gives an empty string, and the last error is not updated here.
  DWORD code = Api()->Z8DB_GetImportProgramName(connection_, file.string().c_str(), name, sizeof(name));
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return code == 0 ? std::string(name) : std::string();
}

bool CZ8DBWrapRWBase::LockConfig(DWORD mode) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return Status(Api()->Z8DB_LockConfig(connection_, project_, mode, 0));
}

bool CZ8DBWrapRWBase::UnlockConfig() {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return Status(Api()->Z8DB_UnlockConfig(connection_, project_));
}

bool CZ8DBWrapRWBase::SaveConfig() {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return Status(Api()->Z8DB_SaveConfig(connection_, project_));
}

// Returns 0 when no project is open, without setting the last error.
DWORD CZ8DBWrapRWBase::ConfigRevision() { return IsOpen() ? Api()->Z8DB_GetConfigRevision(connection_, project_) : 0; }

bool CZ8DBWrapRWBase::SetHotRestart(bool enabled, DWORD reserve) {
  if (!IsOpen()) return Status(Z8DB_E_HANDLE);
  return Status(Api()->Z8DB_SetHotRestart(connection_, project_, enabled ? 1 : 0, reserve));
}

bool CZ8DBWrapRWBase::SetProgramSchedule(DWORD program, DWORD period, DWORD phase) {
  // IsKind covers the open check; period and phase are forwarded to the library without checks
  // here.
  if (!IsKind(program, Z8DB_K_PROGRAM)) return false;
  return Status(Api()->Z8DB_SetProgramSchedule(connection_, project_, program, period, phase));
}
