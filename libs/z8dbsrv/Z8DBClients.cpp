// Clients of a project and the processes behind them. Each client row records the host, the process
// id and the process's start time; a row whose process on this host is gone (killed, crashed) is
// released by the next client that looks: its locks, its exclusive session and the row itself.
//
// Rows written by builds from before those columns have no process to check. For them every open
// connection holds a shared lock of the operating system on the file "project.z8db-clients" beside
// the database for as long as it is open; the lock goes with the process however it ends. Whoever
// can take that lock exclusively knows that no connection is open, and releases such rows.
#include "Z8DBConnection.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include "Z8DBStatement.h"

namespace {

// Start time of a process in clock ticks since boot (field 22 of /proc/PID/stat); 0 when unknown.
int64_t StartTime(int64_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!in || !std::getline(in, stat)) return 0;
  // The command name (field 2) is in parentheses and may hold spaces: count from the last ')'.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(stat.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i)
    if (!(rest >> field)) return 0;
  try {
    return std::stoll(field);
  } catch (...) {
    return 0;
  }
}

bool ProcessAlive(int64_t pid, int64_t started) {
  if (pid <= 0) return true;  // unknown: never released on a guess
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
  // The process id may have been reused by a later process: the start time tells them apart.
  const int64_t now = StartTime(pid);
  return started == 0 || now == 0 || now == started;
}

}  // namespace

std::string Z8DBConnection::HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

int64_t Z8DBConnection::ProcessId() { return static_cast<int64_t>(getpid()); }

int64_t Z8DBConnection::ProcessStart() { return StartTime(ProcessId()); }

bool Z8DBConnection::AddClientColumns(sqlite3* db) {
  // Projects made before the columns existed get them here; "duplicate column" is no failure.
  sqlite3_exec(db, "ALTER TABLE clients ADD COLUMN host TEXT", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "ALTER TABLE clients ADD COLUMN pid INT", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "ALTER TABLE clients ADD COLUMN started INT", nullptr, nullptr, nullptr);
  return Z8DBStatement(db, "SELECT host, pid, started FROM clients LIMIT 0").Ok();
}

int Z8DBConnection::ReleaseDeadClients(sqlite3* db) {
  if (!AddClientColumns(db)) return 0;
  const std::string host = HostName();
  std::vector<int64_t> dead;
  {
    Z8DBStatement st(db, "SELECT id, pid, started FROM clients WHERE host = ? AND pid IS NOT NULL");
    st.Bind(host);
    while (st.Step())
      if (!ProcessAlive(st.Int(1), st.Int(2))) dead.push_back(st.Int(0));
  }
  int released = 0;
  for (int64_t row : dead) {
    const DWORD client = MakeId(Z8DB_K_CLIENT, row);
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && Z8DBStatement(db, "DELETE FROM locks WHERE client = ?").Bind(client).Exec();
    ok = ok && Z8DBStatement(db, "DELETE FROM info WHERE key = 'exclusive' AND value = ?").Bind(client).Exec();
    ok = ok && Z8DBStatement(db, "DELETE FROM clients WHERE id = ?").Bind(row).Exec();
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (ok) ++released;
  }
  return released;
}

int Z8DBConnection::ReleaseRowsWithoutProcess(sqlite3* db) {
  if (!AddClientColumns(db)) return 0;
  std::vector<int64_t> rows;
  {
    Z8DBStatement st(db, "SELECT id FROM clients WHERE pid IS NULL");
    while (st.Step()) rows.push_back(st.Int(0));
  }
  int released = 0;
  for (int64_t row : rows) {
    const DWORD client = MakeId(Z8DB_K_CLIENT, row);
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && Z8DBStatement(db, "DELETE FROM locks WHERE client = ?").Bind(client).Exec();
    ok = ok && Z8DBStatement(db, "DELETE FROM info WHERE key = 'exclusive' AND value = ?").Bind(client).Exec();
    ok = ok && Z8DBStatement(db, "DELETE FROM clients WHERE id = ?").Bind(row).Exec();
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (ok) ++released;
  }
  return released;
}

int Z8DBConnection::OpenPresence(const std::string& databaseFile) {
  return open((databaseFile + "-clients").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

bool Z8DBConnection::NoConnectionOpen(int presence) {
  if (presence < 0) return false;
  int r;
  do r = flock(presence, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

void Z8DBConnection::HoldPresence(int presence) {
  if (presence < 0) return;
  // Shared: any number of connections at once. An exclusive holder keeps it only while it releases
  // rows, so waiting here is short.
  while (flock(presence, LOCK_SH) != 0 && errno == EINTR) {
  }
}

void Z8DBConnection::ClosePresence(int& presence) {
  if (presence >= 0) close(presence);
  presence = -1;
}
