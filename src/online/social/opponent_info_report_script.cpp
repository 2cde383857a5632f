/*
 * Fills the popup about the current opponent and sends reports on them. OnEnable starts each
 * showing: it hides both tabs, loads the statistics and places the frame. Against a person the
 * numbers come in an asynchronous reply, with the spinner locking the tabs meanwhile; against the
 * computer they are made up at once and reused from cachedStatistics. Both paths end in
 * ShowStatistics, which picks the card or dice half of that record. A report goes from
 * SubmitReportClick through BuildReport's checks to the server, and the reply closes the popup and
 * picks a toast.
 */
#include "online/social/opponent_info_report_script.h"

#include <utility>

#include "core/feedback/fade_screen_script.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/social/opponent_info_statistics.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace online {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->SetActive(on);
}

void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
  if (auto* t = text.get()) t->text = value;
}

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

bool IsOn(const engine::Ref<ui::Toggle>& toggle) { return toggle && toggle->isOn; }

bool CardMatch() {
  const auto* match = core::GameManager::instance;
  return match && match->gameType == core::GameType::Cards;
}

// The error text of a refused reply, never the raw body.
std::string ErrorOf(const std::string& reply) {
  // An unreadable reply and one with an empty error both give an empty string, which
  // OnReportResponse turns into the general advice to try again.
  ApiErrorReceiveDataData error;
  if (ReadRecord(reply, error) && !error.error.empty()) return error.error;
  return {};
}

// A person sits opposite in stake and friend matches; every other opponent
// counts as the computer.
bool AgainstPerson() {
  const auto* match = core::GameManager::instance;
  return match && match->currentOpponentType == core::OpponentType::vsPlayer;
}

}  // namespace

OpponentInfoReportScript* OpponentInfoReportScript::instance = nullptr;

void OpponentInfoReportScript::Reflect(engine::Reflector& r) {
  r.Field("rtObjParent", rtObjParent);
  r.Field("rtCardOpponentRef", rtCardOpponentRef);
  r.Field("rtDiceOpponentRef", rtDiceOpponentRef);
  r.Field("rtWinRef", rtWinRef);
  r.Field("infoObj", infoObj);
  r.Field("reportObj", reportObj);
  r.Field("loaderObj", loaderObj);
  r.Field("opponentImage", opponentImage);
  r.Field("opponentNameText", opponentNameText);
  r.Field("opponentLevelText", opponentLevelText);
  r.Field("matchesPlayedText", matchesPlayedText);
  r.Field("winText", winText);
  r.Field("loseText", loseText);
  r.Field("sequenceCountText", sequenceCountText);
  r.Field("singleEyeJokerCountText", singleEyeJokerCountText);
  r.Field("doubleEyeJokerCountText", doubleEyeJokerCountText);
  r.Field("blockEnemySequenceCountText", blockEnemySequenceCountText);
  r.Field("avgGameDurationText", avgGameDurationText);
  r.Field("fastestGameText", fastestGameText);
  r.Field("slowestGameText", slowestGameText);
  r.Field("winStreakText", winStreakText);
  r.Field("loseStreakText", loseStreakText);
  r.Field("reportInput", reportInput);
  r.Field("toggleAbuseName", toggleAbuseName);
  r.Field("toggleCheat", toggleCheat);
  r.Field("toggleInactivity", toggleInactivity);
  r.Field("toggleOther", toggleOther);
}

void OpponentInfoReportScript::Awake() { instance = this; }

void OpponentInfoReportScript::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Runs a button's handler by its name. With dryRun nothing runs and the result just tells whether
// the name is known; a name missing from the table gives false.
bool OpponentInfoReportScript::CallMethod(std::string_view name, bool dryRun) {
  using Handler = void (OpponentInfoReportScript::*)();
  static const std::pair<std::string_view, Handler> kButtons[] = {
      {"HeaderClickInfo", &OpponentInfoReportScript::HeaderClickInfo},
      {"HeaderClickReport", &OpponentInfoReportScript::HeaderClickReport},
      {"SubmitReportClick", &OpponentInfoReportScript::SubmitReportClick},
      {"CloseClick", &OpponentInfoReportScript::CloseClick},
  };
  for (const auto& [method, handler] : kButtons) {
    if (name != method) continue;
    if (!dryRun) (this->*handler)();
    return true;
  }
  return false;
}

// The tabs go off before the load because the computer's branch turns the info tab on within that
// call; the other order would leave it hidden.
void OpponentInfoReportScript::OnEnable() {
  SetShown(infoObj, false);
  SetShown(reportObj, false);
  LoadOpponentStatistics();
  Place();
}

