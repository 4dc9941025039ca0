// One connection to the project database: a client of one open project at a time, with its own
// SQLite handle, serial buffer, notify window and last error. The exported functions find the
// connection by handle and call it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "win32.h"
#include "z8dbsrv.h"

class Z8DBConnection {
 public:
  Z8DBConnection(DWORD handle, std::string user);
  ~Z8DBConnection();
  Z8DBConnection(const Z8DBConnection&) = delete;
  Z8DBConnection& operator=(const Z8DBConnection&) = delete;

  DWORD Handle() const { return handle_; }
  const std::string& User() const { return user_; }
  DWORD ClientId() const { return clientId_; }
  DWORD Project() const { return project_; }
  const std::string& Path() const { return path_; }
  // Whether (connection, project) names this connection's open project; sets the error otherwise.
  bool Check(DWORD project);
  DWORD LastError() const { return error_; }
  // Sets the last error and answers it (0 on success). On a project open read-only, a write that
  // failed in storage answers Z8DB_E_READONLY, which says why.
  DWORD Fail(DWORD code) {
    if (readOnly_ && (code == Z8DB_E_STORAGE || code == Z8DB_E_FAILED)) code = Z8DB_E_READONLY;
    return error_ = code;
  }
  // Whether the project was opened read-only (its folder or database cannot be written): no client
  // row, no locks, every change refused with Z8DB_E_READONLY.
  bool ReadOnly() const { return readOnly_; }
  // A text kept until the next call that returns text.
  const char* Keep(std::string text);

  DWORD Create(const std::string& folder);
  DWORD Open(const std::string& folder, DWORD projectHandle);
  void Close();

  DWORD Find(DWORD kind, const std::string& name, DWORD owner);
  DWORD FindVar(const std::string& name, DWORD group, DWORD program);
  DWORD LocalGroup(DWORD programOrType);
  bool VarDesc(DWORD var, std::string& name, Z8DBVarDesc* desc);
  bool TypeDesc(DWORD type, std::string& name, DWORD* flags);
  bool ProgramDesc(DWORD program, std::string& name, DWORD* kind, DWORD* language, DWORD* onCall, DWORD* parent);
  bool GroupDesc(DWORD group, std::string& name, DWORD* kind, DWORD* owner);
  std::string VarText(DWORD var, const char* column);
  std::string Property(DWORD object, DWORD number);
  std::string Comment(DWORD object, DWORD kind);
  DWORD UdfbNbIO(DWORD block, DWORD* inputs, DWORD* outputs);

  // Lists: what = 0 programs, 1 children, 2 groups, 3 vars, 4 sorted vars, 5 types, 6 type params,
  // 7 sorted programs.
  std::vector<DWORD> List(int what, DWORD owner);

  DWORD CreateProgram(const std::string& name, DWORD kind, DWORD language, DWORD parent);
  DWORD CreateGroup(const std::string& name, DWORD kind, DWORD owner);
  DWORD CreateType(const std::string& name, DWORD flags);
  DWORD CreateVar(const std::string& name, DWORD group, DWORD type, const DWORD dims[3], DWORD strLen, DWORD attrs,
                  const std::string& init);
  DWORD RenameVar(DWORD var, const std::string& name);
  DWORD DeleteVar(DWORD var);
  // Program and variable changes of the editors: each refuses while another client holds the lock.
  DWORD RenameProgram(DWORD program, const std::string& name);
  DWORD DeleteProgram(DWORD program);
  DWORD SetProgramColumn(DWORD program, const char* column, DWORD value);
  DWORD MoveVar(DWORD var, DWORD group);
  DWORD CheckVarName(DWORD var, const std::string& name);
  DWORD SetVarDesc(DWORD var, const Z8DBVarDesc& desc);
  std::vector<DWORD> PropertyNumbers(DWORD object);
  DWORD SetVarText(DWORD var, const char* column, const std::string& value);
  DWORD SetProperty(DWORD object, DWORD number, const std::string& value);
  DWORD SetComment(DWORD object, DWORD kind, const std::string& text);

  DWORD Lock(DWORD object, bool take);
  // The holder's client id (0 = unlocked) and user name.
  DWORD LockHolder(DWORD object, std::string* user);

  // Folders group the project's files; files live in the project folder under their own name.
  DWORD CreateFolder(const std::string& name, DWORD parent);
  DWORD RenameFolder(DWORD folder, const std::string& name);
  DWORD DeleteFolder(DWORD folder);
  bool FolderDesc(DWORD folder, std::string& name, DWORD* parent);
  DWORD FindFile(const std::string& name);
  bool FileDesc(DWORD file, std::string& name, DWORD* folder);
  std::string FilePath(DWORD file);
  DWORD NewFile(const std::string& name, DWORD folder);
  DWORD RenameFile(DWORD file, const std::string& name);
  DWORD DuplicateFile(DWORD file, const std::string& name);
  DWORD RemoveFile(DWORD file);
  DWORD SaveFile(DWORD file, const std::string& content);
  // Registers the files of the project folder that the database does not know yet.
  DWORD LookForNewFiles(DWORD* found);
  // Lists: folders under `parent` (0 = top), files of `folder` (0 = top).
  std::vector<DWORD> Folders(DWORD parent);
  std::vector<DWORD> Files(DWORD folder);
  static bool ValidFileName(const std::string& name);

  // A program with its groups and variables as text, written to a file and read back.
  DWORD ExportProgram(DWORD program, const std::string& file);
  DWORD ImportProgram(const std::string& file);
  static bool ImportName(const std::string& file, std::string& name);

