#pragma once
// The shipped scene run headless on an in-memory store, for the fuzz targets
// that go through the live components. Logs are off; the server address is
// a closed loopback port, so nothing leaves the machine.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/util/log.h"
#include "wiring/game_runtime.h"

namespace fuzzing {

inline constexpr const char* kNoServer = "http://127.0.0.1:9";

// Registers every component type the game has, so a target can then put a
// stand-in of its own under one of the names before the scene is loaded.
inline void RegisterGameTypes() {
  wiring::GameRuntime probe;
  wiring::RuntimeOptions options;
  options.sceneDir = "/nonexistent";
  std::vector<std::string> errors;
  probe.Start(options, errors);  // registers, then fails on the missing scene
}

class LiveGame {
 public:
  LiveGame() {
    util::Log::SetEnabled(false);
    util::Log::SetSink([](util::LogLevel, const std::string&) {});
    wiring::RuntimeOptions options;
    options.seed = 7;
    options.serverUrl = kNoServer;
    std::vector<std::string> errors;
    if (!runtime.Start(options, errors)) {
      // The fuzzer would only measure a broken start: stop at once, saying why.
      for (const auto& e : errors) std::fprintf(stderr, "the shipped scene does not start: %s\n", e.c_str());
      __builtin_trap();
    }
  }
  engine::Scene& scene() { return runtime.scene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Tick(1.0f / 60.0f, {});
  }

  wiring::GameRuntime runtime;
};

}  // namespace fuzzing
