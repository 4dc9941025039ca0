// Whole-project operations of a connection: delete and copy a project folder, and copy the global
// declarations of another project into the open one.
#include <cstdio>
#include <filesystem>

#include "Z8DBConnection.h"
#include "Z8DBStatement.h"

namespace {

// Name of the database file inside each project folder; the "-clients" and "-journal" side files
// that DeleteProject removes carry it as their prefix.
const char kDbFileName[] = "project.z8db";

// Trailing separators are cut, but a one-character folder such as "/" is kept, so that "proj\\"
// and "proj" give the same file "proj/project.z8db"; CopyDeclarations relies on this when it
// compares two projects.
std::filesystem::path DbFileOf(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return std::filesystem::path(folder) / kDbFileName;
}

// Opens a project database of ours; null when the file is missing, unreadable or of another format.
sqlite3* OpenProjectDb(const std::filesystem::path& file, int flags) {
  std::error_code ec;
  // The error_code overload keeps filesystem errors from throwing: a missing path, a folder or an
  // unreadable entry all give null here, before SQLite is touched.
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.string().c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed on this
    // path too.
    sqlite3_close_v2(db);
    return nullptr;
  }
  // A statement waits up to 5000 ms on another client's lock before it fails with busy.
  sqlite3_busy_timeout(db, 5000);
  bool ours = false;
  {
    // Without an info table the prepare fails, and without a format row Step gives false, so both
    // leave ours false; the block finalizes the statement before the handle may be closed.
    Z8DBStatement format(db, "SELECT value FROM info WHERE key = 'format'");
    ours = format.Step() && format.Text(0) == "Z8DB 1";
  }
  if (!ours) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  return db;
}

// The names of the files the project registered (an old project may have no file table yet).
std::vector<std::string> RegisteredFiles(sqlite3* db) {
  std::vector<std::string> names;
  // If the files table is missing, the prepare fails, Ok() is false and the list stays empty;
  // names that ValidFileName refuses are left out, so the later remove and copy calls never see
  // them.
  Z8DBStatement st(db, "SELECT name FROM files ORDER BY id");
  while (st.Ok() && st.Step())
    if (Z8DBConnection::ValidFileName(st.Text(0))) names.push_back(st.Text(0));
  return names;
}

}  // namespace

DWORD Z8DBConnection::DeleteProject(const std::string& folder) {
  // An empty folder is refused, because DbFileOf would otherwise turn it into a bare relative
  // "project.z8db".
  if (folder.empty()) return Fail(Z8DB_E_BADARG);
  std::filesystem::path file = DbFileOf(folder);
  sqlite3* db = OpenProjectDb(file, SQLITE_OPEN_READWRITE);
  // NOTFOUND also covers a database file of another format, since OpenProjectDb refuses those as
  // well.
  if (db == nullptr) return Fail(Z8DB_E_NOTFOUND);
  bool inUse = false;
  // Held until the files are gone: no client opens the project in between.
  int presence = Z8DBConnection::OpenPresence(file.string());
  // A negative presence counts as no other connection open, and the clients table below is then
  // the only check.
  const bool noneOpen = presence < 0 || Z8DBConnection::NoConnectionOpen(presence);
  // Rows of clients without a process are released only when the presence shows no connection
  // open; ReleaseDeadClients on the next line runs in both cases.
  if (presence >= 0 && noneOpen) Z8DBConnection::ReleaseRowsWithoutProcess(db);
  Z8DBConnection::ReleaseDeadClients(db);
  {
    Z8DBStatement clients(db, "SELECT COUNT(*) FROM clients");
    // A count that cannot be read counts as in use, so an unreadable clients table blocks the
    // delete.
    inUse = !clients.Step() || clients.Int(0) != 0;
  }
  // The list is read before the handle is closed on the next line; the database file is closed
  // before any file is removed.
  std::vector<std::string> files = RegisteredFiles(db);
  sqlite3_close_v2(db);
  // On refusal the presence is released as well, so no exit keeps it.
  if (inUse || !noneOpen) {
    Z8DBConnection::ClosePresence(presence);
    return Fail(Z8DB_E_LOCKED);
  }
  std::error_code ec;
  std::filesystem::path dir = file.parent_path();
  // The clients side file goes while the presence is still held, and only then is the presence
  // released.
  std::filesystem::remove(dir / (std::string(kDbFileName) + "-clients"), ec);
  Z8DBConnection::ClosePresence(presence);
  // Errors on single registered files are not checked: ec is overwritten, and only the removal of
  // the database file decides the result.
  for (const std::string& name : files) std::filesystem::remove(dir / name, ec);
  // remove gives false when the file was already gone, so either a false result or a set error
  // code gives STORAGE; by then the registered files have already been removed.
  if (!std::filesystem::remove(file, ec) || ec) return Fail(Z8DB_E_STORAGE);
  std::filesystem::remove(dir / (std::string(kDbFileName) + "-journal"), ec);
  // Only an empty folder goes: anything else in it was not the project's.
  std::filesystem::remove(dir, ec);
  return Fail(Z8DB_OK);
}

