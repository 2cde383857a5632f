/*
 * Decides whether the app has a usable network and reports it to a callback. RunCheck starts
 * CheckInternet as a routine, which asks the reachability object first, then has it ping the host
 * and port that ParsePingAddress reads from the configured address. The tester and the
 * reachability object are shared through static pointers, so SetReachability has to run before a
 * test can report connected.
 */
#include "online/startup/connection_tester.h"

#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "online/rest/api_endpoints.h"
#include "platform/engine/scene.h"
#include "platform/net/reachability.h"
#include "platform/util/log.h"

namespace online {

ConnectionTester* ConnectionTester::shared_ = nullptr;
net::Reachability* ConnectionTester::reachability_ = nullptr;
ConnectionTesterHost* ConnectionTesterHost::instance = nullptr;

bool ParsePingAddress(const std::string& text, std::string& host, std::uint16_t& port) {
  std::string rest = text;
  std::uint16_t defaultPort = 0;
  // The scheme only picks the default port; without a scheme it stays 0, so a bare host with no
  // port is refused at the end.
  if (const auto scheme = text.find("://"); scheme != std::string::npos) {
    const std::string name = text.substr(0, scheme);
    defaultPort = (name == "https" || name == "wss") ? 443 : 80;
    rest = text.substr(scheme + 3);
  }
  // Cuts off the path before looking for the port: "game:8443/live" becomes "game:8443".
  rest = rest.substr(0, rest.find('/'));
  const auto colon = rest.rfind(':');
  std::string hostPart = rest;
  std::uint16_t portValue = defaultPort;
  if (colon != std::string::npos) {
    hostPart = rest.substr(0, colon);
    const std::string digits = rest.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing characters such as "80x", and an empty port or one like 70000
    // fails too.
    if (ec != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535) return false;
    portValue = static_cast<std::uint16_t>(value);
  }
  if (hostPart.empty() || portValue == 0) return false;
  // The outputs are written only on success, so a failed call leaves the caller's values alone.
  host = hostPart;
  port = portValue;
  return true;
}

void ConnectionTester::OnDestroy() {
  if (shared_ == this) shared_ = nullptr;
}

void ConnectionTester::SetReachability(net::Reachability* reachability) { reachability_ = reachability; }

void ConnectionTester::ReleaseReachability(net::Reachability* reachability) {
  // Compares first, so an owner that lets go late does not clear a newer object set by someone
  // else.
  if (reachability_ == reachability) reachability_ = nullptr;
}

ConnectionTester* ConnectionTester::GetOrCreateTester(engine::GameObject* host) {
  // With a live shared tester the host argument is ignored. Otherwise a tester already on the host
  // is taken before one is added; a null host then gives null.
  if (!shared_ && host) {
    shared_ = host->GetComponent<ConnectionTester>();
    if (!shared_) shared_ = host->AddComponent<ConnectionTester>();
  }
  return shared_;
}

ConnectionTester* ConnectionTester::SetPingAddress(const std::string& address) {
  if (shared_) shared_->pingAddress = address;
  return shared_;
}

void ConnectionTester::RunCheck(std::function<void(bool)> callback) {
  StartCoroutine(CheckInternet(std::move(callback)));
}

engine::Routine ConnectionTester::CheckInternet(std::function<void(bool)> callback) {
  auto report = [&callback](bool connected) {
    if (callback) callback(connected);
  };
  // Never report within the caller's own call: callers set state after it.
  co_await engine::NextFrame();
  net::Reachability* network = reachability_;
  if (!network || !network->IsReachable()) {
    report(false);
    co_return;
  }
  std::string address = pingAddress;
  if (address.empty() && ApiEndpoints::instance) address = ApiEndpoints::instance->baseUrl;
  std::string host;
  std::uint16_t port = 0;
  if (!ParsePingAddress(address, host, port)) {
    util::LogWarning("internet test: no usable ping address (", address, ")");
    report(false);
    co_return;
  }
  // Shared with the ping's callback because an answer can come after the time limit, when this
  // routine and its locals are gone.
  auto answer = std::make_shared<std::optional<bool>>();
  network->Ping(host, port, std::chrono::milliseconds(static_cast<int>(kPingTimeLimitSeconds * 1000)),
                [answer](bool reached) { *answer = reached; });
  const double start = scene().time().realtimeSinceStartup;
  // Polls every 0.05 s of real time, so about 100 times at most before the 5 s limit.
  while (!answer->has_value() && scene().time().realtimeSinceStartup - start < kPingTimeLimitSeconds) {
    co_await engine::WaitRealtime(kPingPollSeconds);
  }
  // A ping that never answered within its limit is no proof of a network.
  report(answer->value_or(false));
}

void ConnectionTesterHost::Awake() {
  // A second host leaves the accessor with the first, but still gets the shared tester.
  if (!instance) instance = this;
  if (!connectionTester) connectionTester = ConnectionTester::GetOrCreateTester(gameObject());
}

void ConnectionTesterHost::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace online
