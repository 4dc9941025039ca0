// Z8DBSrv as its clients use it: projects in real folders, several connections, clients of other
// processes that end without closing, and folders that cannot be written.
#include "q7test.h"
#include "z8dbsrv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// One client: a connection with the project open.
struct Client {
  DWORD connection = 0, project = 0;
  Client(const std::string& folder, const char* user) {
    connection = Z8DB_Connect(nullptr, 0, 0, 0, user);
    project = connection ? Z8DB_OpenProject(connection, folder.c_str()) : 0;
  }
  ~Client() {
    if (project) Z8DB_CloseProject(connection, project);
    if (connection) Z8DB_Disconnect(connection);
  }
  bool Open() const { return project != 0; }
  DWORD Program(const char* name) const { return Z8DB_FindProgram(connection, project, name); }
};

std::string NewProject(const char* tag) {
  const std::string folder = q7test::MakeTempDir(tag) + "project";
  const DWORD c = Z8DB_Connect(nullptr, 0, 0, 0, "maker");
  EXPECT_EQ(Z8DB_CreateProject(c, folder.c_str()), 0u);
  const DWORD p = Z8DB_OpenProject(c, folder.c_str());
  EXPECT_NE(Z8DB_CreateProgram(c, p, "Main", Z8DB_PK_PROGRAM, 4, 0), 0u);
  Z8DB_CloseProject(c, p);
  Z8DB_Disconnect(c);
  return folder;
}

