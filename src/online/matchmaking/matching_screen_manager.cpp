/*
 * Runs the opponent search screen from its reset to the start of the game. OpenMatchingScreen
 * copies the chosen table and starts a delayed search, which sends a find-match request or, while
 * a tutorial is unfinished, starts a match against the AI. ShowMatched then presents the opponent,
 * sends the stake coins flying and schedules Disable, which starts the card or dice game. The
 * ismatched flag decides whether cancelling still works, and the opponent's name, picture and
 * level pass through PlayerDataManager.
 */
#include "online/matchmaking/matching_screen_manager.h"

#include <cmath>

#include "cardmode/card_game_manager.h"
#include "core/bording_handler.h"
#include "core/feedback/fade_screen_script.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/ui/tweens.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace online {

using core::GameType;
using core::OpponentType;

MatchingScreenManager* MatchingScreenManager::instance = nullptr;

namespace {

constexpr float kTipDelay = 1.0f, kTipFade = 0.25f;
constexpr float kFade = 0.2f;
// A coin needs 0.15 + 0.3 = 0.45 seconds to land while pairs leave 0.08 apart, so several pairs
// are in the air at once.
constexpr float kCoinStep = 0.08f;
constexpr float kCoinSpread = 20, kCoinSpreadTime = 0.15f, kCoinFlyTime = 0.3f;
constexpr float kComputerCloseDelay = 0.2f;
// Divides the arrival count in UpdateStakeTexts, so the scene needs this many coins on each side
// for the tenth landing to show a stake of 0 and the full pot.
constexpr int kStakePairs = 10;

// Accepts an empty reference, which lets the screen run with optional scene objects left
// unassigned.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void SetText(const engine::Ref<ui::Text>& t, std::string text) {
  if (t) t->text = std::move(text);
}

// Without a UiManager this yields a default LobbyClass, so callers need no null check.
core::LobbyClass CurrentLobby() {
  if (auto* screens = lobby::UiManager::instance) return screens->GetCurrentLobby();
  return {};
}

int PlayerLevel() { return lobby::XPHandler::instance ? lobby::XPHandler::instance->GetLevel() : 0; }

// Levels are stored from zero and shown from one: level 0 reads as 1 after the prefix.
std::string LevelText(int level) { return std::string(kMatchLevelPrefix) + std::to_string(level + 1); }

// Both kinds pay their fee on this side and get a disguise in ShowMatched.
bool AgainstComputer(OpponentType t) { return t == OpponentType::vsAI || t == OpponentType::vsComputer; }

}  // namespace

void MatchingScreenManager::Reflect(engine::Reflector& r) {
  r.Field("matchingSearchImage", matchingSearchImage);
  r.Field("searchingText", searchingText);
  r.Field("cancelButton", cancelButton);
  r.Field("cardTitleObj", cardTitleObj);
  r.Field("diceTitleObj", diceTitleObj);
  r.Field("cityImage", cityImage);
  r.Field("tipText", tipText);
  r.Field("tipCg", tipCg);
  r.Field("tipCardGame", tipCardGame);
  r.Field("tipDiceGame", tipDiceGame);
  r.Field("estimateTimeCg", estimateTimeCg);
  r.Field("estimateTimerText", estimateTimerText);
  r.Field("levelTextPlayer", levelTextPlayer);
  r.Field("levelTextOpponent", levelTextOpponent);
  r.Field("levelInfoText", levelInfoText);
  r.Field("opponentText", opponentText);
  r.Field("mainOpponentImage", mainOpponentImage);
  r.Field("matchedTextCG", matchedTextCG);
  r.Field("rematchingTextObj", rematchingTextObj);
  r.Field("bothPlayerLobbyCoinText", bothPlayerLobbyCoinText);
  r.Field("opponentCoinTextCg", opponentCoinTextCg);
  r.Field("totalCoinText", totalCoinText);
  r.Field("coinImage", coinImage);
  r.Field("userCoinsParent", userCoinsParent);
  r.Field("opponentCoinsParent", opponentCoinsParent);
  r.Field("dummyUserList", dummyUserList);
}

