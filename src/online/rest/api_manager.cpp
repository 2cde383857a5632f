/*
 * Carries out the account operations of the game over REST: version check, sign-in, account
 * record, coins, experience, statistics, profile, purchases and deletion. Each call builds a JSON
 * body, sends it through ApiEndpoints and applies the reply to the player data, the lobby screens
 * and the socket. The sign-in paths meet in FetchPlayerData: they store the new access token
 * first, then fetch the record, and OnPlayerDataFetched fills in the rest of the game. Stored data
 * changes only on a reply that could be read, and the preference store is wiped only on a clear
 * answer about the account.
 */
#include "online/rest/api_manager.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "core/feedback/commen_popup.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/iap_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/notify/analytics_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/rest_records.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/signin/facebook_login_handler.h"
#include "online/social/inbox_reward_manager.h"
#include "online/socket/web_socket_handler.h"
#include "online/startup/splash_manager.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace online {

namespace {

constexpr float kBlockedPopupHeight = 650;
constexpr float kAlreadyLinkedPopupHeight = 790;
constexpr float kPurchasePopupHeight = 650;
constexpr float kAutoLoginDelaySeconds = 0.05f;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold in non-ASCII text.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (auto* go = object.get()) go->SetActive(on);
}

// Looks at the whole hierarchy, so an object that is switched on under a hidden parent does not
// count as showing.
bool IsShowing(const engine::Ref<engine::GameObject>& object) {
  return object && object->activeInHierarchy();
}

void HideIfShowing(const engine::Ref<engine::GameObject>& object) {
  if (IsShowing(object)) object->SetActive(false);
}

// May be null, so callers test the result before they use it.
core::PlayerDataManager* Data() { return core::PlayerDataManager::Instance; }

// Wipes the whole store and not just the sign-in, so it belongs only where the server has
// rejected, denied or deleted the account.
void ClearPreferenceStore(engine::Scene& scene) {
  scene.prefs().DeleteAll();
  scene.prefs().Save();
}

// The balance a reply carries, when it is a number the game can hold; a
// missing, null, text or out-of-range balance must not read as 0 coins.
std::optional<int> ReadableBalance(const util::Json& record) {
  // A balance of 0 that is really present comes back as an optional holding 0, which callers can
  // tell from the empty optional of an unreadable one.
  int coins = 0;
  if (!util::Read(record, "coins", coins)) return std::nullopt;
  return coins;
}

// An ok account reply holds its record list; anything else (a portal's page,
// an empty or cut-off body, another shape) is not an answer about the account.
bool ReadAccountReply(const std::string& text, util::Json& reply) {
  // {"data":[]} passes and means that there is no account; {"data":[5]} and {} do not pass. The
  // caller wipes the store on an empty list, so the list has to be seen in the raw JSON first.
  if (!util::ParseJson(text, reply) || !reply.is_object()) return false;
  const auto list = reply.find("data");
  return list != reply.end() && list->is_array() && (list->empty() || list->front().is_object());
}

// The server's own refusal of the stored sign-in: its error record naming
// one of the two rejection texts. A proxy or rate-limit page that merely
// contains the word is an ordinary failure.
bool IsRejectedSignIn(const std::string& text) {
  ApiErrorReceiveDataData record;
  if (!ReadRecord(text, record)) return false;
  // Only the reply's text is lower-cased here, so both constants have to be lower case to match.
  // The comparison is for the whole text, not a part of it.
  const std::string error = Lower(record.error);
  return error == kRejectedSignInText || error == kRejectedSignInError;
}

std::string Serialise(const util::Json& body) {
  // The replace handler puts a substitute character where a string holds invalid UTF-8, such as a
  // damaged player name; the default handler would throw. The indent of -1 gives compact JSON.
  return body.dump(-1, ' ', false, util::Json::error_handler_t::replace);
}

// Runs the reply handler on this component only while it still exists.
template <typename Handler>
std::function<void(bool, const std::string&)> Guarded(ApiManager* self, Handler handler) {
  // The handler receives the component as an argument instead of capturing this, so a reply that
  // arrives after a destroy is dropped without touching the old object.
  return [ref = engine::Ref<ApiManager>(self), handler = std::move(handler)](bool ok, const std::string& text) {
    if (ref) handler(*ref, ok, text);
  };
}

}  // namespace

ApiManager* ApiManager::instance = nullptr;

