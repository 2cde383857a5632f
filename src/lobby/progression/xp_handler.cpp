/*
 * Keeps the player's level and experience and animates the bar that follows them. AddXp changes
 * the stored state at once; XpBarRoutine then moves the shown state towards it frame by frame, so
 * the two differ while the bar runs. They are joined by levelItems: AddXp appends the step of a
 * newly reached level at the back, the bar works on the front, and LevelUpRoutine removes the
 * front once its popup has shown and paid the reward. InitXp sets both states to the same values.
 */
#include "lobby/progression/xp_handler.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "lobby/notify/analytics_manager.h"
#include "lobby/screens/coin_effects.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "core/player_data/player_data_manager.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/tweens.h"
#include "platform/util/json_util.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace lobby {

XPHandler* XPHandler::instance = nullptr;

namespace {

// The cache is cleared at each sign-in, so the step comes from the rule.
constexpr const char* kResetDataString = "";

}  // namespace


// A negative level is treated as level 0. Level 2 takes 200 and pays 350, level 9 takes 900 and
// pays 700; from level 10 the last formula applies, giving 80 * 10 + 500 = 1300 and 750 coins.
XpItem LevelStep(int level) {
  if (level <= 0) return {50, 200};
  // The general rule would pay 300 here.
  if (level == 1) return {100, 250};
  const int reward = 50 * level + 250;
  if (level < 10) return {100.0f * static_cast<float>(level), reward};
  return {80.0f * static_cast<float>(level) + 500, reward};
}

std::string XpItemText(const XpItem& item) {
  util::Json j = util::Json::object();
  // Both keys have to match the ones ParseXpItem reads.
  j["maxXp"] = item.maxXp;
  j["rewardCoinOnCompletion"] = item.rewardCoinOnCompletion;
  return j.dump();
}

bool ParseXpItem(const std::string& text, XpItem& item) {
  util::Json j;
  if (text.empty() || !util::ParseJson(text, j) || !j.is_object()) return false;
  XpItem parsed;
  // A step without a positive maxXp is refused, because the bars divide by it. The reward's read
  // result is not checked, so a text lacking it still passes. item is written only at the end, so
  // a refused text leaves it untouched.
  if (!util::Read(j, "maxXp", parsed.maxXp) || parsed.maxXp <= 0) return false;
  util::Read(j, "rewardCoinOnCompletion", parsed.rewardCoinOnCompletion);
  item = parsed;
  return true;
}

std::string XpNumberText(float value) {
  // The bound keeps the cast within the range of long long. 250 gives "250", 12.5 goes through the
  // stream as "12.5", and so does a whole value from a billion up: 2e9 reads 2e+09.
  if (std::floor(value) == value && std::fabs(value) < 1e9f) return std::to_string(static_cast<long long>(value));
  std::ostringstream out;
  out << value;
  return out.str();
}

// ------------------------------------------------------------ icons

void XpFlyIcon::OnDisable() { scene().tweens().KillTarget(&transform()); }

void XpFlyIcon::FlyTo(engine::Vec3 direction, engine::Transform* target, engine::Transform* pulse) {
  engine::Transform& t = transform();
  auto& tweens = scene().tweens();
  // Tweens left from an earlier flight would work against the reset below.
  tweens.KillTarget(&t);
  t.localPosition = {0, 0, 0};
  t.anchoredPosition = {0, 0};
  t.localEulerAngles = {0, 0, 0};
  // Turns without end; hiding the icon on arrival stops it through OnDisable.
  engine::DORotate(t, {0, 180, 0}, 0.3f)->SetEase(engine::Ease::Linear)->SetLoops(-1);
  // Read once at launch, so the icon does not follow a target that moves later. Without a target
  // it flies to the world origin.
  const engine::Vec3 worldTarget = target ? target->position() : engine::Vec3{};
  engine::Ref<XpFlyIcon> self(this);
  engine::Ref<engine::Transform> pulseRef(pulse);
  engine::DOAnchorPos(t, {2 * kBurstUnit * direction.x, 2 * kBurstUnit * direction.y}, 0.5f)
      ->SetEase(engine::Ease::OutSine)
      ->OnComplete([self, worldTarget, pulseRef] {
        if (!self) return;
        engine::DOMove(self->transform(), worldTarget, 0.5f)->SetEase(engine::Ease::OutSine)->OnComplete([self, pulseRef] {
          if (!self) return;
          self->gameObject()->SetActive(false);
          PulseTransform(pulseRef.get(), 1.5f, 0.1f);
        });
      });
}

