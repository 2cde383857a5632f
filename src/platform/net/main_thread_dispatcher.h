#pragma once
// Hands work from network threads to the main thread. The app owns one
// instance and drains it once a frame; the clients that produce results on
// other threads take a reference to it.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace net {

class MainThreadDispatcher {
 public:
  MainThreadDispatcher() = default;
  MainThreadDispatcher(const MainThreadDispatcher&) = delete;
  MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

  // Safe from any thread.
  void Post(std::function<void()> action);

  // Main thread only. Runs the actions queued before the call, in posting
  // order; actions posted while it runs wait for the next Drain, so a handler
  // that posts again cannot starve the frame. An action that throws is logged
  // and the rest still run. Returns how many actions ran.
  std::size_t Drain();

  std::size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace net
