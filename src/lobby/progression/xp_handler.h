#pragma once
// The player's level and experience: the level rule, the home and profile
// bars, the flying experience icons and the level-up popup with its reward.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/slider.h"

namespace lobby {

// The prefix of the level on the home bar, the header and the result screen.
inline constexpr std::string_view kHomeLevelPrefix = "Level ";
// The prefix of the level in the profile editor.
inline constexpr std::string_view kProfileLevelPrefix = "Player level ";
inline constexpr std::string_view kXpSeparator = " / ";

// One level step: what completing the level takes and pays.
struct XpItem {
  float maxXp = 0;
  int rewardCoinOnCompletion = 0;
};

// The step of a level counted from 0.
XpItem LevelStep(int level);
// The step as the cached text holds it, and back; false for a text that is
// not a step.
std::string XpItemText(const XpItem& item);
bool ParseXpItem(const std::string& text, XpItem& item);
// An experience amount as the bars show it: whole values without a fraction.
std::string XpNumberText(float value);

// The level state of the running app; the account record is its source.
struct XPData {
  int currentLevel = 0;
  float currentXp = 0;
  std::string currentDataString;  // the cached step of currentLevel
};

// One flying experience icon.
class XpFlyIcon : public engine::Component {
 public:
  const char* TypeName() const override { return "XpFlyIcon"; }
  void OnDisable() override;
  // Spins, bursts out along direction, then flies to the target's world
  // position; on arrival it hides and pulses the pulse target.
  void FlyTo(engine::Vec3 direction, engine::Transform* target, engine::Transform* pulse);
};

class XPHandler : public engine::Component {
 public:
  static XPHandler* instance;
  const char* TypeName() const override { return "XPHandler"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;

  // The level (counted from 0) and experience of the account record at sign-in.
  virtual void InitXp(int level, float xp);
  // Adds experience, at most one level step per call; the bar shows it.
  virtual void AddXp(int amount);
  // The player's level, counted from 0.
  virtual int GetLevel() const;
  // The profile editor's level, bar and experience texts.
  void RefreshProfileXp();
  // The step of the stored level, computed when asked or not cached.
  XpItem GetLevelItem(bool recompute);
  void ComputeLevelItem();

  XPData data;

  engine::Ref<ui::Slider> xpHomeSlider;
  engine::Ref<ui::Text> homeXpText;
  std::vector<engine::Ref<XpFlyIcon>> xpItems;
  engine::Ref<engine::Transform> xpTargetObject;
  engine::Ref<engine::GameObject> PopUpLevelUp;
  engine::Ref<ui::CanvasGroup> levelUpTitleCg;
  engine::Ref<ui::CanvasGroup> levelUpRewardCg;
  engine::Ref<ui::Text> levelUpLevelText;
  engine::Ref<ui::Text> levelUpCoinText;
  engine::Ref<engine::Transform> coinPositionForMove;
  engine::Ref<ui::Slider> editProfilepSlider;
  engine::Ref<ui::Text> editProfileXpText;
  engine::Ref<ui::Text> editProfileLevelText;

  // The steps the bar has still to show; the head is the one it shows.
  std::deque<XpItem> levelItems;
  float targetXp = 0;
  float shownXp = 0;
  float shownMaxXp = 0;
  int shownLevel = 0;
  engine::RoutineHandle barRoutine;

 private:
  engine::Routine XpBarRoutine();
  engine::Routine LevelUpRoutine();
  void LaunchIcons(int amount);
  void WriteLevelLabels(int level) const;
  void WriteHomeBar(float xp, float maxXp) const;
};

}  // namespace lobby