// ------------------------------------------------------------ handler

void XPHandler::Reflect(engine::Reflector& r) {
  r.Field("xpHomeSlider", xpHomeSlider);
  r.Field("homeXpText", homeXpText);
  r.Field("xpItems", xpItems);
  r.Field("xpTargetObject", xpTargetObject);
  r.Field("PopUpLevelUp", PopUpLevelUp);
  r.Field("levelUpTitleCg", levelUpTitleCg);
  r.Field("levelUpRewardCg", levelUpRewardCg);
  r.Field("levelUpLevelText", levelUpLevelText);
  r.Field("levelUpCoinText", levelUpCoinText);
  r.Field("coinPositionForMove", coinPositionForMove);
  r.Field("editProfilepSlider", editProfilepSlider);
  r.Field("editProfileXpText", editProfileXpText);
  r.Field("editProfileLevelText", editProfileLevelText);
}

void XPHandler::Awake() {
  instance = this;
  // The list gets a step before any sign-in, since AddXp reads its back without a check.
  levelItems = {GetLevelItem(false)};
  shownMaxXp = levelItems.front().maxXp;
}

void XPHandler::OnDestroy() {
  // A later handler may have taken over instance in its own Awake; it stays registered.
  if (instance == this) instance = nullptr;
}

int XPHandler::GetLevel() const { return data.currentLevel; }

void XPHandler::ComputeLevelItem() {
  data.currentDataString = XpItemText(LevelStep(data.currentLevel));
  scene().prefs().Save();
}

XpItem XPHandler::GetLevelItem(bool recompute) {
  if (recompute || data.currentDataString.empty()) ComputeLevelItem();
  XpItem item;
  if (!ParseXpItem(data.currentDataString, item)) {
    util::LogWarning("the cached level step does not read; it is computed again");
    ComputeLevelItem();
    // Taken straight from the rule instead of parsing the new text, so a failed read cannot
    // repeat.
    item = LevelStep(data.currentLevel);
  }
  return item;
}

void XPHandler::WriteLevelLabels(int level) const {
  const std::string text = std::string(kHomeLevelPrefix) + std::to_string(level + 1);
  if (auto* screens = UiManager::instance)
    for (auto& label : screens->playerLevelTexts)
      if (label) label->text = text;
}

void XPHandler::WriteHomeBar(float xp, float maxXp) const {
  if (homeXpText) homeXpText->text = XpNumberText(xp) + std::string(kXpSeparator) + XpNumberText(maxXp);
}

void XPHandler::InitXp(int level, float xp) {
  data.currentDataString = kResetDataString;
  // The level has to be stored before GetLevelItem, which computes the step from
  // data.currentLevel.
  data.currentLevel = std::max(0, level);
  data.currentXp = std::max(0.0f, xp);
  const XpItem step = GetLevelItem(false);
  levelItems = {step};
  shownLevel = data.currentLevel;
  WriteLevelLabels(shownLevel);
  WriteHomeBar(data.currentXp, step.maxXp);
  if (xpHomeSlider) xpHomeSlider->SetValue(std::min(1.0f, data.currentXp / step.maxXp));
  shownMaxXp = step.maxXp;
  targetXp = shownXp = data.currentXp;
}

