#pragma once
// The rules an e-mail address must meet to sign in. The domain list and the local-part
// pattern decide which addresses sign-in accepts.
#include <set>
#include <string>
#include <string_view>

namespace core {

// The error texts ValidateEmail answers, one per rule.
inline constexpr std::string_view kEmailErrorEmpty = "Please enter your e-mail address.";
inline constexpr std::string_view kEmailErrorAtSign =
    "An e-mail address needs a name, an @ and a domain.";
inline constexpr std::string_view kEmailErrorSeparator =
    "The name before the @ cannot start or end with a dot.";
inline constexpr std::string_view kEmailErrorSequence =
    "The name before the @ cannot contain two dots in a row.";
inline constexpr std::string_view kEmailErrorCharacters =
    "The name before the @ may only use letters, digits and . _ % + -";
inline constexpr std::string_view kEmailErrorDomain =
    "Please use an address from one of the supported mail providers.";

// Must not begin or end the local part; the domain must contain it.
inline constexpr std::string_view kEmailSeparator = ".";
// Must not occur in the local part.
inline constexpr std::string_view kEmailForbiddenSequence = "..";
// What the whole local part must match.
inline constexpr const char* kEmailLocalPartPattern = "^[A-Za-z0-9._%+-]+$";

// The lower-case domains accepted, built on first use.
const std::set<std::string, std::less<>>& AllowedEmailDomains();

}  // namespace core
