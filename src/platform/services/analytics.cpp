/*
 * Turns events into JSON lines, kept in a bounded in-memory list and, when a data directory is
 * set, appended to a file. InitializeAsync resets the service and opens the file on another
 * thread; the caller's polling of IsCompleted then passes the result to Opened. Until Opened has
 * accepted it, StartDataCollection and RecordEvent throw.
 */
#include "platform/services/analytics.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/services/device.h"
#include "platform/util/log.h"

namespace services {

namespace {

// The 257th line pushes out the oldest.
constexpr size_t kRecentLines = 256;

// Opens (creating) the event file for appending, readable by its owner only:
// it names the player.
AnalyticsOpened OpenEventFile(const std::string& dir) {
  AnalyticsOpened opened;
  // Neither error nor file is set here, which Opened takes as a successful start that keeps events
  // in memory.
  if (dir.empty()) return opened;
  namespace fs = std::filesystem;
  std::error_code ec;
  // With ec passed, a directory that cannot be created does not throw; it surfaces as the failed
  // open below.
  fs::create_directories(dir, ec);
  const fs::path path = fs::path(dir) / kAnalyticsFileName;
  auto file = std::make_shared<std::ofstream>(path, std::ios::app);
  if (!*file) {
    opened.error = "cannot open " + path.string();
    return opened;
  }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  opened.file = std::move(file);
  return opened;
}

}  // namespace

// Replaces in place, so a name keeps its first position: a=1, b=5, a=2 leaves a=2, b=5.
void CustomEvent::Set(const std::string& parameter, Value value) {
  for (auto& [name, v] : parameters_)
    if (name == parameter) {
      v = std::move(value);
      return;
    }
  parameters_.emplace_back(parameter, std::move(value));
}

void CustomEvent::Add(const std::string& parameter, std::string value) { Set(parameter, std::move(value)); }
void CustomEvent::Add(const std::string& parameter, bool value) { Set(parameter, value); }
void CustomEvent::Add(const std::string& parameter, int value) { Set(parameter, value); }

bool AnalyticsStartup::IsCompleted() {
  if (completed_) return true;
  // The zero wait makes this a poll that never blocks on unfinished work.
  if (!work_.valid() || work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // get() may be called only once and leaves the future invalid, so later polls must be answered
  // by completed_.
  completed_ = true;
  AnalyticsOpened opened = work_.get();
  error_ = opened.error;
  // The callback is emptied before it runs, so it is called at most once; error_ is copied first
  // because opened is moved away.
  if (onDone_) std::exchange(onDone_, nullptr)(std::move(opened));
  return true;
}

std::function<long long()> Analytics::clock = [] {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
};

Analytics& Analytics::Service() {
  static Analytics service;
  return service;
}

std::shared_ptr<AnalyticsStartup> Analytics::InitializeAsync() {
  Reset();
  // The directory is read on the calling thread and copied for the worker, so a later
  // SetDataDirectory does not affect this start-up.
  auto work = std::async(std::launch::async, OpenEventFile, DataDirectory());
  return std::make_shared<AnalyticsStartup>(std::move(work), [this, generation = generation_](AnalyticsOpened&& o) {
    // If a first start-up captured 1 and a second raised generation_ to 2, the first one's result
    // is ignored and its file closes.
    if (generation == generation_) Opened(std::move(o));
  });
}

void Analytics::Opened(AnalyticsOpened&& opened) {
  if (!opened.error.empty()) {
    util::LogError("analytics: start-up failed: ", opened.error);
    return;
  }
  file_ = std::move(opened.file);
  initialized_ = true;
  util::LogInfo("analytics: started", file_ ? "" : " (events kept in memory)");
}

void Analytics::StartDataCollection() {
  if (!initialized_) throw std::logic_error("analytics is not started");
  collecting_ = true;
}

void Analytics::SetExternalUserId(const std::string& id) { externalUserId_ = id; }

void Analytics::RecordEvent(const CustomEvent& event) {
  if (!initialized_) throw std::logic_error("analytics is not started");
  if (!collecting_) {
    util::LogInfo("analytics: ", event.name(), " dropped; data collection has not started");
    return;
  }
  // Visiting the variant keeps each value's type, so flags and integers are not written as JSON
  // strings.
  nlohmann::json params = nlohmann::json::object();
  // No structured binding: clang before 16 cannot capture one.
  for (const auto& parameter : event.parameters())
    std::visit([&params, &parameter](const auto& v) { params[parameter.first] = v; }, parameter.second);
  const nlohmann::json line = {
      {"time", clock()}, {"userId", externalUserId_}, {"event", event.name()}, {"parameters", params}};
  // A name that is not UTF-8 is written with replacement characters, not refused.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (file_) {
    *file_ << text << '\n';
    file_->flush();
    if (!*file_) util::LogError("analytics: an event could not be written");
  }
  recent_.push_back(std::move(text));
  while (recent_.size() > kRecentLines) recent_.pop_front();
}

void Analytics::Reset() {
  ++generation_;
  file_.reset();
  initialized_ = false;
  collecting_ = false;
  externalUserId_.clear();
  recent_.clear();
}

}  // namespace services
