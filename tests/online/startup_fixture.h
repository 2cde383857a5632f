#pragma once
// The start-up's screens for tests: a splash with its parts and templates,
// and a REST client that keeps the requests for the test to answer, so the
// start-up runs on the fake clock alone.
#include <functional>
#include <string>
#include <vector>

#include "online/rest/api_endpoints.h"
#include "online/startup/splash_manager.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"

namespace startuptest {

struct SplashParts {
  online::SplashManager* splash = nullptr;
  engine::GameObject* host = nullptr;  // the splash component's object
  engine::GameObject* splashObject = nullptr;
  ui::Slider* bar = nullptr;
  ui::CanvasGroup* barGroup = nullptr;
  engine::GameObject* restart = nullptr;
  engine::GameObject* pulse = nullptr;
  engine::GameObject* appleButton = nullptr;

  // The live forced-update and maintenance screens under the host.
  int ForceUpdateScreens() const;
  int MaintenanceScreens() const;
  bool BarStarted() const { return barGroup->alpha > 0; }
};

// Builds the splash in scene; its Start runs with the next frame.
SplashParts BuildSplash(engine::Scene& scene);

// Requests are kept; the test answers them.
class FakeRest : public online::ApiEndpoints {
 public:
  struct Request {
    std::string path;  // the url without the base address
    std::string body;
    bool withToken = false;
    double sentAt = 0;  // scene time
    std::function<void(bool, const std::string&)> callback;
  };
  void SendJson(const std::string& url, const std::string& body, bool withToken, bool showLoader,
                std::function<void(bool, const std::string&)> callback) override;
  // The oldest unanswered request to path, or null.
  Request* Pending(const std::string& path);
  // Answers the oldest unanswered request to path; false when there is none.
  bool Answer(const std::string& path, bool ok, const std::string& text);
  int CountTo(const std::string& path) const;

  std::vector<Request> sent;
  std::vector<size_t> answered;
};

}  // namespace startuptest
