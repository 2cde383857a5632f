#include "platform/services/open_address.h"

#include <string_view>

#include "platform/util/log.h"

namespace services {

namespace {

bool HasNoBlanks(std::string_view address) {
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace

AddressOpener& AddressOpener::Device() {
  static AddressOpener opener;
  return opener;
}

bool AddressOpener::Open(const std::string& address) {
  if (!IsOpenableAddress(address)) {
    util::LogWarning("address not opened: only https and mailto addresses are");
    return false;
  }
  util::LogInfo("open address: ", address);
  opened_.push_back(address);
  if (launcher_ && !launcher_(address)) {
    util::LogWarning("the system could not open the address");
    return false;
  }
  return true;
}

bool IsSecureWebAddress(const std::string& address) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size() || address.compare(0, kScheme.size(), kScheme) != 0) return false;
  const char host = address[kScheme.size()];
  if (host == '/' || host == ':' || host == '@') return false;
  // No spaces or control characters: a browser would read them differently.
  return HasNoBlanks(address);
}

bool IsOpenableAddress(const std::string& address) {
  if (IsSecureWebAddress(address)) return true;
  constexpr std::string_view kMail = "mailto:";
  if (address.size() <= kMail.size() || address.compare(0, kMail.size(), kMail) != 0) return false;
  const std::string_view rest = std::string_view(address).substr(kMail.size());
  const auto at = rest.find('@');
  // A recipient before any query: name@host.
  const auto query = rest.find('?');
  if (at == 0 || at == std::string_view::npos || (query != std::string_view::npos && query < at)) return false;
  if (at + 1 >= rest.size() || rest[at + 1] == '?') return false;
  return HasNoBlanks(address);
}

std::string EscapeAddressText(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      escaped += static_cast<char>(c);
    } else if (c == ' ') {
      escaped += '+';
    } else {
      escaped += '%';
      escaped += kDigits[c >> 4];
      escaped += kDigits[c & 15];
    }
  }
  return escaped;
}

Clipboard& Clipboard::Device() {
  static Clipboard clipboard;
  return clipboard;
}

bool Clipboard::SetText(const std::string& text) {
  text_ = text;
  if (writer_ && !writer_(text)) {
    util::LogWarning("the system clipboard refused the text");
    return false;
  }
  return true;
}

}  // namespace services
