#pragma once

namespace engine {

// Frame time. Tests and headless runs feed a fixed step; nothing reads the
// wall clock directly.
struct Time {
  float deltaTime = 0;          // scaled
  float unscaledDeltaTime = 0;
  float timeScale = 1;          // 0 during full-screen ads, up to 8 in replays
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;
  long long frameCount = 0;
  float targetFrameRate = 60;
};

}  // namespace engine
