/*
 * Keeps preferences in a map that answers reads, and mirrors each change into an SQLite table.
 * Open locks the directory, prepares the file and calls Connect, which checks the file, prepares
 * the write statements and loads the rows. A change goes to the map first and is then committed.
 * If the commit keeps failing, stale_ is set, and later changes, Save and Close go through
 * Rewrite, which replaces the whole table from the map. The map is therefore the authority while
 * the two differ.
 */
#include "platform/storage/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "platform/util/log.h"

namespace storage {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.db";
constexpr const char* kLockName = "prefs.lock";

// A commit that fails is tried again for this long (each try also waits
// out another connection's lock for kBusyMs) before the change is left in
// memory; the main thread stalls at most this long for one change.
constexpr auto kWriteWait = std::chrono::milliseconds(1000);
constexpr auto kRetryPause = std::chrono::milliseconds(20);
constexpr int kBusyMs = 200;

// The value column has no declared type, so SQLite keeps the kind of value that was bound, and
// Load compares it with the type column. CheckFile expects exactly this table and its automatic
// key index: change the columns here without changing that check and files written by the new
// layout are moved aside at the next Open.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

// The type column holds the index of the value's alternative.
constexpr int kTypeInt = 0;
// These numbers are in existing files and must match the order of alternatives in Value, because
// WriteValue stores value.index().
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// Reads errno, so call it before anything else can overwrite the failed call's error.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  // Looks at the link itself, so a dangling symlink also counts as a taken name.
  return fs::exists(fs::symlink_status(p, ec));
}

// Creates `dir` and any missing parents, owner-only; an existing directory
// keeps its permissions.
bool EnsureDirectory(const std::string& dir, std::string& error) {
  std::vector<fs::path> missing;
  // Climbs until something exists. With only /data present, /data/a/b collects /data/a/b and then
  // /data/a; the loop below creates them in reverse, parents first.
  for (fs::path p = fs::path(dir).lexically_normal(); !p.empty(); p = p.parent_path()) {
    std::error_code ec;
    const fs::file_status status = fs::status(p, ec);
    if (fs::exists(status)) {
      if (!fs::is_directory(status)) {
        error =
            "cannot create the data directory " + dir + ": " + p.string() + " is not a directory";
        return false;
      }
      break;
    }
    missing.push_back(p);
    // The root is its own parent, so without this the climb would not end there.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted because another process may have just made the directory, and because a
    // path with a trailing slash puts the same directory in the list twice.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      error = SystemError("cannot create the data directory", it->string());
      return false;
    }
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    error = SystemError("cannot write to the data directory", dir);
    return false;
  }
  return true;
}

// Creates the file when missing and makes it owner-only either way, before
// SQLite opens it (SQLite gives its journal files the same mode).
bool PrepareFile(const std::string& path, std::string& error) {
  // The mode given here applies only to a new file, hence the fchmod below. The descriptor must be
  // closed before SQLite opens the file: closing it later would drop the POSIX locks SQLite holds
  // on that file in this process.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = SystemError("cannot open the preference file", path);
    return false;
  }
  const bool ok = ::fchmod(fd, 0600) == 0;
  if (!ok) error = SystemError("cannot restrict the preference file", path);
  ::close(fd);
  return ok;
}

// Moves an unreadable file and its journals to the first free
// "<path>.corrupt-<n>"; answers the new name, or empty on failure.
std::string MoveAside(const std::string& path, std::string& error) {
  std::string target;
  // Earlier copies are kept: if .corrupt-1 exists, this one becomes .corrupt-2.
  for (int n = 1;; ++n) {
    target = path + ".corrupt-" + std::to_string(n);
    if (!Exists(target)) break;
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = "cannot move the unreadable preference file " + path + " aside: " + ec.message();
    return {};
  }
  // A journal left beside a fresh file would be replayed into it.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (!Exists(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    // A journal that cannot be renamed is deleted instead, so that it does not stay beside the new
    // file.
    if (ec) fs::remove(path + suffix, ec);
  }
  return target;
}