// The first instance survives scene reloads, and a later one destroys its object before it becomes
// reachable through instance.
void ApiManager::Awake() {
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  scene().DontDestroyOnLoad(gameObject());
}

void ApiManager::OnDestroy() {
  // A duplicate that is being removed must not clear the pointer to the instance that stays.
  if (instance == this) instance = nullptr;
}

// Joins the two parts as they are and adds no slash, so one of them has to bring it. Test mode
// needs no case here, because ApiEndpoints has already replaced baseUrl in its Awake.
std::string ApiManager::Url(const std::string& path) const {
  const auto* api = ApiEndpoints::instance;
  return api ? api->baseUrl + path : path;
}

// Sign-in code has to store the access token before calling this, since SendJson reads the token
// at the moment of the call. The result arrives later in OnPlayerDataFetched.
void ApiManager::FetchPlayerData() {
  auto* api = ApiEndpoints::instance;
  if (!api) {
    util::LogError("no REST client: the account record is not requested");
    return;
  }
  util::Json body = util::Json::object();
  util::Write(body, member::kAppVersion, kAppVersionText);
  api->SendJson(Url(api->getPlayerDataUrl), Serialise(body), true, true,
                Guarded(this, [](ApiManager& self, bool ok, const std::string& text) {
                  self.OnPlayerDataFetched(ok, text);
                }));
}

// The welcome screen and the pair of home screen and header are switched as opposites, so one call
// leaves no mix of the two states.
void ApiManager::ShowSignInScreens(bool signedIn) {
  auto* screens = lobby::UiManager::instance;
  if (!screens) return;
  SetActive(screens->welcomeScreen, !signedIn);
  SetActive(screens->homeScreen, signedIn);
  SetActive(screens->headerObject, signedIn);
}

// Sorts a failed account request into three cases. No answer or a time-out keeps the sign-in and
// the screens as they are; a rejected sign-in wipes the store; another failure keeps the store.
// The last two end the loading and lead to the welcome screen.
void ApiManager::OnFetchFailed(const std::string& text) {
  if (ShowMarkerToast(text)) {
    // A connection problem ends nothing: the splash takes the offline path.
    if (auto* splash = SplashManager::instance) splash->isInternetConnected = false;
    // Returns without setting isLoadingSuccess, so a connection failure is not reported as
    // finished loading.
    return;
  }
  ApiErrorReceiveDataData record;
  const bool readable = ReadRecord(text, record);
  if (IsRejectedSignIn(text)) {
    const bool unauthorized = Lower(record.error) == kRejectedSignInText;
    // The bare rejection text is replaced by a toast written for players, while the other
    // rejection is shown in the server's words. The view stays valid because record outlives the
    // call.
    ShowToastText(unauthorized ? kSignedOutToast : std::string_view(record.error));
    ClearPreferenceStore(scene());
  } else if (readable && !record.error.empty()) {
    ShowToastText(record.error);
  } else {
    util::LogWarning("account request failed with an unreadable reply; the stored sign-in is kept");
  }
  isLoadingSuccess = true;
  ShowSignInScreens(false);
}

