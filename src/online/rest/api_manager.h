#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/match/game_enums.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace online {

// Texts of the account operations.
inline constexpr std::string_view kSignedOutToast = "You have been signed out. Please sign in again.";
inline constexpr std::string_view kNoAccountToast = "No account was found. Please sign in again.";
inline constexpr std::string_view kGuestCreatedToast = "Welcome! Your guest account is ready.";
inline constexpr std::string_view kSignedInToast = "Signed in.";
// Follows the provider's name.
inline constexpr std::string_view kSignInFailedToast = " sign-in failed. Please try again.";
inline constexpr std::string_view kGenericFailureToast = "Something went wrong. Please try again.";
inline constexpr std::string_view kAccountSavedToast = "Your progress is saved to your account.";
// Also the toast of a failed Facebook sign-in.
inline constexpr std::string_view kLinkFailedToast = "Could not link the account. Please try again.";
// Also the start-up's offline toast.
inline constexpr std::string_view kOfflineToast = "You are offline. Check your internet connection.";
inline constexpr std::string_view kAccountDeletedToast = "Your account has been deleted.";
// The error text of a provider account that already belongs to another player.
inline constexpr std::string_view kAlreadyLinkedError = "account already linked";
inline constexpr std::string_view kAlreadyLinkedText =
    "This sign-in already belongs to another player. Sign out and sign in with it to play on that account.";
inline constexpr std::string_view kOkLabel = "OK";
inline constexpr std::string_view kAccountBlockedText =
    "Your account has been blocked. Contact support if you think this is a mistake.";
inline constexpr std::string_view kContactLabel = "Contact";
inline constexpr std::string_view kSignOutLabel = "Sign Out";
inline constexpr std::string_view kPurchaseDoneText = "Thank you! Ads are removed for good.";
// The server refused a purchase's receipt.
inline constexpr std::string_view kPurchaseRefusedToast = "The purchase could not be verified. No coins were added.";
// A failure whose lower-cased text contains this rejects the stored sign-in.
inline constexpr std::string_view kRejectedSignInText = "unauthorized";
// So does a failure whose lower-cased error equals this.
inline constexpr std::string_view kRejectedSignInError = "account not found";

// The account state and the REST operations other code calls.
// Operations other subsystems call are virtual so tests can observe them.
class ApiManager : public engine::Component {
 public:
  static ApiManager* instance;
  const char* TypeName() const override { return "ApiManager"; }
  // The first instance stays across reloads; a later one removes itself.
  void Awake() override;
  void OnDestroy() override;

  // The sign-in attempt of this start has come to an end.
  bool isLoadingSuccess = false;
  // An active account record arrived in this run; the socket opens only
  // while it is set, and pauses are measured only while it is set.
  bool isUserLoggedIn = false;

  // Requests the account record; the reply completes the sign-in.
  virtual void FetchPlayerData();
  // The login completion.
  void OnPlayerDataFetched(bool ok, const std::string& text);
  // Closes the socket now and opens it again after the delay.
  virtual void ReconnectSocketAfter(float seconds);

  // The version request; the start-up's (atStartup) reply may deliver the
  // socket timings.
  virtual void CheckVersion(bool atStartup);
  void OnVersionReceived(bool atStartup, bool ok, const std::string& text);
  // Signs in with the stored sign-in, or shows the sign-in choices.
  virtual void TryAutoLogin();

  virtual void LoginAsGuest();
  // A provider's sign-in result: links the provider to the signed-in guest
  // account, or signs in with it.
  virtual void SocialLogin(const std::string& provider, const std::string& identityToken,
                           const std::string& providerUserId, const std::string& displayName);
  void FreshAuthLogin(const std::string& provider, const std::string& identityToken,
                      const std::string& providerUserId);
  void UpgradeGuestAccount(const std::string& body);

  // The statistics of any user; ok and reply go to the callback unchanged.
  virtual void FetchStatistics(const std::string& userId, std::function<void(bool, const std::string&)> callback);
  // The player's own, with the one-time upload of locally counted games.
  virtual void FetchOwnStatistics();
  // Adds value to one statistics counter of the player for a game type.
  virtual void IncrementStatistic(const std::string& counter, int value, core::GameType gameType);
  // Reports a signed coin change; the server's balance replaces the stored one.
  virtual void ManageCoins(int change, bool refresh);
  // A coin pack's change with the store's receipt of its order. The server
  // credits it only for a sound receipt; its balance, also the one a
  // refusal names, replaces the stored one. `done` hears whether the server
  // decided on the receipt (credited or refused) or never answered for it.
  virtual void ManagePurchaseCoins(int change, const std::string& receipt,
                                   std::function<void(bool decided)> done = {});
  // The avatar and name are stored once the server accepts them; `done`
  // hears whether it did.
  virtual void UpdateProfile(int avatarIndex, const std::string& name, const std::string& newUsername,
                             std::function<void(bool accepted)> done = {});
  virtual void SyncXp(int level, float xp);
  virtual void DeleteAccountApiCall();
  virtual void PurchaseSuccessApiCall(const std::string& transactionId);

 private:
  engine::Routine SocketReconnectRoutine(float seconds);
  engine::Routine AutoLoginRoutine();
  void OnFetchFailed(const std::string& text);
  void ShowAlreadyLinked(const std::string& error);
  void UploadLocalStatistics(const std::string& reply);
  void ShowSignInScreens(bool signedIn);
  std::string Url(const std::string& path) const;

  engine::RoutineHandle socketReconnectRoutine_;
  engine::RoutineHandle autoLoginRoutine_;
};

}  // namespace online