// Rows of the clients table, read beside the library.
int ClientRows(const std::string& folder) {
  sqlite3* db = nullptr;
  int rows = -1;
  if (sqlite3_open_v2((folder + "/project.z8db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM clients", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      rows = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// A client in another process that locks Main and takes the exclusive session, then ends without
// closing anything, as a killed process does.
Q7TEST_CHILD(z8db_dies_holding) {
  Client c(args.at(0), "ghost");
  if (!c.Open()) return 2;
  if (Z8DB_LockProgram(c.connection, c.project, c.Program("Main")) != 0) return 3;
  if (args.size() > 1 && Z8DB_OpenExclusive(c.connection, c.project) != 0) return 4;
  std::_Exit(0);
}

}  // namespace

TEST(Z8DBSrv, CreateOpenAndRefuseWhatIsNoProject) {
  const std::string folder = NewProject("db-basic");
  Client a(folder, "alice");
  ASSERT_TRUE(a.Open());
  EXPECT_STREQ(Z8DB_GetProjectPath(a.connection, a.project), folder.c_str());
  EXPECT_NE(a.Program("Main"), 0u);
  EXPECT_EQ(a.Program("Missing"), 0u);
  // A second project in the same folder is refused; a folder without one, or with another file
  // under the database's name, does not open.
  const DWORD c = Z8DB_Connect(nullptr, 0, 0, 0, "bob");
  EXPECT_EQ(Z8DB_CreateProject(c, folder.c_str()), static_cast<DWORD>(Z8DB_E_EXISTS));
  EXPECT_EQ(Z8DB_OpenProject(c, (folder + "-none").c_str()), 0u);
  const std::string junk = q7test::MakeTempDir("db-junk");
  std::ofstream(junk + "project.z8db") << "not a database at all";
  EXPECT_EQ(Z8DB_OpenProject(c, junk.c_str()), 0u);
  Z8DB_Disconnect(c);
  // Every error code has its text.
  for (DWORD code : {Z8DB_E_FAILED, Z8DB_E_HANDLE, Z8DB_E_NOTFOUND, Z8DB_E_EXISTS, Z8DB_E_LOCKED, Z8DB_E_BADNAME,
                     Z8DB_E_STORAGE, Z8DB_E_BADARG, Z8DB_E_READONLY, Z8DB_E_WRONGKIND}) {
    ASSERT_NE(Z8DB_GetMessage(code), nullptr) << code;
    EXPECT_GT(std::string(Z8DB_GetMessage(code)).size(), 10u) << code;
  }
}

TEST(Z8DBSrv, LocksOfALiveClientHoldAndNameTheirOwner) {
  const std::string folder = NewProject("db-locks");
  Client a(folder, "alice"), b(folder, "bob");
  ASSERT_TRUE(a.Open() && b.Open());
  const DWORD main = a.Program("Main");
  ASSERT_EQ(Z8DB_LockProgram(a.connection, a.project, main), 0u);
  EXPECT_EQ(Z8DB_LockProgram(b.connection, b.project, main), static_cast<DWORD>(Z8DB_E_LOCKED));
  EXPECT_EQ(Z8DB_IsObjectLocked(b.connection, b.project, main), 1u);
  EXPECT_STREQ(Z8DB_GetProgramOwner(b.connection, b.project, main), "alice");
  EXPECT_EQ(Z8DB_RenameProgram(b.connection, b.project, main, "Other"), static_cast<DWORD>(Z8DB_E_LOCKED));
  // The exclusive session waits for the other client; deleting waits for every client.
  EXPECT_EQ(Z8DB_OpenExclusive(b.connection, b.project), static_cast<DWORD>(Z8DB_E_LOCKED));
  const DWORD c = Z8DB_Connect(nullptr, 0, 0, 0, "carol");
  EXPECT_EQ(Z8DB_DeleteProject(c, folder.c_str()), static_cast<DWORD>(Z8DB_E_LOCKED));
  Z8DB_Disconnect(c);
  EXPECT_EQ(Z8DB_UnlockProgram(a.connection, a.project, main), 0u);
  EXPECT_EQ(Z8DB_LockProgram(b.connection, b.project, main), 0u);
}

// A process killed while it holds a lock and the exclusive session, or only its client row, does
// not lock the project for good: the next client releases what the dead process held.
TEST(Z8DBSrv, ClientsOfADeadProcessAreReleasedByTheNextClient) {
  const std::string folder = NewProject("db-dead");
  ASSERT_EQ(q7test::RunChild("z8db_dies_holding", {folder}), 0);
  EXPECT_EQ(ClientRows(folder), 1) << "the dead client's row is still there until someone looks";
  {
    Client next(folder, "alice");
    ASSERT_TRUE(next.Open());
    EXPECT_EQ(ClientRows(folder), 1) << "only the new client is left";
    const DWORD main = next.Program("Main");
    EXPECT_EQ(Z8DB_IsObjectLocked(next.connection, next.project, main), 0u);
    EXPECT_EQ(Z8DB_LockProgram(next.connection, next.project, main), 0u);
    EXPECT_EQ(Z8DB_OpenExclusive(next.connection, next.project), 0u);
  }
  // With the exclusive session held by a dead process, the next client still gets in; and a project
  // left with only a dead client can be deleted.
  ASSERT_EQ(q7test::RunChild("z8db_dies_holding", {folder, "exclusive"}), 0);
  {
    Client next(folder, "bob");
    EXPECT_TRUE(next.Open());
  }
  ASSERT_EQ(q7test::RunChild("z8db_dies_holding", {folder}), 0);
  const DWORD c = Z8DB_Connect(nullptr, 0, 0, 0, "carol");
  EXPECT_EQ(Z8DB_DeleteProject(c, folder.c_str()), 0u);
  Z8DB_Disconnect(c);
  EXPECT_FALSE(fs::exists(folder + "/project.z8db"));
}

// A client row as builds from before the process columns wrote it (no host, no process id, no start
// time), holding the lock of Main and, when asked, the exclusive session.
void AddRowWithoutProcess(const std::string& folder, DWORD program, bool exclusive) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((folder + "/project.z8db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "INSERT INTO clients(user, window, events) VALUES('old', 0, 0)", nullptr, nullptr, nullptr),
      SQLITE_OK);
  const long long client = (1LL << 24) | sqlite3_last_insert_rowid(db);  // a client id: kind 1, row
  const std::string lock = "INSERT INTO locks(object, client, user) VALUES(" + std::to_string(program) + ", " +
                           std::to_string(client) + ", 'old')";
  EXPECT_EQ(sqlite3_exec(db, lock.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  if (exclusive) {
    const std::string sql = "INSERT OR REPLACE INTO info VALUES('exclusive', '" + std::to_string(client) + "')";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_close(db);
}

// Rows that record no process cannot be checked one by one: they are released once no connection at
// all has the project open (none holds the presence lock), never while one does.
TEST(Z8DBSrv, RowsWithoutProcessGoWhenNoConnectionIsOpen) {
  const std::string folder = NewProject("db-legacy");
  DWORD main = 0;
  {
    Client a(folder, "alice");
    ASSERT_TRUE(a.Open());
    main = a.Program("Main");
    AddRowWithoutProcess(folder, main, false);
    // Alice is connected: the old row may belong to a client of an older build still at work.
    Client b(folder, "bob");
    ASSERT_TRUE(b.Open());
    EXPECT_EQ(ClientRows(folder), 3);
    EXPECT_EQ(Z8DB_LockProgram(b.connection, b.project, main), static_cast<DWORD>(Z8DB_E_LOCKED));
  }
  {
    // Nobody is connected: the old row and its lock go.
    Client c(folder, "carol");
    ASSERT_TRUE(c.Open());
    EXPECT_EQ(ClientRows(folder), 1);
    EXPECT_EQ(Z8DB_LockProgram(c.connection, c.project, main), 0u);
  }
  // An old row holding the exclusive session keeps nobody out once nobody is connected, and does not
  // keep the project from being deleted.
  AddRowWithoutProcess(folder, main, true);
  {
    Client d(folder, "dave");
    EXPECT_TRUE(d.Open());
  }
  AddRowWithoutProcess(folder, main, true);
  const DWORD e = Z8DB_Connect(nullptr, 0, 0, 0, "erin");
  EXPECT_EQ(Z8DB_DeleteProject(e, folder.c_str()), 0u);
  Z8DB_Disconnect(e);
  EXPECT_FALSE(fs::exists(folder + "/project.z8db"));
  EXPECT_FALSE(fs::exists(folder + "/project.z8db-clients")) << "the presence file goes with the project";
}

// A project folder that cannot be written opens to read only: no client row, no lock, and every
// change refused with its own code and message; the database file stays as it was.
TEST(Z8DBSrv, AReadOnlyFolderOpensReadOnly) {
  const std::string folder = NewProject("db-readonly");
  const std::string file = folder + "/project.z8db";
  const auto before = fs::file_size(file);
  chmod(file.c_str(), 0444);
  chmod(folder.c_str(), 0555);
  {
    Client viewer(folder, "viewer");
    ASSERT_TRUE(viewer.Open());
    const DWORD main = viewer.Program("Main");
    EXPECT_NE(main, 0u) << "reading works";
    EXPECT_EQ(ClientRows(folder), 0);
    EXPECT_EQ(Z8DB_LockProgram(viewer.connection, viewer.project, main), static_cast<DWORD>(Z8DB_E_READONLY));
    EXPECT_EQ(Z8DB_CreateProgram(viewer.connection, viewer.project, "Second", Z8DB_PK_PROGRAM, 4, 0), 0u);
    EXPECT_EQ(Z8DB_GetLastError(viewer.connection), static_cast<DWORD>(Z8DB_E_READONLY));
    EXPECT_EQ(Z8DB_RenameProgram(viewer.connection, viewer.project, main, "Other"),
              static_cast<DWORD>(Z8DB_E_READONLY));
    EXPECT_EQ(Z8DB_OpenExclusive(viewer.connection, viewer.project), static_cast<DWORD>(Z8DB_E_READONLY));
    EXPECT_NE(std::string(Z8DB_GetMessage(Z8DB_E_READONLY)).find("read-only"), std::string::npos);
    // A second viewer at the same time.
    Client other(folder, "other");
    EXPECT_TRUE(other.Open());
  }
  EXPECT_EQ(fs::file_size(file), before);
  chmod(folder.c_str(), 0755);
  chmod(file.c_str(), 0644);
  Client writer(folder, "writer");
  ASSERT_TRUE(writer.Open());
  EXPECT_EQ(Z8DB_LockProgram(writer.connection, writer.project, writer.Program("Main")), 0u);
}

// The main entries of an editor's road: programs and their local groups, variables with free names
// asked by "<alloc>", descriptions, lists, and a variable serialized and pasted back.
TEST(Z8DBSrv, ProgramsVariablesListsAndSerialBuffer) {
  const std::string folder = NewProject("db-entries");
  Client a(folder, "alice");
  ASSERT_TRUE(a.Open());
  const DWORD main = a.Program("Main");
  const DWORD local = Z8DB_GetLocalGroup(a.connection, a.project, main);
  ASSERT_NE(local, 0u);
  const DWORD intType = Z8DB_FindType(a.connection, a.project, "INT");
  ASSERT_NE(intType, 0u);
  const DWORD first =
      Z8DB_CreateVar(a.connection, a.project, "<alloc>Inst_TON", local, intType, 0, 0, 0, 0, Z8DB_VA_INPUT, "5", 0);
  const DWORD second = Z8DB_CreateVar(a.connection, a.project, "<alloc>Inst_TON", local, intType, 0, 0, 0, 0, 0, "", 0);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  Z8DBVarDesc desc{};
  const std::string firstName = Z8DB_GetVarDesc(a.connection, a.project, first, &desc);
  const std::string secondName = Z8DB_GetVarDesc(a.connection, a.project, second, nullptr);
  EXPECT_EQ(firstName.rfind("Inst_TON", 0), 0u) << firstName;
  EXPECT_NE(firstName, secondName);
  EXPECT_EQ(desc.type, intType);
  EXPECT_EQ(desc.attrs, static_cast<DWORD>(Z8DB_VA_INPUT));
  EXPECT_EQ(desc.group, local);
  EXPECT_STREQ(Z8DB_GetVarInitValue(a.connection, a.project, first), "5");
  EXPECT_EQ(Z8DB_FindVar(a.connection, a.project, firstName.c_str(), 0, main, 1), first);
  EXPECT_EQ(Z8DB_CreateVar(a.connection, a.project, "1bad", local, intType, 0, 0, 0, 0, 0, "", 0), 0u);
  EXPECT_EQ(Z8DB_GetLastError(a.connection), static_cast<DWORD>(Z8DB_E_BADNAME));

  ASSERT_EQ(Z8DB_GetNbVars(a.connection, a.project, local), 2u);
  DWORD ids[2] = {};
  EXPECT_EQ(Z8DB_GetVars(a.connection, a.project, local, ids, 2), 2u);
  EXPECT_EQ(ids[0], first);
  EXPECT_EQ(ids[1], second);
  EXPECT_EQ(Z8DB_GetNbPrograms(a.connection, a.project), 1u);

  // Serialized and pasted into the global group: a copy under the same name and initial value.
  ASSERT_EQ(Z8DB_SerializeVar(a.connection, a.project, local, first), 0u);
  const std::string text = Z8DB_GetSerBuffer(a.connection);
  Z8DB_RealeaseSerBuffer(a.connection);
  EXPECT_NE(text.find(firstName), std::string::npos) << text;
  const DWORD globals = Z8DB_FindGroup(a.connection, a.project, "Globals", 0);
  ASSERT_EQ(Z8DB_SetSerBuffer(a.connection, text.c_str()), 0u);
  const DWORD pasted = Z8DB_PasteSerializedVar(a.connection, a.project, globals, 0);
  Z8DB_RealeaseSerBuffer(a.connection);
  ASSERT_NE(pasted, 0u);
  EXPECT_STREQ(Z8DB_GetVarInitValue(a.connection, a.project, pasted), "5");
  // Calls on a closed or foreign handle fail without harm.
  EXPECT_EQ(Z8DB_FindProgram(a.connection, a.project + 1000, "Main"), 0u);
  EXPECT_EQ(Z8DB_FindProgram(0, a.project, "Main"), 0u);
}