// Applies an account reply in a fixed order: the record and the clock first, then screens, balance
// and names, and last the parts that read those values back from the player data.
void ApiManager::OnPlayerDataFetched(bool ok, const std::string& text) {
  if (!ok) {
    OnFetchFailed(text);
    return;
  }
  util::Json raw;
  // This check has to come before the typed read. A portal's page would otherwise look like a
  // reply with no error and no account, and the branch at the end would wipe the player's store.
  if (!ReadAccountReply(text, raw)) {
    util::LogWarning("account reply cannot be read as an account record; nothing stored changes");
    ShowToastText(kGenericFailureToast);
    isLoadingSuccess = true;
    ShowSignInScreens(false);
    return;
  }
  FetchUserResponseData reply;
  // The same text is read a second time into typed fields; raw is kept because only it shows
  // whether the balance was there at all.
  ReadRecord(text, reply);
  auto* data = Data();
  auto* screens = lobby::UiManager::instance;
  if (reply.error.empty() && !reply.data.empty()) {
    // Refers into reply, which lives until the end of this method. The player data gets its own
    // copy just below.
    const core::UserDetail& account = reply.data.front();
    if (data) {
      data->userDetailData = account;
      // Starts from the device's clock, so a record with an empty timestamp sets that time without
      // a warning.
      core::DateTime serverNow = core::PlayerDataManager::deviceClock().UtcNow();
      if (!account.globalTimestamp.empty() && !core::ParseDateTime(account.globalTimestamp, serverNow)) {
        util::LogWarning("account record: unreadable server time; the device's time stands in");
      }
      data->SetServerTime(serverNow);
    }
    ShowSignInScreens(true);
    if (data) {
      if (const auto coins = ReadableBalance(raw["data"].front())) {
        data->SetCoins(*coins);
      } else {
        util::LogWarning("account record without a readable balance; the stored coins stand");
      }
      data->SetPlayerName(account.name);
      data->SetUsername(account.new_username);
      data->SetAvatarIndex(account.profile);
    }
    // Only an active account gets the session set up. For another status the player is offered
    // contact or sign-out instead, and isUserLoggedIn is not set here.
    if (account.accountstatus == kActiveAccountStatus) {
      isUserLoggedIn = true;
      if (auto* purchases = lobby::IAPManager::instance) purchases->SetNoAdsPurchased(account.adspurchased);
      if (auto* ads = lobby::MainAdManager::instance) ads->FetchAdConfig();
      // Reads the balance stored a few lines above, so it has to follow SetCoins. With 500 coins
      // and the flag at 0, the flag becomes 1 and the reward cycle and spin cooldown start; with 0
      // coins the flag stays 0 and the bonus remains open.
      if (data && data->GetCoins() != 0 && data->GetWelcomeBonusClaimed() == 0) {
        // An existing account on a new installation has had its welcome bonus.
        data->SetWelcomeBonusClaimed(1);
        if (screens) SetActive(screens->welcomeBonusPanel, false);
        if (auto* reward = lobby::DailyRewardManager::instance) reward->StartRewardCycle();
        if (auto* wheel = lobby::SpinWheelManager::instance) wheel->StartSpinCooldown();
      }
      if (auto* wheel = lobby::SpinWheelManager::instance) wheel->RefreshSpinState();
      if (screens && screens->userIdText) screens->userIdText->text = data ? data->GetUsername() : std::string();
      if (auto* xp = lobby::XPHandler::instance) xp->InitXp(account.level, static_cast<float>(account.experience));
      if (screens) screens->CheckForWelcomeScreen();
      // Drops the connection now and opens it again two seconds later, while the rest of the
      // set-up continues.
      ReconnectSocketAfter(2);
      // Only a guest still has an account to link, so the button is hidden for other sign-in
      // types.
      if (screens) SetActive(screens->homeLoginGoogleButton, account.auth_type == kGuestAuthType);
      if (auto* challenges = lobby::DailyChallangeManager::instance) challenges->RefreshChallenges();
      // Uses the id in userDetailData, which has been stored above.
      FetchOwnStatistics();
      if (auto* inbox = InboxRewardManager::instance) inbox->FetchInboxRewards(false);
      if (screens && screens->statisticsScript) screens->statisticsScript->LoadStatistics();
      if (auto* analytics = lobby::AnalyticsManager::inst) analytics->SetAnalyticsUserId();
    } else if (auto* popup = core::CommenPopup::Instance) {
      popup->ShowConfirm(
          core::kAccountBlockedPopupTitle, kAccountBlockedText, kBlockedPopupHeight, kContactLabel, kSignOutLabel,
          [] {
            if (auto* s = lobby::UiManager::instance) s->SettingContactUsClick();
          },
          [] {
            if (auto* s = lobby::UiManager::instance) s->SettingSignOutClick();
          });
    }
    if (screens) {
      screens->RefreshProfile();
      screens->RefreshCoinTexts();
    }
  } else {
    // Reached only with a well-formed reply that names an error or holds an empty list. That is an
    // answer about the account, so the stored sign-in goes.
    isUserLoggedIn = false;
    ClearPreferenceStore(scene());
    if (reply.error.empty()) {
      ShowToastText(kNoAccountToast);
      if (data) data->userDetailData = core::UserDetail{};
    } else {
      ShowToastText(reply.error);
    }
    ShowSignInScreens(false);
  }
  // Set last, so whoever waits for it finds the player data and the screens already updated.
  isLoadingSuccess = true;
}

// Stopping the earlier routine means that two calls in quick succession lead to one Connect,
// counted from the later call.
void ApiManager::ReconnectSocketAfter(float seconds) {
  StopCoroutine(socketReconnectRoutine_);
  socketReconnectRoutine_ = StartCoroutine(SocketReconnectRoutine(seconds));
}

