/*
 * Holds the accepted mail domains in one static set, whose transparent comparator lets lookups
 * take a string_view.
 */
#include "core/player_data/email_rules.h"

namespace core {

const std::set<std::string, std::less<>>& AllowedEmailDomains() {
  static const std::set<std::string, std::less<>> domains{
      "gmail.com",  "yahoo.com", "outlook.com",    "hotmail.com",
      "icloud.com", "aol.com",   "protonmail.com",
  };
  return domains;
}

}  // namespace core
