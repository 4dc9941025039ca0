/*
 * Wraps one prepared SQLite statement: each Bind fills the next parameter, and any prepare, bind
 * or step error sets failed_. After that Step returns false, so a chain of binds is checked just
 * once, by Exec.
 */
#include "Z8DBStatement.h"

Z8DBStatement::Z8DBStatement(sqlite3* db, const char* sql) {
  // A null db or bad SQL leaves stmt_ null; later binds then do nothing and reads give 0 or empty.
  if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    stmt_ = nullptr;
    failed_ = true;
  }
}

Z8DBStatement::~Z8DBStatement() { sqlite3_finalize(stmt_); }

Z8DBStatement& Z8DBStatement::Bind(int64_t value) {
  if (stmt_ != nullptr && sqlite3_bind_int64(stmt_, next_++, value) != SQLITE_OK) failed_ = true;
  return *this;
}

Z8DBStatement& Z8DBStatement::Bind(const std::string& value) {
  if (stmt_ != nullptr &&
      sqlite3_bind_text(stmt_, next_++, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    failed_ = true;
  return *this;
}

bool Z8DBStatement::Step() {
  if (stmt_ == nullptr || failed_) return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed_ = true;
  return false;
}

bool Z8DBStatement::Exec() {
  // A step that gives a row counts as success too; only an error makes Exec false.
  Step();
  return !failed_;
}

int64_t Z8DBStatement::Int(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

std::string Z8DBStatement::Text(int column) const {
  const unsigned char* text = stmt_ ? sqlite3_column_text(stmt_, column) : nullptr;
  // A NULL column gives an empty string.
  return text ? reinterpret_cast<const char*>(text) : std::string();
}