void OpponentInfoReportScript::Place() {
  auto* frame = rtObjParent.get();
  if (!frame) return;
  const auto* screens = lobby::UiManager::instance;
  // An open win screen takes precedence over the game mode: its avatar is the anchor in card and
  // dice matches alike.
  const bool onResult = screens && screens->winScreen && screens->winScreen->activeInHierarchy();
  const bool card = CardMatch();
  const engine::Transform* anchor = onResult ? rtWinRef.get() : card ? rtCardOpponentRef.get() : rtDiceOpponentRef.get();
  // Beside an avatar at the left the frame hangs to its right, the body
  // mirrored so its tail points back at the avatar; that is the card
  // screen's place, and any screen whose avatar stands in the left half.
  bool left = !onResult && card;
  // With an anchor, its position decides the side and replaces the guess above. The climb ends at
  // the outermost rect of the parent chain, whose area supplies the middle: with x 0 and width
  // 1000, an anchor at 300 is left and one at 500 is not.
  if (anchor) {
    const engine::Transform* canvas = frame;
    while (canvas->parent() && canvas->parent()->isRect) canvas = canvas->parent();
    const engine::Transform::Rect area = canvas->CanvasRect();
    left = anchor->position().x < area.x + area.w / 2;
  }
  // The pivot lies a tenth of the width in from the side near the avatar, so the rest of the frame
  // reaches away from it.
  frame->pivot = left ? engine::Vec2{0.1f, 1} : engine::Vec2{0.9f, 1};
  frame->anchorMin = frame->anchorMax = left ? engine::Vec2{0, 1} : engine::Vec2{1, 1};
  if (anchor) frame->SetPosition(anchor->position());
  // Only the first child is mirrored. Writing 1 as well as -1 undoes the flip of an earlier
  // showing on the other side.
  if (frame->childCount() > 0) frame->GetChild(0)->localScale = {left ? -1.0f : 1.0f, 1, 1};
}

void OpponentInfoReportScript::LoadOpponentStatistics() {
  auto* data = core::PlayerDataManager::Instance;
  if (data) {
    if (auto* image = opponentImage.get()) image->sprite = data->opponentSprite;
    SetText(opponentNameText, data->opponentName);
    // Levels count from 0 in the data and from 1 on screen: 4 shows as "Lv. 5".
    SetText(opponentLevelText, std::string(kProfileLevelPrefix) + std::to_string(data->opponentLevel + 1));
  }
  // A person's numbers are requested at each showing, whatever the cache holds. The info tab stays
  // off until OnStatisticsResponse turns it on.
  if (AgainstPerson()) {
    SetShown(loaderObj, true);
    if (auto* api = ApiManager::instance) {
      // The callback holds a Ref and tests it, since the popup may be gone when the reply arrives.
      api->FetchStatistics(data ? data->opponentData.userId : std::string(),
                           [self = engine::Ref<OpponentInfoReportScript>(this)](bool ok, const std::string& text) {
                             if (self) self->OnStatisticsResponse(ok, text);
                           });
    }
    return;
  }
  // Made up only while the cache is empty, so reopening the popup within a match repeats the same
  // numbers.
  if (!cachedStatistics) {
    cachedStatistics = MakeUpComputerStatistics(data ? data->opponentLevel : 0, CardMatch(), scene().random());
  }
  SetShown(infoObj, true);
  ShowStatistics();
}

void OpponentInfoReportScript::OnStatisticsResponse(bool ok, const std::string& text) {
  if (!ok) {
    // The spinner stays and the tabs stay locked until the popup is shown again.
    ShowReplyFailure(text);
    return;
  }
  StatisticsData statistics;
  if (!ReadRecord(text, statistics)) {
    util::LogError("opponent info: statistics that cannot be read; the spinner stays");
    return;
  }
  SetShown(loaderObj, false);
  cachedStatistics = statistics;
  SetShown(infoObj, true);
  ShowStatistics();
}

void OpponentInfoReportScript::ShowStatistics() {
  if (!cachedStatistics) return;
  const bool card = CardMatch();
  const GameStats& s = card ? cachedStatistics->cardStats : cachedStatistics->diceStats;
  SetText(matchesPlayedText, std::to_string(s.gamesPlayed));
  SetText(winText, std::to_string(s.winCount));
  SetText(loseText, std::to_string(s.loseCount));
  SetText(sequenceCountText, std::to_string(s.sequenceCount));
  SetText(blockEnemySequenceCountText, std::to_string(s.blockedOpponentSequences));
  SetText(winStreakText, std::to_string(s.longestWinStreak));
  SetText(loseStreakText, std::to_string(s.longestLoseStreak));
  SetText(avgGameDurationText, core::PlayerDataManager::FormatDuration(s.averageGameDuration));
  SetText(fastestGameText, core::PlayerDataManager::FormatDuration(s.fastestWin));
  SetText(slowestGameText, core::PlayerDataManager::FormatDuration(s.slowestWin));
  SetText(singleEyeJokerCountText, std::to_string(s.singleEyeJokerUses));
  SetText(doubleEyeJokerCountText, std::to_string(s.doubleEyeJokerUses));
  // Switches the parent of each label rather than the label, and sets it both ways because one
  // popup serves card and dice matches.
  for (const auto* text : {singleEyeJokerCountText.get(), doubleEyeJokerCountText.get()}) {
    if (text && text->transform().parent()) text->transform().parent()->gameObject()->SetActive(card);
  }
}

