/*
 * Tests whether a host accepts a TCP connection, using one network thread that runs the
 * io_context. Ping wraps the callback in a function that posts to the dispatcher and hands a
 * PingOperation to that thread, where timer, resolver and socket race and Finish lets one result
 * through. The destructor joins the thread, and until then it may still post, so the dispatcher
 * has to outlive this object.
 */
#include "platform/net/reachability.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/util/log.h"

namespace net {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace detail {

struct ReachabilityNetwork {
  asio::io_context io;
  // Keeps io.run() from returning while no test is pending; otherwise the thread would end before
  // the first Ping.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread;
};

// One connect test; the first of the connection, a failure and the timer
// decides the result, the others find `done` set.
struct PingOperation : std::enable_shared_from_this<PingOperation> {
  PingOperation(asio::io_context& io, std::function<void(bool)> report)
      : resolver(io), socket(io), timer(io), report(std::move(report)) {}

  void Start(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout) {
    // Each handler holds this pointer, so the operation lives until its last handler has run. It
    // needs a shared_ptr owner already.
    auto self = shared_from_this();
    timer.expires_after(timeout);
    timer.async_wait([self](boost::system::error_code ec) {
      if (!ec) self->Finish(false);
    });
    resolver.async_resolve(host, std::to_string(port),
                           [self](boost::system::error_code ec, tcp::resolver::results_type results) {
                             // When the timer fired during the lookup the socket is already
                             // closed, and async_connect would open it again for a result nobody
                             // takes.
                             if (self->done) return;
                             if (ec) return self->Finish(false);
                             asio::async_connect(self->socket, results,
                                                 [self](boost::system::error_code ec, const tcp::endpoint&) {
                                                   self->Finish(!ec);
                                                 });
                           });
  }

  void Finish(bool reached) {
    if (done) return;
    // Set before the cancels, because cancelled operations still complete, with an error, and come
    // back here.
    done = true;
    boost::system::error_code ignored;
    timer.cancel();
    resolver.cancel();
    socket.close(ignored);
    report(reached);
  }

  tcp::resolver resolver;
  tcp::socket socket;
  asio::steady_timer timer;
  std::function<void(bool)> report;
  bool done = false;
};

}  // namespace detail

Reachability::Reachability(MainThreadDispatcher& dispatcher)
    : dispatcher_(dispatcher),
      alive_(std::make_shared<bool>(true)),
      network_(std::make_unique<detail::ReachabilityNetwork>()) {
  network_->thread = std::thread([network = network_.get()] { network->io.run(); });
}

Reachability::~Reachability() {
  network_->work.reset();
  network_->io.stop();
  network_->thread.join();
}

bool Reachability::IsReachable() const {
  const char* offline = std::getenv("CHIPROW_OFFLINE");
  return !(offline && std::strcmp(offline, "1") == 0);
}

void Reachability::Ping(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout,
                        std::function<void(bool)> callback) {
  auto deliver = [&dispatcher = dispatcher_, alive = std::weak_ptr<bool>(alive_),
                  callback = std::move(callback)](bool reached) {
    dispatcher.Post([alive, callback, reached] {
      // Checked when the action runs, not when it is posted, so a result still queued when the
      // object dies is dropped.
      if (alive.lock() && callback) callback(reached);
    });
  };
  if (!IsReachable()) {
    deliver(false);
    return;
  }
  auto operation = std::make_shared<detail::PingOperation>(network_->io, std::move(deliver));
  asio::post(network_->io, [operation, host, port, timeout] { operation->Start(host, port, timeout); });
}

}  // namespace net
