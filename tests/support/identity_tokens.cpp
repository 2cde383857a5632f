/*
 * Makes signed identity tokens for tests. TestSigninKey creates one random key per process and
 * writes it as hex for the server to read, while SignIdentityToken uses the raw bytes of that key
 * to sign the claims built by IdentityClaims.
 */
#include "support/identity_tokens.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

// Base64 with the URL alphabet and no padding. The byte 0x4D gives index 19, then its last two
// bits shifted up give 16: "TQ". Old high bits stay in the buffer, but the mask drops them.
std::string Base64Url(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    buffer = (buffer << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(buffer >> bits) & 63];
    }
  }
  if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 63];
  return out;
}

}  // namespace

namespace {

// Removes its key file when the test program ends.
struct OwnedKey : SigninKey {
  ~OwnedKey() { std::remove(file.c_str()); }
};

}  // namespace

const SigninKey& TestSigninKey() {
  static const OwnedKey key = [] {
    OwnedKey made;
    made.raw.resize(32);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(made.raw.data()), 32) != 1) {
      throw std::runtime_error("no randomness for the sign-in key");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : made.raw) {
      hex += kDigits[c >> 4];
      hex += kDigits[c & 15];
    }
    // The process id keeps test programs running side by side from sharing a file.
    made.file = testing::TempDir() + "chiprow_signin_key_" + std::to_string(getpid());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(made.file) << hex << "\n";
    return made;
  }();
  return key;
}

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

nlohmann::json IdentityClaims(std::string_view provider, std::string_view userId, std::string_view name,
                              std::string_view email) {
  // Read once, so `exp` is exactly 600 seconds after `iat`.
  const std::int64_t now = UnixNow();
  return {{"iss", provider}, {"sub", userId}, {"name", name}, {"email", email}, {"iat", now}, {"exp", now + 600}};
}

std::string SignIdentityToken(std::string_view rawKey, const nlohmann::json& claims, const nlohmann::json& header) {
  // The signature covers the encoded text, not the JSON.
  const std::string signingInput = Base64Url(header.dump()) + "." + Base64Url(claims.dump());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), rawKey.data(), static_cast<int>(rawKey.size()),
       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), digest, &length);
  return signingInput + "." + Base64Url(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace testsupport