void MatchingScreenManager::Awake() {
  instance = this;
  core::MatchmakingScreen::instance = this;
}

// Each pointer is cleared only if it still names this object, so destroying an old screen leaves a
// newer one registered.
void MatchingScreenManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (core::MatchmakingScreen::instance == this) core::MatchmakingScreen::instance = nullptr;
}

bool MatchingScreenManager::CallMethod(std::string_view name, bool dryRun) {
  if (name != "OnCancelClick") return false;
  if (!dryRun) OnCancelClick();
  return true;
}

// Looks the group up on first use and keeps it. The result is null when the text or its
// CanvasGroup is absent, so callers must check.
ui::CanvasGroup* MatchingScreenManager::SearchingGroup() {
  if (!searchingGroup_ && searchingText) searchingGroup_ = searchingText->GetComponent<ui::CanvasGroup>();
  return searchingGroup_.get();
}

// ---------------------------------------------------------------- opening

void MatchingScreenManager::ShowRandomTip() {
  if (!tipCg) return;
  // A fade left from an earlier opening would go on writing alpha over the reset below.
  scene().tweens().KillTarget(tipCg.get());
  tipCg->alpha = 0;
  const auto* match = core::GameManager::instance;
  // Every type but Cards, a missing GameManager included, draws from the dice tips.
  const auto& tips = match && match->gameType == GameType::Cards ? tipCardGame : tipDiceGame;
  if (!tips.empty()) SetText(tipText, tips[scene().random().Range(0, static_cast<int>(tips.size()))]);
  ui::DOFade(*tipCg, 1, kTipFade)->SetDelay(kTipDelay);
}

// The screen is reused, so this undoes what ShowMatched and the coin flight left behind before a
// new search begins.
void MatchingScreenManager::OpenMatchingScreen() {
  ShowRandomTip();
  auto* match = core::GameManager::instance;
  const GameType type = match ? match->gameType : GameType::None;
  // The search request, the fee and the stake texts read this copy, so they agree even if the
  // selected table changes meanwhile. hasLobbyData marks it as filled.
  currentLobbyData = CurrentLobby();
  hasLobbyData = true;
  if (estimateTimeCg) {
    // The fade is keyed by the group and the scaling by its transform, so both targets have to be
    // killed.
    scene().tweens().KillTarget(estimateTimeCg.get());
    scene().tweens().KillTarget(&estimateTimeCg->transform());
    estimateTimeCg->alpha = 0;
  }
  // A table without a picture keeps the scene's, rather than a blank block.
  if (cityImage && !currentLobbyData.lobbyCityIcon.empty()) cityImage->sprite = currentLobbyData.lobbyCityIcon;
  Show(diceTitleObj, type == GameType::Dice);
  Show(cardTitleObj, type == GameType::Cards);
  for (const auto& t : bothPlayerLobbyCoinText) SetText(t, std::to_string(currentLobbyData.lobbyAmount));
  if (opponentCoinTextCg) opponentCoinTextCg->alpha = 0;
  // Coins from an interrupted flight may still be visible; LaunchCoin turns each one on again.
  for (const auto* parent : {userCoinsParent.get(), opponentCoinsParent.get()})
    if (parent)
      for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);

  if (auto* data = core::PlayerDataManager::Instance) data->SetTurnTime("");
  SetText(totalCoinText, std::string(kEmptyPotText));
  SetText(levelTextPlayer, LevelText(PlayerLevel()));
  SetText(levelTextOpponent, "");
  SetText(opponentText, "");
  SetText(levelInfoText, std::string(kLevelInfoBefore) + std::to_string(currentLobbyData.lobbyAmount) +
                             std::string(kLevelInfoAfter));

  Show(matchingSearchImage, true);
  if (mainOpponentImage && mainOpponentImage->gameObject()->parent())
    mainOpponentImage->gameObject()->parent()->SetActive(false);
  // Makes cancelling possible again after an earlier match set the flag.
  ismatched = false;
  if (ui::CanvasGroup* searching = SearchingGroup()) {
    scene().tweens().KillTarget(searching);
    searching->alpha = 1;
  }
  if (matchedTextCG) matchedTextCG->alpha = 0;
  Show(cancelButton, true);

  if (type == GameType::Dice) {
    if (auto* dice = dicemode::DiceGameManager::instance) dice->ShowAddFriendButton(false);
  } else if (auto* cards = cardmode::CardGameManager::instance) {
    cards->ShowAddFriendButton(false);
  }
  if (auto* screens = lobby::UiManager::instance) Show(screens->opponentAddFriendParentObjWin, false);

  // Stopping the previous search keeps a reopened screen from sending two requests.
  StopCoroutine(searchRoutine);
  searchRoutine = StartCoroutine(SearchOpponentRoutine());
}

