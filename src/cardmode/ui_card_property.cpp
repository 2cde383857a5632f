/*
 * Runs one card view of the player's hand from its deal to its replacement. The card reaches its
 * slot by tweens or at once and then joins the row. A tap selects it through CardGameManager,
 * whose isCardDead flag then decides whether the card is marked and, after a delay, handed to
 * GameManager::RemoveUsedHandCard. The last card of an animated deal also leads to the hand hint,
 * which takes the tutorial from step 0 to step 1.
 */
#include "cardmode/ui_card_property.h"

#include <algorithm>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/bording_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/scene.h"
#include "platform/util/random.h"
#include "platform/engine/tween.h"
#include "platform/ui/tweens.h"

namespace cardmode {

namespace {

using core::GameManager;
using core::GameStatus;
using core::OpponentType;

constexpr float kSlideSeconds = 0.3f;
// Wait between the end of the slide and OpenOnBording. With kHandHintDelay the hint comes 0.3 +
// 0.2 + 1.5 = 2 s after the card starts to move.
constexpr double kHintAfterSlide = 0.2;
constexpr float kDeadMarkSeconds = 0.5f;
constexpr float kDeadMarkScale = 1.5f;
constexpr engine::Vec2 kDeadMarkRise{0, 80};
constexpr engine::Vec2 kHandHintPopup{0, -350};
constexpr int kHandHintCanvasOrder = 4;
constexpr int kHandHintBackdropOrder = 3;

constexpr const char* kHandHintTitle = "Your hand";
constexpr const char* kHandHintBody = "Tap a card to see where it can go on the board.";
constexpr const char* kHandHintOkLabel = "OK";

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Moves a rect under another parent without moving it on screen (the two
// parents being laid out at the same scale).
void JoinRow(engine::Transform& card, engine::Transform* row) {
  if (!row) return;
  // Read before the parent changes, since the same local position means another place on screen
  // under the new parent.
  const engine::Vec3 at = card.position();
  card.SetParent(row, false);
  card.SetPosition(at);
}

}  // namespace

// Returns whether the name is one of the two methods that can be called by name; a dry run answers
// without calling it.
bool UiCardProperty::CallMethod(std::string_view name, bool dryRun) {
  if (name == "OnCardClick") {
    if (!dryRun) OnCardClick();
    return true;
  }
  if (name == "OpenOnBording") {
    if (!dryRun) OpenOnBording();
    return true;
  }
  return false;
}

void UiCardProperty::ShowJokerImage() {
  const auto* cards = CardGameManager::instance;
  const auto* screens = lobby::UiManager::instance;
  if (!cards || !screens || !cardImage) return;
  // A card in neither list keeps the image it has.
  if (Contains(cards->doubleEyeCardIndex, CardIndex))
    cardImage->sprite = screens->doubleEyeJoker;
  else if (Contains(cards->singleEyeCardIndexes, CardIndex))
    cardImage->sprite = screens->singleEyeJoker;
}

void UiCardProperty::DealAnimated(float slotX, float slotY, engine::Transform* row, float delay, bool isLast) {
  isLastDealt = isLast;
  ShowJokerImage();
  rt().localScale = {0, 0, 0};
  // The callbacks run later, when the card or the row may be gone, so they hold refs and test them
  // before use.
  engine::Ref<UiCardProperty> self(this);
  engine::Ref<engine::Transform> rowRef(row);
  engine::DOAnchorPos(rt(), {slotX, slotY}, kSlideSeconds)
      ->SetEase(engine::Ease::OutSine)
      ->SetDelay(delay)
      ->OnComplete([self] {
        if (self) self->Invoke("OpenOnBording", kHintAfterSlide, [self] {
            if (self) self->OpenOnBording();
          });
      });
  // The card joins the row only at the end of the tweens: HandRowLayout would otherwise move the
  // same anchored position that the slide is still writing.
  engine::DOScale(rt(), engine::Vec3{1, 1, 1}, kSlideSeconds)->SetDelay(delay)->OnComplete([self, rowRef] {
    if (self && rowRef) JoinRow(self->rt(), rowRef.get());
  });
}

void UiCardProperty::PlaceInHand(float slotX, float slotY, engine::Transform* row, float, bool isLast) {
  isLastDealt = isLast;
  ShowJokerImage();
  rt().localScale = {0, 0, 0};
  // Set under the old parent, as the slide does, because JoinRow carries the resulting screen
  // position over to the row.
  rt().anchoredPosition = {slotX, slotY};
  rt().localScale = {1, 1, 1};
  JoinRow(rt(), row);
}

void UiCardProperty::OnCardClick() {
  const GameManager* match = GameManager::instance;
  auto* cards = CardGameManager::instance;
  if (!match || !cards) return;
  if (match->currentOpponentType == OpponentType::Replay || match->Status != GameStatus::PLAYING || !match->isMyTurn)
    return;
  // Another tap during the wait could start a second replacement of the same card.
  if (isMarkedDead) return;
  // Online the pile goes out with our move and comes back with its echo: a
  // card drawn after the move, or by an exchange still under way when it
  // was made, would be in our hand and in that pile at once.
  if (match->currentOpponentType == OpponentType::vsPlayer &&
      (match->isWePlacedCard || std::any_of(cards->playerHandCards.begin(), cards->playerHandCards.end(),
                                            [](const auto& view) { return view && view->isMarkedDead; })))
    return;
  cards->currentClickedCardIndex = CardIndex;
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->uiCardTap);
  cards->SelectHandCard(CardIndex);
  // Must follow SelectHandCard, because it acts on the isCardDead flag that the selection leaves
  // behind.
  CheckDeadCard();
}

void UiCardProperty::CheckDeadCard() {
  const auto* cards = CardGameManager::instance;
  if (!cards || !cards->isCardDead) return;
  // From here this card refuses taps, and in an online match so does the whole hand for as long as
  // this view is in playerHandCards.
  isMarkedDead = true;
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->clipDeadCard);
  if (engine::GameObject* marker = deadCardObject.get()) {
    engine::Transform& t = marker->transform();
    // Ends tweens still running on the marker before the new ones start; after them, this call
    // would end those as well.
    scene().tweens().KillTarget(&t);
    engine::DOScale(t, engine::Vec3{kDeadMarkScale, kDeadMarkScale, kDeadMarkScale}, kDeadMarkSeconds)
        ->SetEase(engine::Ease::OutCubic);
    if (auto* group = marker->GetComponent<ui::CanvasGroup>()) {
      scene().tweens().KillTarget(group);
      ui::DOFade(*group, 1, kDeadMarkSeconds);
    }
    engine::DOAnchorPos(t, kDeadMarkRise, kDeadMarkSeconds)->SetEase(engine::Ease::OutCubic);
  }
  StartCoroutine(DeadCardReplaceRoutine());
}