  DWORD SerializeVar(DWORD var);
  // Several variables, each as a "[VAR]" section; pasting such a text creates them all or none.
  DWORD SelectVars(const DWORD* vars, DWORD count);
  DWORD PasteVar(DWORD group);
  // The names of the groups of `program` (0 = the global groups) that users made, TAB-separated:
  // every group but the program's own local group.
  DWORD SerUserGroups(DWORD program);

  // Whole projects (no project open on this connection needed). Delete refuses while a client is
  // connected; it removes the database and the project's registered files, and the folder when it
  // is left empty. Copy makes a new project folder with the database and the registered files.
  DWORD DeleteProject(const std::string& folder);
  DWORD CopyProject(const std::string& source, const std::string& target);
  // Copies the global groups and variables of another project into this one; a variable whose name
  // is taken in its group keeps this project's declaration. All or nothing.
  DWORD CopyDeclarations(const std::string& source);

  // An exclusive session: taken only while no other client is connected; while it is held, no
  // other client opens the project. Closing the connection ends it.
  DWORD OpenExclusive();
  DWORD CloseExclusive();
  // The client id holding the exclusive session, 0 when none (or when its client is gone).
  DWORD ExclusiveHolder();

  // Source-control state of an object (the project or any object; 0 = none), and the notice that
  // an object was reloaded from source control: its state is cleared and the clients hear of it.
  DWORD SetSCState(DWORD object, DWORD state);
  DWORD SCState(DWORD object);
  DWORD SCReloaded(DWORD object);

  // A main program's schedule: it runs every `period` cycles, `phase` cycles after the first
  // (period >= 1, phase < period; 1 and 0 when never set). Other program kinds are called, not
  // scheduled (Z8DB_E_WRONGKIND).
  DWORD Schedule(DWORD program, DWORD* period, DWORD* phase);
  DWORD SetSchedule(DWORD program, DWORD period, DWORD phase);
  // Hot-restart settings of the project: on or off, and the share of memory (percent, at most 100)
  // kept free for changes made while the target runs.
  DWORD HotRestart(DWORD* enabled, DWORD* reserve);
  DWORD SetHotRestart(DWORD enabled, DWORD reserve);
  // The project configuration's lock (modes 1 and 5 both take it), and its save: only the holder
  // saves; each save counts up the configuration's revision and tells the clients to refresh.
  DWORD LockConfig(DWORD mode);
  DWORD UnlockConfig();
  DWORD SaveConfig();
  DWORD ConfigRevision();
  std::string& SerialBuffer() { return serial_; }

  void SetWindow(HWND window) { window_ = window; }
  DWORD EnableEvents(bool on);
  DWORD Dispatch(DWORD event, DWORD argument);

  // Releases the client rows of this host whose process is gone, with their locks and exclusive
  // session; answers how many.
  static int ReleaseDeadClients(sqlite3* db);
  // Releases the client rows that record no process (written by builds from before the process
  // columns), with their locks and exclusive session; to be called only when NoConnectionOpen.
  static int ReleaseRowsWithoutProcess(sqlite3* db);
  // The presence file of a project's database ("<database>-clients"), opened or made; -1 when it
  // cannot be. Every connection holds a shared lock on it while it is open.
  static int OpenPresence(const std::string& databaseFile);
  // Takes the presence lock exclusively when no other connection holds it: true when no connection
  // of any process has the project open. The lock then stays until HoldPresence or ClosePresence.
  static bool NoConnectionOpen(int presence);
  static void HoldPresence(int presence);
  static void ClosePresence(int& presence);
  static std::string HostName();
  static int64_t ProcessId();
  static int64_t ProcessStart();

  static DWORD MakeId(DWORD kind, sqlite3_int64 row) { return (kind << 24) | static_cast<DWORD>(row & 0xFFFFFF); }
  static sqlite3_int64 Row(DWORD id, DWORD kind) { return (id >> 24) == kind ? (id & 0xFFFFFF) : 0; }
  static bool ValidName(const std::string& name);
  // Values of "Key=value" lines: a backslash is written doubled, CR and LF as backslash-r and
  // backslash-n, so that every value stays on its line; Unescape reverses it.
  static std::string Escape(const std::string& value);
  static std::string Unescape(const std::string& value);

 private:
  bool ExecScript(const char* sql);
  // Gives the clients table its host, pid and start-time columns when an older project lacks them.
  static bool AddClientColumns(sqlite3* db);
  std::string DiskPath(const std::string& name) const;
  // The variable's definition as "Key=value" lines.
  std::string VarLines(DWORD var);
  // "Key=value" lines split into sections at "[VAR]" lines (a text without one is one section).
  static std::vector<std::map<std::string, std::string>> Sections(const std::string& text);
  // Creates a variable in `group` from "Key=value" pairs; the new id.
  DWORD VarFromKeys(std::map<std::string, std::string>& keys, DWORD group);
  bool Exists(DWORD id);
  // Drops what other tables keep about a deleted object (source-control state, schedule).
  bool Forget(DWORD id);
  std::string Info(const char* key);
  bool SetInfo(const char* key, const std::string& value);
  // Whether a client other than this one holds the object's lock.
  bool LockedByOther(DWORD object);
  // The name to store for `name`: itself, or for "<alloc>rest" the first free "restN" in `group`.
  bool ResolveName(const std::string& name, DWORD group, std::string& out);

  DWORD handle_;
  std::string user_;
  sqlite3* db_ = nullptr;
  DWORD project_ = 0;
  DWORD clientId_ = 0;
  bool readOnly_ = false;
  // The presence file, locked shared while the project is open read-write (-1 otherwise).
  int presence_ = -1;
  std::string path_;
  HWND window_ = nullptr;
  DWORD error_ = 0;
  std::string text_;
  std::string serial_;
};
