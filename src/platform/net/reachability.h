#pragma once
// The network state the game asks about before it talks to the server: a
// stand-in for the phone's connectivity service, and a TCP connect test to a
// host that reports on the main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/main_thread_dispatcher.h"

namespace net {

namespace detail {
struct ReachabilityNetwork;
}

class Reachability {
 public:
  explicit Reachability(MainThreadDispatcher& dispatcher);
  // Abandons running tests; their callbacks never run.
  ~Reachability();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  // Whether the device has a network at all: true, unless the environment
  // variable CHIPROW_OFFLINE is "1" (read on every call, so a test or a
  // person can go offline while the app runs).
  bool IsReachable() const;

  // Tries a TCP connection to host:port on the network thread and posts
  // callback(true) once it is accepted, callback(false) when it is refused,
  // the name does not resolve or the timeout passes first. Offline
  // (IsReachable() false) it reports false without trying.
  void Ping(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout,
            std::function<void(bool)> callback);

 private:
  MainThreadDispatcher& dispatcher_;
  std::shared_ptr<bool> alive_;  // expires with the object; posted results check it
  std::unique_ptr<detail::ReachabilityNetwork> network_;
};

}  // namespace net
