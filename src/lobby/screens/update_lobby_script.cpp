/*
 * Opens the table carousel on the card that matches the player's coins, then keeps the arrows,
 * tint and info panels in step with the centred card. OnEnable starts a coroutine that sets the
 * opening card; after that each arrow goes through ScrollBy, whose completion calls
 * ScrollCompleteCallback. isScrolling holds back a second step while one runs, and selectedElement
 * remembers the last card handled.
 */
#include "lobby/screens/update_lobby_script.h"

#include <algorithm>

#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "platform/util/log.h"

namespace lobby {

// Counts the thresholds reached, so 5000 passes 1500 and 4000 and gives 2. The result runs from 0
// to 6 whatever the number of cards, so the caller must clamp it.
int CarouselCardForBalance(int balance) {
  constexpr int kThresholds[] = {1500, 4000, 15000, 40000, 150000, 350000};
  int card = 0;
  for (int threshold : kThresholds)
    if (balance >= threshold) ++card;
  return card;
}

bool UpdateLobbyScript::CallMethod(std::string_view name, bool dryRun) {
  void (UpdateLobbyScript::*fn)() = nullptr;
  if (name == "ScrollToNext") fn = &UpdateLobbyScript::ScrollToNext;
  if (name == "ScrollToPrevious") fn = &UpdateLobbyScript::ScrollToPrevious;
  if (name == "ScrollCompleteCallback") fn = &UpdateLobbyScript::ScrollCompleteCallback;
  // An unknown name fails before dryRun matters, so a dry run tells whether the name can be
  // called.
  if (!fn) return false;
  if (!dryRun) (this->*fn)();
  return true;
}

void UpdateLobbyScript::OnEnable() { StartCoroutine(LobbyAutoScrollRoutine()); }

void UpdateLobbyScript::TintArrowLike(engine::GameObject* card) {
  if (!arrowImage || !card) return;
  // The card's tint image is the second child of its first child.
  engine::GameObject* face = card->Child(0);
  engine::GameObject* tint = face ? face->Child(1) : nullptr;
  if (auto* image = tint ? tint->GetComponent<ui::Image>() : nullptr) arrowImage->color = image->color;
}

void UpdateLobbyScript::FlipInfoPanelsBack() {
  for (auto& info : allInfoAnims)
    if (info) info->DisableInfoPanel();
}

engine::Routine UpdateLobbyScript::LobbyAutoScrollRoutine() {
  co_await engine::Wait(kCarouselAutoScrollDelay);
  if (nextObj) nextObj->SetActive(true);
  if (prevObj) prevObj->SetActive(true);
  const auto* data = core::PlayerDataManager::Instance;
  const int last = static_cast<int>(elements.size()) - 1;
  if (last < 0) co_return;
  // With three cards and 20000 coins, card 3 is clamped to 2 and the next arrow goes. Missing
  // player data counts as 0 coins.
  const int card = std::min(CarouselCardForBalance(data ? data->GetCoins() : 0), last);
  if (card == 0 && prevObj) prevObj->SetActive(false);
  if (card == last && nextObj) nextObj->SetActive(false);
  TintArrowLike(elements[card].get());
  util::LogInfo("table carousel opens on ", elements[card] ? elements[card]->name : std::string("?"));
  if (tableScroller) tableScroller->ScrollTo(card, 0);
  FlipInfoPanelsBack();
}

void UpdateLobbyScript::ScrollBy(int steps) {
  if (isScrolling || !tableScroller) return;
  isScrolling = true;
  engine::Ref<UpdateLobbyScript> self(this);
  // The completion checks self because the component may be gone by then. isScrolling is cleared
  // last, so the arrows stay blocked until the new card is handled.
  tableScroller->ScrollBy(steps, kCarouselStepSeconds, [self] {
    if (!self) return;
    self->ScrollCompleteCallback();
    self->isScrolling = false;
  });
}

void UpdateLobbyScript::ScrollToNext() { ScrollBy(1); }
void UpdateLobbyScript::ScrollToPrevious() { ScrollBy(-1); }

void UpdateLobbyScript::ScrollCompleteCallback() {
  if (!tableScroller) return;
  engine::GameObject* card = tableScroller->CenteredItem();
  if (!card) return;
  if (!selectedElement) {
    selectedElement = card;
  } else if (selectedElement.get() == card) {
    // Landing on the same card again changes nothing, so no sound plays and no panel flips.
    return;
  }
  FlipInfoPanelsBack();
  util::LogInfo("table card ", card->name);
  TintArrowLike(card);
  const int index = tableScroller->CenteredIndex();
  const int last = tableScroller->ItemCount() - 1;
  if (nextObj) nextObj->SetActive(index != last);
  if (prevObj) prevObj->SetActive(index != 0);
  if (auto* sound = core::SoundManager::Instance) sound->PlayPageOpen();
  selectedElement = card;
}

}  // namespace lobby
