/*
 * Turns match events into progress on the daily challenges. Awake subscribes one handler for each
 * kind of event, the handlers filter by the event's own data, and most pass on through Report,
 * which does nothing without a challenge manager.
 */
#include "lobby/progression/challenge_match_reports.h"

#include "core/match/game_manager.h"
#include "lobby/progression/daily_challange_manager.h"

namespace lobby {

namespace {

using core::MatchListener;

void Report(ChallangeType type) {
  if (auto* challenges = DailyChallangeManager::instance) challenges->AddProgressByType(type);
}

// A sequence made within the first ten taps of the match.
constexpr int kQuickSequenceMoves = 10;

}  // namespace

void ChallengeMatchReports::Awake() {
  matchEvents_.Add<core::ChipPlacedEvent>(MatchListener::Challenges, [](const core::ChipPlacedEvent& e) {
    // One chip can advance both challenges, since the two tests below are independent.
    if (!e.countsForProgress) return;
    if (e.joker != core::JokerState::None) Report(ChallangeType::JokerRush);
    if (e.blocksFour) Report(ChallangeType::BlockMaster);
  });
  matchEvents_.Add<core::ChipRemovedEvent>(MatchListener::Challenges, [](const core::ChipRemovedEvent& e) {
    if (e.countsForProgress && e.joker != core::JokerState::None) Report(ChallangeType::JokerRush);
  });
  matchEvents_.Add<core::SequenceRecordedEvent>(MatchListener::Challenges, [](const core::SequenceRecordedEvent& e) {
    // Sequences of the other side and those made against the computer earn nothing.
    if (!e.own || e.opponent == core::OpponentType::vsComputer) return;
    if (e.jokerCells > 0 && e.gameType == core::GameType::Cards) Report(ChallangeType::JockerSequence);
    Report(ChallangeType::SequenceSpecial);
    // The limit is inclusive: a sequence at move 10 counts, one at move 11 does not. A quick card
    // sequence with a joker cell therefore makes three reports.
    if (e.matchMoveCount <= kQuickSequenceMoves) Report(ChallangeType::QuickSequence);
  });
  matchEvents_.Add<core::BoardScannedEvent>(MatchListener::Challenges, [](const core::BoardScannedEvent& e) {
    // Needs the total of a whole board scan, which the event for a single sequence does not give.
    if (e.ownSequencesMade >= 2) Report(ChallangeType::DoubleSequenceShot);
  });
  // Counted once per match, and only on a day that has the challenge.
  matchEvents_.Add<core::EmoteSentEvent>(MatchListener::Challenges, [](const core::EmoteSentEvent&) {
    auto* challenges = DailyChallangeManager::instance;
    auto* match = core::GameManager::instance;
    if (!challenges || !match || match->GetEmoteChallengeCounted() != 0) return;
    if (!challenges->HasChallengeToday(ChallangeType::ExploreEmotions)) return;
    // The mark is kept in the match state, so the next emote of this match stops at the check
    // above.
    match->SetEmoteChallengeCounted(1);
    challenges->AddProgressByType(ChallangeType::ExploreEmotions);
  });
  matchEvents_.Add<core::FriendMatchStartedEvent>(MatchListener::Challenges,
                                                  [](const auto&) { Report(ChallangeType::BattleWithFriend); });
}

void ChallengeMatchReports::OnDestroy() { matchEvents_.Clear(); }

}  // namespace lobby