engine::Routine ApiManager::SocketReconnectRoutine(float seconds) {
  if (auto* socket = WebSocketHandler::instance) socket->Disconnect();
  co_await engine::Wait(seconds);
  // The instance is looked up again because the socket object may have gone or been replaced
  // during the wait.
  if (auto* socket = WebSocketHandler::instance) socket->Connect();
}

// Sent without a token, as it has to work before anyone has signed in, and without the loader.
void ApiManager::CheckVersion(bool atStartup) {
  auto* api = ApiEndpoints::instance;
  if (!api) {
    util::LogError("no REST client: the version is not checked");
    return;
  }
  util::Json body = util::Json::object();
  util::Write(body, member::kAppVersion, kAppVersionText);
  api->SendJson(Url(api->versionUrl), Serialise(body), false, false,
                Guarded(this, [atStartup](ApiManager& self, bool ok, const std::string& text) {
                  self.OnVersionReceived(atStartup, ok, text);
                }));
}

// The order of the tests is the order of weight: no answer, a refused request, an unreadable
// reply, an outdated version, maintenance, and only then normal start-up. An outdated version or
// maintenance stops the player on later checks too; the loading bar and the restart offer belong
// to start-up.
void ApiManager::OnVersionReceived(bool atStartup, bool ok, const std::string& text) {
  auto* splash = SplashManager::instance;
  if (!ok) {
    if (ShowMarkerToast(text)) {
      // Without an answer the start-up cannot go on; the player may retry.
      if (atStartup && splash) splash->OfferRestart();
      return;
    }
    // The server was reached but answered with an error status. That does not hold the player
    // back, so loading goes on without a version verdict.
    if (atStartup && splash) splash->StartLoadingBar();
    return;
  }
  VersionReceiveData reply;
  if (!ReadRecord(text, reply)) {
    util::LogWarning("version reply is not a JSON object; dropped");
    if (atStartup) {
      ShowToastText(kGenericFailureToast);
      if (splash) splash->OfferRestart();
    }
    return;
  }
  auto* data = Data();
  if (!reply.success) {
    if (data) data->isVersionUpToDate = false;
    // Success false on a readable reply is the verdict that this version is too old.
    if (splash) splash->ShowForceUpdate();
    ShowToastText(reply.error);
    return;
  }
  if (reply.maintenanceActive) {
    if (splash) splash->ShowMaintenance(reply.subject, reply.info);
    // Leaves isVersionUpToDate as it was, since maintenance says nothing about the version.
    return;
  }
  if (data) data->isVersionUpToDate = true;
  if (!atStartup) return;
  if (splash) splash->StartLoadingBar();
  // The three timings are taken or refused together. Values of 10, 0 and 0 pass, as only
  // disconnectAfterPing has to be above zero; 0, 1 and 1 are refused and the socket keeps its own.
  const Intervals& timings = reply.intervals;
  // A watchdog of zero seconds would drop every connection at once.
  if (timings.disconnectAfterPing <= 0 || timings.sendPongAfterReceivePing < 0 ||
      timings.reconnectAfterProfileUpdate < 0) {
    util::LogWarning("version reply: unusable socket timings; the defaults stay");
  } else if (auto* socket = WebSocketHandler::instance) {
    socket->ApplyIntervals(timings);
  }
}

// A repeated call restarts the short delay, so only one login attempt comes out of it.
void ApiManager::TryAutoLogin() {
  StopCoroutine(autoLoginRoutine_);
  autoLoginRoutine_ = StartCoroutine(AutoLoginRoutine());
}

engine::Routine ApiManager::AutoLoginRoutine() {
  co_await engine::Wait(kAutoLoginDelaySeconds);
  auto* data = Data();
  // Both the flag and a token are needed: a flag alone would send a request with an empty
  // credential.
  if (data && data->GetIsLoggedIn() != 0 && !data->GetAccessToken().empty()) {
    FetchPlayerData();
    co_return;
  }
  // Without a stored sign-in there is nothing to fetch, so loading counts as finished here.
  isLoadingSuccess = true;
  auto* screens = lobby::UiManager::instance;
  if (!screens) co_return;
  // Coins without a sign-in mean progress that exists only on this device, so the screen about
  // securing it is shown as well.
  if (data && data->GetCoins() != 0) SetActive(screens->secureDataScreen, true);
  SetActive(screens->welcomeScreen, true);
}

