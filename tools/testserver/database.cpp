/*
 * Persists accounts, token digests and counters in one SQLite file. Writes go through Exec, which
 * binds its values as text, runs the statement to its end and throws on failure; the loaders step
 * a Statement themselves and copy the rows into maps. Outside BEGIN and COMMIT, SQLite commits
 * each statement on its own, and only the two deletions that span several tables open such a
 * transaction.
 */
#include "database.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace testserver {

namespace {

// Owns one prepared statement, so it is finalized on every way out, a thrown error included.
// Copies are forbidden because two owners would finalize the same handle twice.
struct Statement {
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  std::string Column(int i) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    // A NULL column gives a null pointer, which a std::string must not be built from.
    return text ? text : "";
  }
  sqlite3_stmt* stmt = nullptr;
};

}  // namespace

Database::Database(const std::string& directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) throw std::runtime_error("cannot create the data directory " + directory + ": " + ec.message());
  const std::string file = (std::filesystem::path(directory) / "testserver.sqlite").string();
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // A failed open usually still hands back a handle, which carries the reason and has to be
    // closed; the text is copied out before that.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + file + ": " + reason);
  }
  // The file holds account data: owner only.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  // A locked file is retried for up to 2000 ms before the statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  Exec("PRAGMA journal_mode=WAL", {});
  Exec("PRAGMA synchronous=FULL", {});
  Exec("CREATE TABLE IF NOT EXISTS accounts (id TEXT PRIMARY KEY, record TEXT NOT NULL)", {});
  Exec("CREATE TABLE IF NOT EXISTS tokens (digest TEXT PRIMARY KEY, user_id TEXT NOT NULL)", {});
  Exec("CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)", {});
}

Database::~Database() { sqlite3_close(db_); }

void Database::Exec(const std::string& sql, std::initializer_list<std::string> values) {
  Statement statement(db_, sql);
  // SQLite counts parameters from 1, so the first value in the list fills ?1.
  int index = 1;
  for (const std::string& value : values) {
    sqlite3_bind_text(statement.stmt, index++, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  int rc;
  do {
    rc = sqlite3_step(statement.stmt);
  } while (rc == SQLITE_ROW);
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_));
}

void Database::SaveAccount(const std::string& id, const nlohmann::json& record) {
  Exec("INSERT INTO accounts (id, record) VALUES (?1, ?2) ON CONFLICT(id) DO UPDATE SET record = excluded.record",
       {id, record.dump()});
}

void Database::DeleteAccount(const std::string& id) {
  // One transaction for both deletions, so the file never holds tokens of an account that is gone.
  Exec("BEGIN", {});
  Exec("DELETE FROM tokens WHERE user_id = ?1", {id});
  Exec("DELETE FROM accounts WHERE id = ?1", {id});
  Exec("COMMIT", {});
}

void Database::SaveToken(const std::string& digest, const std::string& userId) {
  Exec("INSERT OR REPLACE INTO tokens (digest, user_id) VALUES (?1, ?2)", {digest, userId});
}

void Database::DeleteToken(const std::string& digest) { Exec("DELETE FROM tokens WHERE digest = ?1", {digest}); }

void Database::SaveCounter(const std::string& name, long long value) {
  // The value is bound as text, but the column's INTEGER affinity stores "42" as the number 42.
  Exec("INSERT OR REPLACE INTO counters (name, value) VALUES (?1, ?2)", {name, std::to_string(value)});
}

std::map<std::string, nlohmann::json> Database::LoadAccounts() const {
  std::map<std::string, nlohmann::json> accounts;
  Statement statement(db_, "SELECT id, record FROM accounts");
  while (sqlite3_step(statement.stmt) == SQLITE_ROW) {
    // With exceptions off, broken text parses to a discarded value; that and other non-objects are
    // left out instead of stopping the load.
    nlohmann::json record = nlohmann::json::parse(statement.Column(1), nullptr, false);
    if (record.is_object()) accounts.emplace(statement.Column(0), std::move(record));
  }
  return accounts;
}

std::map<std::string, std::string> Database::LoadTokens() const {
  std::map<std::string, std::string> tokens;
  Statement statement(db_, "SELECT digest, user_id FROM tokens");
  while (sqlite3_step(statement.stmt) == SQLITE_ROW) tokens.emplace(statement.Column(0), statement.Column(1));
  return tokens;
}

long long Database::LoadCounter(const std::string& name) const {
  Statement statement(db_, "SELECT value FROM counters WHERE name = ?1");
  sqlite3_bind_text(statement.stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  return sqlite3_step(statement.stmt) == SQLITE_ROW ? sqlite3_column_int64(statement.stmt, 0) : 0;
}

void Database::Clear() {
  Exec("BEGIN", {});
  Exec("DELETE FROM tokens", {});
  Exec("DELETE FROM accounts", {});
  Exec("DELETE FROM counters", {});
  Exec("COMMIT", {});
}

}  // namespace testserver
