#pragma once
// The popup about the current opponent: its profile with twelve statistics
// of the running mode, and a report form. A person's statistics come from
// the server at every showing; the computer's are made up once per match.
#include <optional>
#include <string>
#include <string_view>

#include "online/messages/rest_records.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"

namespace online {

// The level prefix of the friends lists and of this profile.
inline constexpr std::string_view kProfileLevelPrefix = "Lv. ";
// The report reasons, in the order the first one that is on wins.
inline constexpr std::string_view kReasonAbusiveName = "Abusive name";
inline constexpr std::string_view kReasonCheat = "Cheating";
inline constexpr std::string_view kReasonInactivity = "Inactivity";
// Also the support form's other category.
inline constexpr std::string_view kReasonOther = "Other";
inline constexpr std::string_view kReportSeparator = ": ";
// The reported player of a report about the computer, followed by its name,
// and the game id of a match the server never saw.
inline constexpr std::string_view kComputerReportMarker = "computer:";
inline constexpr std::string_view kNoServerGameId = "local";
// A report or support message needs more text units than this.
inline constexpr std::size_t kMinMessageUnits = 30;
inline constexpr std::string_view kChooseReasonToast = "Please choose a reason for the report.";
// Also the support form's.
inline constexpr std::string_view kMessageTooShortToast = "Please tell us a little more (at least 31 characters).";
inline constexpr std::string_view kReportThanksToast = "Thank you! We will look into it.";
inline constexpr std::string_view kReportFailedPrefix = "The report was not sent. ";
inline constexpr std::string_view kTryAgainText = "Please try again.";

// Sits on the popup object, which the avatar buttons show; the accessor is
// there from the popup's first showing, before which nothing is cached.
class OpponentInfoReportScript : public engine::Component {
 public:
  static OpponentInfoReportScript* instance;
  const char* TypeName() const override { return "OpponentInfoReportScript"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  // Every showing: both tabs off, the statistics loaded, the frame placed
  // beside the avatar it opened from.
  void OnEnable() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  void LoadOpponentStatistics();
  void OnStatisticsResponse(bool ok, const std::string& text);
  void ShowStatistics();
  void HeaderClickInfo();
  void HeaderClickReport();
  void SubmitReportClick();
  void OnReportResponse(bool ok, const std::string& text);
  // Also the back key while the popup shows.
  void CloseClick();
  // The table and practice buttons: a new match, new numbers for the computer.
  void ClearCachedStatistics() { cachedStatistics.reset(); }

  // The body of the report that SubmitReportClick would send, or nothing
  // with the toast that refuses it.
  struct ReportCheck {
    std::string body;
    std::string_view refusal;
  };
  ReportCheck BuildReport() const;

  engine::Ref<engine::Transform> rtObjParent;
  engine::Ref<engine::Transform> rtCardOpponentRef, rtDiceOpponentRef, rtWinRef;
  engine::Ref<engine::GameObject> infoObj, reportObj;
  engine::Ref<engine::GameObject> loaderObj;
  engine::Ref<ui::Image> opponentImage;
  engine::Ref<ui::Text> opponentNameText, opponentLevelText;
  engine::Ref<ui::Text> matchesPlayedText, winText, loseText, sequenceCountText;
  engine::Ref<ui::Text> singleEyeJokerCountText, doubleEyeJokerCountText;
  engine::Ref<ui::Text> blockEnemySequenceCountText;
  engine::Ref<ui::Text> avgGameDurationText, fastestGameText, slowestGameText;
  engine::Ref<ui::Text> winStreakText, loseStreakText;
  engine::Ref<ui::InputField> reportInput;
  engine::Ref<ui::Toggle> toggleAbuseName, toggleCheat, toggleInactivity, toggleOther;

  // The current opponent's statistics; empty at the start of every match
  // against the computer.
  std::optional<StatisticsData> cachedStatistics;

 private:
  void Place();
  bool Loading() const;
  void ShowTab(bool info);
  void FadeOut();
};

}  // namespace online