// Creates an account with no input from the player, so the body is empty and no token is sent.
// Failures other than the two markers end without a toast.
void ApiManager::LoginAsGuest() {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  api->SendJson(Url(api->generateGuest), std::string(kEmptyBody), false, true,
                Guarded(this, [](ApiManager& self, bool ok, const std::string& text) {
                  if (!ok) {
                    ShowMarkerToast(text);
                    return;
                  }
                  GenerateGuestReceiveData reply;
                  if (!ReadRecord(text, reply) || !reply.success || reply.accessToken.empty()) return;
                  ShowToastText(kGuestCreatedToast);
                  if (auto* data = Data()) {
                    // Token and flag are stored before FetchPlayerData, which sends the token at
                    // once.
                    data->SetAccessToken(reply.accessToken);
                    data->SetIsLoggedIn(1);
                  }
                  self.FetchPlayerData();
                }));
}

void ApiManager::SocialLogin(const std::string& provider, const std::string& identityToken,
                             const std::string& providerUserId, const std::string& displayName) {
  const auto* data = Data();
  // With a stored sign-in the provider is linked to that account, which keeps its progress;
  // otherwise a separate login starts. The two requests use different member names for provider
  // and token, so their bodies cannot be exchanged. The display name travels only with the link.
  if (data && !data->GetAccessToken().empty() && data->GetIsLoggedIn() != 0) {
    util::Json body = util::Json::object();
    util::Write(body, member::kLinkProvider, provider);
    util::Write(body, member::kLinkToken, identityToken);
    util::Write(body, member::kUsername, providerUserId);
    util::Write(body, member::kName, displayName);
    UpgradeGuestAccount(Serialise(body));
  } else {
    FreshAuthLogin(provider, identityToken, providerUserId);
  }
}

void ApiManager::FreshAuthLogin(const std::string& provider, const std::string& identityToken,
                                const std::string& providerUserId) {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  util::Json body = util::Json::object();
  util::Write(body, member::kLoginToken, identityToken);
  util::Write(body, member::kUsername, providerUserId);
  util::Write(body, member::kLoginProvider, provider);
  // The provider goes into the address as well as the body, appended without a separator, so
  // freshAuth has to end in a way that allows it.
  api->SendJson(Url(api->freshAuth) + provider, Serialise(body), false, true,
                Guarded(this, [provider](ApiManager& self, bool ok, const std::string& text) {
                  if (!ok) {
                    if (!ShowReplyFailure(text)) ShowToastText(kGenericFailureToast);
                    return;
                  }
                  GenerateGuestReceiveData reply;
                  // A success without a credential would store an empty sign-in.
                  if (!ReadRecord(text, reply) || !reply.success || reply.accessToken.empty()) {
                    ShowToastText(provider + std::string(kSignInFailedToast));
                    return;
                  }
                  if (auto* data = Data()) {
                    data->SetAccessToken(reply.accessToken);
                    data->SetIsLoggedIn(1);
                  }
                  ShowToastText(kSignedInToast);
                  // A player may have come here from either prompt about saving progress; both
                  // have done their work once the login is stored.
                  if (auto* screens = lobby::UiManager::instance) {
                    HideIfShowing(screens->secureDataScreen);
                    HideIfShowing(screens->saveDataScreen);
                  }
                  self.FetchPlayerData();
                }));
}

// Closes the save prompt before the popup opens, so the two do not overlap. UpgradeGuestAccount
// comes here from both its HTTP failure and its ok reply.
void ApiManager::ShowAlreadyLinked(const std::string& error) {
  if (auto* screens = lobby::UiManager::instance) HideIfShowing(screens->saveDataScreen);
  if (auto* popup = core::CommenPopup::Instance) {
    popup->ShowMessage(core::kAccountLinkErrorPopupTitle, kAlreadyLinkedText, kAlreadyLinkedPopupHeight, kOkLabel,
                       nullptr);
  }
  ShowToastText(error);
}

