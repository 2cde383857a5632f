#pragma once
// The statistics page of the player's own games: a card tab and a dice tab
// over the same labels, the two jack labels only on the card tab.
#include <optional>
#include <string>
#include <string_view>

#include "online/messages/rest_records.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace lobby {

// Follows the second toast of a failed fetch.
inline constexpr std::string_view kStatisticsFailedPrefix = "Your statistics could not be loaded. ";
// What follows the prefix when the reply says nothing of its own.
inline constexpr std::string_view kStatisticsTryAgain = "Please try again later.";

// Operations other subsystems call are virtual so tests can observe them.
class StatisticScreenScript : public engine::Component {
 public:
  static StatisticScreenScript* instance;
  const char* TypeName() const override { return "StatisticScreenScript"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // Shows the loader, hides the content and fetches the player's statistics.
  virtual void LoadStatistics();
  void OnStatisticsResponse(bool ok, const std::string& text);
  // The card tab; isBtn plays the click (the reply shows it without).
  void CardDataShow(bool isBtn);
  void DiceDataShow();

  engine::Ref<ui::Text> totalGamesPlayedText, winCountText, loseCountText, sequenceCountText;
  engine::Ref<ui::Text> winStreakText, loseStreakText, blockEnemySequenceText;
  engine::Ref<ui::Text> fastestGameDurationText, slowestGameDurationText, avgGameDurationText;
  // Their parent objects are the rows shown only on the card tab.
  engine::Ref<ui::Text> singleEyeJokerUseCountText, doubleEyeJokerUseCountText;
  engine::Ref<engine::GameObject> loaderObj;
  engine::Ref<engine::GameObject> containerObj;
  engine::Ref<ui::Image> cardImg, diceImg;
  engine::Color selectedColor = engine::Color::White();
  engine::Color disSelectedColor = engine::Color::White();

  // The last statistics received; none before the first reply.
  std::optional<online::StatisticsData> statistics;

 private:
  bool Ready() const;
  void Fill(const online::GameStats& stats, bool card);
};

}  // namespace lobby
