#include "platform/services/open_address.h"

#include "platform/util/log.h"

namespace services {

AddressOpener& AddressOpener::Device() {
  static AddressOpener opener;
  return opener;
}

void AddressOpener::Open(const std::string& address) {
  util::LogInfo("open address: ", address);
  opened_.push_back(address);
}

bool IsSecureWebAddress(const std::string& address) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size() || address.compare(0, kScheme.size(), kScheme) != 0) return false;
  const char host = address[kScheme.size()];
  if (host == '/' || host == ':' || host == '@') return false;
  // No spaces or control characters: a browser would read them differently.
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace services
