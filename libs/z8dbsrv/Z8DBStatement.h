// One prepared SQLite statement with bound parameters; finalized by its destructor.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

class Z8DBStatement {
 public:
  Z8DBStatement(sqlite3* db, const char* sql);
  ~Z8DBStatement();
  Z8DBStatement(const Z8DBStatement&) = delete;
  Z8DBStatement& operator=(const Z8DBStatement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }
  // Binds the next parameter (from 1, in call order).
  Z8DBStatement& Bind(int64_t value);
  Z8DBStatement& Bind(const std::string& value);
  // Runs to the next row: true while a row is there. A failure sets Failed().
  bool Step();
  // Runs a statement that yields no rows; true on success.
  bool Exec();
  bool Failed() const { return failed_; }
  int64_t Int(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int next_ = 1;
  bool failed_ = false;
};