bool IsDamaged(int code) {
  // Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
  // 779 & 0xff is 11, SQLITE_CORRUPT. Busy, I/O and permission errors must stay out of this test,
  // since a match makes Open set the player's file aside.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

void PreferenceStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void PreferenceStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() { Close(); }

bool PreferenceStore::Open(const std::string& dir, std::string* error) {
  // Commits pending changes and gives up the old lock first. An flock belongs to its open
  // descriptor, so reopening the same directory while still holding the old one would be refused
  // even within this process.
  Close();
  values_.clear();
  std::string message;
  // Undoes whatever part of the opening was done, so a failed Open leaves neither a connection nor
  // a lock.
  const auto fail = [&](std::string text) {
    Disconnect();
    ReleaseLock();
    if (error) *error = "preferences: " + text;
    return false;
  };
  if (dir.empty()) return fail("no data directory given");
  if (!EnsureDirectory(dir, message)) return fail(message);
  if (!TakeLock(dir, message)) return fail(message);

  const std::string path = (fs::path(dir) / kFileName).string();
  if (!PrepareFile(path, message)) return fail(message);
  int code = SQLITE_OK;
  if (!Connect(path, code, message)) {
    // Only damage leads to a fresh file; any other failure is reported and the file stays where it
    // is. The directory lock is held through the whole exchange.
    if (!IsDamaged(code)) return fail(message);
    // The connection has to be closed before its file and journals are renamed.
    Disconnect();
    values_.clear();
    const std::string aside = MoveAside(path, message);
    if (aside.empty()) return fail(message);
    // The message still holds Connect's reason, because MoveAside writes to it only when it fails.
    util::LogWarning("Preference file ", path, " was unreadable (", message, "); moved to ", aside,
                     ", starting with empty preferences");
    if (!PrepareFile(path, message)) return fail(message);
    if (!Connect(path, code, message)) return fail(message);
  }
  path_ = path;
  return true;
}

bool PreferenceStore::OpenInMemory(std::string* error) {
  Close();
  values_.clear();
  int code = SQLITE_OK;
  std::string message;
  // Takes no directory lock and leaves path_ empty, so several such stores can exist at once.
  if (Connect(":memory:", code, message)) return true;
  Disconnect();
  if (error) *error = "preferences: " + message;
  return false;
}

bool PreferenceStore::TakeLock(const std::string& dir, std::string& error) {
  const std::string path = (fs::path(dir) / kLockName).string();
  // O_CLOEXEC keeps a program launched from the game from inheriting the descriptor, which would
  // hold the lock after the game has ended.
  lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ < 0) {
    error = SystemError("cannot open the lock file", path);
    return false;
  }
  // The kernel drops the lock with the process, so a crash leaves none behind.
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
  // The text is built before ReleaseLock, whose close may change errno.
  error = errno == EWOULDBLOCK ? "another game is already running on the data directory " + dir
                               : SystemError("cannot lock the data directory", dir);
  ReleaseLock();
  return false;
}

