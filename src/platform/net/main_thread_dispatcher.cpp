/*
 * Collects closures under a mutex and runs them in batches on the thread that calls Drain. Post
 * appends, and Drain swaps the whole queue out and then works without the lock.
 */
#include "platform/net/main_thread_dispatcher.h"

#include <exception>
#include <utility>

#include "platform/util/log.h"

namespace net {

void MainThreadDispatcher::Post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::Drain() {
  std::deque<std::function<void()>> batch;
  {
    // Held for the swap only: an action may call Post, which would deadlock on this non-recursive
    // mutex.
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      util::LogError("dispatcher: queued action threw: ", e.what());
    } catch (...) {
      util::LogError("dispatcher: queued action threw a non-standard exception");
    }
  }
  return batch.size();
}

std::size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace net