void XPHandler::LaunchIcons(int amount) {
  // One icon for each started 5 points, up to the number of slots: 12 points give 2.4, so the loop
  // launches three. An empty slot still counts as launched.
  const float wanted = std::min(static_cast<float>(amount) / 5.0f, static_cast<float>(xpItems.size()));
  for (auto& icon : xpItems)
    if (icon) icon->gameObject()->SetActive(false);
  int launched = 0;
  for (auto& icon : xpItems) {
    if (static_cast<float>(launched) >= wanted) break;
    ++launched;
    if (!icon) continue;
    icon->gameObject()->SetActive(true);
    icon->FlyTo(BurstDirection(scene().random()), xpTargetObject.get(), xpTargetObject.get());
  }
}

void XPHandler::AddXp(int amount) {
  util::LogInfo("experience +", amount);
  LaunchIcons(amount);
  // Measured against the stored level's step at the back, not the one the bar shows. At level 0
  // with 40 of 50, a grant of 30 needs 10, so level 1 starts with 20. needed is negative after a
  // rest above the step: with 150 of 100, a grant of 10 against -50 levels up and leaves 60.
  const float needed = levelItems.back().maxXp - data.currentXp;
  if (static_cast<float>(amount) >= needed) {
    // One step per call: a rest above the new level's need levels up at the next call.
    data.currentXp = static_cast<float>(amount) - needed;
    ++data.currentLevel;
    // The level is raised first because the step is computed from it. The cached text still holds
    // the finished level's step, hence the forced recompute.
    levelItems.push_back(GetLevelItem(true));
  } else {
    data.currentXp += static_cast<float>(amount);
  }
  if (auto* api = online::ApiManager::instance) api->SyncXp(data.currentLevel, data.currentXp);
  // targetXp counts from the start of the level the bar shows, so it may pass shownMaxXp: 40 + 30
  // = 70 of 50 in the example above. A running routine reads the new target itself and needs no
  // second one.
  targetXp += static_cast<float>(amount);
  if (!barRoutine.IsRunning()) barRoutine = StartCoroutine(XpBarRoutine());
}

engine::Routine XPHandler::XpBarRoutine() {
  // Points per second, set once per run: a gap of 5 gives 20, 15 gives 30, and 25 or more gives
  // 50. A grant during the run moves the target but not the speed.
  const float speed = std::clamp(2 * (targetXp - shownXp), 20.0f, 50.0f);
  while (true) {
    co_await engine::NextFrame();
    const float step = speed * scene().time().deltaTime;
    shownXp = shownXp < targetXp ? std::min(targetXp, shownXp + step) : std::max(targetXp, shownXp - step);
    // Two steps are required because LevelUpRoutine pops the finished one and then reads the next
    // from the front. Taking the finished need off the target turns 70 into 20, which the bar
    // fills from 0 after the popup.
    if (shownXp >= shownMaxXp && levelItems.size() > 1) {
      if (xpHomeSlider) xpHomeSlider->SetValue(1);
      targetXp -= levelItems.front().maxXp;
      shownXp = 0;
      const engine::RoutineHandle popup = StartCoroutine(LevelUpRoutine());
      auto popupClosed = engine::WaitFor(popup);
      co_await popupClosed;
      // An exact fit leaves nothing to fill, and the popup has already written the empty bar.
      if (targetXp == shownXp) break;
      continue;
    }
    if (shownXp >= shownMaxXp) {
      // The bar holds more than its level, but the level that follows is not
      // stored yet: it rests full until the next grant takes that step.
      shownXp = shownMaxXp;
      if (xpHomeSlider) xpHomeSlider->SetValue(1);
      WriteHomeBar(std::floor(shownXp), shownMaxXp);
      break;
    }
    if (xpHomeSlider) xpHomeSlider->SetValue(shownMaxXp > 0 ? shownXp / shownMaxXp : 0);
    WriteHomeBar(std::floor(shownXp), shownMaxXp);
    if (shownXp == targetXp) break;
  }
  barRoutine.Reset();
}