void PreferenceStore::ReleaseLock() {
  // Closing the descriptor is what gives up the lock; the lock file itself stays on disk.
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

bool PreferenceStore::CheckFile(int& code, std::string& error) {
  // Runs one query and hands each row to the callback. Setting code back to SQLITE_OK after a row
  // is what lets the loop step again; SQLITE_DONE ends it as a success, and any other code ends it
  // with SQLite's message.
  const auto step = [&](const char* sql, const std::function<bool(sqlite3_stmt*)>& row) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    Stmt stmt(raw);
    while (code == SQLITE_OK && (code = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      if (!row(stmt.get())) return false;
      code = SQLITE_OK;
    }
    if (code == SQLITE_DONE || code == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_.get());
    return false;
  };
  const auto text = [](sqlite3_stmt* stmt, int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(t ? t : "");
  };
  // Reports the check's own findings as SQLITE_CORRUPT, so that Open treats a foreign schema just
  // like broken pages and moves the file aside.
  const auto damaged = [&](std::string why) {
    code = SQLITE_CORRUPT;
    error = std::move(why);
    return false;
  };

  // The whole check: the quick one misses index entries that no longer match
  // their rows, which is what makes an update leave a second row.
  std::string verdict;
  if (!step("PRAGMA integrity_check(1)", [&](sqlite3_stmt* s) {
        verdict = text(s, 0);
        return true;
      })) {
    return false;
  }
  if (verdict != "ok") return damaged("integrity check failed: " + verdict);

  std::vector<std::pair<std::string, std::string>> objects;
  // Descending type puts "table" before "index", the order of the expected list below.
  if (!step("SELECT type, name FROM sqlite_master ORDER BY type DESC, name", [&](sqlite3_stmt* s) {
        objects.emplace_back(text(s, 0), text(s, 1));
        return true;
      })) {
    return false;
  }
  if (objects.empty()) return true;  // a new file
  // The second entry is the index SQLite itself creates for the TEXT primary key.
  const std::vector<std::pair<std::string, std::string>> ours = {{"table", "prefs"},
                                                                 {"index", "sqlite_autoindex_prefs_1"}};
  if (objects != ours) return damaged("the file holds another schema than the preference table");

  std::vector<std::string> columns;
  std::vector<std::string> keys;
  if (!step("PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
        // In table_info, column 1 is the name and column 5 the position in the primary key, 0 for
        // a column outside it.
        columns.push_back(text(s, 1));
        if (sqlite3_column_int(s, 5) != 0) keys.push_back(columns.back());
        return true;
      })) {
    return false;
  }
  if (columns != std::vector<std::string>{"key", "type", "value"} || keys != std::vector<std::string>{"key"})
    return damaged("the preference table has other columns or no key");
  code = SQLITE_OK;
  return true;
}

bool PreferenceStore::Connect(const std::string& target, int& code, std::string& error) {
  sqlite3* raw = nullptr;
  code = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a handle even when opening fails, and it must be closed too, so db_
  // takes it before the code is tested.
  db_.reset(raw);
  if (code != SQLITE_OK) {
    error = "cannot open " + target + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code));
    return false;
  }
  // Only a tool opened on the file holds SQLite's lock; the game's own
  // stores are kept apart by the directory lock.
  sqlite3_busy_timeout(db_.get(), kBusyMs);
  // Must come before the setup below, which would otherwise change the journal mode of a foreign
  // file and add a table to it before it is judged.
  if (!CheckFile(code, error)) return false;
  // Write-ahead logging commits with one append; NORMAL sync keeps every
  // commit across a crash of the app.
  const std::string setup = std::string("PRAGMA journal_mode = WAL;PRAGMA synchronous = NORMAL;") + kCreateTable;
  code = sqlite3_exec(db_.get(), setup.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) {
    error = sqlite3_errmsg(db_.get());
    return false;
  }
  // Hands the statement to its owner before testing the code. These statements live as long as the
  // connection, which is what the PERSISTENT flag tells SQLite.
  const auto prepare = [&](const char* sql, Stmt& out) {
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    out.reset(stmt);
    if (code != SQLITE_OK) error = sqlite3_errmsg(db_.get());
    return code == SQLITE_OK;
  };
  // Rows of a key are found by reading the table, not its index: a row the
  // index lost track of still goes, so a write never leaves two.
  return prepare("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", insert_) &&
         prepare("DELETE FROM prefs NOT INDEXED WHERE key = ?1", remove_) &&
         prepare("DELETE FROM prefs", removeAll_) && Load(error, code);
}

