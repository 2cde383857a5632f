#pragma once
// Opening an address in the phone's browser or store. A desktop stand-in:
// it logs the address and remembers it; nothing is launched.
#include <string>
#include <vector>

namespace services {

class AddressOpener {
 public:
  static AddressOpener& Device();

  void Open(const std::string& address);

  // Every address opened, oldest first.
  const std::vector<std::string>& opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 private:
  std::vector<std::string> opened_;
};

// An address that may be opened when it came from outside the app: https
// with a host.
bool IsSecureWebAddress(const std::string& address);

}  // namespace services
