#pragma once
// The player's preferences: typed values under text keys, kept in one SQLite
// file. Every value is also held in memory, so reads never touch the disk;
// every change is committed at once, so a crash loses nothing already set.
// The file holds the access token: values are never logged. Main thread only.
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
  // when missing. A file that is not a readable database is moved aside to
  // prefs.db.corrupt-<n> and a fresh store is started. False, with `error`
  // set, when the directory cannot be created or written.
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

  // Changes are committed as they are made; Save() retries, in one
  // transaction, whatever a failed commit left only in memory. True when the
  // file holds every value.
  bool Save();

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
  bool Load(std::string& error, int& code);
  void Store(std::string_view key, Value value);
  bool WriteValue(std::string_view key, const Value& value);
  bool Execute(const char* sql);
  bool Rewrite();
  void Disconnect();

  Db db_;
  Stmt upsert_;
  Stmt remove_;
  Stmt removeAll_;
  std::string path_;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
  // A commit failed: the file lags behind memory until Rewrite() succeeds.
  bool stale_ = false;
};

}  // namespace storage
