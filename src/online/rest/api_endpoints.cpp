#include "online/rest/api_endpoints.h"

namespace online {

ApiEndpoints* ApiEndpoints::instance = nullptr;

void ApiEndpoints::Awake() { instance = this; }

void ApiEndpoints::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ApiEndpoints::SendJson(const std::string&, const std::string&, bool, bool,
                            std::function<void(bool, const std::string&)>) {}

}  // namespace online
