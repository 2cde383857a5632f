#pragma once
// Identity tokens as the sign-in stand-ins make them, for tests that sign in
// against the test server: compact HS256 tokens over a key made once per
// test program and written to a key file the server is started with.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace testsupport {

struct SigninKey {
  std::string file;  // 64 hex digits, for --signin-key
  std::string raw;   // the 32 bytes
};

// Made on first use from the system's randomness; the file lives in the
// test temp directory.
const SigninKey& TestSigninKey();

// Unix seconds now, for `iat` and `exp`.
std::int64_t UnixNow();

// The payload members the server reads; `exp` ten minutes from now.
nlohmann::json IdentityClaims(std::string_view provider, std::string_view userId, std::string_view name = "Player",
                              std::string_view email = "");

// header.payload.signature with HMAC-SHA256 over the first two parts.
std::string SignIdentityToken(std::string_view rawKey, const nlohmann::json& claims,
                              const nlohmann::json& header = {{"alg", "HS256"}, {"typ", "JWT"}});

}  // namespace testsupport
