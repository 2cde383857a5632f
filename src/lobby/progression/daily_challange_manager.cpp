/*
 * Draws four challenges from allChallangeData, keeps the set and its start time in the preference
 * store, and pays for finished ones. RefreshChallenges loads the stored set or draws another,
 * starts the countdown and rebuilds the rows; the countdown calls it again at zero.
 * AddProgressByType finds the type in the set and passes the step to the row at the same index, so
 * set order and row order must agree. Rows read their progress under a key of type and generation,
 * and a draw raises the generation to start a type afresh. Until a set is loaded, progress is
 * dropped.
 */
#include "lobby/progression/daily_challange_manager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "core/feedback/fade_screen_script.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/notify/analytics_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/coin_effects.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace lobby {

namespace {

// Indexed by the ChallangeType value, so order and length must follow the enum. The texts become
// preference keys: a respelled name would leave stored generations, progress and claims behind.
constexpr std::array<std::string_view, 15> kTypeNames = {
    "None",           "JokerRush",      "SequenceSpecial",  "BeTheKing",     "JockerSequence",
    "FiveGameGlory",  "BattleWithFriend", "FindTheFriend",  "ExploreEmotions", "MasterOfSequence",
    "QuickSequence",  "BlockMaster",    "BonusHunter",      "LobbyChampion", "DoubleSequenceShot"};

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->SetActive(on);
}

void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
  if (auto* t = text.get()) t->text = value;
}

std::string TwoDigits(long long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", v);
  return buf;
}

