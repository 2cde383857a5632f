/*
 * Assembles an engine scene in which the online components run against real transports while the
 * game's other subsystems only log what they were asked. Replies travel one way: a frame hook
 * drains the dispatchers and pumps HTTP, the online components react, and the recorders append to
 * the shared log or the wired screens change. A test therefore has to keep running frames, or
 * DeliverUntil for socket traffic, to see a result. The constructor's order matters, since the
 * scene must exist before Child is used and the clock before the player data reads it.
 */
#include "online_fixture.h"

#include <fstream>
#include <thread>

#include "online/messages/wire_texts.h"
#include "platform/engine/field_io.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"
#include "support/match_reports.h"

namespace onlinetest {

// rfind with start position 0 can match only at the very beginning, which makes it a starts-with
// test. Results are copies in call order, repeats included: "UiManager.Refresh" finds both
// RefreshCoinTexts and RefreshProfile, and an empty prefix finds the whole log.
std::vector<std::string> CallLog::Matching(std::string_view prefix) const {
  std::vector<std::string> found;
  for (const auto& call : calls_) {
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  }
  return found;
}

// Comparing two results tells which call came first. An absent call gives -1, which is smaller
// than a real index, so an order check should first make sure that both calls exist.
int CallLog::IndexOf(std::string_view prefix) const {
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The local static is built on first use and lasts until the process ends, so recorders can reach
// it without being handed a log. Scenes share it, and nothing here locks it.
CallLog& Calls() {
  static CallLog log;
  return log;
}

// Reads the file anew on each call. If it can't be opened, parse meets an empty input and throws,
// which also stops the OnlineScene constructor.
nlohmann::json ShippedPaths() {
  std::ifstream in(std::string(CHIPROW_ASSET_DIR) + "/../tools/testserver/paths.json");
  return nlohmann::json::parse(in);
}

// Needs scene to be set already. The active flag is applied before the caller adds a component, so
// a component on a hidden child joins an object that is already inactive.
engine::GameObject* OnlineScene::Child(engine::GameObject* parent, const char* name, bool active) {
  engine::GameObject* go = scene->CreateObject(name, parent);
  go->SetActive(active);
  return go;
}

OnlineScene::OnlineScene(const std::string& baseUrl) {
  // The log outlives the scene, so without this the calls of an earlier test would still match.
  Calls().Clear();
  // The registered clock is a member of this object; the destructor has to unregister it before
  // the member dies.
  core::PlayerDataManager::SetDeviceClock(&clock);
  prefs.OpenInMemory();
  // A fixed seed gives the same sequence of draws in each test.
  random.Seed(7);
  engine::SceneServices services;
  services.prefs = &prefs;
  services.random = &random;
  scene = std::make_unique<engine::Scene>(services);
  scene->frameHooks.push_back([this] {
    dispatcher.Drain();
    if (otherDispatcher_) otherDispatcher_->Drain();
    http.Pump();
  });
  ws = std::make_unique<net::WebSocketClient>(dispatcher);

  data = scene->CreateObject("PlayerData")->AddComponent<core::PlayerDataManager>();
  // Server time starts equal to the fake device time, so the two begin without an offset.
  data->SetServerTime(clock.UtcNow());

  engine::GameObject* toastGo = scene->CreateObject("Toasts");
  toasts = toastGo->AddComponent<core::NotificationHandler>();
  toasts->text = Child(toastGo, "Text")->AddComponent<ui::Text>();

  engine::GameObject* popupGo = scene->CreateObject("Popups");
  popup = popupGo->AddComponent<core::CommenPopup>();
  // Starts closed, so PopupTitle returns an empty string until something activates this panel.
  engine::GameObject* panel = Child(popupGo, "Popup", false);
  popup->popUp = panel;
  popup->titleText = Child(panel, "Title")->AddComponent<ui::Text>();
  popup->descriptionText = Child(panel, "Description")->AddComponent<ui::Text>();
  popup->singleButtonPanel = Child(panel, "Single");
  popup->singleButton = Child(popup->singleButtonPanel.get(), "OK")->AddComponent<ui::Button>();
  popup->doubleButtonPanel = Child(panel, "Double");
  popup->positiveButton = Child(popup->doubleButtonPanel.get(), "Yes")->AddComponent<ui::Button>();
  popup->negativeButton = Child(popup->doubleButtonPanel.get(), "No")->AddComponent<ui::Button>();

  match = scene->CreateObject("GameManager")->AddComponent<core::GameManager>();
  fakes::AddMatchReports(*match->gameObject());

  engine::GameObject* uiGo = scene->CreateObject("UiManager");
  // Common parent of the screens. It stays active because Showing asks for activeInHierarchy,
  // which would be false for each child of an inactive parent.
  engine::GameObject* screensGo = scene->CreateObject("Screens");
  ui = uiGo->AddComponent<RecordingUi>();
  ui->welcomeScreen = Child(screensGo, "Welcome", false);
  ui->homeScreen = Child(screensGo, "Home", false);
  ui->headerObject = Child(screensGo, "Header", false);
  // Starts shown, unlike most of its neighbours, so that hiding it is a change a test can observe.
  ui->welcomeBonusPanel = Child(screensGo, "WelcomeBonus", true);
  ui->secureDataScreen = Child(screensGo, "SecureData", false);
  ui->saveDataScreen = Child(screensGo, "SaveData", false);
  ui->homeLoginGoogleButton = Child(screensGo, "HomeLoginGoogle", false);
  ui->userIdText = Child(screensGo, "UserId")->AddComponent<ui::Text>();
  ui->gameplayCardScreen = Child(screensGo, "CardMatch", false);
  ui->gameplayDiceScreen = Child(screensGo, "DiceMatch", false);
  ui->rematchRequestReceivedScreen = Child(screensGo, "RematchReceived", false);
  ui->opponentAddFriendParentObjWin = Child(screensGo, "AddFriendWin", true);
  engine::GameObject* anim = Child(screensGo, "FriendRequestAnim");
  ui->opponentSentFriendRequestAnim = anim->AddComponent<engine::Animator>();
  Child(Child(anim, "Body"), "Label")->AddComponent<ui::Text>();
  ui->statisticsScript = Child(screensGo, "Statistics")->AddComponent<RecordingStatistics>();

  cards = scene->CreateObject("Cards")->AddComponent<RecordingCards>();
  dice = scene->CreateObject("Dice")->AddComponent<RecordingDice>();
  // Where no pointer is kept, as here, a test sees the component's activity through Calls() alone.
  scene->CreateObject("Emotes")->AddComponent<RecordingEmotes>();
  scene->CreateObject("Friends")->AddComponent<RecordingFriends>();
  battles = scene->CreateObject("Battles")->AddComponent<RecordingBattles>();
  battles->sentScreen = Child(screensGo, "BattleSent", true);
  scene->CreateObject("Rooms")->AddComponent<RecordingRooms>();
  scene->CreateObject("Matching")->AddComponent<RecordingMatching>();
  scene->CreateObject("Challenges")->AddComponent<RecordingChallenges>();
  scene->CreateObject("Xp")->AddComponent<RecordingXp>();
  scene->CreateObject("Ads")->AddComponent<RecordingAds>();
  scene->CreateObject("Analytics")->AddComponent<RecordingAnalytics>();
  scene->CreateObject("Purchases")->AddComponent<RecordingPurchases>();
  dailyReward = scene->CreateObject("DailyReward")->AddComponent<RecordingDailyReward>();
  dailyReward->dailyRewardScreen = Child(screensGo, "DailyRewardScreen", false);
  scene->CreateObject("Wheel")->AddComponent<RecordingWheel>();
  scene->CreateObject("Inbox")->AddComponent<RecordingInbox>();
  scene->CreateObject("Facebook")->AddComponent<RecordingFacebook>();
  splash = scene->CreateObject("Splash")->AddComponent<QuietSplash>();
  // Set by hand because QuietSplash replaces Start with an empty body.
  splash->isInternetConnected = true;
  engine::GameObject* testerGo = scene->CreateObject("Tester");
  tester = testerGo->AddComponent<ScriptedTester>();
  testerGo->AddComponent<online::ConnectionTesterHost>()->connectionTester = tester;

  engine::GameObject* apiGo = scene->CreateObject("ApiEndpoints");
  api = apiGo->AddComponent<online::ApiEndpoints>();
  api->baseUrl = baseUrl;
  {
    // The paths as the scene configuration gives them, through the same reader.
    const nlohmann::json paths = ShippedPaths();
    // The reader is handed pointers to both lists, so they are declared first and outlive it
    // within this block.
    std::vector<std::string> errors;
    std::vector<engine::PendingRef> refs;
    engine::JsonFieldReader reader(paths, "paths", &errors, &refs);
    api->Reflect(reader);
  }
  api->loaderObj = Child(screensGo, "Loader", false);
  // This is the client the frame hook pumps, so REST traffic moves along with the frames.
  api->SetHttpClient(&http);
  account = scene->CreateObject("ApiManager")->AddComponent<online::ApiManager>();

  engine::GameObject* socketGo = scene->CreateObject("WebSocketHandler");
  socket = socketGo->AddComponent<online::WebSocketHandler>();
  socket->socketUrl = "ws" + baseUrl.substr(4) + "/ws";
  socket->DisconnectScreen = Child(screensGo, "Disconnected", false);
  socket->lowInternetBgBlocker = Child(screensGo, "Blocker", false);
  socket->errorText = Child(screensGo, "ErrorText")->AddComponent<ui::Text>();
  socket->SetSocketClient(ws.get());

  // The roots are copied to a separate list first, so the second loop doesn't walk the children
  // while DontDestroyOnLoad may be moving them.
  std::vector<engine::GameObject*> roots;
  for (const auto& child : scene->Root()->children()) roots.push_back(child.get());
  for (engine::GameObject* root : roots) scene->DontDestroyOnLoad(root);
  // A reload is only counted. The objects and the pointers kept to them stay as they are.
  scene->SetReloadHandler([this](engine::Scene&) { ++reloads; });
  // Runs one frame so that the components' Start methods are over before the test body begins.
  Frame();
}

// The scene goes first, while the transports, preferences and clock its components use still
// exist. Left to member order, ws, http and dispatcher would be destroyed before it.
OnlineScene::~OnlineScene() {
  scene.reset();
  core::PlayerDataManager::SetDeviceClock(nullptr);
}

void OnlineScene::Frame() { scene->Tick(1.0f / 60.0f); }

// Adding 0.5 before the cast rounds to the nearest frame: 0.1 s gives 6.5 and so 6 frames, while
// 0.005 s gives 0.8 and runs none. The fake clock doesn't move here; only its own Advance does
// that.
void OnlineScene::AdvanceScene(double seconds) {
  const int frames = static_cast<int>(seconds * 60.0 + 0.5);
  for (int i = 0; i < frames; ++i) Frame();
}

// The condition is tested before the deadline, so one that already holds succeeds without a frame.
// Each pass adds 1/60 s of scene time for at least 1 ms of real time, so a full 5 s wait can run
// up to 5000 frames, about 83 scene seconds, and set off scene timers on the way.
bool OnlineScene::Until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Only the dispatchers are drained. http.Pump isn't called, so a condition that waits for a REST
// reply belongs in Until.
bool OnlineScene::DeliverUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    dispatcher.Drain();
    if (otherDispatcher_) otherDispatcher_->Drain();
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

// Fills in the state directly and sends no request. Both the stored login flag and the account's
// own flag are set, so the two agree.
void OnlineScene::SignIn(const testsupport::Guest& guest) {
  data->SetAccessToken(guest.token);
  data->SetIsLoggedIn(1);
  data->userDetailData.id = guest.userId;
  account->isUserLoggedIn = true;
}

// Gives the text whether or not the toast is visible, unlike PopupTitle, which requires an active
// panel.
std::string OnlineScene::Toast() const { return toasts->text ? toasts->text->text : std::string(); }

std::string OnlineScene::PopupTitle() const {
  return popup->popUp && popup->popUp->activeSelf() && popup->titleText ? popup->titleText->text : std::string();
}

bool OnlineScene::Showing(const engine::Ref<engine::GameObject>& object) const {
  return object && object->activeInHierarchy();
}

// The parameter is called who so that guest in the body means the member. The callbacks capture
// this, so the peer must stay at one address. The listener is installed before Connect so that no
// early event is missed. A frame that isn't valid JSON makes parse throw out of the callback.
Peer::Peer(const testsupport::TestServerProcess& server, const testsupport::Guest& who) : guest(who) {
  net::WebSocketListener listener;
  listener.onOpen = [this] { open = true; };
  listener.onMessage = [this](const std::string& text) { frames.push_back(nlohmann::json::parse(text)); };
  listener.onClose = [this](int, const std::string&) { open = false; };
  listener.onError = [this](const std::string&) { open = false; };
  client.SetListener(std::move(listener));
  client.Connect(server.SocketUrl(), {{std::string(online::kAuthHeader), std::string(online::kAuthPrefix) + guest.token}});
}

std::vector<nlohmann::json> Peer::Of(std::string_view kind) const {
  std::vector<nlohmann::json> found;
  for (const auto& frame : frames) {
    // A frame without the kind member counts as an empty kind and is passed over. value throws if
    // the frame isn't a JSON object or the member isn't a string.
    if (frame.value(std::string(online::kKindMember), std::string()) == kind) found.push_back(frame);
  }
  return found;
}

}  // namespace onlinetest
