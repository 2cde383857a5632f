#include "platform/services/share_sheet.h"

#include "platform/util/log.h"

namespace services {

ShareSheet& ShareSheet::Device() {
  static ShareSheet sheet;
  return sheet;
}

void ShareSheet::Share(const std::string& subject, const std::string& text, const std::function<void(bool)>& done) {
  util::LogInfo("share sheet: ", subject, ": ", text);
  shared_.push_back({subject, text});
  if (done) done(true);
}

}  // namespace services