// The wait comes before any request, so a cancel during it stops the coroutine and nothing is sent
// from here.
engine::Routine MatchingScreenManager::SearchOpponentRoutine() {
  auto& random = scene().random();
  float delay = random.Range(1.5f, 3.5f);
  bool tutorial = false;
  if (auto* tutor = core::BordingHandler::instance) {
    const auto* match = core::GameManager::instance;
    if (match && match->gameType == GameType::Cards) {
      if (tutor->GetCardTutorialStep() < core::kCardTutorialDoneStep) {
        // An unfinished tutorial starts over from step 0 rather than resuming where it stopped.
        tutor->SetCardTutorialStep(0);
        tutorial = true;
      }
    } else if (tutor->GetDiceTutorialStep() < core::kDiceTutorialDoneStep) {
      tutor->SetDiceTutorialStep(0);
      tutorial = true;
    }
  }
  // Replaces the first draw, so a tutorial player waits 2 to 6.5 seconds instead of 1.5 to 3.5.
  if (tutorial) delay = random.Range(2.0f, 6.5f);
  co_await engine::Wait(delay);
  if (!tutorial) {
    if (auto* socket = WebSocketHandler::instance) socket->SendFindMatch(currentLobbyData.lobbyName);
    co_return;
  }
  // The AI match is started before the socket is closed, with a short pause between the two.
  if (auto* match = core::GameManager::instance) match->StartVsAiMatch();
  co_await engine::Wait(kComputerCloseDelay);
  if (auto* socket = WebSocketHandler::instance) socket->CloseAndStopWatchdog();
}

// ---------------------------------------------------------------- estimate

void MatchingScreenManager::ShowEstimate(float seconds) {
  // An older countdown must end first, or two coroutines would write to the same text.
  StopCoroutine(estimateRoutine);
  if (!estimateTimeCg) return;
  scene().tweens().KillTarget(estimateTimeCg.get());
  engine::Transform& t = estimateTimeCg->transform();
  scene().tweens().KillTarget(&t);
  ui::DOFade(*estimateTimeCg, 1, kFade);
  t.localScale = {0.9f, 0.9f, 1};
  engine::DOScale(t, 1, kFade)->SetEase(engine::Ease::InSine);
  estimateRoutine = StartCoroutine(EstimateTimerRoutine(seconds));
}

// Shows whole seconds, rounded down, one step per second. Starting at 3 it shows 3, 2, 1 and then
// fades; starting at 2.5 it shows 2, 1, 0 and then fades.
engine::Routine MatchingScreenManager::EstimateTimerRoutine(float t) {
  for (;;) {
    if (t <= 0) {
      if (estimateTimeCg) ui::DOFade(*estimateTimeCg, 0, kFade);
      co_return;
    }
    if (t < 1) t = 0;
    SetText(estimateTimerText, std::to_string(static_cast<int>(std::floor(t))) + std::string(kEstimateSecondsSuffix));
    t -= 1;
    co_await engine::Wait(1);
  }
}

// ---------------------------------------------------------------- matched