engine::Routine UiCardProperty::DeadCardReplaceRoutine() {
  co_await engine::Wait(kDeadCardReplaceDelay);
  // Compared by object and not by CardIndex, so that another card with the same face number would
  // stay in the hand.
  if (auto* cards = CardGameManager::instance)
    std::erase_if(cards->playerHandCards, [this](const engine::Ref<UiCardProperty>& c) { return c.get() == this; });
  if (auto* match = GameManager::instance) match->RemoveUsedHandCard(this);
}

void UiCardProperty::OpenOnBording() {
  const GameManager* match = GameManager::instance;
  const auto* tutorial = core::BordingHandler::instance;
  // A null manager or a card that did not end the deal means no hint; the tutorial step is left as
  // it is.
  if (!isLastDealt || !match || !tutorial) return;
  if (tutorial->GetCardTutorialStep() != 0 || !match->isMyTurn ||
      match->currentOpponentType == OpponentType::vsPlayer)
    return;
  StartCoroutine(HandHintRoutine());
}

engine::Routine UiCardProperty::HandHintRoutine() {
  co_await engine::Wait(kHandHintDelay);
  // Fetched after the wait, because the tutorial or the row's cards may have gone in the meantime.
  // Ending here leaves the step at 0.
  auto* tutorial = core::BordingHandler::instance;
  engine::GameObject* row = gameObject()->parent();
  if (!tutorial || !row || row->children().empty()) co_return;
  // The pointer goes to a random card of the row, not necessarily to this one.
  const int pick = scene().random().Range(0, static_cast<int>(row->children().size()));
  const engine::Vec3 at = core::WorldPositionOf(row->Child(pick)->transform());
  tutorial->ShowTutorialPopup(kHandHintTitle, kHandHintBody, false, kHandHintOkLabel);
  tutorial->MoveTutorialPopup(kHandHintPopup.x, kHandHintPopup.y);
  for (const auto& canvas : tutorial->cardInHandObjectCanvases) {
    if (!canvas) continue;
    canvas->sortingOrder = kHandHintCanvasOrder;
    canvas->sortingLayer = core::kTutorialRaisedSortingLayer;
  }
  if (tutorial->blackBg) {
    tutorial->blackBg->gameObject()->SetActive(true);
    tutorial->blackBg->sortingOrder = kHandHintBackdropOrder;
  }
  tutorial->ShowHandPointers({at});
  // With the step no longer 0, a later OpenOnBording returns at its guard, so the hint is not
  // started again.
  tutorial->SetCardTutorialStep(1);
}

}  // namespace cardmode
