#pragma once
// Desktop stand-ins for the sign-in providers. Each opens the sign-in sheet
// in the window (a scene object: the player types the account's name and
// continues or cancels) and answers in its provider's call shape. The
// identity token is a compact HS256 token signed with the key of the
// --signin-key file, which the local game server checks; without a key
// every sign-in ends in the provider's failure path.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"

namespace services {

inline constexpr std::string_view kSignInNotConfigured = "sign-in is not configured";
inline constexpr std::string_view kSignInUnavailable = "sign-in is not available";
// How long a stand-in's identity token stays valid.
inline constexpr long long kIdentityTokenSeconds = 600;

// The 32-byte signing key, shared by the stand-ins.
class SignInKey {
 public:
  // Reads 64 hex digits (surrounding white space allowed). On failure the
  // key is left as it was and error says why.
  static bool LoadFile(const std::string& path, std::string* error);
  // False (key unchanged) unless text is 64 hex digits.
  static bool SetHex(std::string_view text);
  static void Clear();
  static bool Has();
  static const std::vector<unsigned char>& Bytes();
};

std::string Base64UrlEncode(std::string_view bytes);
// The token: base64url(header) "." base64url(payload) "." base64url(HMAC).
std::string MakeIdentityToken(const std::vector<unsigned char>& key, const std::string& provider,
                              const std::string& userId, const std::string& name, const std::string& email,
                              long long issuedAt);
// The same name at the same provider is the same account.
std::string StandInUserId(const std::string& provider, const std::string& name);
std::string StandInEmail(const std::string& provider, const std::string& name);

enum class SignInOutcome { Success, Cancelled, Failed };

struct SignInIdentity {
  std::string identityToken;
  std::string userId;
  std::string displayName;
  std::string email;
};

struct SignInResult {
  SignInOutcome outcome = SignInOutcome::Failed;
  SignInIdentity identity;
  int statusCode = 0;  // with Failed
  std::string error;   // with Failed
};

// The sheet in the window. One per scene; scene files lay it out.
class SignInSheet : public engine::Component {
 public:
  static SignInSheet* instance;
  const char* TypeName() const override { return "SignInSheet"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("sheet", sheet);
    r.Field("titleText", titleText);
    r.Field("nameInput", nameInput);
    r.Field("hintText", hintText);
  }
  void Awake() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // Shows the sheet for provider; one answer reaches done, on the main
  // thread, when the player continues or cancels (a sheet already open is
  // cancelled first).
  void Open(const std::string& provider, const std::string& title, std::function<void(const SignInResult&)> done);
  bool IsOpen() const;
  void ContinueClick();
  void CancelClick();

  engine::Ref<engine::GameObject> sheet;
  engine::Ref<ui::Text> titleText;
  engine::Ref<ui::InputField> nameInput;
  engine::Ref<ui::Text> hintText;  // asks for a name when continue finds none

  // Unix seconds for the tokens; tests replace it.
  static std::function<long long()> clock;

 private:
  void Finish(const SignInResult& result);
  std::string provider_;
  std::function<void(const SignInResult&)> done_;
};

// Runs one stand-in sign-in for provider: the sheet, or at once a failure
// when there is no key or no sheet.
void RunStandInSignIn(const std::string& provider, const std::string& title,
                      std::function<void(const SignInResult&)> done);

// ---- Google: a configuration and a sign-in task.
struct GoogleSignInConfiguration {
  std::string webClientId;
  bool requestProfile = false;
  bool requestEmail = false;
  bool requestIdToken = false;
  bool useGameSignIn = false;
};

struct GoogleSignInUser {
  std::string idToken, userId, displayName, email, imageUrl;
};

struct GoogleSignInTask {
  bool isFaulted = false;
  bool isCanceled = false;
  int statusCode = 0;         // of the inner sign-in error
  std::string innerError;     // empty: the fault has no inner sign-in error
  std::string errorText;      // the task's error as a whole
  GoogleSignInUser result;
};

class GoogleSignIn {
 public:
  static GoogleSignInConfiguration Configuration;
  static void SignIn(std::function<void(const GoogleSignInTask&)> done);
};

// ---- Facebook: initialisation, log-in, the current token, a profile query.
struct FacebookLoginResult {
  bool loggedIn = false;
  bool cancelled = false;
  std::string error;
};

struct FacebookGraphResult {
  std::string error;
  std::map<std::string, std::string> values;  // "id", "name", "email"
};

class FacebookSdk {
 public:
  static bool IsInitialized();
  static void Init(std::function<void()> onInitComplete, std::function<void(bool shown)> onHideUnity);
  static void ActivateApp();
  static bool IsActivated();
  static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                       std::function<void(const FacebookLoginResult&)> done);
  // Empty when no one is logged in.
  static std::string CurrentAccessToken();
  // "me?fields=id,name,email" of the user logged in.
  static void API(const std::string& query, std::function<void(const FacebookGraphResult&)> done);
  static void LogOut();
  // Forgets everything (tests).
  static void Reset();
};

// ---- Apple: log-in and the credential state.
enum class AppleCredentialState { Revoked, Authorized, NotFound };

struct AppleUserInfo {
  std::string userId, email, displayName, idToken;
};

class AppleSignIn {
 public:
  static void LoginWithAppleId(
      std::function<void(AppleCredentialState, const AppleUserInfo&, const std::string& error)> done);
  static void GetCredentialState(const std::string& userId,
                                 std::function<void(AppleCredentialState, const std::string& error)> done);
};

void RegisterServiceComponents();

}  // namespace services