double SecondsBetween(core::DateTime from, core::DateTime to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

// The cast to size_t turns a negative value into a huge one, so one comparison sends both ends of
// the range to "None".
std::string_view ChallangeTypeName(ChallangeType type) {
  const auto i = static_cast<size_t>(type);
  return i < kTypeNames.size() ? kTypeNames[i] : kTypeNames[0];
}

void ChallangeData::Reflect(engine::Reflector& r) {
  r.Field("type", type);
  r.Field("gameType", gameType);
  r.Field("challangeTitle", challangeTitle);
  r.Field("rewardCoin", rewardCoin);
  r.Field("rewardXp", rewardXp);
  r.Field("description", description);
  r.Field("targetInt", targetInt);
  r.Field("currentInt", currentInt);
}

void ChallangeData::FromJson(const util::Json& j) {
  int t = static_cast<int>(type), g = static_cast<int>(gameType);
  util::Read(j, "type", t);
  util::Read(j, "gameType", g);
  // A number outside 0 to 14 becomes None, while gameType is clamped to the nearest end: 7 becomes
  // 2 and -1 becomes 0.
  type = t >= 0 && t < static_cast<int>(kTypeNames.size()) ? static_cast<ChallangeType>(t) : ChallangeType::None;
  gameType = static_cast<core::GameType>(std::clamp(g, 0, 2));
  util::Read(j, "challangeTitle", challangeTitle);
  util::Read(j, "rewardCoin", rewardCoin);
  util::Read(j, "rewardXp", rewardXp);
  util::Read(j, "description", description);
  util::Read(j, "targetInt", targetInt);
  util::Read(j, "currentInt", currentInt);
}

// Enums are written as their numbers, so renumbering ChallangeType would change the meaning of
// sets already stored. A new field has to be added by hand here and in FromJson.
void ChallangeData::ToJson(util::Json& j) const {
  util::Write(j, "type", static_cast<int>(type));
  util::Write(j, "gameType", static_cast<int>(gameType));
  util::Write(j, "challangeTitle", challangeTitle);
  util::Write(j, "rewardCoin", rewardCoin);
  util::Write(j, "rewardXp", rewardXp);
  util::Write(j, "description", description);
  util::Write(j, "targetInt", targetInt);
  util::Write(j, "currentInt", currentInt);
}

// JokerRush in generation 3 gives "JokerRush3". The bare name is the key of the generation counter
// itself, so the number also keeps the two apart.
std::string ChallengeProgressKey(ChallangeType type, int generation) {
  return std::string(ChallangeTypeName(type)) + std::to_string(generation);
}

std::string ChallengeClaimedKey(ChallangeType type, int generation) {
  return std::string(ChallangeTypeName(type)) + std::string(kChallengeClaimedSeparator) + std::to_string(generation);
}

ChallengeDayStep ChallengeDayAt(core::DateTime start, core::DateTime now) {
  const double elapsed = std::max(0.0, SecondsBetween(start, now));
  ChallengeDayStep step;
  step.start = start;
  if (elapsed < kChallengeDaySeconds) {
    step.timeLeft = kChallengeDaySeconds - elapsed;
    return step;
  }
  const long long days = static_cast<long long>(elapsed / 3600) / 24;
  step.rollOver = true;
  // Advancing by whole days keeps the roll-over at the same time of day however late the check
  // comes. With a start of 10:00 on day 1 and now 13:00 on day 3, 51 hours make 2 days, the start
  // moves to 10:00 on day 3 and 21 hours are left.
  step.start = start + std::chrono::hours(24 * days);
  step.timeLeft = std::min(kChallengeDaySeconds, SecondsBetween(now, step.start) + kChallengeDaySeconds);
  return step;
}

std::vector<int> DrawChallengeIndices(util::Random& random, int count) {
  std::vector<int> taken;
  // With fewer than four entries the loop below could never find four distinct indices and would
  // not end, so the result is empty.
  if (count < kChallengesPerDay) return taken;
  while (static_cast<int>(taken.size()) < kChallengesPerDay) {
    // Repeats are drawn again until an unused index comes up. The indices are distinct, but two
    // entries of the list may still share a type.
    int i = random.Range(0, count);
    while (std::find(taken.begin(), taken.end(), i) != taken.end()) i = random.Range(0, count);
    taken.push_back(i);
  }
  return taken;
}

std::string FormatTimeLeft(double seconds) {
  const long long total = std::max(0LL, static_cast<long long>(seconds));
  const long long hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
  if (hours >= 1) return std::to_string(hours) + "h " + TwoDigits(minutes) + "m";
  return TwoDigits(minutes) + "m " + TwoDigits(secs) + "s";
}

// ------------------------------------------------------------ manager

DailyChallangeManager* DailyChallangeManager::instance = nullptr;

void DailyChallangeManager::Reflect(engine::Reflector& r) {
  r.Field("allChallangeData", allChallangeData);
  r.Field("challangePregab", challangePregab);
  r.Field("challangeContainer", challangeContainer);
  r.Field("descriptionTextForNextDayTransform", descriptionTextForNextDayTransform);
  r.Field("dailyChallangeScreen", dailyChallangeScreen);
  r.Field("dailyChallangeNotificationObj", dailyChallangeNotificationObj);
}

void DailyChallangeManager::Awake() { instance = this; }

void DailyChallangeManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// With dryRun true the result tells whether the name is known, and the method is not run.
bool DailyChallangeManager::CallMethod(std::string_view name, bool dryRun) {
  if (name == "OpenScreenClick") {
    if (!dryRun) OpenScreenClick();
    return true;
  }
  if (name == "CloseScreenClick") {
    if (!dryRun) CloseScreenClick();
    return true;
  }
  return false;
}

void DailyChallangeManager::OpenScreenClick() {
  Click();
  SetShown(dailyChallangeScreen, true);
}

void DailyChallangeManager::CloseScreenClick() {
  Click();
  auto* screen = dailyChallangeScreen.get();
  if (!screen) return;
  if (auto* fade = screen->GetComponent<core::FadeScreenScript>())
    fade->DisableScreen();
  else
    screen->SetActive(false);
}

int DailyChallangeManager::GetChallengeGeneration(ChallangeType type) const {
  return scene().prefs().GetInt(ChallangeTypeName(type), 0);
}

int DailyChallangeManager::NextChallengeGeneration(ChallangeType type) {
  const int next = GetChallengeGeneration(type) + 1;
  scene().prefs().SetInt(ChallangeTypeName(type), next);
  return next;
}

// Runs once for each accepted claim; at 25 points each, four claims reach 100.
void DailyChallangeManager::AddChallengePoints() {
  auto& prefs = scene().prefs();
  const int points = prefs.GetInt(kChallengePointsKey, 0) + kChallengePointsPerClaim;
  prefs.SetInt(kChallengePointsKey, points);
  if (points >= 100) util::LogInfo("DailyChallangeManager: every challenge of the day claimed (", points, " points)");
}

// Raising each drawn type's generation makes rows bound later read fresh keys, with no progress
// and no claim. When two drawn entries share a type it rises twice and both rows read the last
// one. The start time and the points are left to RefreshChallenges.
void DailyChallangeManager::DrawFour() {
  currentChallanges = {};
  for (int i : DrawChallengeIndices(scene().random(), static_cast<int>(allChallangeData.size()))) {
    NextChallengeGeneration(allChallangeData[i].type);
    currentChallanges.currentChallanges.push_back(allChallangeData[i]);
  }
  SetShown(dailyChallangeNotificationObj, false);
  StoreSet();
  util::LogInfo("DailyChallangeManager: drew ", currentChallanges.currentChallanges.size(), " challenges");
}

void DailyChallangeManager::StoreSet() {
  scene().prefs().SetString(kChallengeSetKey, util::WriteObject(currentChallanges).dump());
}

// There are three cases: no stored set draws one and starts the day now; a set without a readable
// start is kept and the day starts now; with both, ChallengeDayAt decides between today's set and
// a new draw.
void DailyChallangeManager::RefreshChallenges() {
  auto& prefs = scene().prefs();
  auto* data = core::PlayerDataManager::Instance;
  const core::DateTime now = data ? data->GetServerNow() : core::PlayerDataManager::deviceClock().UtcNow();
  const std::string storedSet = prefs.GetString(kChallengeSetKey);
  const std::string storedStart = prefs.GetString(kChallengeStartKey);
  core::DateTime start{};
  double countdown = kChallengeDaySeconds;
  // Reads into a local set and moves it over after the size check, so a bad or short text leaves
  // currentChallanges as it was. Returning false tells the branch to draw.
  auto loadStored = [&] {
    CurrentChallanges set;
    util::Json j;
    if (util::ParseJson(storedSet, j) && util::ReadObject(j, set) &&
        static_cast<int>(set.currentChallanges.size()) == kChallengesPerDay) {
      currentChallanges = std::move(set);
      return true;
    }
    util::LogWarning("DailyChallangeManager: the stored challenges could not be read; drawing new ones");
    return false;
  };
  if (storedSet.empty()) {
    DrawFour();
    prefs.SetString(kChallengeStartKey, core::FormatDateTime(now));
    prefs.SetInt(kChallengePointsKey, 0);
  } else if (storedStart.empty() || !core::ParseDateTime(storedStart, start)) {
    // The day restarts, but the player's set, progress and points stay if the set can be read.
    prefs.SetString(kChallengeStartKey, core::FormatDateTime(now));
    util::LogInfo("DailyChallangeManager: the challenge day starts now");
    if (!loadStored()) DrawFour();
  } else {
    const ChallengeDayStep step = ChallengeDayAt(start, now);
    countdown = step.timeLeft;
    // A roll-over skips the load because the first true operand settles the test. An unreadable
    // set within the day is redrawn, and step.start is then the old start, so the remaining time
    // does not grow back to a full day.
    if (step.rollOver || !loadStored()) {
      DrawFour();
      prefs.SetString(kChallengeStartKey, core::FormatDateTime(step.start));
      prefs.SetInt(kChallengePointsKey, 0);
    } else {
      util::LogInfo("DailyChallangeManager: today's challenges, ", FormatTimeLeft(countdown), " left");
    }
  }
  prefs.Save();
  // False when the list had fewer than four entries, which stops the progress methods and makes
  // HasChallengeToday answer false.
  loaded = !currentChallanges.currentChallanges.empty();
  StartRefreshCountdown(countdown);
  RebuildRows();
}

void DailyChallangeManager::RebuildRows() {
  auto* container = challangeContainer.get();
  if (!container) return;
  engine::Transform* label = descriptionTextForNextDayTransform.get();
  for (int i = 0; i < container->childCount(); ++i) {
    engine::Transform* child = container->GetChild(i);
    // The label can share the container with the rows and has to survive; children already
    // destroyed by an earlier rebuild in the same frame are passed over.
    if (child == label || child->gameObject()->IsDestroyed()) continue;
    child->gameObject()->SetActive(false);
    scene().Destroy(child->gameObject());
  }
  // A destroyed row stays a child until the frame ends; new rows go first.
  int index = 0;
  for (const ChallangeData& challenge : currentChallanges.currentChallanges) {
    if (!challangePregab) break;
    engine::GameObject* row = scene().Instantiate(challangePregab.get(), container->gameObject());
    row->SetActive(true);
    // Each challenge's place in the set becomes its sibling index, which is what RowAt counts on
    // to find its row.
    row->transform().SetSiblingIndex(index++);
    if (auto* view = row->GetComponent<DailyChallengeItemView>()) view->Bind(challenge);
  }
  // Goes behind the rows, so that the label does not take an index that RowAt expects to be a row.
  if (label) label->SetAsLastSibling();
  RefreshBadge();
}

// Takes the sibling index to be the set index, as RebuildRows arranges. A child without the view
// also gives null, so callers check the result.
DailyChallengeItemView* DailyChallangeManager::RowAt(int index) const {
  auto* container = challangeContainer.get();
  if (!container || index < 0 || index >= container->childCount()) return nullptr;
  return container->GetChild(index)->gameObject()->GetComponent<DailyChallengeItemView>();
}

void DailyChallangeManager::RefreshBadge() {
  bool waiting = false;
  if (auto* container = challangeContainer.get())
    for (int i = 0; i < container->childCount(); ++i) {
      auto* go = container->GetChild(i)->gameObject();
      auto* view = go->GetComponent<DailyChallengeItemView>();
      if (view && !go->IsDestroyed() && view->isCompleted && !view->GetClaimed()) waiting = true;
    }
  SetShown(dailyChallangeNotificationObj, waiting);
}

void DailyChallangeManager::AddProgressByType(ChallangeType type) {
  if (!loaded) return;
  const auto& set = currentChallanges.currentChallanges;
  const auto it = std::find_if(set.begin(), set.end(), [&](const ChallangeData& c) { return c.type == type; });
  if (it == set.end()) return;
  util::LogInfo("DailyChallangeManager: progress for ", ChallangeTypeName(type));
  if (auto* row = RowAt(static_cast<int>(it - set.begin()))) row->AddProgress(1);
}

void DailyChallangeManager::ResetProgressByType(ChallangeType type) {
  if (!loaded) return;
  const auto& set = currentChallanges.currentChallanges;
  const auto it = std::find_if(set.begin(), set.end(), [&](const ChallangeData& c) { return c.type == type; });
  if (it == set.end()) return;
  if (auto* row = RowAt(static_cast<int>(it - set.begin()))) row->ResetProgress();
}

bool DailyChallangeManager::HasChallengeToday(ChallangeType type) const {
  const auto& set = currentChallanges.currentChallanges;
  return loaded && std::any_of(set.begin(), set.end(), [&](const ChallangeData& c) { return c.type == type; });
}

void DailyChallangeManager::StartRefreshCountdown(double timeLeft) {
  StopCoroutine(countdownRoutine);
  countdownRoutine = StartCoroutine(ChallengeCountdownRoutine(timeLeft));
}

void DailyChallangeManager::ShowCountdown(double timeLeft) {
  auto* label = descriptionTextForNextDayTransform.get();
  if (!label) return;
  ui::Text* text = label->gameObject()->GetComponent<ui::Text>();
  if (!text) text = label->gameObject()->GetComponentInChildren<ui::Text>(true);
  if (text) text->text = std::string(kChallengeCountdownPrefix) + FormatTimeLeft(timeLeft);
}

// Counts its own waits rather than reading a clock; OnApplicationPause sets it right from the
// stored start after a pause. With 2.5 seconds left it waits three times and then refreshes.
engine::Routine DailyChallangeManager::ChallengeCountdownRoutine(double timeLeft) {
  ShowCountdown(timeLeft);
  while (timeLeft > 0) {
    co_await engine::WaitRealtime(1);
    timeLeft -= 1;
    ShowCountdown(timeLeft);
  }
  // The time is read again there, so a countdown that ended a little early gets a new one for the
  // rest of the day.
  RefreshChallenges();
}

// wasPaused filters out a resume call with no pause before it. The stored start and the server
// time decide whether the day has ended meanwhile; if not, the countdown is restarted and the rows
// stay.
void DailyChallangeManager::OnApplicationPause(bool paused) {
  if (!paused && wasPaused) {
    core::DateTime start{};
    auto* data = core::PlayerDataManager::Instance;
    if (data && core::ParseDateTime(scene().prefs().GetString(kChallengeStartKey), start)) {
      const ChallengeDayStep step = ChallengeDayAt(start, data->GetServerNow());
      if (step.rollOver)
        RefreshChallenges();
      else
        StartRefreshCountdown(step.timeLeft);
    }
  }
  wasPaused = paused;
}

// ------------------------------------------------------------ row

void DailyChallengeItemView::Reflect(engine::Reflector& r) {
  r.Field("titleText", titleText);
  r.Field("rewardCoinText", rewardCoinText);
  r.Field("rewardXpText", rewardXpText);
  r.Field("descriptionText", descriptionText);
  r.Field("progressText", progressText);
  r.Field("progressSlider", progressSlider);
  r.Field("claimObj", claimObj);
  r.Field("claimedObj", claimedObj);
  r.Field("lockedObj", lockedObj);
}

bool DailyChallengeItemView::CallMethod(std::string_view name, bool dryRun) {
  if (name == "ClaimReward") {
    if (!dryRun) ClaimReward();
    return true;
  }
  if (name == "Claim2XClick") {
    if (!dryRun) Claim2XClick();
    return true;
  }
  return false;
}

// Asks the manager for the generation each time, so the row follows the type's latest one; without
// a manager it falls back to generation 0.
std::string DailyChallengeItemView::ProgressKey() const {
  const auto* manager = DailyChallangeManager::instance;
  return ChallengeProgressKey(data.type, manager ? manager->GetChallengeGeneration(data.type) : 0);
}

std::string DailyChallengeItemView::ClaimedKey() const {
  const auto* manager = DailyChallangeManager::instance;
  return ChallengeClaimedKey(data.type, manager ? manager->GetChallengeGeneration(data.type) : 0);
}

int DailyChallengeItemView::StoredProgress() const { return scene().prefs().GetInt(ProgressKey(), 0); }

bool DailyChallengeItemView::GetClaimed() const { return scene().prefs().GetInt(ClaimedKey(), 0) == 1; }

void DailyChallengeItemView::SetClaimed(bool flag) { scene().prefs().SetInt(ClaimedKey(), flag ? 1 : 0); }

// Starts from the locked look and then works out completion from the stored progress, so a rebuilt
// row comes back as the player left it. A target of 0 counts as completed at once.
void DailyChallengeItemView::Bind(const ChallangeData& challenge) {
  data = challenge;
  SetText(titleText, data.challangeTitle);
  SetText(rewardCoinText, std::to_string(data.rewardCoin));
  SetText(rewardXpText, std::to_string(data.rewardXp));
  SetText(descriptionText, data.description);
  isCompleted = false;
  SetShown(claimObj, false);
  SetShown(claimedObj, false);
  SetShown(lockedObj, true);
  const int progress = StoredProgress();
  ShowProgress(progress);
  if (progress >= data.targetInt) {
    isCompleted = true;
    ShowClaimState();
  }
}

// Progress 2 of 5 fills the slider to 0.4. A target of 0 or less has no usable share to divide by,
// so the slider is shown full.
void DailyChallengeItemView::ShowProgress(int progress) {
  SetText(progressText, std::string(kChallengeProgressPrefix) + std::to_string(progress) + std::string(kXpSeparator) +
                            std::to_string(data.targetInt));
  if (auto* slider = progressSlider.get())
    slider->value = data.targetInt > 0 ? std::clamp(static_cast<float>(progress) / data.targetInt, 0.0f, 1.0f) : 1.0f;
}

// Meant for completed rows. It can switch the badge on but not off; turning it off is left to
// RefreshBadge.
void DailyChallengeItemView::ShowClaimState() {
  const bool claimed = GetClaimed();
  SetShown(lockedObj, false);
  SetShown(claimObj, !claimed);
  SetShown(claimedObj, claimed);
  if (!claimed)
    if (auto* manager = DailyChallangeManager::instance) SetShown(manager->dailyChallangeNotificationObj, true);
}

void DailyChallengeItemView::AddProgress(int amount) {
  util::LogInfo("DailyChallengeItemView: ", ChallangeTypeName(data.type), " +", amount);
  UpdateProgress(true, amount);
}

// With add false it redraws the stored value. With add true the sum is capped at the target: at 4
// of 5, adding 3 stores 5, and later steps leave it there.
void DailyChallengeItemView::UpdateProgress(bool add, int amount) {
  int progress = StoredProgress();
  if (add) {
    progress += amount;
    if (progress >= data.targetInt) {
      isCompleted = true;
      progress = data.targetInt;
      ShowClaimState();
    }
    scene().prefs().SetInt(ProgressKey(), progress);
  }
  ShowProgress(progress);
}

// A reached target is kept, because a reset would make Claim refuse a reward already earned.
void DailyChallengeItemView::ResetProgress() {
  if (isCompleted) return;
  scene().prefs().SetInt(ProgressKey(), 0);
  ShowProgress(0);
}

void DailyChallengeItemView::ClaimReward() { Claim(1); }

void DailyChallengeItemView::ClaimDoubleReward() { Claim(2); }

// Pays nothing itself. The row is noted in currentDailyRewardItem before the video is requested,
// and Claim tests the conditions again when it pays.
void DailyChallengeItemView::Claim2XClick() {
  if (!isCompleted || GetClaimed()) return;
  if (auto* player = core::PlayerDataManager::Instance) player->currentDailyRewardItem = this;
  if (auto* ads = MainAdManager::instance) ads->ShowRewardedVideo(std::string(kChallengeVideoPlacement));
}

// The multiplier applies to coins and XP alike: a reward of 50 coins and 10 XP pays 100 and 20
// with a multiplier of 2.
void DailyChallengeItemView::Claim(int multiplier) {
  // The claimed flag is shared by every row of the type's generation, so it
  // guards twin rows as well as repeated taps and video callbacks.
  if (!isCompleted || StoredProgress() < data.targetInt || GetClaimed()) {
    util::LogInfo("DailyChallengeItemView: claim of ", ChallangeTypeName(data.type), " refused");
    return;
  }
  util::LogInfo("DailyChallengeItemView: claiming ", ChallangeTypeName(data.type));
  // Set before any payout, so a second call during the steps below meets GetClaimed and stops.
  SetClaimed(true);
  const int coins = multiplier * data.rewardCoin;
  auto* player = core::PlayerDataManager::Instance;
  if (player) {
    if (auto* vfx = VFX_Coins::Instance) {
      if (auto* claim = claimObj.get()) vfx->startPoint = &claim->transform();
      // Has to come before SetCoins, since it is given the balance without the reward.
      vfx->PlayCoinBurst(player->GetCoins(), coins);
    }
    util::LogInfo("DailyChallengeItemView: +", coins, " coins");
    player->SetCoins(player->GetCoins() + coins);
  }
  if (auto* api = online::ApiManager::instance) api->ManageCoins(coins, false);
  auto* manager = DailyChallangeManager::instance;
  SetShown(claimObj, false);
  SetShown(claimedObj, true);
  if (manager) {
    // A twin row of the type shows the claimed mark too.
    if (auto* container = manager->challangeContainer.get())
      for (int i = 0; i < container->childCount(); ++i) {
        auto* twin = container->GetChild(i)->gameObject()->GetComponent<DailyChallengeItemView>();
        // The twin must have reached its own target, as two entries of a type may ask for
        // different amounts.
        if (twin && twin != this && twin->data.type == data.type && twin->isCompleted) twin->ShowClaimState();
      }
    manager->RefreshBadge();
    manager->AddChallengePoints();
  }
  if (auto* ui = UiManager::instance) ui->AddXpLater(multiplier * data.rewardXp, kChallengeXpDelay);
  if (auto* analytics = AnalyticsManager::inst)
    analytics->CallCustomCompleteChallangeEvent(std::string(ChallangeTypeName(data.type)));
}

}  // namespace lobby