void MatchingScreenManager::ShowMatched() {
  // Order matters here: the win screen is tested before it is hidden, and the opponent's data is
  // settled before it is displayed.
  auto* match = core::GameManager::instance;
  auto* data = core::PlayerDataManager::Instance;
  auto* screens = lobby::UiManager::instance;
  auto& tweens = scene().tweens();

  if (estimateTimeCg) {
    tweens.KillTarget(estimateTimeCg.get());
    estimateTimeCg->alpha = 0;
  }
  StopCoroutine(estimateRoutine);
  if (screens) {
    Show(screens->rematchRequestReceivedScreen, false);
    Show(screens->rematchRequestSendScreen, false);
    // A win screen still visible means the players come from a finished game, so the rematching
    // text is shown. Disable hides it again.
    if (screens->winScreen && screens->winScreen->activeInHierarchy()) Show(rematchingTextObj, true);
    Show(screens->winScreen, false);
    Show(screens->winParticle, false);
  }
  if (opponentCoinTextCg) ui::DOFade(*opponentCoinTextCg, 1, kFade);

  if (match) match->Status = core::GameStatus::Matched;
  const OpponentType opponent = match ? match->currentOpponentType : OpponentType::None;
  if (AgainstComputer(opponent)) {
    // The computer's fee is ours to take; an online opponent's is the server's.
    const int fee = (hasLobbyData ? currentLobbyData : CurrentLobby()).lobbyAmount;
    // The local balance and the server get the same change: a fee of 500 lowers the coins by 500
    // and reports -500.
    if (data) data->SetCoins(data->GetCoins() - fee);
    if (auto* api = ApiManager::instance) api->ManageCoins(-fee, true);
  } else if (data) {
    // The computer's level text is left to Disguise, which has yet to draw it.
    SetText(levelTextOpponent, LevelText(data->opponentLevel));
  }

  if (ui::CanvasGroup* searching = SearchingGroup()) searching->alpha = 0;
  if (auto* sound = core::SoundManager::Instance; sound && sound->auMatching && core::SoundManager::SoundSetting() != 0)
    sound->auMatching->PlayOneShot(sound->matchedClip);

  if (matchedTextCG) {
    // Both tweens are stopped before the start values are set, as a running one would overwrite
    // them. The text then shrinks from triple size while fading in.
    tweens.KillTarget(matchedTextCG.get());
    engine::Transform& t = matchedTextCG->transform();
    tweens.KillTarget(&t);
    matchedTextCG->alpha = 0;
    t.localScale = {3, 3, 1};
    ui::DOFade(*matchedTextCG, 1, kFade);
    engine::DOScale(t, 1, kFade)->SetEase(engine::Ease::InQuad);
  }

  Show(matchingSearchImage, false);
  if (mainOpponentImage && mainOpponentImage->gameObject()->parent())
    mainOpponentImage->gameObject()->parent()->SetActive(true);
  StartCoroutine(StakeCoinsRoutine());

  // Has to come before the block below, which reads the name and picture that Disguise stores in
  // the player data.
  if (AgainstComputer(opponent)) Disguise();
  // Whoever took the seat, a person or the disguised computer, shows here.
  if (data) {
    SetText(opponentText, data->opponentName);
    if (mainOpponentImage && !data->opponentSprite.empty()) mainOpponentImage->sprite = data->opponentSprite;
  }
  if (auto* challenges = lobby::DailyChallangeManager::instance)
    challenges->AddProgressByType(lobby::ChallangeType::FiveGameGlory);
  if (data) data->SetLocalGamesPlayed(data->GetLocalGamesPlayed() + 1);
  if (screens) screens->ShowOpponentInfo();
  HandOverToMatch();
}