// The target must not exist; the database is copied with the SQLite backup API, its clients and
// locks are cleared, and each registered file is copied beside it; any failure removes the files
// made in the target.
DWORD Z8DBConnection::CopyProject(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return Fail(Z8DB_E_BADARG);
  std::filesystem::path from = DbFileOf(source), to = DbFileOf(target);
  std::error_code ec;
  // An error while checking makes exists return false, so the copy goes on and any real problem
  // shows up in the open below.
  if (std::filesystem::exists(to, ec)) return Fail(Z8DB_E_EXISTS);
  sqlite3* src = OpenProjectDb(from, SQLITE_OPEN_READONLY);
  if (src == nullptr) return Fail(Z8DB_E_NOTFOUND);
  // Errors here are ignored: if the folder is still missing, the open on the next lines fails.
  std::filesystem::create_directories(to.parent_path(), ec);
  sqlite3* dst = nullptr;
  bool ok =
      sqlite3_open_v2(to.string().c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (ok) {
    // The backup copies a consistent state even while other clients write to the source.
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    // A step count of -1 copies every page in one step, and only SQLITE_DONE means the copy is
    // complete.
    ok = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    // finish is called whenever init gave a handle, to free it; its result is combined with the
    // step result.
    if (backup != nullptr) ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
  }
  // The copy starts with nobody connected and nothing locked.
  ok = ok && sqlite3_exec(dst, "DELETE FROM clients; DELETE FROM locks;", nullptr, nullptr, nullptr) == SQLITE_OK;
  // The file list is read from the copy, which holds the same files table as the source.
  std::vector<std::string> files = ok ? RegisteredFiles(dst) : std::vector<std::string>();
  sqlite3_close_v2(dst);
  sqlite3_close_v2(src);
  for (const std::string& name : files) {
    std::filesystem::path one = from.parent_path() / name;
    // A registered file that is missing in the source is skipped and does not count as an error.
    if (std::filesystem::exists(one, ec))
      ok = std::filesystem::copy_file(one, to.parent_path() / name, std::filesystem::copy_options::overwrite_existing,
                                      ec) &&
           ok;
  }
  if (!ok) {
    for (const std::string& name : files) std::filesystem::remove(to.parent_path() / name, ec);
    std::filesystem::remove(to, ec);
    return Fail(Z8DB_E_STORAGE);
  }
  return Fail(Z8DB_OK);
}

// Copies the source project's groups, and the variables of each group, into this project inside
// one savepoint; a group is matched by name and created when missing, a variable whose name is
// already in its target group is skipped, and the first failure rolls everything back.
DWORD Z8DBConnection::CopyDeclarations(const std::string& source) {
  if (source.empty()) return Fail(Z8DB_E_BADARG);
  // A temporary second connection on the source, local to this call, made with the same user.
  Z8DBConnection from(0, user_);
  if (from.Open(source, 1) != Z8DB_OK) return Fail(Z8DB_E_NOTFOUND);
  // Both paths go through DbFileOf, so trailing separators cannot hide that the source is this
  // same project; copying a project into itself is refused.
  if (DbFileOf(from.Path()) == DbFileOf(path_)) return Fail(Z8DB_E_BADARG);
  // The savepoint lets a failure halfway through undo every group and variable already made.
  ExecScript("SAVEPOINT copydecl");
  DWORD code = Z8DB_OK;
  for (DWORD sourceGroup : from.List(2, 0)) {
    std::string groupName;
    DWORD kind = 0;
    from.GroupDesc(sourceGroup, groupName, &kind, nullptr);
    // An existing group of that name is reused as it is; the source's kind applies only to a group
    // created here.
    DWORD group = Find(Z8DB_K_GROUP, groupName, 0);
    if (group == 0) group = CreateGroup(groupName, kind, 0);
    if (group == 0) {
      code = LastError();
      break;
    }
    for (DWORD var : from.List(3, sourceGroup)) {
      // Sections always returns at least one map, so front() has an element even when VarLines
      // gave an empty text.
      auto keys = Sections(from.VarLines(var)).front();
      // Values in keys are still escaped, so the name is unescaped for this lookup; VarFromKeys
      // unescapes the whole map afterwards.
      if (Find(Z8DB_K_VAR, Unescape(keys["NAME"]), group) != 0) continue;
      if (VarFromKeys(keys, group) == 0) {
        code = LastError();
        break;
      }
    }
    if (code != Z8DB_OK) break;
  }
  // ROLLBACK TO undoes the changes but keeps the savepoint open, so the RELEASE that follows ends
  // it on both paths.
  if (code != Z8DB_OK) ExecScript("ROLLBACK TO copydecl");
  ExecScript("RELEASE copydecl");
  return Fail(code);
}

// The stored holder counts only while its low 24 bits match an id in clients, so an entry whose
// client row is gone reads as 0; this connection's own hold also reads as 0.
DWORD Z8DBConnection::ExclusiveHolder() {
  Z8DBStatement st(db_,
                   "SELECT CAST(value AS INTEGER) FROM info WHERE key = 'exclusive'"
                   " AND (CAST(value AS INTEGER) & 16777215) IN (SELECT id FROM clients)");
  DWORD holder = st.Step() ? static_cast<DWORD>(st.Int(0)) : 0;
  return holder == clientId_ ? 0 : holder;
}

DWORD Z8DBConnection::OpenExclusive() {
  if (readOnly_) return Fail(Z8DB_E_READONLY);
  // Dead clients are released first, so that a crashed holder or client row does not block the
  // request.
  ReleaseDeadClients(db_);
  if (ExclusiveHolder() != 0) return Fail(Z8DB_E_LOCKED);
  // Any client row other than this connection's blocks exclusive mode; this connection's own row
  // is identified by Row(clientId_, Z8DB_K_CLIENT).
  Z8DBStatement others(db_, "SELECT COUNT(*) FROM clients WHERE id != ?");
  others.Bind(Row(clientId_, Z8DB_K_CLIENT));
  if (!others.Step() || others.Int(0) != 0) return Fail(Z8DB_E_LOCKED);
  // INSERT OR REPLACE overwrites an entry left by a holder that is no longer in clients.
  return Fail(
      Z8DBStatement(db_, "INSERT OR REPLACE INTO info(key, value) VALUES('exclusive', ?)").Bind(clientId_).Exec()
          ? Z8DB_OK
          : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::CloseExclusive() {
  // Only another live holder blocks; the delete matches this client's id alone, and it succeeds
  // even when nothing matched.
  if (ExclusiveHolder() != 0) return Fail(Z8DB_E_LOCKED);
  return Fail(Z8DBStatement(db_, "DELETE FROM info WHERE key = 'exclusive' AND value = ?").Bind(clientId_).Exec()
                  ? Z8DB_OK
                  : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::SetSCState(DWORD object, DWORD state) {
  // The project handle is stored under the fixed key MakeId(Z8DB_K_PROJECT, 1), so the Exists
  // check applies only to other objects.
  DWORD key = object == project_ ? MakeId(Z8DB_K_PROJECT, 1) : object;
  if (object != project_ && !Exists(object)) return Fail(Z8DB_E_NOTFOUND);
  // State 0 deletes the row, so SCState returns 0 both for a cleared state and for one that was
  // never set.
  bool ok = state == 0 ? Z8DBStatement(db_, "DELETE FROM scstate WHERE object = ?").Bind(key).Exec()
                       : Z8DBStatement(db_, "INSERT OR REPLACE INTO scstate(object, state) VALUES(?, ?)")
                             .Bind(key)
                             .Bind(state)
                             .Exec();
  return Fail(ok ? Z8DB_OK : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::SCState(DWORD object) {
  Z8DBStatement st(db_, "SELECT state FROM scstate WHERE object = ?");
  st.Bind(object == project_ ? MakeId(Z8DB_K_PROJECT, 1) : object);
  return st.Step() ? static_cast<DWORD>(st.Int(0)) : 0;
}

DWORD Z8DBConnection::SCReloaded(DWORD object) {
  // A nonzero code from clearing the state is passed on, and then no event is dispatched.
  if (DWORD code = SetSCState(object, 0)) return code;
  // The editors of the object reload it: a program by its own event, the project as a whole.
  if (object == project_) return Dispatch(0x00010002, 0);
  // The top 8 bits of the id give the kind: programs get one event code, and every other object
  // gets another.
  return Dispatch((object >> 24) == Z8DB_K_PROGRAM ? 0x00090001 : 0x00090003, object);
}

// The second delete runs only when the first one succeeded.
bool Z8DBConnection::Forget(DWORD id) {
  return Z8DBStatement(db_, "DELETE FROM scstate WHERE object = ?").Bind(id).Exec() &&
         Z8DBStatement(db_, "DELETE FROM schedule WHERE object = ?").Bind(id).Exec();
}

std::string Z8DBConnection::Info(const char* key) {
  Z8DBStatement st(db_, "SELECT value FROM info WHERE key = ?");
  st.Bind(std::string(key));
  // A missing key and an empty value both give an empty string.
  return st.Step() ? st.Text(0) : std::string();
}

bool Z8DBConnection::SetInfo(const char* key, const std::string& value) {
  return Z8DBStatement(db_, "INSERT OR REPLACE INTO info(key, value) VALUES(?, ?)")
      .Bind(std::string(key))
      .Bind(value)
      .Exec();
}

// period and phase may each be null; a program with no schedule row reads as period 1, phase 0.
DWORD Z8DBConnection::Schedule(DWORD program, DWORD* period, DWORD* phase) {
  std::string name;
  DWORD kind = 0;
  if (!ProgramDesc(program, name, &kind, nullptr, nullptr, nullptr)) return Fail(Z8DB_E_NOTFOUND);
  if (kind != Z8DB_PK_PROGRAM) return Fail(Z8DB_E_WRONGKIND);
  Z8DBStatement st(db_, "SELECT period, phase FROM schedule WHERE object = ?");
  st.Bind(program);
  bool set = st.Step();
  if (period) *period = set ? static_cast<DWORD>(st.Int(0)) : 1;
  if (phase) *phase = set ? static_cast<DWORD>(st.Int(1)) : 0;
  return Fail(Z8DB_OK);
}

DWORD Z8DBConnection::SetSchedule(DWORD program, DWORD period, DWORD phase) {
  // Schedule with null outputs serves as the check that the program exists and is of the right
  // kind.
  if (DWORD code = Schedule(program, nullptr, nullptr)) return code;
  // The phase must lie below the period: period 4 allows phases 0 to 3, and period 0 is refused.
  if (period == 0 || phase >= period) return Fail(Z8DB_E_BADARG);
  if (LockedByOther(program)) return Fail(Z8DB_E_LOCKED);
  return Fail(Z8DBStatement(db_, "INSERT OR REPLACE INTO schedule(object, period, phase) VALUES(?, ?, ?)")
                      .Bind(program)
                      .Bind(period)
                      .Bind(phase)
                      .Exec()
                  ? Z8DB_OK
                  : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::HotRestart(DWORD* enabled, DWORD* reserve) {
  unsigned long on = 0, percent = 10;
  // The text is "on,percent", and fields that cannot be parsed keep their defaults: no entry gives
  // off and 10, and "1" gives on and 10.
  std::sscanf(Info("hotrestart").c_str(), "%lu,%lu", &on, &percent);
  if (enabled) *enabled = on != 0 ? 1 : 0;
  if (reserve) *reserve = static_cast<DWORD>(percent);
  return Fail(Z8DB_OK);
}

DWORD Z8DBConnection::SetHotRestart(DWORD enabled, DWORD reserve) {
  // The reserve is a percentage from 0 to 100; stored as e.g. "1,25", which HotRestart reads back.
  if (reserve > 100) return Fail(Z8DB_E_BADARG);
  std::string value = std::to_string(enabled != 0 ? 1 : 0) + "," + std::to_string(reserve);
  return Fail(SetInfo("hotrestart", value) ? Z8DB_OK : Z8DB_E_STORAGE);
}

namespace {

// The configuration's lock is kept beside the objects' locks under an id no object has.
constexpr DWORD kConfigLock = (Z8DB_K_PROJECT << 24) | 2;

}  // namespace

DWORD Z8DBConnection::LockConfig(DWORD mode) {
  if (mode != 1 && mode != 5) return Fail(Z8DB_E_BADARG);
  if (LockedByOther(kConfigLock)) return Fail(Z8DB_E_LOCKED);
  // INSERT OR REPLACE lets the holder lock again without an error, and it takes a lock that nobody
  // holds.
  return Fail(Z8DBStatement(db_, "INSERT OR REPLACE INTO locks(object, client, user) VALUES(?, ?, ?)")
                      .Bind(kConfigLock)
                      .Bind(clientId_)
                      .Bind(user_)
                      .Exec()
                  ? Z8DB_OK
                  : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::UnlockConfig() {
  // Unlocking is allowed when this client holds the lock or nobody does; deleting a row that is
  // not there still succeeds.
  if (LockedByOther(kConfigLock)) return Fail(Z8DB_E_LOCKED);
  return Fail(Z8DBStatement(db_, "DELETE FROM locks WHERE object = ?").Bind(kConfigLock).Exec() ? Z8DB_OK
                                                                                                : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::SaveConfig() {
  // Saving needs this client to hold the lock itself, not only that no other client holds it.
  if (LockHolder(kConfigLock, nullptr) != clientId_) return Fail(Z8DB_E_LOCKED);
  // A missing revision reads as 0, so the first save stores "1"; the event is sent only after the
  // new revision is written.
  if (!SetInfo("configrev", std::to_string(ConfigRevision() + 1))) return Fail(Z8DB_E_STORAGE);
  return Dispatch(0x00070001, 0);
}

DWORD Z8DBConnection::ConfigRevision() {
  // strtoul gives 0 for empty or non-numeric text.
  return static_cast<DWORD>(std::strtoul(Info("configrev").c_str(), nullptr, 10));
}