// Fills values_ from the table. A row whose stored kind does not fit its type number is skipped
// with a warning but stays in the file, until its key is written, all keys are deleted or a
// Rewrite replaces the table.
bool PreferenceStore::Load(std::string& error, int& code) {
  sqlite3_stmt* raw = nullptr;
  code = sqlite3_prepare_v2(db_.get(), "SELECT key, type, value FROM prefs", -1, &raw, nullptr);
  Stmt select(raw);
  if (code != SQLITE_OK) {
    error = sqlite3_errmsg(db_.get());
    return false;
  }
  while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    // Takes the length from SQLite rather than from a terminator, so a key with a zero byte inside
    // survives. The text is fetched first because that call may convert the value and change its
    // length.
    const std::string key(text ? text : "",
                          static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
    const int type = sqlite3_column_int(select.get(), 1);
    const int stored = sqlite3_column_type(select.get(), 2);
    if (type == kTypeInt && stored == SQLITE_INTEGER) {
      const sqlite3_int64 n = sqlite3_column_int64(select.get(), 2);
      // SQLite integers have 64 bits: 3000000000 exceeds the int maximum of 2147483647, so it
      // falls through to the warning instead of wrapping.
      if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
        values_.emplace(key, static_cast<int>(n));
        continue;
      }
    } else if (type == kTypeFloat && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
      // A whole number stored as an integer is accepted too: 3 reads as 3.0f.
      values_.emplace(key, static_cast<float>(sqlite3_column_double(select.get(), 2)));
      continue;
    } else if (type == kTypeString && stored == SQLITE_TEXT) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2));
      values_.emplace(
          key, std::string(value, static_cast<size_t>(sqlite3_column_bytes(select.get(), 2))));
      continue;
    }
    util::LogWarning("Preference \"", key, "\" has an unreadable entry; ignoring it");
  }
  // The loop also ends on an error. The rows read so far are dropped, so a partial load is not
  // taken for the full set.
  if (code != SQLITE_DONE) {
    error = sqlite3_errmsg(db_.get());
    values_.clear();
    return false;
  }
  code = SQLITE_OK;
  return true;
}

void PreferenceStore::Disconnect() {
  // The statements are finalized before the connection they belong to. Resetting an empty pointer
  // does nothing, so this also works after a half-finished Connect.
  insert_.reset();
  remove_.reset();
  removeAll_.reset();
  db_.reset();
}

void PreferenceStore::Close() {
  // The last commit needs the connection, so it runs first; the lock goes after the connection, so
  // no other store enters the directory while this one is still writing.
  if (db_ && stale_ && !Retried([this] { return Rewrite(); })) {
    util::LogError("Preferences could not be saved before closing: ", sqlite3_errmsg(db_.get()));
  }
  Disconnect();
  ReleaseLock();
  path_.clear();
  stale_ = false;
  // Clearing both flags lets a store that is opened again report a failure anew.
  failureNoticed_ = false;
  failureTaken_ = false;
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
  // The transparent hash and equality let the lookup use the view directly, without building a
  // string.
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : def;
}

std::string PreferenceStore::GetString(std::string_view key, const std::string& def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : def;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Store(key, value); }

void PreferenceStore::SetFloat(std::string_view key, float value) { Store(key, value); }

void PreferenceStore::SetString(std::string_view key, const std::string& value) {
  Store(key, value);
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PreferenceStore::Store(std::string_view key, Value value) {
  // Memory changes before the file does: readers see the new value even if the commit fails, and
  // Rewrite can take it from the map.
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else if (it->second == value) {
    return;  // unchanged: no commit
  } else {
    // Variants holding different types are unequal, so storing 1.0f over the int 1 arrives here
    // and changes the row's type as well.
    it->second = std::move(value);
  }
  if (!db_) return;
  // Already behind: one try of the whole store, no second wait.
  if (stale_) {
    if (!Rewrite()) WriteFailed();
    return;
  }
  if (!Retried([&] { return WriteKey(key, it->second); })) {
    // From here on, single-key commits are not enough, as this key's row is out of date; only a
    // full Rewrite clears the flag by writing everything.
    stale_ = true;
    util::LogError("Preference \"", key, "\" could not be saved: ", sqlite3_errmsg(db_.get()));
    WriteFailed();
  }
}

bool PreferenceStore::Retried(const std::function<bool()>& commit) {
  // The deadline is checked after a failed try, so the commit runs at least once. The steady clock
  // keeps a change of the system time from stretching or cutting the wait.
  const auto deadline = std::chrono::steady_clock::now() + kWriteWait;
  while (!commit()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kRetryPause);
  }
  return true;
}

void PreferenceStore::WriteFailed() { failureNoticed_ = true; }

bool PreferenceStore::TakeFailureNotice() {
  // failureTaken_ stays set until Close, so later failures in the same session give no second
  // notice.
  if (!failureNoticed_ || failureTaken_) return false;
  failureTaken_ = true;
  return true;
}

