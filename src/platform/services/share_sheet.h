#pragma once
// The phone's share sheet. A desktop stand-in: it logs what would be shared,
// keeps it, and reports the share as completed.
#include <functional>
#include <string>
#include <vector>

namespace services {

class ShareSheet {
 public:
  struct Shared {
    std::string subject;
    std::string text;
  };
  static ShareSheet& Device();

  // `done` hears whether the player completed the share (may be empty).
  void Share(const std::string& subject, const std::string& text, const std::function<void(bool)>& done);

  const std::vector<Shared>& shared() const { return shared_; }
  void Clear() { shared_.clear(); }

 private:
  std::vector<Shared> shared_;
};

}  // namespace services