// Stores the invented opponent in PlayerDataManager, where an online opponent's details are read
// from too, so the display code needs no special case.
void MatchingScreenManager::Disguise() {
  auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  auto& random = scene().random();
  const int n = static_cast<int>(dummyUserList.size());
  if (n == 0) {
    // Nothing to dress the computer in: a plain name and its own picture.
    data->opponentName = std::string(kNoDisguiseName);
    data->opponentSprite = data->opponentComputerSprite;
  } else {
    // Any entry but the one at the player's own avatar index; a single entry
    // is taken even then, so the draw always ends.
    const int own = data->GetAvatarIndex();
    int pick;
    if (n > 1 && own >= 0 && own < n) {
      pick = random.Range(0, n - 1);
      // The draw covers one entry fewer, and results from own upward move up by one. With n = 5
      // and own = 2, draws 0 to 3 become 0, 1, 3, 4, each equally likely.
      if (pick >= own) ++pick;
    } else {
      pick = random.Range(0, n);
    }
    const DummyUser& user = dummyUserList[pick];
    data->opponentName = user.name.empty() ? std::string(kNoDisguiseName)
                                           : user.name[random.Range(0, static_cast<int>(user.name.size()))];
    data->opponentSprite = user.img;
  }
  // The integer upper bound is exclusive, so the offset is -5 to 4. Stored level 12 gives 7 to 16,
  // shown as 8 to 17; a result of 0 or less is redrawn as 0 to 2.
  int level = PlayerLevel() + random.Range(-5, 5);
  if (level <= 0) level = random.Range(0, 3);
  data->opponentLevel = level;
  SetText(levelTextOpponent, LevelText(level));
}

void MatchingScreenManager::HandOverToMatch() {
  // Drops a Disable that is still pending, so being matched twice in a row starts the game once.
  CancelInvoke();
  ismatched = false;
  Invoke("Disable", kHandOverSeconds, [this] { Disable(); });
  Show(cancelButton, false);
  // From here OnCancelClick returns at once; the flag stays set until the screen is opened again.
  ismatched = true;
}

// ---------------------------------------------------------------- stake coins

void MatchingScreenManager::LaunchCoin(engine::Transform& coin, engine::Vec3 direction, int pair, bool opponent) {
  // Sends one coin from its parent's centre outward, then to the pot. Direction should have length
  // 1 or 0, so that the spread is at most kCoinSpread.
  coin.anchoredPosition = {0, 0};
  coin.localPosition = {0, 0, coin.localPosition.z};
  coin.gameObject()->SetActive(true);
  const engine::Vec2 spread{direction.x * kCoinSpread, direction.y * kCoinSpread};
  // The tweens can outlive the coin, so each callback tests this reference before using it.
  engine::Ref<engine::Transform> coinRef(&coin);
  engine::Ref<engine::Transform> target = coinImage;
  engine::DOAnchorPos(coin, spread, kCoinSpreadTime)->OnComplete([this, coinRef, target, pair, opponent] {
    if (!coinRef) return;
    // Without a pot image the coin stays where it is, but the second tween still completes, so the
    // texts keep counting.
    const engine::Vec3 to = target ? target->position() : coinRef->position();
    engine::DOMove(*coinRef, to, kCoinFlyTime)->OnComplete([this, coinRef, pair, opponent] {
      if (coinRef) coinRef->gameObject()->SetActive(false);
      // Both coins of a pair leave together, so one side alone reports the landing. Pair 0 reports
      // 1 arrival.
      if (opponent) UpdateStakeTexts(pair + 1);
    });
  });
}

engine::Routine MatchingScreenManager::StakeCoinsRoutine() {
  // The side with fewer coins sets the number of pairs, which keeps GetChild in range for both.
  const int pairs = std::min(userCoinsParent ? userCoinsParent->childCount() : 0,
                             opponentCoinsParent ? opponentCoinsParent->childCount() : 0);
  auto& random = scene().random();
  for (int i = 0; i < pairs; ++i) {
    engine::Vec3 dir{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), 0};
    const float length = std::hypot(dir.x, dir.y);
    // Scales the direction to length 1: (0.3, 0.4) becomes (0.6, 0.8). A vector close to zero
    // becomes zero instead of being divided by its tiny length.
    dir = length > 1e-5f ? engine::Vec3{dir.x / length, dir.y / length, 0} : engine::Vec3{};
    if (userCoinsParent && opponentCoinsParent) {
      LaunchCoin(*userCoinsParent->GetChild(i), dir, i, false);
      LaunchCoin(*opponentCoinsParent->GetChild(i), dir, i, true);
    }
    co_await engine::Wait(kCoinStep);
  }
  // The later arrivals write their own values over this.
  SetText(totalCoinText, std::to_string(2 * CurrentLobby().lobbyAmount));
}