// Succeeds even when the key has no row, which lets WriteKey use it for new keys. The reset after
// the step ends the statement, so it does not keep its transaction open.
bool PreferenceStore::RemoveRows(std::string_view key) {
  sqlite3_stmt* stmt = remove_.get();
  sqlite3_reset(stmt);
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int code = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return code == SQLITE_DONE;
}

bool PreferenceStore::WriteKey(std::string_view key, const Value& value) {
  // Outside a transaction a savepoint opens one, and releasing it commits. Without it the delete
  // would commit by itself, and a failed insert would lose the old value too.
  if (!Execute("SAVEPOINT write_key")) return false;
  if (RemoveRows(key) && WriteValue(key, value) && Execute("RELEASE write_key")) return true;
  // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE after it closes the
  // transaction, so the next try starts afresh.
  Execute("ROLLBACK TO write_key");
  Execute("RELEASE write_key");
  return false;
}

// A plain insert, refused by the primary key if the key still has a row. Both callers delete
// first: WriteKey that key's rows, Rewrite the whole table.
bool PreferenceStore::WriteValue(std::string_view key, const Value& value) {
  sqlite3_stmt* stmt = insert_.get();
  sqlite3_reset(stmt);
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
  if (const int* n = std::get_if<int>(&value)) {
    sqlite3_bind_int(stmt, 3, *n);
  } else if (const float* f = std::get_if<float>(&value)) {
    // A double holds every finite float exactly, so Load gets the same number back.
    sqlite3_bind_double(stmt, 3, *f);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  const int code = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  // Unbinding drops the engine's copy of the value (it may be the token).
  sqlite3_clear_bindings(stmt);
  return code == SQLITE_DONE;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  // Must precede the Rewrite below, which would otherwise write the deleted key back.
  values_.erase(it);
  if (!db_) return;
  if (stale_) {
    if (!Rewrite()) WriteFailed();
    return;
  }
  // A single DELETE is its own transaction, so no savepoint is needed here.
  if (!Retried([&] { return RemoveRows(key); })) {
    stale_ = true;
    util::LogError("Preference \"", key, "\" could not be deleted: ", sqlite3_errmsg(db_.get()));
    WriteFailed();
  }
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  if (!db_) return;
  // Runs the same way when the store is already behind: once the table is empty it matches the
  // empty map, so success clears stale_ without a Rewrite.
  stale_ = !Retried([this] {
    sqlite3_stmt* stmt = removeAll_.get();
    sqlite3_reset(stmt);
    const int code = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return code == SQLITE_DONE;
  });
  if (stale_) {
    util::LogError("Preferences could not be cleared: ", sqlite3_errmsg(db_.get()));
    WriteFailed();
  }
}

bool PreferenceStore::Save() {
  if (!db_) return false;
  // With nothing pending the file already matches memory, so calling this often costs no disk
  // access.
  if (!stale_) return true;
  if (Retried([this] { return Rewrite(); })) return true;
  util::LogError("Preferences could not be saved: ", sqlite3_errmsg(db_.get()));
  WriteFailed();
  return false;
}

bool PreferenceStore::Execute(const char* sql) {
  return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Replaces the file's contents with what memory holds, all or nothing.
bool PreferenceStore::Rewrite() {
  // IMMEDIATE takes the write lock at the start, so another connection's lock is met here, before
  // any row has been touched.
  bool ok = Execute("BEGIN IMMEDIATE") && Execute("DELETE FROM prefs");
  for (auto it = values_.begin(); ok && it != values_.end(); ++it)
    ok = WriteValue(it->first, it->second);
  ok = ok && Execute("COMMIT");
  // Autocommit is on when no transaction is open: BEGIN failed, or SQLite already rolled back by
  // itself. Otherwise the transaction must be ended here, or the next BEGIN would fail.
  if (!ok && !sqlite3_get_autocommit(db_.get())) Execute("ROLLBACK");
  // Callers rely on this: after a failure the store stays behind, and the next change, Save or
  // Close tries the whole table again.
  stale_ = !ok;
  return ok;
}

}  // namespace storage