// Expects a finished JSON body, as SocialLogin builds it, and sends it with the current token,
// which tells the server which account to extend.
void ApiManager::UpgradeGuestAccount(const std::string& body) {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  api->SendJson(Url(api->upgradeAuth), body, true, true,
                Guarded(this, [](ApiManager& self, bool ok, const std::string& text) {
                  if (!ok) {
                    if (ShowMarkerToast(text)) return;
                    ApiErrorReceiveDataData error;
                    if (!ReadRecord(text, error) || error.error.empty()) {
                      ShowToastText(kOfflineToast);
                    } else {
                      self.ShowAlreadyLinked(error.error);
                    }
                    return;
                  }
                  GenerateGuestReceiveData reply;
                  if (ReadRecord(text, reply) && reply.success && !reply.accessToken.empty()) {
                    if (auto* data = Data()) {
                      // The reply brings a new token. It replaces the old one before the account
                      // is fetched again.
                      data->SetAccessToken(reply.accessToken);
                      data->SetIsLoggedIn(1);
                    }
                    // The toast about saved data appears only if the link was started from the
                    // save prompt; from elsewhere the account simply refreshes.
                    if (auto* screens = lobby::UiManager::instance; screens && IsShowing(screens->saveDataScreen)) {
                      screens->saveDataScreen->SetActive(false);
                      ShowToastText(kAccountSavedToast);
                    }
                    self.FetchPlayerData();
                    return;
                  }
                  // An ok status can still carry a refusal. The already-linked text gets its
                  // popup, another text is shown as it is, and a reply without text gets the
                  // general link failure.
                  ApiErrorReceiveDataData error;
                  if (!ReadRecord(text, error) || error.error.empty()) {
                    ShowToastText(kLinkFailedToast);
                  } else if (error.error == kAlreadyLinkedError) {
                    self.ShowAlreadyLinked(error.error);
                  } else {
                    ShowToastText(error.error);
                  }
                }));
}

// Passes the raw outcome through, markers included, and does not guard it: a callback that uses a
// component has to check that it still exists, as FetchOwnStatistics does with Guarded. Without a
// REST client the callback is never called.
void ApiManager::FetchStatistics(const std::string& userId, std::function<void(bool, const std::string&)> callback) {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  util::Json body = util::Json::object();
  util::Write(body, member::kUserId, userId);
  api->SendJson(Url(api->getPlayerStatisticsUrl), Serialise(body), true, false, std::move(callback));
}

// Fetches the server's counters mainly to decide whether games counted on this device still have
// to be uploaded.
void ApiManager::FetchOwnStatistics() {
  const auto* data = Data();
  FetchStatistics(data ? data->userDetailData.id : std::string(),
                  Guarded(this, [](ApiManager& self, bool ok, const std::string& text) {
                    if (!ok) {
                      ShowReplyFailure(text);
                      return;
                    }
                    self.UploadLocalStatistics(text);
                  }));
}

void ApiManager::UploadLocalStatistics(const std::string& reply) {
  StatisticsData statistics;
  if (!ReadRecord(reply, statistics)) {
    util::LogWarning("statistics reply is not a JSON object; dropped");
    return;
  }
  auto* data = Data();
  // Uploads only when the server has no card games and the device has some, so local counters
  // never go on top of counters the server already holds.
  if (!data || statistics.cardStats.gamesPlayed != 0 || data->GetLocalGamesPlayed() <= 0) return;
  const int games = data->GetLocalGamesPlayed();
  int wins = data->GetLocalWins();
  int losses = data->GetLocalLosses();
  // Makes wins and losses add up to the games before they are sent. 10 games with 4 wins and 3
  // losses become 4 and 6, so the unfinished 3 count as lost; 5 games with 7 wins become 5 and 0.
  if (wins + losses != games) {
    if (games < wins) {
      wins = games;
      losses = 0;
    } else {
      losses = games - wins;
    }
    data->SetLocalWins(wins);
    data->SetLocalLosses(losses);
    // Quit games are now contained in the losses, so their own counter returns to zero.
    data->SetGamesQuit(0);
  }
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  util::Json body = util::Json::object();
  util::Write(body, member::kMigrate, true);
  util::Write(body, member::kUserId, data->userDetailData.id);
  util::Write(body, member::kGameType, core::kCardGameTypeText);
  util::Write(body, member::kGamesPlayed, games);
  util::Write(body, member::kWinCount, wins);
  util::Write(body, member::kLoseCount, losses);
  // The handler only logs and uses no component, so it needs no guard. The local counters stay
  // whatever the answer is.
  api->SendJson(Url(api->syncUserStatisticsUrl), Serialise(body), true, true, [](bool ok, const std::string&) {
    util::LogInfo("statistics upload of local games: ", ok ? "accepted" : "refused");
  });
}