// Moves the amounts on to the state after n landings. With a table amount of 500 and n = 3, each
// stake shows 350 and the pot 300; at n = 10 they show 0 and 1000.
void MatchingScreenManager::UpdateStakeTexts(int n) {
  const int a = (hasLobbyData ? currentLobbyData : CurrentLobby()).lobbyAmount;
  // Working in double keeps the products from overflowing int and drops fractions only at the
  // final cast.
  const double amount = a;
  const int stake = static_cast<int>(amount - amount * n / kStakePairs);
  const int pot = static_cast<int>(2.0 * n * amount / kStakePairs);
  for (const auto& t : bothPlayerLobbyCoinText) SetText(t, std::to_string(stake));
  SetText(totalCoinText, std::to_string(pot));
  if (!coinImage) return;
  engine::Transform& t = *coinImage;
  // A swell still running is cut off and the scale reset, so quick landings don't add up.
  scene().tweens().KillTarget(&t);
  t.localScale = {1, 1, 1};
  // A short swell and back, once: the pot takes the coin.
  engine::Ref<engine::Transform> ref(&t);
  engine::DOValue(t, scene().tweens(), 0, 1, 0.07f, [ref](float k) {
    if (!ref) return;
    // The sine is 0 at both ends, so the scale starts and finishes at 1; halfway, at k = 0.5, it
    // is 1.085.
    const float s = 1 + 0.1f * std::sin(k * 3.14159265f) * (1 - 0.3f * k);
    ref->localScale = {s, s, 1};
  });
}

// ---------------------------------------------------------------- hand-over and cancel

void MatchingScreenManager::Disable() {
  // Runs kHandOverSeconds after HandOverToMatch schedules it. Without a GameManager the dice game
  // is the one started.
  Show(rematchingTextObj, false);
  auto* match = core::GameManager::instance;
  if (match && match->gameType == GameType::Cards) {
    if (auto* cards = cardmode::CardGameManager::instance) cards->StartGame();
  } else if (auto* dice = dicemode::DiceGameManager::instance) {
    dice->StartGame();
  }
  if (match) {
    // Both counters belong to a single match, so they go back to zero for the one just started.
    match->SetEmoteChallengeCounted(0);
    match->SetMatchMoveCount(0);
  }
}

void MatchingScreenManager::OnCancelClick() {
  if (ismatched) return;
  // Pending calls and coroutines end first, so neither a delayed search nor a countdown carries on
  // behind the home screen.
  CancelInvoke();
  StopAllCoroutines();
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
  if (auto* screens = lobby::UiManager::instance) {
    Show(screens->homeScreen, true);
    if (engine::GameObject* screen = screens->matchmakingScreen.get()) {
      // A screen with a fader closes through it; otherwise it is switched off directly.
      if (auto* fader = screen->GetComponent<core::FadeScreenScript>())
        fader->DisableScreen();
      else
        screen->SetActive(false);
    }
  }
  if (auto* socket = WebSocketHandler::instance) {
    socket->SendCancelMatchmaking();
    socket->StopBotFallback();
  }
  auto* ads = lobby::MainAdManager::instance;
  if (ads) ads->HideBanner();
  // Tested before the increment, so with a count starting at 0 the second, fourth and sixth
  // cancels ask for an interstitial.
  const bool second = cancelCount % 2 == 1;
  ++cancelCount;
  if (second && ads) ads->ShowInterstitial();
}

}  // namespace online