engine::Routine XPHandler::LevelUpRoutine() {
  // A copy, so the reward shown, burst and paid stays the same even if levelItems changes during
  // the waits. Those add up to 3.2 seconds, while XpBarRoutine stands still.
  const XpItem completed = levelItems.front();
  auto& tweens = scene().tweens();
  if (PopUpLevelUp) PopUpLevelUp->SetActive(true);
  if (levelUpTitleCg) {
    levelUpTitleCg->alpha = 0;
    engine::Transform& title = levelUpTitleCg->transform();
    tweens.KillTarget(&title);
    title.localScale = {5, 5, 5};
    ui::DOFade(*levelUpTitleCg, 1, 0.2f);
    engine::DOScale(title, 1.0f, 0.2f);
  }
  if (levelUpRewardCg) levelUpRewardCg->alpha = 0;
  ui::CanvasGroup* levelGroup = levelUpLevelText ? levelUpLevelText->GetComponent<ui::CanvasGroup>() : nullptr;
  // shownLevel counts from 0 and is raised only at the end: going from 0 to 1, the popup shows "1"
  // here and "2" after the second wait.
  if (levelUpLevelText) levelUpLevelText->text = std::to_string(shownLevel + 1);
  if (levelGroup) levelGroup->alpha = 0;
  co_await engine::Wait(0.2);

  if (levelGroup) levelGroup->alpha = 1;
  if (levelUpLevelText) levelUpLevelText->transform().localScale = {1, 1, 1};
  co_await engine::Wait(0.5);

  if (levelUpLevelText) {
    engine::Transform& t = levelUpLevelText->transform();
    if (levelGroup) {
      levelGroup->alpha = 0;
      ui::DOFade(*levelGroup, 1, 0.2f);
    }
    t.localScale = {3, 3, 3};
    levelUpLevelText->text = std::to_string(shownLevel + 2);
    engine::DOScale(t, engine::Vec3{1, 1, 0}, 0.2f);
  }
  co_await engine::Wait(0.5);

  if (levelUpRewardCg) {
    engine::Transform& row = levelUpRewardCg->transform();
    row.localScale = {3, 3, 3};
    ui::DOFade(*levelUpRewardCg, 1, 0.2f);
    engine::DOScale(row, 1.0f, 0.2f);
  }
  if (levelUpCoinText) levelUpCoinText->text = std::to_string(completed.rewardCoinOnCompletion);
  co_await engine::Wait(1.0);

  if (auto* coins = VFX_Coins::Instance) {
    coins->startPoint = coinPositionForMove;
    util::LogInfo("level reward of ", completed.rewardCoinOnCompletion, " coins");
    const auto* player = core::PlayerDataManager::Instance;
    coins->PlayCoinBurst(player ? player->GetCoins() : 0, completed.rewardCoinOnCompletion);
  }
  // The server's balance replaces the stored one when it answers.
  if (auto* api = online::ApiManager::instance) api->ManageCoins(completed.rewardCoinOnCompletion, false);
  // Done before shownMaxXp is read below, so the front is by then the step of the new level.
  levelItems.pop_front();
  co_await engine::Wait(1.0);

  if (PopUpLevelUp) PopUpLevelUp->SetActive(false);
  ++shownLevel;
  WriteLevelLabels(shownLevel);
  if (xpHomeSlider) xpHomeSlider->SetValue(0);
  shownMaxXp = levelItems.front().maxXp;
  WriteHomeBar(data.currentXp, shownMaxXp);
  if (auto* analytics = AnalyticsManager::inst) analytics->SendLevelUpEvent(shownLevel);
}

void XPHandler::RefreshProfileXp() {
  shownLevel = data.currentLevel;
  const float maxXp = levelItems.empty() ? LevelStep(data.currentLevel).maxXp : levelItems.front().maxXp;
  if (editProfileLevelText)
    editProfileLevelText->text = std::string(kProfileLevelPrefix) + std::to_string(data.currentLevel + 1);
  // The slider is held at 5 percent or more: 2 of 100 is drawn as 0.05, while the text keeps the
  // real amount.
  if (editProfilepSlider) editProfilepSlider->SetValue(std::max(0.05f, data.currentXp / maxXp));
  if (editProfileXpText)
    editProfileXpText->text = XpNumberText(data.currentXp) + std::string(kXpSeparator) + XpNumberText(maxXp);
}

}  // namespace lobby
