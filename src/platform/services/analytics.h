#pragma once
// Desktop stand-in for the analytics service: an asynchronous start-up, the
// start of data collection, an external user id and custom events with
// named text, flag and integer parameters. Each recorded event becomes one
// JSON line appended (and flushed) to analytics.jsonl in the data
// directory; without one they are only kept in memory. The service writes
// exactly what it is given, so callers pass nothing secret.
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace services {

inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

class CustomEvent {
 public:
  using Value = std::variant<std::string, bool, int>;
  explicit CustomEvent(std::string name) : name_(std::move(name)) {}
  // A later value under the same name replaces the earlier one.
  void Add(const std::string& parameter, std::string value);
  void Add(const std::string& parameter, const char* value) { Add(parameter, std::string(value)); }
  void Add(const std::string& parameter, bool value);
  void Add(const std::string& parameter, int value);

  const std::string& name() const { return name_; }
  const std::vector<std::pair<std::string, Value>>& parameters() const { return parameters_; }

 private:
  void Set(const std::string& parameter, Value value);
  std::string name_;
  std::vector<std::pair<std::string, Value>> parameters_;
};

// The start-up's work, done off the main thread.
struct AnalyticsOpened {
  std::string error;  // empty: started
  std::shared_ptr<std::ofstream> file;  // null without a data directory
};

// The start-up in flight. Polled from the main thread; the poll that finds
// the work done hands its outcome to the service there, on the main thread.
class AnalyticsStartup {
 public:
  AnalyticsStartup(std::future<AnalyticsOpened> work, std::function<void(AnalyticsOpened&&)> onDone)
      : work_(std::move(work)), onDone_(std::move(onDone)) {}
  bool IsCompleted();
  // Empty when the start-up succeeded; meaningful once completed.
  const std::string& error() const { return error_; }

 private:
  std::future<AnalyticsOpened> work_;
  std::function<void(AnalyticsOpened&&)> onDone_;
  bool completed_ = false;
  std::string error_;
};

class Analytics {
 public:
  static Analytics& Service();

  // Starts afresh: opens the event file off the main thread; poll the result
  // from the main thread (a routine waiting on IsCompleted) and go on there.
  std::shared_ptr<AnalyticsStartup> InitializeAsync();
  bool IsInitialized() const { return initialized_; }
  // Events are recorded from here on; before it they are dropped.
  // Throws std::logic_error before the start-up has succeeded.
  void StartDataCollection();
  bool IsCollecting() const { return collecting_; }
  void SetExternalUserId(const std::string& id);
  const std::string& ExternalUserId() const { return externalUserId_; }
  // Throws std::logic_error before the start-up has succeeded.
  void RecordEvent(const CustomEvent& event);

  // The latest lines recorded, oldest first (at most a few hundred).
  const std::deque<std::string>& RecentLines() const { return recent_; }
  // Unix milliseconds for the lines; tests replace it.
  static std::function<long long()> clock;
  // Forgets everything and closes the file (tests, a fresh start).
  void Reset();

 private:
  void Opened(AnalyticsOpened&& opened);
  std::shared_ptr<std::ofstream> file_;
  bool initialized_ = false;
  bool collecting_ = false;
  // Counts resets, so a start-up begun before one is not taken after it.
  int generation_ = 0;
  std::string externalUserId_;
  std::deque<std::string> recent_;
};

}  // namespace services
