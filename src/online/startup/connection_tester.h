#pragma once
#include <functional>

#include "platform/engine/game_object.h"

namespace online {

// The internet test of the start-up, which the socket also runs before each
// reconnect.
// Operations other subsystems call are virtual so tests can observe them.
class ConnectionTester : public engine::Component {
 public:
  const char* TypeName() const override { return "ConnectionTester"; }

  // Runs one test and reports connected or not to the callback.
  virtual void RunCheck(std::function<void(bool connected)> callback);
};

// Holds the shared tester.
class ConnectionTesterHost : public engine::Component {
 public:
  static ConnectionTesterHost* instance;
  const char* TypeName() const override { return "ConnectionTesterHost"; }
  void Reflect(engine::Reflector& r) override { r.Field("connectionTester", connectionTester); }
  void Awake() override;
  void OnDestroy() override;

  engine::Ref<ConnectionTester> connectionTester;
};

}  // namespace online
