/*
 * Builds the views of the local hand and takes cards out of the shared draw pile. DealHand and
 * RestoreHand both clear the row, turn each number into a view in the staging parent through
 * CreateCard, and hand that view its slot position, row parent and delay. CreateCard also appends
 * the view to CardGameManager's playerHandCards, while DrawDeckCard erases from its deskCards, so
 * both lists change as a side effect of calls made here. Clearing the row leaves playerHandCards
 * alone, so a caller that rebuilds the hand has to empty that list first.
 */
#include "cardmode/bottom_card.h"

#include <algorithm>
#include <string>

#include "cardmode/card_game_manager.h"
#include "core/cards/card_value_table.h"
#include "platform/engine/scene.h"
#include "platform/util/random.h"
#include "platform/util/log.h"

namespace cardmode {

BottomCard* BottomCard::instance = nullptr;

namespace {

// Slots count from 0, so this is the fifth card. Its view is the one told that it ends the hand; a
// hand of fewer than five cards tells none.
constexpr int kLastSlotOfHand = 4;

void DestroyChildren(engine::Scene& scene, engine::Transform* parent) {
  if (!parent) return;
  for (const auto& child : parent->gameObject()->children()) scene.Destroy(child.get());
}

}  // namespace

void BottomCard::ClearRow() {
  DestroyChildren(scene(), CardsParent.get());
  // Cards of an earlier deal still sliding in are part of the old hand too.
  DestroyChildren(scene(), cardParentStart.get());
}

UiCardProperty* BottomCard::CreateCard(int n) {
  // Checked before anything is created, so a refused number leaves no object, no list entry and no
  // change to the running count.
  if (!core::IsCardNumber(n)) {
    util::LogWarning("BottomCard: card number ", n, " refused: not 1 to 104");
    return nullptr;
  }
  if (!cardPrefab || !cardParentStart) {
    util::LogError("BottomCard: no card template or staging parent");
    return nullptr;
  }
  currentFace = core::FaceOfCard(n);
  engine::GameObject* object = scene().Instantiate(cardPrefab.get(), cardParentStart->gameObject());
  object->name = std::to_string(createdCardCount) + kCardNameSuffix;
  object->SetActive(true);
  lastCreatedCard = object;
  ++createdCardCount;
  auto* card = object->GetComponent<UiCardProperty>();
  if (!card) {
    util::LogError("BottomCard: the card template has no UiCardProperty");
    scene().Destroy(object);
    return nullptr;
  }
  // Views join the list in creation order, which for a dealt hand is also slot order from left to
  // right.
  if (auto* cards = CardGameManager::instance) cards->playerHandCards.emplace_back(card);
  card->CardIndex = currentFace;
  object->transform().anchoredPosition = {0, 0};
  // At zero scale the new card cannot be seen in the staging parent before it is dealt or placed.
  object->transform().localScale = {0, 0, 0};
  // A suit group without a configured image keeps the template's sprite, and a face without a
  // label keeps the template's text.
  const int suit = core::CardValueTable::SuitOf(currentFace);
  if (card->cardImage && suit >= 0 && suit < static_cast<int>(CardTypeSprite.size()))
    card->cardImage->sprite = CardTypeSprite[static_cast<size_t>(suit)];
  if (card->cardStringText)
    if (const auto* table = core::CardValueTable::Instance)
      if (const std::string* label = table->FaceLabel(currentFace)) card->cardStringText->text = *label;
  return card;
}

void BottomCard::DealHand(const std::vector<int>& cards) {
  ClearRow();
  // The slot comes from the position in the list, not from the cards made so far: if the second
  // number is refused, slot 1 stays empty and the third card still goes to slot 2, at x 52 + 2 *
  // 124 = 300 after 0.4 seconds.
  for (size_t i = 0; i < cards.size(); ++i) {
    const int slot = static_cast<int>(i);
    if (UiCardProperty* card = CreateCard(cards[i]))
      card->DealAnimated(SlotX(slot), kSlotY, CardsParent.get(), kSlotDelay * static_cast<float>(slot),
                         slot == kLastSlotOfHand);
  }
}

void BottomCard::RestoreHand(const std::vector<int>& cards) {
  ClearRow();
  for (size_t i = 0; i < cards.size(); ++i) {
    const int slot = static_cast<int>(i);
    if (UiCardProperty* card = CreateCard(cards[i]))
      card->PlaceInHand(SlotX(slot), kSlotY, CardsParent.get(), kSlotDelay * static_cast<float>(slot),
                        slot == kLastSlotOfHand);
  }
}

int BottomCard::DrawDeckCard() {
  util::Random& random = scene().random();
  auto* cards = CardGameManager::instance;
  if (!cards || cards->deskCards.empty()) return random.Range(1, core::kCardNumberCount + 1);
  // Range leaves out its upper bound, so a pile of 94 gives positions 0 to 93. Erasing the pick
  // keeps a later draw from returning the same card while the pile lasts.
  const int pick = random.Range(0, static_cast<int>(cards->deskCards.size()));
  const int n = cards->deskCards[static_cast<size_t>(pick)];
  cards->deskCards.erase(cards->deskCards.begin() + pick);
  return n;
}

void BottomCard::DrawCardToHand() {
  const int n = DrawDeckCard();
  // Counted while the card just played or found dead is still a child (it
  // goes at the end of the frame): a full hand draws into the fifth slot.
  const int slot = CardsParent ? std::max(0, CardsParent->childCount() - 1) : 0;
  // With five children, one of them about to go, the slot is 4: x is 52 + 4 * 124 = 548 and the
  // wait 0.8 seconds. A single drawn card is not marked as the end of a deal, even in the fifth
  // slot.
  if (UiCardProperty* card = CreateCard(n))
    card->DealAnimated(SlotX(slot), kSlotY, CardsParent.get(), kSlotDelay * static_cast<float>(slot), false);
}

int BottomCard::RandomNumberBelow(int n) { return scene().random().Range(1, n); }

}  // namespace cardmode