bool OpponentInfoReportScript::Loading() const { return loaderObj && loaderObj->activeSelf(); }

// While the spinner is on, a tab click does nothing, not even a sound. Otherwise one tab goes on
// and the other off.
void OpponentInfoReportScript::ShowTab(bool info) {
  if (Loading()) return;
  Click();
  SetShown(infoObj, info);
  SetShown(reportObj, !info);
}

void OpponentInfoReportScript::HeaderClickInfo() { ShowTab(true); }
void OpponentInfoReportScript::HeaderClickReport() { ShowTab(false); }

// Checks first, then builds: a refusal comes back with an empty body, a body with an empty
// refusal, which is how SubmitReportClick tells them apart.
OpponentInfoReportScript::ReportCheck OpponentInfoReportScript::BuildReport() const {
  std::string_view reason;
  // The first toggle that is on wins, so with toggleCheat and toggleOther both on the reason is
  // "Cheating".
  for (const auto& [toggle, text] : {std::pair{&toggleAbuseName, kReasonAbusiveName}, std::pair{&toggleCheat, kReasonCheat},
                                     std::pair{&toggleInactivity, kReasonInactivity}, std::pair{&toggleOther, kReasonOther}}) {
    if (IsOn(*toggle)) {
      reason = text;
      break;
    }
  }
  if (reason.empty()) return {{}, kChooseReasonToast};
  const std::string message = reportInput ? reportInput->text : std::string();
  // The limit itself is refused: 30 units are too short, 31 pass. Spaces count too.
  if (Utf16Units(message) <= kMinMessageUnits) return {{}, kMessageTooShortToast};

  const auto* data = core::PlayerDataManager::Instance;
  const bool person = AgainstPerson();
  util::Json body = util::Json::object();
  util::Write(body, member::kReporterId, data ? data->userDetailData.id : std::string());
  // The computer is reported by name behind a marker instead of by user id: an opponent named Robo
  // becomes "computer:Robo".
  util::Write(body, member::kReportedUserId,
              person ? (data ? data->opponentData.userId : std::string())
                     : std::string(kComputerReportMarker) + (data ? data->opponentName : std::string()));
  util::Write(body, member::kGameId, person && data ? data->currentGameid : std::string(kNoServerGameId));
  util::Write(body, member::kText, std::string(reason) + std::string(kReportSeparator) + message);
  util::Write(body, member::kBoard, std::string());
  // Invalid UTF-8 in the typed message or a name is replaced in the output; the strict handler
  // would throw instead.
  return {body.dump(-1, ' ', false, util::Json::error_handler_t::replace), {}};
}

void OpponentInfoReportScript::SubmitReportClick() {
  Click();
  ReportCheck report = BuildReport();
  if (!report.refusal.empty()) {
    ShowToastText(report.refusal);
    return;
  }
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  api->SendJson(api->baseUrl + api->reportUserUrl, report.body, true, false,
                [self = engine::Ref<OpponentInfoReportScript>(this)](bool ok, const std::string& text) {
                  if (self) self->OnReportResponse(ok, text);
                });
}

void OpponentInfoReportScript::OnReportResponse(bool ok, const std::string& text) {
  // The player may have closed the popup while the report was under way; then only the toast
  // appears.
  if (gameObject()->activeSelf()) FadeOut();
  if (ok) {
    ShowToastText(kReportThanksToast);
    return;
  }
  if (ShowMarkerToast(text)) return;
  // The server's error text, never its raw body.
  const std::string error = ErrorOf(text);
  ShowToastText(std::string(kReportFailedPrefix) + (error.empty() ? std::string(kTryAgainText) : error));
}

void OpponentInfoReportScript::CloseClick() {
  Click();
  FadeOut();
}

void OpponentInfoReportScript::FadeOut() {
  if (auto* fader = GetComponent<core::FadeScreenScript>()) {
    fader->DisableScreen();
  } else {
    gameObject()->SetActive(false);
  }
}

}  // namespace online
