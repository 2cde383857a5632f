#include "online/startup/connection_tester.h"

namespace online {

ConnectionTesterHost* ConnectionTesterHost::instance = nullptr;

void ConnectionTester::RunCheck(std::function<void(bool)>) {}

void ConnectionTesterHost::Awake() { instance = this; }

void ConnectionTesterHost::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace online
