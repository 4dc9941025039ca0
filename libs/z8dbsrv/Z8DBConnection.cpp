/*
 * Keeps a project's programs, groups, variables, types, properties, comments, locks and clients in
 * one SQLite database, project.z8db, inside the project folder. Create builds and seeds a new
 * database and closes it again; Open then attaches the connection, registers a client row and
 * refuses foreign files or projects held exclusively; Close gives back that client's locks and
 * row. Each object id carries its kind in the top eight bits: id >> 24 picks the table through
 * TableOf. Some columns (groups.owner, types.program, vars.type, locks.object) store whole ids,
 * while vars.grp stores the Row form, so each query binds whichever form its column holds. Results
 * are reported through Fail, and the comma forms return 0 as the id on error.
 */
#include "Z8DBConnection.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include "Z8DBStatement.h"

namespace {

// Fixed file name: a project folder holds at most one database.
const char kDbFile[] = "project.z8db";
// Prefix that asks ResolveName to pick a free numbered name, as in "<alloc>Tmp".
const char kAlloc[] = "<alloc>";
// Longest accepted name; ValidName rejects 128 characters or more.
constexpr size_t kMaxName = 127;

// Run once by Create inside one transaction; the 'format' row inserted last is what Open checks to
// accept a file as its own.
const char kSchema[] =
    "CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE programs(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, kind INT,"
    " language INT, oncall INT, parent INT);"
    "CREATE TABLE groups(id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, kind INT, owner INT,"
    " UNIQUE(owner, name));"
    "CREATE TABLE types(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, flags INT, program INT);"
    "CREATE TABLE vars(id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, grp INT, type INT, dim1 INT,"
    " dim2 INT, dim3 INT, strlen INT, attrs INT, init TEXT, alias TEXT, UNIQUE(grp, name));"
    "CREATE TABLE props(object INT, number INT, value TEXT, PRIMARY KEY(object, number));"
    "CREATE TABLE comments(object INT, kind INT, text TEXT, PRIMARY KEY(object, kind));"
    "CREATE TABLE locks(object INTEGER PRIMARY KEY, client INT, user TEXT);"
    "CREATE TABLE clients(id INTEGER PRIMARY KEY, user TEXT, window INT, events INT, host TEXT, pid INT, started INT);"
    "INSERT INTO info VALUES('format', 'Z8DB 1');";

// IF NOT EXISTS lets Open run this on every writable open, adding the tables to projects that lack
// them.
const char kFileSchema[] =
    "CREATE TABLE IF NOT EXISTS folders(id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, parent INT,"
    " UNIQUE(parent, name));"
    "CREATE TABLE IF NOT EXISTS files(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, folder INT);";

// Seeded by Create with the basic-type flag and program 0, so they have no owning program and
// LocalGroup finds no group for them.
const char* const kBasicTypes[] = {"BOOL", "SINT", "INT",   "DINT",  "LINT", "USINT", "UINT", "UDINT", "ULINT",
                                   "BYTE", "WORD", "DWORD", "LWORD", "REAL", "LREAL", "TIME", "STRING"};
// Seeded with the standard-block flag; like the basic types they have program 0.
const char* const kStdFbTypes[] = {"TON", "TOF", "TP", "CTU", "CTD", "CTUD", "R_TRIG", "F_TRIG", "SR", "RS"};

// Maps an object kind to the table holding its rows; kinds absent from the list have no table
// here.
struct KindTable {
  const char* table;
  DWORD kind;
};

// Linear search over six entries; returns nullptr for any other kind (a client or project id, for
// example), which makes Exists answer false.
const KindTable* TableOf(DWORD kind) {
  static const KindTable tables[] = {{"programs", Z8DB_K_PROGRAM}, {"groups", Z8DB_K_GROUP},   {"types", Z8DB_K_TYPE},
                                     {"vars", Z8DB_K_VAR},         {"folders", Z8DB_K_FOLDER}, {"files", Z8DB_K_FILE}};
  for (const auto& t : tables)
    if (t.kind == kind) return &t;
  return nullptr;
}

// A path that cannot be stat'ed counts as not writable, as does one with no write bit for owner,
// group or others, or one this process may not write.
bool NotWritable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return true;
  return (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

// Strips trailing slashes and backslashes but keeps at least one character: "proj//" gives "proj",
// "/" stays "/", and "" stays empty.
std::string FolderOf(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

// Holds no database until Open succeeds; handle_ and user_ are fixed for the object's life.
Z8DBConnection::Z8DBConnection(DWORD handle, std::string user) : handle_(handle), user_(std::move(user)) {}

// Closing on destruction gives back this client's locks, exclusive session and row even when the
// caller never calls Close.
Z8DBConnection::~Z8DBConnection() { Close(); }

// First character a letter or underscore, the rest letters, digits or underscores: "_x1" passes,
// "1x", "a-b" and "" fail.
bool Z8DBConnection::ValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxName) return false;
  // The cast to unsigned char keeps isalpha defined for bytes above 127.
  if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool Z8DBConnection::Check(DWORD project) {
  // project_ is 0 while closed, so a zero handle or any handle after Close fails as well.
  if (db_ == nullptr || project == 0 || project != project_) {
    Fail(Z8DB_E_HANDLE);
    return false;
  }
  return true;
}

// The returned pointer stays valid only until the next Keep call or the object's destruction,
// since text_ is overwritten.
const char* Z8DBConnection::Keep(std::string text) {
  text_ = std::move(text);
  return text_.c_str();
}

// sqlite3_exec runs each statement of a multi-statement script in turn and stops at the first
// error.
bool Z8DBConnection::ExecScript(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

DWORD Z8DBConnection::Create(const std::string& folder) {
  // Creating through an open connection is refused; Create would otherwise overwrite db_.
  if (db_ != nullptr) return Fail(Z8DB_E_FAILED);
  std::error_code ec;
  std::filesystem::path dir(FolderOf(folder));
  if (folder.empty()) return Fail(Z8DB_E_BADARG);
  // Errors go to ec and are not checked here: a folder that could not be made shows up as an open
  // failure below.
  std::filesystem::create_directories(dir, ec);
  std::filesystem::path file = dir / kDbFile;
  // Refuses to touch an existing database, so Create never overwrites a project.
  if (std::filesystem::exists(file, ec)) return Fail(Z8DB_E_EXISTS);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 may hand back a handle even on failure; closing it avoids a leak.
    sqlite3_close_v2(db);
    return Fail(Z8DB_E_STORAGE);
  }
  db_ = db;
  // Schema and seed rows run in one transaction, so a failure leaves no half-built database to
  // commit.
  bool ok = ExecScript("BEGIN") && ExecScript(kSchema);
  for (const char* t : kBasicTypes)
    ok = ok && Z8DBStatement(db_, "INSERT INTO types(name, flags, program) VALUES(?, ?, 0)")
                   .Bind(t)
                   .Bind(Z8DB_TF_BASIC)
                   .Exec();
  for (const char* t : kStdFbTypes)
    ok = ok && Z8DBStatement(db_, "INSERT INTO types(name, flags, program) VALUES(?, ?, 0)")
                   .Bind(t)
                   .Bind(Z8DB_TF_STDFB)
                   .Exec();
  // Every project starts with one global group, owner 0, which FindVar searches after a program's
  // own groups.
  ok = ok &&
       Z8DBStatement(db_, "INSERT INTO groups(name, kind, owner) VALUES('Globals', ?, 0)").Bind(Z8DB_GK_GLOBAL).Exec();
  ok = ok && ExecScript("COMMIT");
  // The database is closed again on success too: Create only builds the file, and a caller must
  // Open it afterwards.
  sqlite3_close_v2(db_);
  db_ = nullptr;
  if (!ok) {
    // Removing the failed file lets a later Create on the same folder not stop at E_EXISTS.
    std::filesystem::remove(file, ec);
    return Fail(Z8DB_E_STORAGE);
  }
  return Fail(Z8DB_OK);
}

// Connections are closed with sqlite3_close_v2: a statement object still alive in the closing scope
// then finalizes the connection when it goes, instead of keeping it open for ever.
DWORD Z8DBConnection::Open(const std::string& folder, DWORD projectHandle) {
  // Opening again first gives back the client row and locks of any project this connection already
  // had.
  Close();
  std::error_code ec;
  std::filesystem::path file = std::filesystem::path(FolderOf(folder)) / kDbFile;
  if (folder.empty() || !std::filesystem::is_regular_file(file, ec)) return Fail(Z8DB_E_NOTFOUND);
  // A project whose folder or database cannot be written, or is marked read-only (no write
  // permission for anyone), is opened to read only: no client row, no locks, no changes.
  const bool readOnly = NotWritable(FolderOf(folder)) || NotWritable(file.string());
  // The read-only decision is made before opening, so SQLite never gets write access to a project
  // marked read-only.
  if (sqlite3_open_v2(file.string().c_str(), &db_, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    // Closing a failed open releases the handle SQLite may still have returned.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return Fail(Z8DB_E_STORAGE);
  }
  // A write that meets another connection's lock retries for up to 5000 milliseconds before
  // failing with busy.
  sqlite3_busy_timeout(db_, 5000);
  // A file that is no database of ours (corrupt, or another format) is refused here, not later.
  bool ours = false;
  {
    // A missing info table or 'format' row makes Step fail, so such a file is refused as well.
    Z8DBStatement format(db_, "SELECT value FROM info WHERE key = 'format'");
    ours = format.Step() && format.Text(0) == "Z8DB 1";
  }
  if (ours && !readOnly) {
    // Clients of processes that died without closing give back what they held. Rows that record no
    // process go when no connection at all has the project open.
    presence_ = OpenPresence(file.string());
    // The exclusive lock succeeds only if no other connection holds its shared lock, which is the
    // one moment rows without a process can be dropped.
    if (NoConnectionOpen(presence_)) ReleaseRowsWithoutProcess(db_);
    HoldPresence(presence_);
    // Runs after the presence step so rows of dead processes on this host are gone before this
    // client adds its own.
    ReleaseDeadClients(db_);
    // The row records host, process id and start time, which ReleaseDeadClients in other processes
    // uses to decide whether this client still lives.
    ours = Z8DBStatement(db_, "INSERT INTO clients(user, window, events, host, pid, started) VALUES(?, 0, 0, ?, ?, ?)")
               .Bind(user_)
               .Bind(HostName())
               .Bind(ProcessId())
               .Bind(ProcessStart())
               .Exec();
  }
  // Reached for a foreign file, or a failed client insert; the presence lock is dropped too so it
  // does not count as an open connection.
  if (!ours) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    ClosePresence(presence_);
    return Fail(Z8DB_E_STORAGE);
  }
  // last_insert_rowid still refers to the client insert just made; a read-only connection has no
  // row and keeps client id 0.
  clientId_ = readOnly ? 0 : MakeId(Z8DB_K_CLIENT, sqlite3_last_insert_rowid(db_));
  // Another client's exclusive session refuses the open; the row just added is removed first so it
  // does not linger.
  if (ExclusiveHolder() != 0) {
    if (!readOnly) Z8DBStatement(db_, "DELETE FROM clients WHERE id = ?").Bind(Row(clientId_, Z8DB_K_CLIENT)).Exec();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    clientId_ = 0;
    ClosePresence(presence_);
    return Fail(Z8DB_E_LOCKED);
  }
  if (!readOnly) {
    // Folders, files and source-control states came later: an older project gets their tables here.
    ExecScript(kFileSchema);
    ExecScript(
        "CREATE TABLE IF NOT EXISTS scstate(object INTEGER PRIMARY KEY, state INT);"
        "CREATE TABLE IF NOT EXISTS schedule(object INTEGER PRIMARY KEY, period INT, phase INT)");
  }
  // Set only after every refusal path, so a failed Open leaves the connection looking closed.
  readOnly_ = readOnly;
  project_ = projectHandle;
  path_ = FolderOf(folder);
  return Fail(Z8DB_OK);
}

void Z8DBConnection::Close() {
  // Closing twice, or closing before any Open, does nothing.
  if (db_ == nullptr) return;
  // A read-only connection wrote no client row, so it has none to remove.
  if (!readOnly_) {
    // Locks live as long as their client: closing gives them all back.
    Z8DBStatement(db_, "DELETE FROM locks WHERE client = ?").Bind(clientId_).Exec();
    Z8DBStatement(db_, "DELETE FROM info WHERE key = 'exclusive' AND value = ?").Bind(clientId_).Exec();
    Z8DBStatement(db_, "DELETE FROM clients WHERE id = ?").Bind(Row(clientId_, Z8DB_K_CLIENT)).Exec();
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
  // After the row is gone: a connection that sees no presence finds no row of ours either.
  ClosePresence(presence_);
  // Resetting readOnly_ matters: the next Open sets it afresh, and Close would skip the cleanup of
  // a writable reopen if it stayed true.
  project_ = 0;
  clientId_ = 0;
  readOnly_ = false;
  path_.clear();
}

bool Z8DBConnection::Exists(DWORD id) {
  // The kind is the id's top byte; an id of an unknown kind is reported as absent rather than as
  // an error.
  const KindTable* t = TableOf(id >> 24);
  if (t == nullptr) return false;
  std::string sql = std::string("SELECT 1 FROM ") + t->table + " WHERE id = ?";
  return Z8DBStatement(db_, sql.c_str()).Bind(Row(id, t->kind)).Step();
}

// The name columns are declared COLLATE NOCASE, so "Motor" finds "MOTOR"; names of programs and of
// types are each unique across the project.
DWORD Z8DBConnection::Find(DWORD kind, const std::string& name, DWORD owner) {
  const char* sql = nullptr;
  switch (kind) {
    case Z8DB_K_PROGRAM:
      sql = "SELECT id FROM programs WHERE name = ?";
      break;
    case Z8DB_K_TYPE:
      sql = "SELECT id FROM types WHERE name = ?";
      break;
    case Z8DB_K_GROUP:
      sql = "SELECT id FROM groups WHERE name = ? AND owner = ?";
      break;
    case Z8DB_K_VAR:
      sql = "SELECT id FROM vars WHERE name = ? AND grp = ?";
      break;
    default:
      return 0;
  }
  Z8DBStatement st(db_, sql);
  st.Bind(name);
  // A variable's group is stored as a row number and a group's owner as a whole id, hence the
  // different binds.
  if (kind == Z8DB_K_GROUP || kind == Z8DB_K_VAR) st.Bind(kind == Z8DB_K_VAR ? Row(owner, Z8DB_K_GROUP) : owner);
  return st.Step() ? MakeId(kind, st.Int(0)) : 0;
}

// Search order: only the given group when it is non-zero; otherwise the program's groups by id,
// then the global groups of owner 0, so a local name hides a global one.
DWORD Z8DBConnection::FindVar(const std::string& name, DWORD group, DWORD program) {
  if (group != 0) return Find(Z8DB_K_VAR, name, group);
  std::vector<DWORD> groups;
  if (program != 0) groups = List(2, program);
  for (DWORD g : List(2, 0)) groups.push_back(g);
  for (DWORD g : groups)
    if (DWORD v = Find(Z8DB_K_VAR, name, g)) return v;
  return 0;
}

// A type leads to its owning program through types.program; a type without one (basic or standard
// types, with program 0) yields 0.
DWORD Z8DBConnection::LocalGroup(DWORD programOrType) {
  DWORD owner = programOrType;
  if ((programOrType >> 24) == Z8DB_K_TYPE) {
    Z8DBStatement st(db_, "SELECT program FROM types WHERE id = ?");
    st.Bind(Row(programOrType, Z8DB_K_TYPE));
    if (!st.Step() || st.Int(0) == 0) return 0;
    owner = static_cast<DWORD>(st.Int(0));
  }
  // A program may own several local groups; the one with the lowest id is taken.
  Z8DBStatement st(db_, "SELECT id FROM groups WHERE owner = ? AND kind = ? ORDER BY id");
  st.Bind(owner).Bind(Z8DB_GK_LOCAL);
  return st.Step() ? MakeId(Z8DB_K_GROUP, st.Int(0)) : 0;
}

bool Z8DBConnection::VarDesc(DWORD var, std::string& name, Z8DBVarDesc* desc) {
  Z8DBStatement st(db_, "SELECT name, type, dim1, dim2, dim3, strlen, attrs, grp FROM vars WHERE id = ?");
  st.Bind(Row(var, Z8DB_K_VAR));
  if (!st.Step()) return false;
  name = st.Text(0);
  // desc is optional; name is filled whenever the variable exists.
  if (desc != nullptr) {
    desc->type = static_cast<DWORD>(st.Int(1));
    for (int i = 0; i < 3; ++i) desc->dim[i] = static_cast<DWORD>(st.Int(2 + i));
    desc->strLen = static_cast<DWORD>(st.Int(5));
    desc->attrs = static_cast<DWORD>(st.Int(6));
    // vars.grp holds a row number, so the group id is rebuilt here; the type column holds a whole
    // id and is copied as it is.
    desc->group = MakeId(Z8DB_K_GROUP, st.Int(7));
  }
  return true;
}

bool Z8DBConnection::TypeDesc(DWORD type, std::string& name, DWORD* flags) {
  Z8DBStatement st(db_, "SELECT name, flags FROM types WHERE id = ?");
  st.Bind(Row(type, Z8DB_K_TYPE));
  if (!st.Step()) return false;
  name = st.Text(0);
  // Each out pointer may be null, in which case that column is skipped.
  if (flags) *flags = static_cast<DWORD>(st.Int(1));
  return true;
}

bool Z8DBConnection::ProgramDesc(DWORD program, std::string& name, DWORD* kind, DWORD* language, DWORD* onCall,
                                 DWORD* parent) {
  Z8DBStatement st(db_, "SELECT name, kind, language, oncall, parent FROM programs WHERE id = ?");
  st.Bind(Row(program, Z8DB_K_PROGRAM));
  if (!st.Step()) return false;
  name = st.Text(0);
  // Each out pointer may be null; only the non-null ones are written.
  if (kind) *kind = static_cast<DWORD>(st.Int(1));
  if (language) *language = static_cast<DWORD>(st.Int(2));
  if (onCall) *onCall = static_cast<DWORD>(st.Int(3));
  if (parent) *parent = static_cast<DWORD>(st.Int(4));
  return true;
}

bool Z8DBConnection::GroupDesc(DWORD group, std::string& name, DWORD* kind, DWORD* owner) {
  Z8DBStatement st(db_, "SELECT name, kind, owner FROM groups WHERE id = ?");
  st.Bind(Row(group, Z8DB_K_GROUP));
  if (!st.Step()) return false;
  name = st.Text(0);
  // Each out pointer may be null; owner is the whole program id, or 0 for a global group.
  if (kind) *kind = static_cast<DWORD>(st.Int(1));
  if (owner) *owner = static_cast<DWORD>(st.Int(2));
  return true;
}

// column is spliced into the SQL text, so it must name a column of vars; an unknown variable gives
// an empty string.
std::string Z8DBConnection::VarText(DWORD var, const char* column) {
  std::string sql = std::string("SELECT ") + column + " FROM vars WHERE id = ?";
  Z8DBStatement st(db_, sql.c_str());
  st.Bind(Row(var, Z8DB_K_VAR));
  return st.Step() ? st.Text(0) : std::string();
}

std::string Z8DBConnection::Property(DWORD object, DWORD number) {
  Z8DBStatement st(db_, "SELECT value FROM props WHERE object = ? AND number = ?");
  // The project itself is stored under one fixed id, so its properties do not depend on the handle
  // value a caller opened it with.
  st.Bind(object == project_ ? MakeId(Z8DB_K_PROJECT, 1) : object).Bind(number);
  return st.Step() ? st.Text(0) : std::string();
}

std::string Z8DBConnection::Comment(DWORD object, DWORD kind) {
  Z8DBStatement st(db_, "SELECT text FROM comments WHERE object = ? AND kind = ?");
  st.Bind(object).Bind(kind);
  // A missing comment reads as an empty string, the same as an empty one.
  return st.Step() ? st.Text(0) : std::string();
}

// Counts the block's local variables with attribute bit 8 set as inputs and those with bit 16 set
// as outputs; one variable may count for both.
DWORD Z8DBConnection::UdfbNbIO(DWORD block, DWORD* inputs, DWORD* outputs) {
  DWORD group = LocalGroup(block);
  if (group == 0) return Fail(Z8DB_E_NOTFOUND);
  Z8DBStatement st(db_, "SELECT SUM((attrs & 8) != 0), SUM((attrs & 16) != 0) FROM vars WHERE grp = ?");
  st.Bind(Row(group, Z8DB_K_GROUP));
  st.Step();
  if (inputs) *inputs = static_cast<DWORD>(st.Int(0));
  if (outputs) *outputs = static_cast<DWORD>(st.Int(1));
  return Fail(Z8DB_OK);
}

// what selects a query: 0 top-level programs, 1 child programs of owner, 2 groups of owner, 3 and
// 4 variables of a group by id or by name, 5 all types, 6 a type's parameters, 7 all programs by
// name.
std::vector<DWORD> Z8DBConnection::List(int what, DWORD owner) {
  static const struct {
    const char* sql;
    DWORD kind;
    DWORD ownerKind;  // 0: the owner id is bound as it is
  } lists[] = {
      {"SELECT id FROM programs WHERE parent = 0 ORDER BY id", Z8DB_K_PROGRAM, 0},
      {"SELECT id FROM programs WHERE parent = ? ORDER BY id", Z8DB_K_PROGRAM, 0},
      {"SELECT id FROM groups WHERE owner = ? ORDER BY id", Z8DB_K_GROUP, 0},
      {"SELECT id FROM vars WHERE grp = ? ORDER BY id", Z8DB_K_VAR, Z8DB_K_GROUP},
      {"SELECT id FROM vars WHERE grp = ? ORDER BY name", Z8DB_K_VAR, Z8DB_K_GROUP},
      {"SELECT id FROM types ORDER BY id", Z8DB_K_TYPE, 0},
      {"", Z8DB_K_VAR, 0},
      {"SELECT id FROM programs ORDER BY name", Z8DB_K_PROGRAM, 0},
  };
  std::vector<DWORD> ids;
  // Any other selector gives an empty list rather than an error.
  if (what < 0 || what > 7) return ids;
  // Entry 6 has no SQL of its own: it lists the local group's variables by id through entry 3.
  if (what == 6) {  // a type's parameters are the variables of its program's local group
    DWORD group = LocalGroup(owner);
    return group ? List(3, group) : ids;
  }
  Z8DBStatement st(db_, lists[what].sql);
  // Entries 0, 5 and 7 have no parameter; the others bind the owner either whole or, for
  // variables, as a group row.
  if (what != 0 && what != 5 && what != 7) st.Bind(lists[what].ownerKind ? Row(owner, lists[what].ownerKind) : owner);
  while (st.Step()) ids.push_back(MakeId(lists[what].kind, st.Int(0)));
  return ids;
}

// A plain name is used as given and only validated; a name with the "<alloc>" prefix becomes the
// first free numbered name in the group.
bool Z8DBConnection::ResolveName(const std::string& name, DWORD group, std::string& out) {
  if (name.compare(0, sizeof(kAlloc) - 1, kAlloc) != 0) {
    out = name;
    return ValidName(name);
  }
  std::string base = name.substr(sizeof(kAlloc) - 1);
  // Checking base + "0" rejects a base that cannot start a valid name: "<alloc>" alone gives "0",
  // which starts with a digit.
  if (!ValidName(base + "0")) return false;
  for (int n = 1; n < 1000000; ++n) {
    out = base + std::to_string(n);
    // "<alloc>Tmp" yields "Tmp1" if free, else "Tmp2", and so on; the final ValidName still
    // rejects a result that grew past kMaxName characters.
    if (Find(Z8DB_K_VAR, out, group) == 0) return ValidName(out);
  }
  return false;
}

// Programs and types share one name space, since a user block also becomes a type of its program's
// name.
DWORD Z8DBConnection::CreateProgram(const std::string& name, DWORD kind, DWORD language, DWORD parent) {
  if (!ValidName(name)) return Fail(Z8DB_E_BADNAME), 0;
  if (Find(Z8DB_K_PROGRAM, name, 0) || Find(Z8DB_K_TYPE, name, 0)) return Fail(Z8DB_E_EXISTS), 0;
  if (parent != 0 && !Exists(parent)) return Fail(Z8DB_E_NOTFOUND), 0;
  ExecScript("BEGIN");
  bool ok = Z8DBStatement(db_, "INSERT INTO programs(name, kind, language, oncall, parent) VALUES(?, ?, ?, 0, ?)")
                .Bind(name)
                .Bind(kind)
                .Bind(language)
                .Bind(parent)
                .Exec();
  // Taken right after the program insert, before the group insert changes last_insert_rowid; if
  // that insert failed, ok is already false and the id is not used.
  DWORD id = MakeId(Z8DB_K_PROGRAM, sqlite3_last_insert_rowid(db_));
  // Every program gets a local group of its own name, owned by the program's whole id.
  ok = ok && Z8DBStatement(db_, "INSERT INTO groups(name, kind, owner) VALUES(?, ?, ?)")
                 .Bind(name)
                 .Bind(Z8DB_GK_LOCAL)
                 .Bind(id)
                 .Exec();
  // A user-defined function block is also a type, so that instances of it can be declared.
  if (ok && kind == Z8DB_PK_UDFB)
    ok = Z8DBStatement(db_, "INSERT INTO types(name, flags, program) VALUES(?, ?, ?)")
             .Bind(name)
             .Bind(Z8DB_TF_USERFB)
             .Bind(id)
             .Exec();
  // The group and type inserts commit or roll back together with the program.
  ExecScript(ok ? "COMMIT" : "ROLLBACK");
  return ok ? (Fail(Z8DB_OK), id) : (Fail(Z8DB_E_STORAGE), 0);
}

// Owner 0 makes a global group; any other owner must be an existing program, and names are unique
// per owner.
DWORD Z8DBConnection::CreateGroup(const std::string& name, DWORD kind, DWORD owner) {
  if (!ValidName(name)) return Fail(Z8DB_E_BADNAME), 0;
  if (owner != 0 && (owner >> 24) != Z8DB_K_PROGRAM) return Fail(Z8DB_E_WRONGKIND), 0;
  if (owner != 0 && !Exists(owner)) return Fail(Z8DB_E_NOTFOUND), 0;
  if (Find(Z8DB_K_GROUP, name, owner)) return Fail(Z8DB_E_EXISTS), 0;
  if (!Z8DBStatement(db_, "INSERT INTO groups(name, kind, owner) VALUES(?, ?, ?)")
           .Bind(name)
           .Bind(kind)
           .Bind(owner)
           .Exec())
    return Fail(Z8DB_E_STORAGE), 0;
  Fail(Z8DB_OK);
  return MakeId(Z8DB_K_GROUP, sqlite3_last_insert_rowid(db_));
}

DWORD Z8DBConnection::CreateType(const std::string& name, DWORD flags) {
  if (!ValidName(name)) return Fail(Z8DB_E_BADNAME), 0;
  if (Find(Z8DB_K_TYPE, name, 0)) return Fail(Z8DB_E_EXISTS), 0;
  if (!Z8DBStatement(db_, "INSERT INTO types(name, flags, program) VALUES(?, ?, 0)").Bind(name).Bind(flags).Exec())
    return Fail(Z8DB_E_STORAGE), 0;
  Fail(Z8DB_OK);
  return MakeId(Z8DB_K_TYPE, sqlite3_last_insert_rowid(db_));
}

// dims must point to three values; the name may carry the "<alloc>" prefix, and the variable
// starts with an empty alias.
DWORD Z8DBConnection::CreateVar(const std::string& name, DWORD group, DWORD type, const DWORD dims[3], DWORD strLen,
                                DWORD attrs, const std::string& init) {
  if ((group >> 24) != Z8DB_K_GROUP || (type >> 24) != Z8DB_K_TYPE) return Fail(Z8DB_E_WRONGKIND), 0;
  if (!Exists(group) || !Exists(type)) return Fail(Z8DB_E_NOTFOUND), 0;
  std::string actual;
  if (!ResolveName(name, group, actual)) return Fail(Z8DB_E_BADNAME), 0;
  // Duplicates are checked on the resolved name, which matters for a plain name; an allocated one
  // was already chosen free.
  if (Find(Z8DB_K_VAR, actual, group)) return Fail(Z8DB_E_EXISTS), 0;
  if (!Z8DBStatement(db_,
                     "INSERT INTO vars(name, grp, type, dim1, dim2, dim3, strlen, attrs, init, alias)"
                     " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, '')")
           .Bind(actual)
           .Bind(Row(group, Z8DB_K_GROUP))
           .Bind(type)
           .Bind(dims[0])
           .Bind(dims[1])
           .Bind(dims[2])
           .Bind(strLen)
           .Bind(attrs)
           .Bind(init)
           .Exec())
    return Fail(Z8DB_E_STORAGE), 0;
  Fail(Z8DB_OK);
  return MakeId(Z8DB_K_VAR, sqlite3_last_insert_rowid(db_));
}

DWORD Z8DBConnection::RenameVar(DWORD var, const std::string& name) {
  Z8DBVarDesc desc{};
  std::string old;
  if (!VarDesc(var, old, &desc)) return Fail(Z8DB_E_NOTFOUND);
  if (!ValidName(name)) return Fail(Z8DB_E_BADNAME);
  // Names are unique within the variable's group; finding the variable itself (a change of case
  // only) is allowed.
  DWORD other = Find(Z8DB_K_VAR, name, desc.group);
  if (other != 0 && other != var) return Fail(Z8DB_E_EXISTS);
  if (LockHolder(var, nullptr) > 0 && LockHolder(var, nullptr) != clientId_) return Fail(Z8DB_E_LOCKED);
  // Only the name changes: the group, type and other columns are left as they were.
  return Fail(Z8DBStatement(db_, "UPDATE vars SET name = ? WHERE id = ?").Bind(name).Bind(Row(var, Z8DB_K_VAR)).Exec()
                  ? Z8DB_OK
                  : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::DeleteVar(DWORD var) {
  if (!Exists(var)) return Fail(Z8DB_E_NOTFOUND);
  DWORD holder = LockHolder(var, nullptr);
  if (holder != 0 && holder != clientId_) return Fail(Z8DB_E_LOCKED);
  // The steps run in order and the first failure stops the rest; comments and properties are keyed
  // by the whole id.
  bool ok = Z8DBStatement(db_, "DELETE FROM vars WHERE id = ?").Bind(Row(var, Z8DB_K_VAR)).Exec() &&
            Z8DBStatement(db_, "DELETE FROM comments WHERE object = ?").Bind(var).Exec() &&
            Z8DBStatement(db_, "DELETE FROM props WHERE object = ?").Bind(var).Exec() && Forget(var);
  return Fail(ok ? Z8DB_OK : Z8DB_E_STORAGE);
}

// column is spliced into the SQL text, so it must name a column of vars.
DWORD Z8DBConnection::SetVarText(DWORD var, const char* column, const std::string& value) {
  if (!Exists(var)) return Fail(Z8DB_E_NOTFOUND);
  std::string sql = std::string("UPDATE vars SET ") + column + " = ? WHERE id = ?";
  return Fail(Z8DBStatement(db_, sql.c_str()).Bind(value).Bind(Row(var, Z8DB_K_VAR)).Exec() ? Z8DB_OK : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::SetProperty(DWORD object, DWORD number, const std::string& value) {
  // The project handle is accepted without an Exists check, since no table holds the project
  // itself.
  if (object != project_ && !Exists(object)) return Fail(Z8DB_E_NOTFOUND);
  // The (object, number) primary key makes this insert replace any earlier value.
  return Fail(Z8DBStatement(db_, "INSERT OR REPLACE INTO props(object, number, value) VALUES(?, ?, ?)")
                      .Bind(object == project_ ? MakeId(Z8DB_K_PROJECT, 1) : object)
                      .Bind(number)
                      .Bind(value)
                      .Exec()
                  ? Z8DB_OK
                  : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::SetComment(DWORD object, DWORD kind, const std::string& text) {
  if (!Exists(object)) return Fail(Z8DB_E_NOTFOUND);
  // The (object, kind) primary key makes this insert replace an earlier comment of the same kind.
  return Fail(Z8DBStatement(db_, "INSERT OR REPLACE INTO comments(object, kind, text) VALUES(?, ?, ?)")
                      .Bind(object)
                      .Bind(kind)
                      .Bind(text)
                      .Exec()
                  ? Z8DB_OK
                  : Z8DB_E_STORAGE);
}

// locks.object is the primary key, so an object has at most one holder; 0 means unlocked, and user
// is filled only when a lock exists.
DWORD Z8DBConnection::LockHolder(DWORD object, std::string* user) {
  Z8DBStatement st(db_, "SELECT client, user FROM locks WHERE object = ?");
  st.Bind(object);
  if (!st.Step()) return 0;
  if (user) *user = st.Text(1);
  return static_cast<DWORD>(st.Int(0));
}

DWORD Z8DBConnection::Lock(DWORD object, bool take) {
  if (!Exists(object)) return Fail(Z8DB_E_NOTFOUND);
  // Existence is checked first, so a read-only connection still learns of a missing object as not
  // found.
  if (readOnly_) return Fail(Z8DB_E_READONLY);
  DWORD holder = LockHolder(object, nullptr);
  // A holder whose process died is released first, so its lock does not stand for ever.
  if (holder != 0 && holder != clientId_ && ReleaseDeadClients(db_) > 0) holder = LockHolder(object, nullptr);
  if (holder != 0 && holder != clientId_) return Fail(Z8DB_E_LOCKED);
  // Taking inserts or replaces this client's own lock; releasing deletes it, which is reached only
  // when no other live client holds it.
  bool ok = take ? Z8DBStatement(db_, "INSERT OR REPLACE INTO locks(object, client, user) VALUES(?, ?, ?)")
                       .Bind(object)
                       .Bind(clientId_)
                       .Bind(user_)
                       .Exec()
                 : Z8DBStatement(db_, "DELETE FROM locks WHERE object = ?").Bind(object).Exec();
  return Fail(ok ? Z8DB_OK : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::EnableEvents(bool on) {
  // A read-only client has no row to mark: it is told of no events, which is no failure.
  if (readOnly_) return Fail(Z8DB_OK);
  // The window handle is stored as an integer so connections in other processes can read it back
  // for Dispatch.
  return Fail(Z8DBStatement(db_, "UPDATE clients SET window = ?, events = ? WHERE id = ?")
                      .Bind(static_cast<int64_t>(reinterpret_cast<intptr_t>(window_)))
                      .Bind(on ? 1 : 0)
                      .Bind(Row(clientId_, Z8DB_K_CLIENT))
                      .Exec()
                  ? Z8DB_OK
                  : Z8DB_E_STORAGE);
}

// Posting does not wait for the window; the result of each post is not checked and only a failed
// query is reported.
DWORD Z8DBConnection::Dispatch(DWORD event, DWORD argument) {
  // Every client of the project with events on, in this process or another, hears of it.
  Z8DBStatement st(db_, "SELECT window FROM clients WHERE events = 1 AND window != 0");
  while (st.Step()) {
    HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(st.Int(0)));
    PostMessageA(window, Z8DB_EVENT_MESSAGE, static_cast<WPARAM>(event), static_cast<LPARAM>(argument));
  }
  return Fail(st.Failed() ? Z8DB_E_STORAGE : Z8DB_OK);
}

// Unlocked objects and objects this client holds both count as free.
bool Z8DBConnection::LockedByOther(DWORD object) {
  DWORD holder = LockHolder(object, nullptr);
  return holder != 0 && holder != clientId_;
}

DWORD Z8DBConnection::RenameProgram(DWORD program, const std::string& name) {
  std::string old;
  if (!ProgramDesc(program, old, nullptr, nullptr, nullptr, nullptr)) return Fail(Z8DB_E_NOTFOUND);
  if (!ValidName(name)) return Fail(Z8DB_E_BADNAME);
  // The new name clashes with another program, or with a type that is not this program's own user
  // block type.
  DWORD other = Find(Z8DB_K_PROGRAM, name, 0);
  DWORD otherType = Find(Z8DB_K_TYPE, name, 0);
  DWORD ownType = 0;
  Z8DBStatement own(db_, "SELECT id FROM types WHERE program = ?");
  own.Bind(program);
  if (own.Step()) ownType = MakeId(Z8DB_K_TYPE, own.Int(0));
  if ((other != 0 && other != program) || (otherType != 0 && otherType != ownType)) return Fail(Z8DB_E_EXISTS);
  if (LockedByOther(program)) return Fail(Z8DB_E_LOCKED);
  ExecScript("BEGIN");
  // The program's local group and its user block type carry its name too.
  bool ok = Z8DBStatement(db_, "UPDATE programs SET name = ? WHERE id = ?")
                .Bind(name)
                .Bind(Row(program, Z8DB_K_PROGRAM))
                .Exec() &&
            Z8DBStatement(db_, "UPDATE groups SET name = ? WHERE owner = ? AND kind = ?")
                .Bind(name)
                .Bind(program)
                .Bind(Z8DB_GK_LOCAL)
                .Exec() &&
            Z8DBStatement(db_, "UPDATE types SET name = ? WHERE program = ?").Bind(name).Bind(program).Exec();
  ExecScript(ok ? "COMMIT" : "ROLLBACK");
  return Fail(ok ? Z8DB_OK : Z8DB_E_STORAGE);
}

// Removes the program, its groups with their variables, and its user block type, together with
// their comments, properties and locks, all in one transaction.
DWORD Z8DBConnection::DeleteProgram(DWORD program) {
  if (!Exists(program) || (program >> 24) != Z8DB_K_PROGRAM) return Fail(Z8DB_E_NOTFOUND);
  if (LockedByOther(program)) return Fail(Z8DB_E_LOCKED);
  // A program with child programs stays: its children would lose their parent.
  if (!List(1, program).empty()) return Fail(Z8DB_E_BADARG);
  std::vector<DWORD> objects{program};
  for (DWORD group : List(2, program)) {
    for (DWORD var : List(3, group)) objects.push_back(var);
    objects.push_back(group);
  }
  Z8DBStatement type(db_, "SELECT id FROM types WHERE program = ?");
  type.Bind(program);
  // At most one type is taken, the first row found for the program.
  if (type.Step()) objects.push_back(MakeId(Z8DB_K_TYPE, type.Int(0)));
  ExecScript("BEGIN");
  bool ok = true;
  for (DWORD id : objects) {
    // Every id collected above is of a kind TableOf knows, so t is never null here.
    const KindTable* t = TableOf(id >> 24);
    std::string sql = std::string("DELETE FROM ") + t->table + " WHERE id = ?";
    ok = ok && Z8DBStatement(db_, sql.c_str()).Bind(Row(id, t->kind)).Exec() &&
         Z8DBStatement(db_, "DELETE FROM comments WHERE object = ?").Bind(id).Exec() &&
         Z8DBStatement(db_, "DELETE FROM props WHERE object = ?").Bind(id).Exec() &&
         Z8DBStatement(db_, "DELETE FROM locks WHERE object = ?").Bind(id).Exec() && Forget(id);
  }
  // Any failed step rolls back the whole delete, leaving the program intact.
  ExecScript(ok ? "COMMIT" : "ROLLBACK");
  return Fail(ok ? Z8DB_OK : Z8DB_E_STORAGE);
}

// column is spliced into the SQL text, so it must name a column of programs.
DWORD Z8DBConnection::SetProgramColumn(DWORD program, const char* column, DWORD value) {
  if (!Exists(program) || (program >> 24) != Z8DB_K_PROGRAM) return Fail(Z8DB_E_NOTFOUND);
  if (LockedByOther(program)) return Fail(Z8DB_E_LOCKED);
  std::string sql = std::string("UPDATE programs SET ") + column + " = ? WHERE id = ?";
  return Fail(Z8DBStatement(db_, sql.c_str()).Bind(value).Bind(Row(program, Z8DB_K_PROGRAM)).Exec() ? Z8DB_OK
                                                                                                    : Z8DB_E_STORAGE);
}

// Runs the same checks as RenameVar and reports the outcome without writing anything.
DWORD Z8DBConnection::CheckVarName(DWORD var, const std::string& name) {
  Z8DBVarDesc desc{};
  std::string old;
  if (!VarDesc(var, old, &desc)) return Fail(Z8DB_E_NOTFOUND);
  if (!ValidName(name)) return Fail(Z8DB_E_BADNAME);
  DWORD other = Find(Z8DB_K_VAR, name, desc.group);
  if (other != 0 && other != var) return Fail(Z8DB_E_EXISTS);
  return Fail(LockedByOther(var) ? Z8DB_E_LOCKED : Z8DB_OK);
}

DWORD Z8DBConnection::MoveVar(DWORD var, DWORD group) {
  Z8DBVarDesc desc{};
  std::string name, groupName;
  if (!VarDesc(var, name, &desc) || !GroupDesc(group, groupName, nullptr, nullptr)) return Fail(Z8DB_E_NOTFOUND);
  // Moving into the group it already has succeeds without a write.
  if (desc.group == group) return Fail(Z8DB_OK);
  if (Find(Z8DB_K_VAR, name, group) != 0) return Fail(Z8DB_E_EXISTS);
  // A lock held by another client on either the variable or the target group blocks the move.
  if (LockedByOther(var) || LockedByOther(group)) return Fail(Z8DB_E_LOCKED);
  return Fail(Z8DBStatement(db_, "UPDATE vars SET grp = ? WHERE id = ?")
                      .Bind(Row(group, Z8DB_K_GROUP))
                      .Bind(Row(var, Z8DB_K_VAR))
                      .Exec()
                  ? Z8DB_OK
                  : Z8DB_E_STORAGE);
}

// Name and group stay as they are; the new type must be an existing type, else the call fails with
// a bad argument.
DWORD Z8DBConnection::SetVarDesc(DWORD var, const Z8DBVarDesc& desc) {
  Z8DBVarDesc old{};
  std::string name, typeName;
  if (!VarDesc(var, name, &old)) return Fail(Z8DB_E_NOTFOUND);
  if (!TypeDesc(desc.type, typeName, nullptr)) return Fail(Z8DB_E_BADARG);
  if (LockedByOther(var)) return Fail(Z8DB_E_LOCKED);
  return Fail(
      Z8DBStatement(db_, "UPDATE vars SET type = ?, dim1 = ?, dim2 = ?, dim3 = ?, strlen = ?, attrs = ? WHERE id = ?")
              .Bind(desc.type)
              .Bind(desc.dim[0])
              .Bind(desc.dim[1])
              .Bind(desc.dim[2])
              .Bind(desc.strLen)
              .Bind(desc.attrs)
              .Bind(Row(var, Z8DB_K_VAR))
              .Exec()
          ? Z8DB_OK
          : Z8DB_E_STORAGE);
}

std::vector<DWORD> Z8DBConnection::PropertyNumbers(DWORD object) {
  std::vector<DWORD> numbers;
  // Properties holding an empty string are left out; the numbers come back in ascending order.
  Z8DBStatement st(db_, "SELECT number FROM props WHERE object = ? AND value != '' ORDER BY number");
  st.Bind(object == project_ ? MakeId(Z8DB_K_PROJECT, 1) : object);
  while (st.Step()) numbers.push_back(static_cast<DWORD>(st.Int(0)));
  return numbers;
}
