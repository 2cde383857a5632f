/*
 * Checks signed identity tokens and reads the key they are signed with. VerifyIdentityToken splits
 * the text at its two dots, decodes the three parts, recomputes the HMAC over the first two as
 * they were sent, and only then parses the JSON inside. A refused token comes back as an error
 * text without claims, while an unusable key file throws. The base64url pair works without
 * padding: the encoder adds none and the decoder refuses it.
 */
#include "identity_token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testserver {

using nlohmann::json;

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

std::string HmacSha256(std::string_view key, std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
            data.size(), digest.data(), &length)) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest.data()), length);
}

// A missing member and one of another type both read as empty, so a numeric "sub" is refused just
// like an absent one.
std::string Text(const json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Without the casts a negative char would spread its sign over the other bytes. "Man" is
    // 0x4D616E, which splits into 19, 22, 5 and 46 and is written "TWFu".
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(v >> shift) & 63];
  }
  const std::size_t left = bytes.size() - i;
  // One left byte takes two characters and two take three, with zeros in the unused low bits: "M"
  // becomes "TQ", "Ma" becomes "TWE".
  if (left == 1) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (left == 2) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  // A single character after the full groups of four holds 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    const int sextet = SextetOf(c);
    if (sextet < 0) return std::nullopt;
    // Bits already written stay above the unread ones; the unsigned shift drops them in time and
    // the 0xff mask hides them until then.
    buffer = (buffer << 6) | static_cast<unsigned>(sextet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xff);
    }
  }
  // The leftover bits of a canonical encoding are zero.
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

std::string LoadSigninKey(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open the sign-in key " + file);
  std::stringstream content;
  content << in.rdbuf();
  std::string hex;
  for (char c : content.str()) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::runtime_error(file + ": the key must be hex digits");
    hex += c;
  }
  if (hex.size() != 64) throw std::runtime_error(file + ": the key must be 32 bytes (64 hex digits)");
  std::string key;
  // Two digits make one raw byte, "4f" giving 0x4F. The digit and length checks above keep stoi
  // from throwing here.
  for (std::size_t i = 0; i < hex.size(); i += 2) key += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return key;
}

TokenCheck VerifyIdentityToken(std::string_view key, std::string_view token, std::string_view provider,
                               std::string_view userId, std::int64_t nowSeconds) {
  if (key.empty()) return {std::nullopt, "sign-in is not configured on this server"};
  const auto firstDot = token.find('.');
  // Stays npos when the first dot is missing, so the next test covers both missing dots; it also
  // refuses a third.
  const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
  if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos) {
    return {std::nullopt, "identity token is malformed"};
  }
  const auto header = Base64UrlDecode(token.substr(0, firstDot));
  const auto payload = Base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
  const auto signature = Base64UrlDecode(token.substr(secondDot + 1));
  if (!header || !payload || !signature) return {std::nullopt, "identity token is malformed"};

  // The signature covers the encoded text with its first dot, not the decoded bytes.
  const std::string expected = HmacSha256(key, token.substr(0, secondDot));
  // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both sides.
  if (signature->size() != expected.size() || CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return {std::nullopt, "identity token signature is wrong"};
  }
  // Only after the signature holds is anything inside trusted enough to read.
  const json head = json::parse(*header, nullptr, false);
  if (!head.is_object() || Text(head, "alg") != "HS256") return {std::nullopt, "identity token algorithm refused"};
  const json claims = json::parse(*payload, nullptr, false);
  if (!claims.is_object()) return {std::nullopt, "identity token is malformed"};
  if (Text(claims, "iss") != provider) return {std::nullopt, "identity token is from another provider"};
  const auto sub = Text(claims, "sub");
  // An empty subject is refused by itself, or it would match an empty userId.
  if (sub.empty() || sub != userId) return {std::nullopt, "identity token is for another user"};
  const auto exp = claims.find("exp");
  if (exp == claims.end() || !exp->is_number()) return {std::nullopt, "identity token has no expiry"};
  // With exp 1000 the token passes at 999 and is refused at 1000. Reading a double also admits a
  // fractional expiry.
  if (exp->get<double>() <= static_cast<double>(nowSeconds)) return {std::nullopt, "identity token has expired"};
  return {IdentityClaims{std::string(provider), sub, Text(claims, "name"), Text(claims, "email")}, {}};
}

}  // namespace testserver
