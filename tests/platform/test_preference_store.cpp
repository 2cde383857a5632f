/*
 * Runs the preference store on real files in a temporary directory made for each fixture test.
 * Many tests write through one store, close it by leaving a block, and read the values back
 * through a second one; a directory admits one open store at a time, so the first must be closed
 * before the second opens. Lock conflicts, refused writes, crashes and damaged files are produced
 * from outside the store, with separate SQLite connections, forked processes and raw byte edits.
 * The fixture also collects log lines, so tests can check that stored values do not show up in
 * them.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace {

namespace fs = std::filesystem;
using storage::PreferenceStore;

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers
// that care check for existence first.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating removes the tail of a longer earlier file. The stream is closed on return, so the
// bytes are in place for whoever opens the file next.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Masks off the file type bits that stat also reports, so the result compares directly with octal
// values such as 0600.
unsigned Mode(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, which is why the buffer is writable
    // and root is taken from it afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // Named but not created: making it is part of what Open is tested for. Tests that need a file
    // there beforehand create the directory themselves.
    dir = root / "data";
    util::Log::SetSink([this](util::LogLevel, const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    // The sink points at this fixture and must be gone before the fixture is.
    util::Log::ResetSink();
    fs::remove_all(root);
  }
  // A failed assertion here leaves this helper alone; the calling test carries on with a store
  // that is not open.
  void OpenOk(PreferenceStore& store) {
    std::string error;
    ASSERT_TRUE(store.Open(dir.string(), &error)) << error;
  }
  std::string AllLogged() const {
    std::string all;
    for (const std::string& line : logged) all += line + "\n";
    return all;
  }

  fs::path root;
  fs::path dir;
  std::vector<std::string> logged;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopening) {
  {
    PreferenceStore store;
    OpenOk(store);
    EXPECT_EQ(store.Path(), (dir / "prefs.db").string());
    store.SetInt("Coins", 1250);
    store.SetInt("Low", INT_MIN);
    store.SetInt("High", INT_MAX);
    // 0.1 has no exact binary form, so the exact comparison after reopening would catch a float
    // that was stored rounded.
    store.SetFloat("CameraFit", 0.1f);
    store.SetString("PlayerName", "Zoë \"the\" player");
    store.SetString("Empty", "");
    // A second write to the same key must replace the first: 1250 becomes 1300.
    store.SetInt("Coins", 1300);
  }
  PreferenceStore store;
  OpenOk(store);
  EXPECT_EQ(store.GetInt("Coins"), 1300);
  EXPECT_EQ(store.GetInt("Low"), INT_MIN);
  EXPECT_EQ(store.GetInt("High"), INT_MAX);
  EXPECT_EQ(store.GetFloat("CameraFit"), 0.1f);
  EXPECT_EQ(store.GetString("PlayerName"), "Zoë \"the\" player");
  EXPECT_TRUE(store.HasKey("Empty"));
  // An empty string is a stored value, so it wins over the default.
  EXPECT_EQ(store.GetString("Empty", "default"), "");
  EXPECT_FALSE(store.HasKey("Missing"));
  EXPECT_EQ(store.GetInt("Missing", 1), 1);
  EXPECT_EQ(store.GetFloat("Missing", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("Missing", "x"), "x");
}

TEST_F(PreferenceStoreTest, ValuesSetBeforeACrashAreKept) {
  // The child writes and then ends through _exit, which runs no destructors, so whatever the
  // parent later finds was written at the time of each call.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PreferenceStore store;
    // The child reports through its exit code, because a test failure recorded in the child's
    // memory would not reach the parent. Code 2 stands for a failed open.
    if (!store.Open(dir.string())) ::_exit(2);
    store.SetInt("Coins", 250);
    store.SetString("AccessToken", "abc");
    store.DeleteKey("AccessToken");
    store.SetString("TurnTime", "12:00");
    ::_exit(0);  // no destructor, no Close
  }
  int status = 0;
  // The child must be gone before the parent opens the directory, since a living store would still
  // hold it.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  PreferenceStore store;
  OpenOk(store);
  EXPECT_EQ(store.GetInt("Coins"), 250);
  EXPECT_FALSE(store.HasKey("AccessToken"));
  EXPECT_EQ(store.GetString("TurnTime"), "12:00");
}

TEST_F(PreferenceStoreTest, FilesAndCreatedDirectoriesAreOwnerOnly) {
  // Two levels are missing, so the intermediate directory is checked as well as the last one.
  dir = root / "a" / "b";
  PreferenceStore store;
  OpenOk(store);
  store.SetString("AccessToken", "abc");
  EXPECT_EQ(Mode(root / "a"), 0700u);
  EXPECT_EQ(Mode(dir), 0700u);
  int files = 0;
  // The store is still open here, so any side files SQLite keeps next to the database at this
  // moment are checked too.
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(Mode(entry.path()), 0600u) << entry.path();
    ++files;
  }
  // Without this, an empty directory would pass the loop unnoticed.
  EXPECT_GE(files, 1);
}

TEST_F(PreferenceStoreTest, ExistingFileIsMadeOwnerOnly) {
  fs::create_directories(dir);
  // SQLite takes an empty file as a database with no tables, so this file can be opened normally.
  // The explicit chmod gives it a known starting mode whatever the umask is.
  WriteFile(dir / "prefs.db", "");
  ::chmod((dir / "prefs.db").c_str(), 0644);
  PreferenceStore store;
  OpenOk(store);
  EXPECT_EQ(Mode(dir / "prefs.db"), 0600u);
}

struct Damage {
  const char* name;
  // Receives the path of prefs.db inside a directory that exists and is empty, and must leave the
  // damaged file there with no store open on it.
  std::function<void(const fs::path& file)> apply;
};

// Runs SQL on the file through a connection of its own, as another tool would.
void Exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

// A store of 200 keys written and closed, so the file holds every page.
void FillStore(const fs::path& file) {
  PreferenceStore store;
  ASSERT_TRUE(store.Open(file.parent_path().string()));
  for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), "secret-value");
}

// Looks up the page where a table or index begins in SQLite's schema table. Returns 0 when there
// is no such name; the caller asks for a page above 1, which rejects that and also page 1, where
// the schema itself lives.
int RootPage(const fs::path& file, const char* name) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &stmt, nullptr);
  // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so name must stay valid until
  // the statement is finalized.
  sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
  const int page = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return page;
}

TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  const Damage damages[] = {
      {"not a database",
       [](const fs::path& file) { WriteFile(file, "coins=100\n" + std::string(5000, 'x')); }},
      {"short garbage", [](const fs::path& file) { WriteFile(file, "oops"); }},
      {"damaged table page",
       [](const fs::path& file) {
         {
           // The inner block closes the store before the bytes are read, so that the file is
           // complete.
           PreferenceStore store;
           ASSERT_TRUE(store.Open(file.parent_path().string()));
           for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), "secret-value");
         }
         std::string bytes = ReadFile(file);
         ASSERT_GT(bytes.size(), 8192u);
         // Overwrites the second 4096-byte page, bytes 4096 to 8191. The first page, with the file
         // header and schema, stays intact, so the damage is not visible from the header.
         bytes.replace(4096, 4096, std::string(4096, '\xA5'));
         WriteFile(file, bytes);
       }},
      // The file still opens and reads; only the key index no longer matches
      // its rows, so an update of that key would add a second row.
      {"damaged key index",
       [](const fs::path& file) {
         FillStore(file);
         // The name SQLite gives the index it builds by itself for a key or unique constraint on
         // the table prefs.
         const int page = RootPage(file, "sqlite_autoindex_prefs_1");
         ASSERT_GT(page, 1);
         std::string bytes = ReadFile(file);
         // Pages are numbered from 1, so page 3 would start at byte 2 * 4096 = 8192.
         const size_t from = static_cast<size_t>(page - 1) * 4096;
         const size_t at = bytes.find("key1", from);
         // Also fails when nothing was found, since npos is larger than any offset here.
         ASSERT_LT(at, from + 4096);
         // Changes one digit, so an entry such as key10 becomes key90. The length stays the same
         // and the page layout remains valid; just the match with the table row is lost.
         bytes[at + 3] = '9';
         WriteFile(file, bytes);
       }},
      {"cut short",
       [](const fs::path& file) {
         FillStore(file);
         const std::string bytes = ReadFile(file);
         // The header page survives, but pages that the database refers to are no longer there.
         WriteFile(file, bytes.substr(0, bytes.size() / 2));
       }},
      {"other columns", [](const fs::path& file) { Exec(file, "CREATE TABLE prefs (k TEXT, v); INSERT INTO prefs VALUES ('key1', 1)"); }},
      {"no key constraint",
       [](const fs::path& file) {
         Exec(file, "CREATE TABLE prefs (key TEXT, type INTEGER, value); INSERT INTO prefs VALUES ('key1', 0, 1)");
       }},
      {"a view in its place", [](const fs::path& file) { Exec(file, "CREATE VIEW prefs AS SELECT 'key1' AS key, 0 AS type, 1 AS value"); }},
      {"a foreign trigger",
       [](const fs::path& file) {
         FillStore(file);
         Exec(file, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END");
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    damage.apply(file);
    // Kept in memory because the first round replaces the file with a fresh database, and the
    // second round needs the identical damage again.
    const std::string damaged = ReadFile(file);
    logged.clear();
    // The same damage happens twice, so the second file set aside has to take the next number
    // instead of the name already in use.
    for (int n = 1; n <= 2; ++n) {
      // The store of the first round was closed when its loop body ended, so its file can be
      // overwritten here.
      if (n == 2) WriteFile(file, damaged);
      PreferenceStore store;
      OpenOk(store);
      const fs::path aside = dir / ("prefs.db.corrupt-" + std::to_string(n));
      ASSERT_TRUE(fs::exists(aside));
      EXPECT_EQ(ReadFile(aside), damaged);
      EXPECT_FALSE(store.HasKey("key1"));
      store.SetInt("Coins", n);
    }
    // A third open, now on a sound file: it must find the 2 written in the second round and add no
    // log line, which keeps the count at two.
    PreferenceStore store;
    OpenOk(store);
    EXPECT_EQ(store.GetInt("Coins"), 2);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("corrupt-1"), std::string::npos) << logged[0];
    EXPECT_EQ(AllLogged().find("secret-value"), std::string::npos);
  }
}

TEST_F(PreferenceStoreTest, DirectoryThatCannotBeMadeFailsCleanly) {
  WriteFile(root / "plain-file", "x");
  // A regular file stands where a directory is needed: as the target itself, as its parent, and
  // two levels above it.
  for (const fs::path& bad :
       {root / "plain-file", root / "plain-file" / "sub", root / "plain-file" / "a" / "b"}) {
    PreferenceStore store;
    std::string error;
    EXPECT_FALSE(store.Open(bad.string(), &error)) << bad;
    EXPECT_FALSE(store.IsOpen());
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
  }
  PreferenceStore store;
  EXPECT_FALSE(store.Open(""));
  // The failed attempts must leave the file in their way untouched.
  EXPECT_EQ(ReadFile(root / "plain-file"), "x");
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllReachTheFile) {
  {
    PreferenceStore store;
    OpenOk(store);
    store.SetInt("Coins", 5);
    store.SetString("AccessToken", "abc");
    store.SetFloat("Fit", 1.5f);
    store.DeleteKey("AccessToken");
    // Deleting a key that was never set must do no harm to the others.
    store.DeleteKey("NeverSet");
    EXPECT_FALSE(store.HasKey("AccessToken"));
  }
  {
    PreferenceStore store;
    OpenOk(store);
    EXPECT_FALSE(store.HasKey("AccessToken"));
    EXPECT_EQ(store.GetInt("Coins"), 5);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_FALSE(store.HasKey("Fit"));
    // Written after the wipe in the same session, so the next open must see this key and none of
    // the earlier ones.
    store.SetInt("SoundOn", 0);
  }
  PreferenceStore store;
  OpenOk(store);
  EXPECT_FALSE(store.HasKey("Coins"));
  EXPECT_FALSE(store.HasKey("Fit"));
  // The default is 1, so reading 0 proves that the stored value came back.
  EXPECT_EQ(store.GetInt("SoundOn", 1), 0);
}

TEST_F(PreferenceStoreTest, ValueOfAnotherTypeReadsAsDefaultAcrossReopen) {
  {
    PreferenceStore store;
    OpenOk(store);
    store.SetInt("Count", 3);
    store.SetFloat("Whole", 2.0f);
    store.SetString("Digits", "42");
    store.SetInt("Changed", 1);
    // The second write changes the type as well as the value; afterwards the key no longer reads
    // as an integer.
    store.SetString("Changed", "now text");
  }
  PreferenceStore store;
  OpenOk(store);
  EXPECT_EQ(store.GetFloat("Count", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("Count", "d"), "d");
  // No conversion takes place, even where it would be exact: 2.0 does not read as the integer 2,
  // nor "42" as 42.
  EXPECT_EQ(store.GetInt("Whole", -1), -1);
  EXPECT_EQ(store.GetFloat("Whole"), 2.0f);
  EXPECT_EQ(store.GetInt("Digits", -1), -1);
  EXPECT_EQ(store.GetInt("Changed", -1), -1);
  EXPECT_EQ(store.GetString("Changed"), "now text");
}

TEST_F(PreferenceStoreTest, FailedCommitIsRetriedBySave) {
  PreferenceStore store;
  OpenOk(store);
  store.SetInt("Coins", 1);

  // Another connection holds the write lock, so the next commits fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait until the first write and
  // block nobody yet.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetString("AccessToken", "tok-never-logged");
  // The new value is readable although its commit failed, so reads do not depend on the file
  // having accepted it.
  EXPECT_EQ(store.GetString("AccessToken"), "tok-never-logged");
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(logged.empty());
  EXPECT_EQ(AllLogged().find("tok-never-logged"), std::string::npos);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // With the lock gone, the same call that failed now writes the change still waiting in memory.
  EXPECT_TRUE(store.Save());
  store.Close();
  PreferenceStore reopened;
  OpenOk(reopened);
  EXPECT_EQ(reopened.GetString("AccessToken"), "tok-never-logged");
  EXPECT_EQ(reopened.GetInt("Coins"), 1);
}

TEST_F(PreferenceStoreTest, OneStoreHoldsADirectoryAcrossProcesses) {
  PreferenceStore first;
  OpenOk(first);
  first.SetInt("Coins", 70);

  // A second store object in the same process is refused too, not just one in another process.
  PreferenceStore second;
  std::string error;
  EXPECT_FALSE(second.Open(dir.string(), &error));
  EXPECT_NE(error.find("already running"), std::string::npos) << error;
  EXPECT_FALSE(second.IsOpen());

  // Another process is refused the same way, and cannot touch the file.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PreferenceStore other;
    // Exit code 1 means that the child was wrongly let in; a refusal ends with 0.
    if (other.Open(dir.string())) {
      other.SetInt("Coins", 1);
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Closing gives up the hold on the directory. The object that was refused earlier can then be
  // opened, so a failed Open does not use it up.
  first.Close();
  OpenOk(second);
  EXPECT_EQ(second.GetInt("Coins"), 70);
}

TEST_F(PreferenceStoreTest, AWriteThatKeepsFailingIsReportedOnceAndKeptForSave) {
  PreferenceStore store;
  OpenOk(store);
  store.SetInt("Coins", 1);
  EXPECT_FALSE(store.TakeFailureNotice());

  // A lock another tool holds for a moment is waited out: nothing to report.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Releases the lock after 400 ms while the main thread is inside SetInt, which therefore has to
  // keep trying at least that long. The join comes before the connection is used again.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  store.SetInt("Coins", 2);
  release.join();
  EXPECT_FALSE(store.TakeFailureNotice());
  EXPECT_TRUE(store.Save());

  // A write the file refuses every time: kept in memory, told once.
  ASSERT_EQ(sqlite3_exec(other, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The trigger aborts each insert, so waiting does not help here, unlike with the lock above.
  store.SetString("AccessToken", "tok-kept");
  store.SetInt("Coins", 3);
  EXPECT_EQ(store.GetString("AccessToken"), "tok-kept");
  // Reading the notice also clears it, so the second call returns false although the writes are
  // still failing.
  EXPECT_TRUE(store.TakeFailureNotice());
  EXPECT_FALSE(store.TakeFailureNotice());
  store.SetInt("Coins", 4);
  EXPECT_FALSE(store.TakeFailureNotice()) << "one report per failing run, not per change";
  EXPECT_FALSE(store.Save());

  // Removing the trigger lets the store's next attempt succeed, without any new change being made.
  ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store.Save());
  store.Close();
  PreferenceStore reopened;
  OpenOk(reopened);
  EXPECT_EQ(reopened.GetString("AccessToken"), "tok-kept");
  // The latest value arrives, 4 and not the 3 that was refused before it.
  EXPECT_EQ(reopened.GetInt("Coins"), 4);
  EXPECT_EQ(AllLogged().find("tok-kept"), std::string::npos);
}

TEST(PreferenceStoreMemory, WorksWithoutAFile) {
  PreferenceStore store;
  std::string error;
  ASSERT_TRUE(store.OpenInMemory(&error)) << error;
  EXPECT_TRUE(store.IsOpen());
  EXPECT_TRUE(store.Path().empty());
  store.SetInt("Coins", 9);
  store.SetFloat("Fit", 0.5f);
  EXPECT_EQ(store.GetInt("Coins"), 9);
  EXPECT_EQ(store.GetFloat("Fit"), 0.5f);
  // Saving succeeds even though there is no file to write to.
  EXPECT_TRUE(store.Save());
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("Coins"));
}

}  // namespace
