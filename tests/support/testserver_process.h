#pragma once
// Starts chiprow_testserver on a free port of 127.0.0.1 for one test and
// stops it afterwards, with a small blocking HTTP client for the set-up and
// control requests (so a test never depends on the client it is testing).
#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

struct Guest {
  std::string userId;
  std::string token;
};

struct PlainReply {
  unsigned status = 0;
  std::string body;
};

class TestServerProcess {
 public:
  // Throws std::runtime_error when the server does not report its port
  // within a few seconds.
  explicit TestServerProcess(std::vector<std::string> extraArgs = {});
  ~TestServerProcess();
  TestServerProcess(const TestServerProcess&) = delete;
  TestServerProcess& operator=(const TestServerProcess&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string BaseUrl() const;    // http://127.0.0.1:<port>
  std::string SocketUrl() const;  // ws://127.0.0.1:<port>/ws

  // Blocking POST of a JSON body; the token, when given, as a bearer header.
  PlainReply Post(const std::string& path, const std::string& body, const std::string& token = {}) const;
  // POST /control/<name> and the parsed reply.
  nlohmann::json Control(const std::string& name, const nlohmann::json& body = nlohmann::json::object()) const;
  // A new guest account with its access token.
  Guest CreateGuest() const;
  // Ends the server with SIGKILL, as a crash would: nothing gets to shut down.
  void Kill();

 private:
  int pid_ = -1;
  std::uint16_t port_ = 0;
};

// Calls `pump` and sleeps a millisecond until `done` holds or the timeout
// passes; returns whether `done` held.
bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& pump,
               std::chrono::milliseconds timeout = std::chrono::seconds(3));

}  // namespace testsupport
