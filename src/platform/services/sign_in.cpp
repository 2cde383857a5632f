#include "platform/services/sign_in.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/engine/scene.h"
#include "platform/services/local_notifications.h"
#include "platform/services/system_ui.h"
#include "platform/util/log.h"

namespace services {

namespace {

std::vector<unsigned char>& KeyStore() {
  static std::vector<unsigned char> key;
  return key;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Trim(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return std::string(text.substr(a, b - a));
}

std::string HexOf(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::string Slug(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
    else if (!out.empty() && out.back() != '.') out += '.';
  }
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out.empty() ? "player" : out;
}

// Facebook's stand-in state: who is logged in with which token.
struct FacebookState {
  bool initialized = false;
  bool activated = false;
  std::string accessToken;
  SignInIdentity identity;
};

FacebookState& Facebook() {
  static FacebookState state;
  return state;
}

}  // namespace

// ------------------------------------------------------------------ the key

bool SignInKey::SetHex(std::string_view text) {
  const std::string hex = Trim(text);
  if (hex.size() != 64) return false;
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  KeyStore() = std::move(bytes);
  return true;
}

bool SignInKey::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read the sign-in key file " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!SetHex(text.str())) {
    if (error) *error = "the sign-in key file " + path + " must hold 64 hex digits";
    return false;
  }
  return true;
}

void SignInKey::Clear() {
  auto& key = KeyStore();
  OPENSSL_cleanse(key.data(), key.size());
  key.clear();
}

bool SignInKey::Has() { return !KeyStore().empty(); }

const std::vector<unsigned char>& SignInKey::Bytes() { return KeyStore(); }

// --------------------------------------------------------------- the tokens

std::string Base64UrlEncode(std::string_view bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 1) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
  } else if (rest == 2) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
  }
  return out;
}

std::string MakeIdentityToken(const std::vector<unsigned char>& key, const std::string& provider,
                              const std::string& userId, const std::string& name, const std::string& email,
                              long long issuedAt) {
  const nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  const nlohmann::json payload = {{"iss", provider}, {"sub", userId},  {"name", name},
                                  {"email", email},  {"iat", issuedAt}, {"exp", issuedAt + kIdentityTokenSeconds}};
  const auto dump = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  const std::string signingInput = Base64UrlEncode(dump(header)) + "." + Base64UrlEncode(dump(payload));
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLength = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac, &macLength);
  return signingInput + "." +
         Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(mac), static_cast<size_t>(macLength)));
}

std::string StandInUserId(const std::string& provider, const std::string& name) {
  const std::string input = provider + ":" + Slug(name);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
  return HexOf(digest, 10);
}

std::string StandInEmail(const std::string& provider, const std::string& name) {
  return Slug(name) + "@" + provider + ".example";
}

// ---------------------------------------------------------------- the sheet

SignInSheet* SignInSheet::instance = nullptr;

std::function<long long()> SignInSheet::clock = [] {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
};

void SignInSheet::Awake() {
  instance = this;
  if (auto* s = sheet.get()) s->SetActive(false);
}

void SignInSheet::OnDestroy() {
  if (instance == this) instance = nullptr;
}

bool SignInSheet::CallMethod(std::string_view name, bool dryRun) {
  if (name == "ContinueClick") {
    if (!dryRun) ContinueClick();
    return true;
  }
  if (name == "CancelClick") {
    if (!dryRun) CancelClick();
    return true;
  }
  return false;
}

bool SignInSheet::IsOpen() const { return static_cast<bool>(done_); }

void SignInSheet::Open(const std::string& provider, const std::string& title,
                       std::function<void(const SignInResult&)> done) {
  if (IsOpen()) CancelClick();
  provider_ = provider;
  done_ = std::move(done);
  if (auto* t = titleText.get()) t->text = title;
  if (auto* input = nameInput.get()) input->SetTextWithoutNotify("");
  if (auto* hint = hintText.get()) hint->gameObject()->SetActive(false);
  if (auto* s = sheet.get()) s->SetActive(true);
}

void SignInSheet::ContinueClick() {
  if (!IsOpen()) return;
  const std::string name = Trim(nameInput ? nameInput->text : std::string());
  if (name.empty()) {
    if (auto* hint = hintText.get()) hint->gameObject()->SetActive(true);
    return;
  }
  SignInResult result;
  if (!SignInKey::Has()) {
    result.outcome = SignInOutcome::Failed;
    result.statusCode = 10;
    result.error = std::string(kSignInNotConfigured);
    Finish(result);
    return;
  }
  result.outcome = SignInOutcome::Success;
  result.identity.displayName = name;
  result.identity.userId = StandInUserId(provider_, name);
  result.identity.email = StandInEmail(provider_, name);
  result.identity.identityToken = MakeIdentityToken(SignInKey::Bytes(), provider_, result.identity.userId, name,
                                                    result.identity.email, clock());
  Finish(result);
}

void SignInSheet::CancelClick() {
  if (!IsOpen()) return;
  SignInResult result;
  result.outcome = SignInOutcome::Cancelled;
  Finish(result);
}

