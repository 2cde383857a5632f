#pragma once
#include <functional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace net {
class Reachability;
}

namespace online {

// The internet test of the start-up, which the socket also runs before each
// reconnect. On a desktop the machine's reachability plus a TCP connect to
// the ping address (the game server's host and port) stands in for the
// phone's connectivity query.
// Operations other subsystems call are virtual so tests can observe them.
class ConnectionTester : public engine::Component {
 public:
  // How long one ping may take before the test gives up.
  static constexpr double kPingTimeLimitSeconds = 5;
  static constexpr double kPingPollSeconds = 0.05;

  const char* TypeName() const override { return "ConnectionTester"; }
  void Reflect(engine::Reflector& r) override { r.Field("pingAddress", pingAddress); }
  void OnDestroy() override;

  // Runs one test as a routine on this tester and reports connected or not
  // to the callback, always later and exactly once (unless the tester is
  // destroyed first).
  virtual void RunCheck(std::function<void(bool connected)> callback);
  engine::Routine CheckInternet(std::function<void(bool connected)> callback);

  // The shared tester: added to host the first time, and again once the
  // object that carried it is gone after a scene reload.
  static ConnectionTester* GetOrCreateTester(engine::GameObject* host);
  // Sets the shared tester's ping address; null when there is none yet.
  static ConnectionTester* SetPingAddress(const std::string& address);
  // The machine's network state; the app's runtime (or a test) sets it.
  // Without one every test reports not connected.
  static void SetReachability(net::Reachability* reachability);
  // Forgets reachability if it is the one set.
  static void ReleaseReachability(net::Reachability* reachability);

  // "host:port"; empty: the host and port of the REST client's base address.
  std::string pingAddress;

 private:
  static ConnectionTester* shared_;
  static net::Reachability* reachability_;
};

// Splits "host:port" or an address "scheme://host[:port][/...]" into its
// host and port (80 for http and ws, 443 for https and wss when none is
// given). False when no host can be read.
bool ParsePingAddress(const std::string& text, std::string& host, std::uint16_t& port);

// Holds the shared tester.
class ConnectionTesterHost : public engine::Component {
 public:
  static ConnectionTesterHost* instance;
  const char* TypeName() const override { return "ConnectionTesterHost"; }
  void Reflect(engine::Reflector& r) override { r.Field("connectionTester", connectionTester); }
  // Takes the accessor when no live host holds it, and the shared tester
  // when the scene gave it none.
  void Awake() override;
  void OnDestroy() override;

  engine::Ref<ConnectionTester> connectionTester;
};

}  // namespace online
