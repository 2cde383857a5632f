#pragma once
// The player's preferences: typed values under text keys, kept in one SQLite
// file. Every value is also held in memory, so reads never touch the disk;
// every change is committed at once, so a crash loses nothing already set.
// The file holds the access token: values are never logged. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace storage {

class PreferenceStore {
 public:
  PreferenceStore();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Opens `dir`/prefs.db, creating the directory (0700) and the file (0600)
  // when missing. A file that is not a sound database holding exactly the
  // preference table (damaged pages or index, another schema) is moved aside
  // to prefs.db.corrupt-<n> and a fresh store is started. One store at a time
  // holds a directory, across processes: two games writing one file would
  // erase each other's values. False, with `error` set, when the directory
  // cannot be created or written, or another store holds it.
  bool Open(const std::string& dir, std::string* error = nullptr);
  // A store that lives only as long as this object.
  bool OpenInMemory(std::string* error = nullptr);
  // Commits what is pending and closes; values stay readable from memory.
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  // The file in use; empty when closed or in memory.
  const std::string& Path() const { return path_; }

  // A value stored under another type reads as the default.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& def = std::string()) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, const std::string& value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Changes are committed as they are made; a commit that fails is tried
  // again for a bounded time, then left to Save(), which retries, in one
  // transaction, whatever a failed commit left only in memory. True when the
  // file holds every value.
  bool Save();

  // True once after a change that could not be written in the bounded time:
  // the player is told that this device is not keeping their progress.
  bool TakeFailureNotice();

 private:
  using Value = std::variant<int, float, std::string>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

  // Opens `target` (a file name or ":memory:"); the SQLite result code of a
  // failure goes to `code`.
  bool Connect(const std::string& target, int& code, std::string& error);
  // The file's integrity and its schema: false, with `error` set, for
  // anything but the preference table and its key index.
  bool CheckFile(int& code, std::string& error);
  bool TakeLock(const std::string& dir, std::string& error);
  void ReleaseLock();
  bool Load(std::string& error, int& code);
  void Store(std::string_view key, Value value);
  bool WriteValue(std::string_view key, const Value& value);
  // Replaces every row of the key with one holding the value, in one step.
  bool WriteKey(std::string_view key, const Value& value);
  bool RemoveRows(std::string_view key);
  bool Execute(const char* sql);
  bool Rewrite();
  // Runs a commit until it succeeds or the bounded wait is spent.
  bool Retried(const std::function<bool()>& commit);
  void WriteFailed();
  void Disconnect();

  Db db_;
  Stmt insert_;
  Stmt remove_;
  Stmt removeAll_;
  std::string path_;
  // The lock file that keeps the directory to this store; -1 when none.
  int lockFd_ = -1;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
  // A commit failed: the file lags behind memory until Rewrite() succeeds.
  bool stale_ = false;
  bool failureNoticed_ = false;
  bool failureTaken_ = false;
};

}  // namespace storage