void ApiManager::IncrementStatistic(const std::string& counter, int value, core::GameType gameType) {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  const auto* data = Data();
  util::Json body = util::Json::object();
  util::Write(body, member::kUserId, data ? data->userDetailData.id : std::string());
  util::Write(body, member::kGameType, GameTypeValue(gameType));
  // The counter's name is itself the member name: "winCount" with 1 gives "winCount":1 in the
  // body.
  util::Write(body, counter.c_str(), value);
  api->SendJson(Url(api->syncUserStatisticsUrl), Serialise(body), true, false, [](bool ok, const std::string& text) {
    if (!ok) ShowReplyFailure(text);
  });
}

// The server's balance replaces the stored one; change is never added locally. With 500 stored, a
// reply of 450 stores 450 whatever was sent. On a failure the stored coins stand.
void ApiManager::ManageCoins(int change, bool refresh) {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  util::Json body = util::Json::object();
  util::Write(body, member::kCoinChange, change);
  api->SendJson(Url(api->manageCoinUrl), Serialise(body), true, false, [refresh](bool ok, const std::string& text) {
    if (!ok) {
      ShowMarkerToast(text);
      return;
    }
    ManageCoinResponseData reply;
    if (!ReadRecord(text, reply) || !reply.success) return;
    // Parsed again as raw JSON to learn whether the balance is present and in range.
    util::Json record;
    util::ParseJson(text, record);
    const auto coins = ReadableBalance(record);
    if (!coins) {
      util::LogWarning("coin reply without a readable balance; the stored coins stand");
      return;
    }
    if (auto* data = Data()) data->SetCoins(*coins);
    if (refresh) {
      if (auto* screens = lobby::UiManager::instance) screens->RefreshCoinTexts();
    }
  });
}

// Sends a coin purchase with its receipt and tells the caller through done whether the server has
// decided on it. True means decided, which includes a refusal; false means that the receipt is
// still open.
void ApiManager::ManagePurchaseCoins(int change, const std::string& receipt, std::function<void(bool)> done) {
  auto* api = ApiEndpoints::instance;
  if (!api) {
    if (done) done(false);
    return;
  }
  util::Json body = util::Json::object();
  util::Write(body, member::kCoinChange, change);
  util::Write(body, member::kReceipt, receipt);
  api->SendJson(Url(api->manageCoinUrl), Serialise(body), true, false, [done = std::move(done)](bool ok, const std::string& text) {
    util::Json record;
    // A marker is not JSON and fails here, so a connection error or time-out never counts as a
    // decision. The object test comes before the balance is looked up.
    const bool readable = util::ParseJson(text, record) && record.is_object();
    const auto coins = readable ? ReadableBalance(record) : std::nullopt;
    // A decision names the balance; anything else (no connection, a refused
    // sign-in) leaves the receipt to be presented again.
    if (done) done(ok || coins.has_value());
    if (!ok) {
      // Undecided: the coins stand as shown until the receipt is presented again.
      if (ShowMarkerToast(text) || !coins) return;
      ShowToastText(kPurchaseRefusedToast);
      if (auto* data = Data()) data->SetCoins(*coins);
      // A refusal takes back what the burst is counting up.
      if (auto* screens = lobby::UiManager::instance) screens->RefreshCoinTexts();
      return;
    }
    ManageCoinResponseData reply;
    if (!ReadRecord(text, reply) || !reply.success || !coins) return;
    // Stores the balance without refreshing the coin texts, unlike the refusal above, where the
    // shown amount has to be corrected.
    if (auto* data = Data()) data->SetCoins(*coins);
  });
}

