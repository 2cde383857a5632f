#pragma once
// HTTP requests on libcurl's multi interface, driven from the main thread.
// Pump() once a frame advances every transfer without blocking and runs the
// callbacks of the finished ones, so results always arrive on the main thread
// and no other thread is involved. The client never retries and never follows
// a redirect; TLS peer and host verification are always on.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace net {

struct HttpHeader {
  std::string name;
  std::string value;
};

enum class HttpResultKind {
  Success,          // the server answered with a status below 400
  ConnectionError,  // no connection, refused, name resolution failed, timed out
  HttpError,        // a status of 400 or more, or the reply broke off while being read
};

struct HttpResult {
  HttpResultKind kind = HttpResultKind::ConnectionError;
  long status = 0;    // 0 when no status line arrived
  std::string body;   // what arrived of the reply (empty for ConnectionError)
  std::string error;  // the transport's reason for a ConnectionError, for logs
};

struct HttpRequest {
  std::string method = "POST";
  std::string url;
  std::string body;  // sent as is (raw UTF-8); no body for an empty GET
  std::vector<HttpHeader> headers;
  double timeoutSeconds = 100;  // the whole transfer, connection included
  std::function<void(const HttpResult&)> callback;  // may be empty
};

class HttpClient {
 public:
  HttpClient();
  // Abandons the requests still in flight without running their callbacks.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Main thread. Starts a request and returns its id (never 0). The callback
  // runs exactly once, from a later Pump(), unless the request is cancelled
  // or the client destroyed first. A request that cannot even be started
  // reports a ConnectionError from the next Pump().
  int Send(HttpRequest request);

  // The certificates https trusts: a PEM file of them, or empty for the
  // system's store. Applies to the requests sent afterwards.
  void SetCaFile(std::string file) { caFile_ = std::move(file); }

  // Drops a request without its callback. False when the id is not in flight.
  bool Cancel(int id);

  // Main thread, once a frame. Never blocks. Callbacks may call Send and
  // Cancel; a request sent from a callback is started by the next Pump().
  // A callback that throws is logged and does not stop the others.
  void Pump();

  // Requests sent whose callback has not run yet (and not cancelled).
  std::size_t InFlight() const;

 private:
  struct Transfer;
  struct Delivery {
    int id;
    std::function<void(const HttpResult&)> callback;
    HttpResult result;
  };

  std::string caFile_;
  void* multi_ = nullptr;  // CURLM*, kept opaque so callers need no curl header
  int nextId_ = 1;
  std::map<int, std::unique_ptr<Transfer>> transfers_;
  // Finished requests of the running Pump whose callbacks have not run yet;
  // a callback may still cancel the ones behind it.
  std::vector<Delivery> delivering_;
  std::size_t delivered_ = 0;
};

}  // namespace net
