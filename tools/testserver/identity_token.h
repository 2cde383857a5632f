#pragma once
// Identity tokens of the sign-in providers' stand-ins: compact HS256 tokens
// (base64url header "." base64url payload "." base64url HMAC-SHA256 of the
// first two parts) signed with a key the server and the stand-ins share.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testserver {

std::string Base64UrlEncode(std::string_view bytes);
// Nothing on a character outside the base64url alphabet or a bad length.
std::optional<std::string> Base64UrlDecode(std::string_view text);

// Reads the key file: 64 hex digits (32 bytes), surrounding white space
// allowed. Throws std::runtime_error with the reason.
std::string LoadSigninKey(const std::string& file);

struct IdentityClaims {
  std::string provider;  // iss
  std::string userId;    // sub
  std::string name;
  std::string email;
};

struct TokenCheck {
  std::optional<IdentityClaims> claims;  // set only when every check passed
  std::string error;                     // why it was refused
};

// Checks the signature (constant time), that the issuer is `provider`, that
// the subject is `userId` and that `nowSeconds` is before the expiry.
TokenCheck VerifyIdentityToken(std::string_view key, std::string_view token, std::string_view provider,
                               std::string_view userId, std::int64_t nowSeconds);

}  // namespace testserver
