/*
 * Slides a connection banner in or out, fills the clock ring of the side to move, switches the
 * add-friend button between its two looks and sets the table emblem. The functions keep no state:
 * callers pass in the widgets, which may be null, and the match, screens and player data come from
 * their static instances.
 */
#include "core/match/turn_display.h"

#include <string>
#include <utility>

#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "core/match/match_surroundings.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/ui/selectable.h"

namespace core {

namespace {

void SetChildActive(engine::GameObject* object, int child, bool on) {
  if (engine::GameObject* c = object->Child(child)) c->SetActive(on);
}

void SetButtonInteractable(engine::GameObject* object, bool on) {
  if (auto* button = object->GetComponent<ui::Selectable>()) button->interactable = on;
}

}  // namespace

void ShowConnectionBanner(engine::Transform* banner, engine::Transform* other, bool show, bool animate,
                          const BannerSlide& slide, std::function<void()> onHidden) {
  if (!banner) return;
  if (other && other->gameObject()->activeSelf()) other->gameObject()->SetActive(false);
  // Running tweens on the banner are killed first, so an unfinished slide cannot pull against the
  // position or slide set below.
  banner->scene().tweens().KillTarget(banner);
  if (!show) {
    if (animate) {
      // An animated hide only moves the banner: it is still active when the slide ends, and
      // onHidden runs then. The immediate hide deactivates it here and does not call onHidden.
      engine::DOAnchorPos(*banner, slide.hidden, slide.seconds)->OnComplete(std::move(onHidden));
    } else {
      banner->anchoredPosition = slide.hidden;
      banner->gameObject()->SetActive(false);
    }
    return;
  }
  if (!banner->gameObject()->activeSelf()) banner->gameObject()->SetActive(true);
  if (animate) {
    banner->anchoredPosition = slide.hidden;
    engine::DOAnchorPos(*banner, slide.shown, slide.seconds);
  } else {
    banner->anchoredPosition = slide.shown;
  }
}

void HideBanner(engine::Transform* banner) {
  if (banner) banner->gameObject()->SetActive(false);
}

void UpdateTurnTimer(ui::Image* playerRing, ui::Image* opponentRing, float time, bool mainPhase) {
  const GameManager* match = GameManager::instance;
  if (!match) return;
  ui::Image* ring = match->isMyTurn ? playerRing : opponentRing;
  if (!ring) return;
  if (const auto* screens = MatchScreens::instance) {
    const std::string& sprite = screens->TimerRingSprite(mainPhase);
    if (ring->sprite != sprite) ring->sprite = sprite;
  }
  // The fill is the share left of the running clock: 7.5 s on the main clock and 30 s on the extra
  // clock both give 0.5.
  const float full = mainPhase ? GameManager::kMainTurnSeconds : GameManager::kExtraTurnSeconds;
  ring->fillAmount = time / full;
}

void ShowAddFriendButton(engine::GameObject* button, bool show) {
  if (!button) return;
  button->SetActive(show);
  if (!show) return;
  SetButtonInteractable(button, true);
  // Child 0 is shown while a request can be sent and child 1 once it has been;
  // ShowFriendRequestSent swaps them and locks the button.
  SetChildActive(button, 0, true);
  SetChildActive(button, 1, false);
}

void ShowFriendRequestSent(engine::GameObject* button) {
  if (!button) return;
  button->SetActive(true);
  SetChildActive(button, 0, false);
  SetChildActive(button, 1, true);
  SetButtonInteractable(button, false);
}

void ShowTableEmblem(ui::Image* emblem, bool practice, int xp) {
  const auto* screens = MatchScreens::instance;
  // These cases return before the pending XP is touched, so a practice match adds none.
  if (practice || !screens || screens->IsLobbyUnknown()) {
    if (emblem) emblem->gameObject()->SetActive(false);
    return;
  }
  // This runs even without an emblem, and each call adds xp to what is already pending, so a
  // repeated call counts it again.
  if (auto* data = PlayerDataManager::Instance) data->SetPendingXp(data->GetPendingXp() + xp);
  if (emblem) {
    emblem->sprite = screens->GetCurrentLobby().lobbyCityIcon;
    emblem->gameObject()->SetActive(true);
  }
}

}  // namespace core