// Sends the new avatar and names, and reports through done whether they were accepted. Without a
// REST client done is not called.
void ApiManager::UpdateProfile(int avatarIndex, const std::string& name, const std::string& newUsername,
                               std::function<void(bool accepted)> done) {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  util::Json body = util::Json::object();
  util::Write(body, member::kAvatar, avatarIndex);
  util::Write(body, member::kName, name);
  util::Write(body, member::kNewUsername, newUsername);
  api->SendJson(Url(api->changeProfileUrl), Serialise(body), true, true,
                [avatarIndex, name, done = std::move(done)](bool ok, const std::string& text) {
                  // Captures by reference, which works because it is used only inside this reply
                  // handler and not kept.
                  const auto finish = [&](bool accepted) {
                    if (done) done(accepted);
                  };
                  if (!ok) {
                    ShowReplyFailure(text);
                    finish(false);
                    return;
                  }
                  ApiErrorReceiveDataData reply;
                  if (!ReadRecord(text, reply) || !reply.success) {
                    ShowToastText(reply.error.empty() ? kGenericFailureToast : std::string_view(reply.error));
                    finish(false);
                    return;
                  }
                  // Kept only now: a refused change must not show as the player's
                  // name here while the server and the opponents see the old one.
                  if (auto* data = Data()) {
                    // The new username is not stored here; it is taken from new_username in the
                    // next account record.
                    data->SetAvatarIndex(avatarIndex);
                    data->SetPlayerName(name);
                  }
                  if (auto* screens = lobby::UiManager::instance) screens->RefreshProfile();
                  // Comes after the data is stored and only on acceptance, so opponents are not
                  // told about a refused change.
                  if (auto* socket = WebSocketHandler::instance) socket->SendProfileUpdate();
                  finish(true);
                });
}

// Reports the given level and experience and changes nothing locally. Success is silent; a refusal
// shows the server's text.
void ApiManager::SyncXp(int level, float xp) {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  util::Json body = util::Json::object();
  util::Write(body, member::kLevel, level);
  util::Write(body, member::kExperience, xp);
  api->SendJson(Url(api->manageXpUrl), Serialise(body), true, false, [](bool ok, const std::string& text) {
    if (!ok) {
      ShowMarkerToast(text);
      return;
    }
    ManageCoinResponseData reply;
    if (ReadRecord(text, reply) && !reply.success) ShowToastText(reply.error);
  });
}

// Identifies the account by the stored email and username. Everything on the device stays until a
// readable reply confirms the deletion, so a failed request leaves the player signed in.
void ApiManager::DeleteAccountApiCall() {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  const auto* data = Data();
  util::Json body = util::Json::object();
  util::Write(body, member::kEmail, data ? data->userDetailData.email : std::string());
  util::Write(body, member::kUsername, data ? data->userDetailData.username : std::string());
  api->SendJson(Url(api->deleteAccpintUrl), Serialise(body), true, true,
                Guarded(this, [](ApiManager& self, bool ok, const std::string& text) {
                  if (!ok) {
                    ShowMarkerToast(text);
                    return;
                  }
                  ApiErrorReceiveDataData reply;
                  if (!ReadRecord(text, reply)) {
                    util::LogWarning("account deletion reply is not a JSON object; dropped");
                    return;
                  }
                  if (!reply.success) {
                    ShowToastText(reply.error);
                    return;
                  }
                  ShowToastText(kAccountDeletedToast);
                  // Local state is cleared first, then the provider and the socket are closed, and
                  // the reload comes last so that the new scene starts without the deleted
                  // sign-in.
                  self.isUserLoggedIn = false;
                  ClearPreferenceStore(self.scene());
                  if (auto* facebook = FacebookLoginHandler::instance) facebook->SignOutFacebookIfNeeded();
                  if (auto* socket = WebSocketHandler::instance) socket->Disconnect();
                  self.scene().RequestReload();
                }));
}

// Reports a no-ads purchase with its transaction id. The banner is hidden and the purchase marked
// only after the server confirms it; on a failure this method leaves both as they are.
void ApiManager::PurchaseSuccessApiCall(const std::string& transactionId) {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  util::Json body = util::Json::object();
  util::Write(body, member::kNoAdsPurchased, true);
  util::Write(body, member::kTransactionId, transactionId);
  api->SendJson(Url(api->noAdsPurchaseUrl), Serialise(body), true, true, [](bool ok, const std::string& text) {
    if (!ok) {
      ShowReplyFailure(text);
      return;
    }
    ApiErrorReceiveDataData reply;
    if (!ReadRecord(text, reply)) {
      util::LogWarning("purchase reply is not a JSON object; dropped");
      return;
    }
    if (!reply.success) {
      ShowToastText(reply.error);
      return;
    }
    if (auto* ads = lobby::MainAdManager::instance) ads->HideBanner();
    if (auto* purchases = lobby::IAPManager::instance) purchases->SetNoAdsPurchased(true);
    if (auto* popup = core::CommenPopup::Instance) {
      popup->ShowMessage(core::kNoAdsPopupTitle, kPurchaseDoneText, kPurchasePopupHeight, kOkLabel, nullptr);
    }
  });
}

}  // namespace online
