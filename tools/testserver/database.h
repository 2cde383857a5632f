#pragma once
// The server's own SQLite file: accounts (their whole record as JSON), the
// digests of the access tokens and a few counters. Every write is its own
// committed statement, so what a reply acknowledged survives a kill.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

struct sqlite3;

namespace testserver {

class Database {
 public:
  // Opens or creates DIR/testserver.sqlite (the directory is created).
  // Throws std::runtime_error with the reason.
  explicit Database(const std::string& directory);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void SaveAccount(const std::string& id, const nlohmann::json& record);
  void DeleteAccount(const std::string& id);  // and its tokens
  void SaveToken(const std::string& digest, const std::string& userId);
  void DeleteToken(const std::string& digest);
  void SaveCounter(const std::string& name, long long value);

  std::map<std::string, nlohmann::json> LoadAccounts() const;
  std::map<std::string, std::string> LoadTokens() const;  // digest -> user id
  long long LoadCounter(const std::string& name) const;    // 0 when absent
  void Clear();

 private:
  void Exec(const std::string& sql, std::initializer_list<std::string> values);

  sqlite3* db_ = nullptr;
};

}  // namespace testserver