void SignInSheet::Finish(const SignInResult& result) {
  auto done = std::exchange(done_, nullptr);
  if (auto* s = sheet.get()) s->SetActive(false);
  if (done) done(result);
}

void RunStandInSignIn(const std::string& provider, const std::string& title,
                      std::function<void(const SignInResult&)> done) {
  SignInResult failure;
  failure.outcome = SignInOutcome::Failed;
  failure.statusCode = 10;
  if (!SignInKey::Has()) {
    failure.error = std::string(kSignInNotConfigured);
  } else if (!SignInSheet::instance) {
    failure.error = std::string(kSignInUnavailable);
  } else {
    SignInSheet::instance->Open(provider, title, std::move(done));
    return;
  }
  util::LogWarning("sign-in stand-in (", provider, "): ", failure.error);
  if (done) done(failure);
}

// ------------------------------------------------------------------- Google

GoogleSignInConfiguration GoogleSignIn::Configuration;

void GoogleSignIn::SignIn(std::function<void(const GoogleSignInTask&)> done) {
  RunStandInSignIn("google", "Sign in with Google", [done = std::move(done)](const SignInResult& result) {
    GoogleSignInTask task;
    if (result.outcome == SignInOutcome::Cancelled) {
      task.isCanceled = true;
    } else if (result.outcome == SignInOutcome::Failed) {
      task.isFaulted = true;
      task.statusCode = result.statusCode;
      task.innerError = result.error;
      task.errorText = "Google sign-in error " + std::to_string(result.statusCode) + ": " + result.error;
    } else {
      task.result.idToken = Configuration.requestIdToken ? result.identity.identityToken : std::string();
      task.result.userId = result.identity.userId;
      task.result.displayName = result.identity.displayName;
      task.result.email = Configuration.requestEmail ? result.identity.email : std::string();
    }
    if (done) done(task);
  });
}

// ----------------------------------------------------------------- Facebook

bool FacebookSdk::IsInitialized() { return Facebook().initialized; }

void FacebookSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) {
  // A desktop never hides the game for the provider's dialog.
  (void)onHideUnity;
  Facebook().initialized = true;
  if (onInitComplete) onInitComplete();
}

void FacebookSdk::ActivateApp() { Facebook().activated = Facebook().initialized; }

bool FacebookSdk::IsActivated() { return Facebook().activated; }

void FacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                           std::function<void(const FacebookLoginResult&)> done) {
  util::LogInfo("facebook stand-in: log-in asking for ", permissions.size(), " permissions");
  RunStandInSignIn("facebook", "Log in with Facebook", [done = std::move(done)](const SignInResult& result) {
    FacebookLoginResult login;
    auto& state = Facebook();
    if (result.outcome == SignInOutcome::Success) {
      state.accessToken = result.identity.identityToken;
      state.identity = result.identity;
      login.loggedIn = true;
    } else {
      login.cancelled = result.outcome == SignInOutcome::Cancelled;
      login.error = result.error;
    }
    if (done) done(login);
  });
}

std::string FacebookSdk::CurrentAccessToken() { return Facebook().accessToken; }

void FacebookSdk::API(const std::string& query, std::function<void(const FacebookGraphResult&)> done) {
  FacebookGraphResult result;
  const auto& state = Facebook();
  if (state.accessToken.empty()) {
    result.error = "no user is logged in";
  } else {
    util::LogInfo("facebook stand-in: graph query ", query);
    result.values["id"] = state.identity.userId;
    result.values["name"] = state.identity.displayName;
    result.values["email"] = state.identity.email;
  }
  if (done) done(result);
}

void FacebookSdk::LogOut() {
  auto& state = Facebook();
  state.accessToken.clear();
  state.identity = SignInIdentity{};
}

void FacebookSdk::Reset() { Facebook() = FacebookState{}; }

// -------------------------------------------------------------------- Apple

void AppleSignIn::LoginWithAppleId(
    std::function<void(AppleCredentialState, const AppleUserInfo&, const std::string&)> done) {
  RunStandInSignIn("apple", "Sign in with Apple", [done = std::move(done)](const SignInResult& result) {
    AppleUserInfo info;
    if (result.outcome != SignInOutcome::Success) {
      const std::string error = result.outcome == SignInOutcome::Cancelled ? "the sign-in was cancelled" : result.error;
      if (done) done(AppleCredentialState::NotFound, info, error);
      return;
    }
    info.userId = result.identity.userId;
    info.email = result.identity.email;
    info.displayName = result.identity.displayName;
    info.idToken = result.identity.identityToken;
    if (done) done(AppleCredentialState::Authorized, info, std::string());
  });
}

void AppleSignIn::GetCredentialState(const std::string& userId,
                                     std::function<void(AppleCredentialState, const std::string&)> done) {
  if (done) done(userId.empty() ? AppleCredentialState::NotFound : AppleCredentialState::Authorized, std::string());
}

void RegisterServiceComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<SignInSheet>();
  registry.Register<SystemUi>();
  registry.Register<LocalNotificationService>();
}

}  // namespace services
